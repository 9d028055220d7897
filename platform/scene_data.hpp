#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/json.hpp"
#include "platform/type_registry.hpp"

namespace kb {

/// A component as scene data describes it: its type and the fields it sets.
struct ComponentSpec {
  const TypeInfo* type = nullptr;
  std::vector<std::pair<const FieldSpec*, Json>> fields;
};

/// An object tree as scene data describes it, validated and ready to instantiate.
struct ObjectSpec {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0};
  glm::vec3 rotation{0};  // Euler degrees
  glm::vec3 scale{1};
  std::vector<ComponentSpec> components;
  std::vector<ObjectSpec> children;
  /// A copy of a template placed by a template entry: its references were checked in the
  /// template's own file and resolve inside the copy.
  bool templateCopy = false;
  /// The template root's own name, which the copy's references use even when the entry
  /// renamed the copy.
  std::string copyRootName;
};

/// A scene file: its name and its root objects in scene order.
struct SceneSpec {
  std::string name;
  std::vector<ObjectSpec> objects;
};

/// Asks whether a template exists (and is itself valid) while a file is checked.
using TemplateCheck = std::function<bool(std::string_view name)>;

/// Gives the parsed template for a template entry ({"template": NAME} among the objects).
/// Returns null when NAME is the template being parsed or one that contains it (a template
/// cannot contain itself); throws DataError when it is missing or invalid.
using TemplateLoader = std::function<const ObjectSpec*(std::string_view name)>;

/// Parses and validates a scene file's text. Throws DataError naming `file`, the object and
/// the field at the first problem: bad JSON, an unknown key, component, field or reference,
/// or a value of the wrong type. Template entries are expanded into copies with `load`;
/// without one they are refused.
SceneSpec parseScene(std::string_view text, const std::string& file, const TemplateCheck& templates,
                     const TemplateLoader& load = {});

/// Parses and validates a template file (one root object); references stay inside it.
ObjectSpec parseTemplate(std::string_view text, const std::string& file, const TemplateCheck& templates,
                         const TemplateLoader& load = {});

/// Finds an object of the trees by name (first in scene order) or by "Root/Child" path.
const ObjectSpec* findSpec(const std::vector<const ObjectSpec*>& roots, std::string_view path);

}  // namespace kb
