#include "platform/scene_data.hpp"

#include <set>

namespace kb {
namespace {

std::string describeValue(const Json& j) {
  std::string text = toJsonText(j);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

/// Where in a file an error is: the file, the object (name and position) and the field.
struct Place {
  const std::string& file;
  std::string object;  // "'Name' (objects[2].children[0])"
  [[noreturn]] void fail(const std::string& what) const {
    throw DataError(file + ": " + (object.empty() ? "" : "object " + object + ": ") + what);
  }
};

glm::vec3 readVec3(const Json& j, const Place& place, const char* key) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    place.fail(std::string("field '") + key + "': expected an array of 3 numbers, got " + describeValue(j));
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

ComponentSpec parseComponent(const Json& j, const Place& place, std::size_t index) {
  const std::string where = "components[" + std::to_string(index) + "]";
  if (!j.is_object()) place.fail(where + ": expected an object, got " + describeValue(j));
  auto typeIt = j.find("type");
  if (typeIt == j.end() || !typeIt->is_string()) place.fail(where + ": missing \"type\"");
  const std::string typeName = typeIt->get<std::string>();
  ComponentSpec spec;
  spec.type = ComponentRegistry::global().find(typeName);
  if (!spec.type) place.fail("unknown component '" + typeName + "'");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    const FieldSpec* field = spec.type->field(it.key());
    if (!field) place.fail("component '" + typeName + "': unknown field '" + it.key() + "'");
    spec.fields.emplace_back(field, it.value());
  }
  return spec;
}

ObjectSpec parseObject(const Json& j, const std::string& file, const std::string& position) {
  Place place{file, position};
  if (!j.is_object()) place.fail("expected an object, got " + describeValue(j));
  ObjectSpec spec;
  auto nameIt = j.find("name");
  if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
    place.fail("missing or empty \"name\"");
  spec.name = nameIt->get<std::string>();
  place.object = "'" + spec.name + "' (" + position + ")";
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "name") continue;
    if (key == "tag") {
      if (!v.is_string()) place.fail("field 'tag': expected a string, got " + describeValue(v));
      spec.tag = v.get<std::string>();
    } else if (key == "active") {
      if (!v.is_boolean()) place.fail("field 'active': expected a boolean, got " + describeValue(v));
      spec.active = v.get<bool>();
    } else if (key == "position") {
      spec.position = readVec3(v, place, "position");
    } else if (key == "rotation") {
      spec.rotation = readVec3(v, place, "rotation");
    } else if (key == "scale") {
      spec.scale = readVec3(v, place, "scale");
    } else if (key == "components") {
      if (!v.is_array()) place.fail("field 'components': expected an array");
      for (std::size_t i = 0; i < v.size(); ++i) spec.components.push_back(parseComponent(v[i], place, i));
    } else if (key == "children") {
      if (!v.is_array()) place.fail("field 'children': expected an array");
      for (std::size_t i = 0; i < v.size(); ++i)
        spec.children.push_back(parseObject(v[i], file, position + ".children[" + std::to_string(i) + "]"));
    } else {
      place.fail("unknown key '" + key + "'");
    }
  }
  return spec;
}

void collect(const ObjectSpec& o, std::vector<const ObjectSpec*>& out) {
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
    if (!o) return false;
    for (const auto& c : o->components)
      if (test(*c.type)) return true;
    return false;
  }
  bool templateExists(std::string_view name) const override { return templates_ && templates_(name); }

 private:
  std::vector<const ObjectSpec*> roots_;
  const TemplateCheck& templates_;
};

void checkFields(const ObjectSpec& o, const std::string& file, const std::string& position,
                 const SpecContext& ctx) {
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
      if (!ok) place.fail(where + "expected " + field->kind + ", got " + describeValue(value));
    }
  for (std::size_t i = 0; i < o.children.size(); ++i)
    checkFields(o.children[i], file, position + ".children[" + std::to_string(i) + "]", ctx);
}

Json parseText(std::string_view text, const std::string& file) {
  std::string error;
  auto parsed = parseJson(text, &error);
  if (!parsed) throw DataError(file + ": bad JSON: " + error);
  return std::move(*parsed);
}

}  // namespace

const ObjectSpec* findSpec(const std::vector<const ObjectSpec*>& roots, std::string_view path) {
  if (path.empty()) return nullptr;
  std::vector<const ObjectSpec*> all;
  for (const ObjectSpec* r : roots) collect(*r, all);
  for (const ObjectSpec* o : all)
    if (o->name == path) return o;
  if (path.find('/') == std::string_view::npos) return nullptr;
  // "Root/Child/Leaf": walk down from a root of that name.
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  for (const ObjectSpec* root : roots) {
    if (root->name != parts[0]) continue;
    const ObjectSpec* at = root;
    for (std::size_t i = 1; at && i < parts.size(); ++i) {
      const ObjectSpec* next = nullptr;
      for (const auto& c : at->children)
        if (c.name == parts[i]) {
          next = &c;
          break;
        }
      at = next;
    }
    if (at) return at;
  }
  return nullptr;
}

SceneSpec parseScene(std::string_view text, const std::string& file, const TemplateCheck& templates) {
  Json j = parseText(text, file);
  if (!j.is_object()) throw DataError(file + ": expected a JSON object with \"scene\" and \"objects\"");
  SceneSpec scene;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "scene") {
      if (!it->is_string()) throw DataError(file + ": \"scene\" must be a string");
      scene.name = it->get<std::string>();
    } else if (it.key() == "objects") {
      if (!it->is_array()) throw DataError(file + ": \"objects\" must be an array");
      for (std::size_t i = 0; i < it->size(); ++i)
        scene.objects.push_back(parseObject((*it)[i], file, "objects[" + std::to_string(i) + "]"));
    } else {
      throw DataError(file + ": unknown key '" + it.key() + "'");
    }
  }
  std::vector<const ObjectSpec*> roots;
  for (const auto& o : scene.objects) roots.push_back(&o);
  SpecContext ctx(roots, templates);
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    checkFields(scene.objects[i], file, "objects[" + std::to_string(i) + "]", ctx);
  return scene;
}

ObjectSpec parseTemplate(std::string_view text, const std::string& file, const TemplateCheck& templates) {
  Json j = parseText(text, file);
  ObjectSpec root = parseObject(j, file, "root");
  SpecContext ctx({&root}, templates);
  checkFields(root, file, "root", ctx);
  return root;
}

}  // namespace kb
