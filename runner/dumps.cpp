/*
 * Takes snapshots of the running engine as JSON and writes such values to files. The scene dump
 * walks each root depth first and flattens the tree into one array, parents ahead of their
 * children, so nesting survives only as the parent's name. Component values come from the type
 * registry, so a field appears once its describe registers it.
 */
#include "runner/dumps.hpp"

#include <fstream>

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/window/frontend.hpp"

namespace kb {
namespace {

Json vec3Json(const glm::vec3& v) { return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }

void dumpObject(Engine& engine, const Frontend& ui, const GameObject& o, Json& out) {
  Json entry = Json::object();
  entry["name"] = o.name();
  entry["tag"] = o.tag();
  entry["active"] = o.activeSelf();
  entry["activeInHierarchy"] = o.activeInHierarchy();
  entry["scene"] = o.sceneName();
  // A root object gets null here, which tells it from a child of an object with an empty name.
  entry["parent"] = o.parent() ? Json(o.parent()->name()) : Json();
  entry["position"] = vec3Json(o.transform().position());
  entry["euler"] = vec3Json(o.transform().eulerAngles());
  Json components = Json::array();
  for (const auto& c : o.components()) {
    Json comp = Json::object();
    comp["type"] = c->type().name;
    // Fields share one JSON object with "type" and "screenRect", so a registered field must not
    // take either name.
    for (const auto& f : c->type().fields) comp[f.name] = f.get(*c);
    if (const auto* rt = dynamic_cast<const RectTransform*>(c.get())) {
      const glm::vec4 r = ui.windowRect(engine, rt->screenRect());
      comp["screenRect"] = Json::array({floatJson(r.x), floatJson(r.y), floatJson(r.z), floatJson(r.w)});
    }
    components.push_back(std::move(comp));
  }
  entry["components"] = std::move(components);
  out.push_back(std::move(entry));
  for (const GameObject* child : o.children()) dumpObject(engine, ui, *child, out);
}

}  // namespace

Json dumpScene(Engine& engine, const Frontend& ui) {
  Json out = Json::array();
  for (const GameObject* root : engine.roots()) dumpObject(engine, ui, *root, out);
  return out;
}

Json dumpPrefs(Engine& engine) {
  Json out = Json::object();
  for (const auto& [key, value] : engine.prefs().all()) {
    // Tries int, then float, and takes the rest as a string; a further type in the variant would
    // make the last std::get throw.
    if (const int* i = std::get_if<int>(&value))
      out[key] = *i;
    else if (const float* f = std::get_if<float>(&value))
      out[key] = floatJson(*f);
    else
      out[key] = std::get<std::string>(value);
  }
  return out;
}

Json dumpDevice(Engine& engine) {
  const Device& d = engine.device();
  Json out = Json::object();
  out["display"] = Json::array({d.displayWidth(), d.displayHeight()});
  out["resolution"] = Json::array({d.resolutionWidth(), d.resolutionHeight()});
  out["fullscreen"] = d.fullscreen();
  out["urls"] = d.openedUrls();
  out["quit"] = d.quitRequested();
  out["mobile"] = d.mobile();
  return out;
}

bool writeJsonFile(const std::string& path, const Json& value) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // The replace handler turns invalid UTF-8 in a name or value into a replacement character; the
  // default handler would throw and lose the whole dump.
  out << value.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
  // Flushes before testing the stream, so an error that appears only when the buffer reaches the
  // disk still returns false.
  return static_cast<bool>(out.flush());
}

}  // namespace kb
