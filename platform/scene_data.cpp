/*
 * Turns the JSON text of a scene or template into ObjectSpec trees and throws DataError at the
 * first problem. It works in two passes: parseObject builds the whole tree while checking keys,
 * component types and field names, then checkFields tests the component values. The second pass
 * has to wait for the full tree because a field may refer to an object that stands later in the
 * file; SpecContext answers such lookups through findSpec. Other templates come in through two
 * callbacks, the loader supplying trees to copy in the first pass and the check answering for
 * template names in the second.
 */
#include "platform/scene_data.hpp"

#include <cmath>
#include <limits>
#include <set>

#include "platform/json_fast.hpp"

namespace kb {
namespace {

std::string describeValue(const Json& j) {
  // Keeps error messages short: text over 60 bytes is cut to 57 plus the dots, which makes 60
  // again.
  std::string text = toJsonText(j);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

/// Where in a file an error is: the file, the object (name and position) and the field.
struct Place {
  // A reference, so a Place must not outlive the file name it was built with.
  const std::string& file;
  std::string object;  // "'Name' (objects[2].children[0])"
  // Callers use their values right after a failed test without returning, so this must not come
  // back.
  [[noreturn]] void fail(const std::string& what) const {
    throw DataError(file + ": " + (object.empty() ? "" : "object " + object + ": ") + what);
  }
};

using Element = simdjson::dom::element;
using simdjson::dom::element_type;

std::string describeElement(Element e) {
  std::string text = simdjson::minify(e);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

bool isNumber(Element e) {
  auto t = e.type();
  return t == element_type::INT64 || t == element_type::UINT64 || t == element_type::DOUBLE;
}

glm::vec3 readVec3(Element j, const Place& place, const char* key) {
  simdjson::dom::array a;
  if (j.get_array().get(a) != simdjson::SUCCESS || a.size() != 3)
    place.fail(std::string("field '") + key + "': expected an array of 3 numbers, got " + describeElement(j));
  glm::vec3 v;
  int i = 0;
  for (Element e : a) {
    const double d = isNumber(e) ? e.get_double().value_unsafe() : 0;
    // The range test guards the cast below: 1e39 is a finite double but beyond the largest float
    // (about 3.4e38), and converting it would be undefined.
    if (!isNumber(e) || !std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
      place.fail(std::string("field '") + key + "': expected an array of 3 numbers, got " + describeElement(j));
    v[i++] = static_cast<float>(d);
  }
  return v;
}

ComponentSpec parseComponent(Element j, const Place& place, std::size_t index) {
  const std::string where = "components[" + std::to_string(index) + "]";
  simdjson::dom::object obj;
  if (j.get_object().get(obj) != simdjson::SUCCESS) place.fail(where + ": expected an object, got " + describeElement(j));
  std::string_view typeName;
  // Looked up ahead of the loop, so "type" may stand anywhere in the object, even after the fields
  // that need it to be resolved.
  if (obj["type"].get_string().get(typeName) != simdjson::SUCCESS) place.fail(where + ": missing \"type\"");
  ComponentSpec desc;
  desc.type = ComponentRegistry::global().find(typeName);
  if (!desc.type) place.fail("unknown component '" + std::string(typeName) + "'");
  for (auto field : obj) {
    if (field.key == "type") continue;
    const FieldSpec* f = desc.type->field(field.key);
    if (!f) place.fail("component '" + desc.type->name + "': unknown field '" + std::string(field.key) + "'");
    // The value is converted because simdjson's element points into the parser's document, which
    // is gone once the file has been parsed.
    desc.fields.emplace_back(f, toJson(field.value));
  }
  return desc;
}

// {"template": NAME, "name": ..., "position": ..., "rotation": ..., "active": ...}: a copy
// of the template's object tree, placed and named by the entry.
// The keys an object and a template entry share: whether it starts active, and where it
// stands. True when `key` was one of them.
bool readPlacement(std::string_view key, Element v, ObjectSpec& desc, const Place& place) {
  // Leaves `desc` untouched when it returns false, so the caller can go on to test the key against
  // others or report it as unknown.
  if (key == "active") {
    if (v.get_bool().get(desc.active) != simdjson::SUCCESS)
      place.fail("field 'active': expected a boolean, got " + describeElement(v));
  } else if (key == "position") {
    desc.position = readVec3(v, place, "position");
  } else if (key == "rotation") {
    desc.rotation = readVec3(v, place, "rotation");
  } else {
    return false;
  }
  return true;
}

ObjectSpec parseTemplateEntry(simdjson::dom::object obj, std::string_view templateName, const TemplateLoader& load,
                              Place& place) {
  // Rewrites the caller's place, so each later failure reads like "template entry 'Tree'
  // (objects[2])".
  place.object = "template entry '" + std::string(templateName) + "' (" + place.object + ")";
  if (!load) place.fail("template entries are not allowed here");
  const ObjectSpec* source = nullptr;
  try {
    source = load(templateName);
  } catch (const DataError& e) {
    // Wraps the loader's message, so the error names both the entry here and the trouble in the
    // template itself.
    place.fail(e.what());
  }
  if (!source) place.fail("template '" + std::string(templateName) + "' contains itself");
  // A full copy of the tree, so the overrides below never reach the loaded template that other
  // entries share.
  ObjectSpec desc = *source;
  desc.templateCopy = true;
  // Taken from the source, not from `desc`, whose name an entry's "name" key replaces below.
  desc.copyRootName = source->name;
  // The entry's values replace the template's and are not added to them: a root at (1, 0, 0) with
  // an entry position of (5, 0, 0) ends at (5, 0, 0). Keys the entry omits keep the template's
  // values.
  for (auto field : obj) {
    const std::string_view key = field.key;
    Element v = field.value;
    if (key == "template") continue;
    if (key == "name") {
      std::string_view name;
      if (v.get_string().get(name) != simdjson::SUCCESS || name.empty())
        place.fail("field 'name': expected a non-empty string, got " + describeElement(v));
      desc.name = std::string(name);
    } else if (!readPlacement(key, v, desc, place)) {
      place.fail("unknown key '" + std::string(key) + "' (a template entry takes name, position, rotation, active)");
    }
  }
  return desc;
}

ObjectSpec parseObject(Element j, const std::string& file, const std::string& position, const TemplateLoader& load) {
  Place place{file, position};
  simdjson::dom::object obj;
  if (j.get_object().get(obj) != simdjson::SUCCESS) place.fail("expected an object, got " + describeElement(j));
  // A "template" key decides the form before anything else is read, since an entry needs no "name"
  // and accepts fewer keys than an object.
  if (Element t; obj["template"].get(t) == simdjson::SUCCESS) {
    std::string_view templateName;
    if (t.get_string().get(templateName) != simdjson::SUCCESS || templateName.empty())
      place.fail("field 'template': expected a template name, got " + describeElement(t));
    return parseTemplateEntry(obj, templateName, load, place);
  }
  ObjectSpec desc;
  std::string_view name;
  if (obj["name"].get_string().get(name) != simdjson::SUCCESS || name.empty()) place.fail("missing or empty \"name\"");
  desc.name = std::string(name);
  // Until here errors could give only the position; from now on they read like "'Box'
  // (objects[2])".
  place.object = "'" + desc.name + "' (" + position + ")";
  for (auto field : obj) {
    const std::string_view key = field.key;
    Element v = field.value;
    if (key == "name") continue;
    if (key == "tag") {
      std::string_view tag;
      if (v.get_string().get(tag) != simdjson::SUCCESS)
        place.fail("field 'tag': expected a string, got " + describeElement(v));
      desc.tag = std::string(tag);
    } else if (readPlacement(key, v, desc, place)) {
    } else if (key == "scale") {
      // Only full objects take a scale; a template entry with this key is refused as unknown.
      desc.scale = readVec3(v, place, "scale");
    } else if (key == "components") {
      simdjson::dom::array a;
      if (v.get_array().get(a) != simdjson::SUCCESS) place.fail("field 'components': expected an array");
      std::size_t i = 0;
      for (Element c : a) desc.components.push_back(parseComponent(c, place, i++));
    } else if (key == "children") {
      simdjson::dom::array a;
      if (v.get_array().get(a) != simdjson::SUCCESS) place.fail("field 'children': expected an array");
      // The index extends the position with each level, so the second child of the first root
      // object is reported as "objects[0].children[1]".
      std::size_t i = 0;
      for (Element c : a)
        desc.children.push_back(parseObject(c, file, position + ".children[" + std::to_string(i++) + "]", load));
    } else {
      place.fail("unknown key '" + std::string(key) + "'");
    }
  }
  return desc;
}

void collect(const ObjectSpec& o, std::vector<const ObjectSpec*>& out) {
  // Parent first, then its children in order, which is what makes findSpec's match by name the
  // first in scene order. The pointers lead into the trees, so these must not change while the
  // list is in use.
  out.push_back(&o);
  for (const auto& c : o.children) collect(c, out);
}

class SpecContext : public ValidationContext {
 public:
  SpecContext(std::vector<const ObjectSpec*> roots, const TemplateCheck& templates)
      : roots_(std::move(roots)), templates_(templates) {}
  bool objectExists(std::string_view path) const override { return findSpec(roots_, path) != nullptr; }
  bool objectHas(std::string_view path, const std::function<bool(const TypeInfo&)>& test) const override {
    const ObjectSpec* o = findSpec(roots_, path);
    // A missing object gives the same answer as one without a fitting component.
    if (!o) return false;
    for (const auto& c : o->components)
      if (test(*c.type)) return true;
    return false;
  }
  // With no check set, no template counts as existing.
  bool templateExists(std::string_view name) const override { return templates_ && templates_(name); }

 private:
  std::vector<const ObjectSpec*> roots_;
  const TemplateCheck& templates_;
};

void checkFields(const ObjectSpec& o, const std::string& file, const std::string& position,
                 const SpecContext& ctx) {
  // The return skips the copy's children as well.
  if (o.templateCopy) return;  // checked in its own file, against its own objects
  Place place{file, "'" + o.name + "' (" + position + ")"};
  for (const auto& c : o.components)
    for (const auto& [field, value] : c.fields) {
      const std::string where = "component '" + c.type->name + "', field '" + field->name + "': ";
      bool ok;
      try {
        ok = field->check(value, ctx);
      } catch (const DataError& e) {  // a referenced template that is itself broken or missing
        place.fail(where + e.what());
      }
      if (!ok) {
        // A field type may explain its own refusal; without a reason, or with an empty one, the
        // message falls back to the expected kind and the value found.
        const std::string why = field->reason ? field->reason(value, ctx) : std::string();
        place.fail(where + (why.empty() ? "expected " + field->kind + ", got " + describeValue(value) : why));
      }
    }
  for (std::size_t i = 0; i < o.children.size(); ++i)
    checkFields(o.children[i], file, position + ".children[" + std::to_string(i) + "]", ctx);
}

/// Parses with simdjson; the document must outlive the returned element. On bad JSON the
/// error comes from nlohmann's parser, which names line and column.
Element parseText(simdjson::dom::parser& parser, std::string_view text, const std::string& file) {
  Element root;
  // Without a flag saying the text is padded, simdjson copies it into a padded buffer of its own,
  // so any string view can be passed.
  if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
    std::string error;
    // The second parse runs only after a failure. Text that simdjson refuses but this parser
    // accepts ends in the more general message below.
    if (!parseJson(text, &error)) throw DataError(file + ": bad JSON: " + error);
    throw DataError(file + ": unreadable JSON (a number out of range?)");
  }
  return root;
}

}  // namespace

const ObjectSpec* findSpec(const std::vector<const ObjectSpec*>& roots, std::string_view path) {
  if (path.empty()) return nullptr;
  std::vector<const ObjectSpec*> all;
  for (const ObjectSpec* r : roots) collect(*r, all);
  // The whole path is tried as a plain name first, so an object literally named "A/B" wins over a
  // child B of A.
  for (const ObjectSpec* o : all)
    if (o->name == path) return o;
  if (path.find('/') == std::string_view::npos) return nullptr;
  // "Root/Child/Leaf": walk down from a root of that name.
  std::vector<std::string_view> parts;
  // "Root/Child/Leaf" gives three parts. "Root/" gives "Root" and an empty part, which matches
  // nothing because parsed objects cannot have empty names.
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  for (const ObjectSpec* root : roots) {
    // Roots that share a name are tried in turn, so a path missing under the first may be found
    // under the second.
    if (root->name != parts[0]) continue;
    const ObjectSpec* at = root;
    for (std::size_t i = 1; at && i < parts.size(); ++i) {
      const ObjectSpec* next = nullptr;
      for (const auto& c : at->children)
        if (c.name == parts[i]) {
          // Among children of the same name only the first is followed; the walk doesn't come back
          // to try its siblings.
          next = &c;
          break;
        }
      at = next;
    }
    // Non-null only when each part found its object.
    if (at) return at;
  }
  return nullptr;
}

SceneSpec parseScene(std::string_view text, const std::string& file, const TemplateCheck& templates,
                     const TemplateLoader& load) {
  simdjson::dom::parser parser;
  Element j = parseText(parser, text, file);
  simdjson::dom::object obj;
  if (j.get_object().get(obj) != simdjson::SUCCESS)
    throw DataError(file + ": expected a JSON object with \"scene\" and \"objects\"");
  SceneSpec scene;
  // Both keys are optional here: "{}" gives a scene without name or objects, and the caller sees
  // the empty name.
  for (auto field : obj) {
    if (field.key == "scene") {
      std::string_view name;
      if (field.value.get_string().get(name) != simdjson::SUCCESS) throw DataError(file + ": \"scene\" must be a string");
      scene.name = std::string(name);
    } else if (field.key == "objects") {
      simdjson::dom::array a;
      if (field.value.get_array().get(a) != simdjson::SUCCESS) throw DataError(file + ": \"objects\" must be an array");
      std::size_t i = 0;
      for (Element o : a) scene.objects.push_back(parseObject(o, file, "objects[" + std::to_string(i++) + "]", load));
    } else {
      throw DataError(file + ": unknown key '" + std::string(field.key) + "'");
    }
  }
  // Collected only after the list is complete, since a growing vector would move the objects and
  // leave these pointers dangling.
  std::vector<const ObjectSpec*> roots;
  for (const auto& o : scene.objects) roots.push_back(&o);
  SpecContext ctx(roots, templates);
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    checkFields(scene.objects[i], file, "objects[" + std::to_string(i) + "]", ctx);
  return scene;
}

ObjectSpec parseTemplate(std::string_view text, const std::string& file, const TemplateCheck& templates,
                         const TemplateLoader& load) {
  simdjson::dom::parser parser;
  ObjectSpec root = parseObject(parseText(parser, text, file), file, "root", load);
  // A template whose root is itself an entry is that template under another name: its
  // references still resolve inside it, so it is no longer a separate copy.
  root.templateCopy = false;
  // Only the root's marks are cleared; copies placed deeper in the tree keep theirs and are still
  // skipped by checkFields.
  root.copyRootName.clear();
  // The root is the only tree in the context, so a reference to an object outside the template is
  // not found.
  SpecContext ctx({&root}, templates);
  checkFields(root, file, "root", ctx);
  return root;
}

}  // namespace kb
