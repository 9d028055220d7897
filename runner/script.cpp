#include "runner/script.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/window/frontend.hpp"

namespace kb {
namespace {

/// References in `set` actions name any live object of the running scenes.
class LiveContext : public ValidationContext, public RefResolver {
 public:
  explicit LiveContext(Engine& engine) : engine_(engine) {}
  bool objectExists(std::string_view path) const override { return engine_.findAny(path) != nullptr; }
  bool objectHas(std::string_view path, const std::function<bool(const TypeInfo&)>& test) const override {
    GameObject* o = engine_.findAny(path);
    if (!o) return false;
    for (const auto& c : o->components())
      if (test(c->type())) return true;
    return false;
  }
  bool templateExists(std::string_view name) const override { return engine_.templateExists(std::string(name)); }
  GameObject* resolve(std::string_view path) const override { return engine_.findAny(path); }

 private:
  Engine& engine_;
};

struct KindRule {
  const char* kind;
  std::vector<std::pair<const char*, const char*>> required;  // key, JSON type
};

const std::vector<KindRule>& rules() {
  static const std::vector<KindRule> r = {
      {"call", {{"object", "string"}, {"component", "string"}, {"method", "string"}}},
      {"move", {{"object", "string"}, {"position", "array"}}},
      {"axis", {{"name", "string"}, {"value", "number"}}},
      {"key", {{"name", "string"}, {"down", "boolean"}}},
      {"click", {{"object", "string"}}},
      {"set", {{"object", "string"}, {"component", "string"}, {"field", "string"}, {"value", "any"}}},
      {"active", {{"object", "string"}, {"value", "boolean"}}},
      {"load", {{"scene", "string"}}},
      {"destroy", {{"object", "string"}}},
      {"tap", {{"position", "array"}}},
      {"pointer", {{"position", "array"}, {"down", "boolean"}}},
  };
  return r;
}

bool hasType(const Json& j, std::string_view type) {
  if (type == "any") return true;
  if (type == "string") return j.is_string();
  if (type == "array") return j.is_array();
  if (type == "number") return j.is_number();
  if (type == "boolean") return j.is_boolean();
  return false;
}

}  // namespace

Script Script::load(const std::string& file) {
  auto text = readTextFile(file);
  if (!text) throw DataError(file + ": cannot be read");
  std::string error;
  auto parsed = parseJson(*text, &error);
  if (!parsed) throw DataError(file + ": bad JSON: " + error);
  return fromJson(*parsed, file);
}

Script Script::fromJson(const Json& actions, const std::string& file) {
  if (!actions.is_array()) throw DataError(file + ": expected a JSON list of actions");
  Script script;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const Json& a = actions[i];
    const std::string where = file + ": action " + std::to_string(i) + ": ";
    if (!a.is_object()) throw DataError(where + "expected an object");
    if (!a.contains("at") || !a["at"].is_number() || a["at"].get<double>() < 0)
      throw DataError(where + "\"at\" must be a number of seconds >= 0");
    if (!a.contains("do") || !a["do"].is_string()) throw DataError(where + "missing \"do\"");
    const std::string kind = a["do"].get<std::string>();
    auto rule = std::find_if(rules().begin(), rules().end(), [&](const KindRule& r) { return kind == r.kind; });
    if (rule == rules().end()) throw DataError(where + "unknown action \"" + kind + "\"");
    for (const auto& [key, type] : rule->required)
      if (!a.contains(key) || !hasType(a[key], type))
        throw DataError(where + "\"" + kind + "\" needs \"" + key + "\" (" + type + ")");
    if (a.contains("args") && !a["args"].is_array()) throw DataError(where + "\"args\" must be a list");
    if (kind == "move" && (a["position"].size() != 3 || !std::all_of(a["position"].begin(), a["position"].end(),
                                                                     [](const Json& v) { return v.is_number(); })))
      throw DataError(where + "\"position\" must be [x, y, z]");
    if ((kind == "tap" || kind == "pointer") &&
        (a["position"].size() != 2 ||
         !std::all_of(a["position"].begin(), a["position"].end(), [](const Json& v) { return v.is_number(); })))
      throw DataError(where + "\"position\" must be [x, y] (pixels from the top left)");
    script.actions_.push_back(ScriptAction{a["at"].get<double>(), kind, a});
  }
  std::stable_sort(script.actions_.begin(), script.actions_.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
  return script;
}

bool Script::applyDue(Engine& engine, double time, Frontend* ui) {
  bool ok = true;
  while (next_ < actions_.size() && actions_[next_].at <= time + 1e-6) ok = apply(engine, actions_[next_++], ui) && ok;
  return ok;
}

bool Script::apply(Engine& engine, const ScriptAction& action, Frontend* ui) {
  const Json& a = action.desc;
  const std::string what = "Script action \"" + action.kind + "\" at " + toJsonText(a["at"]) + ": ";
  auto fail = [&](const std::string& why) {
    Log::error(what + why);
    return false;
  };
  GameObject* object = nullptr;
  if (a.contains("object")) {
    object = engine.findAny(a["object"].get<std::string>());
    if (!object) return fail("no object '" + a["object"].get<std::string>() + "'");
  }
  auto component = [&]() -> Component* {
    return object->getComponent(a["component"].get<std::string>());
  };
  if (action.kind == "call") {
    Component* c = component();
    if (!c) return fail(object->name() + " has no component " + a["component"].get<std::string>());
    const MethodSpec* m = c->type().method(a["method"].get<std::string>());
    if (!m) return fail(c->type().name + " has no operation " + a["method"].get<std::string>());
    std::vector<Json> args;
    if (a.contains("args"))
      for (const auto& v : a["args"]) args.push_back(v);
    try {
      m->call(*c, args);
    } catch (const std::exception& e) {
      return fail(c->type().name + "." + m->name + ": " + e.what());
    }
  } else if (action.kind == "move") {
    const Json& p = a["position"];
    object->transform().setPosition({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
  } else if (action.kind == "axis") {
    engine.input().setAxis(a["name"].get<std::string>(), a["value"].get<float>());
  } else if (action.kind == "key") {
    engine.input().setKey(a["name"].get<std::string>(), a["down"].get<bool>());
  } else if (action.kind == "click") {
    auto* button = object->getComponent<Button>();
    if (!button) return fail(object->name() + " has no Button");
    if (!button->click()) Log::warning(what + "button " + object->name() + " is not clickable now");
  } else if (action.kind == "set") {
    Component* c = component();
    if (!c) return fail(object->name() + " has no component " + a["component"].get<std::string>());
    const FieldSpec* f = c->type().field(a["field"].get<std::string>());
    if (!f) return fail(c->type().name + " has no field " + a["field"].get<std::string>());
    LiveContext live(engine);
    if (!f->check(a["value"], live)) return fail(c->type().name + "." + f->name + " expects " + f->kind);
    f->set(*c, a["value"], live);
  } else if (action.kind == "active") {
    object->setActive(a["value"].get<bool>());
  } else if (action.kind == "destroy") {
    engine.destroy(object);
  } else if (action.kind == "load") {
    engine.loadScene(a["scene"].get<std::string>());
  } else if (action.kind == "tap" || action.kind == "pointer") {
    if (!ui) return fail("no UI to point at in this run");
    const glm::vec2 point(a["position"][0].get<float>(), a["position"][1].get<float>());
    if (action.kind == "tap") {
      ui->pointer(engine, kScriptPointer, point, true);
      ui->pointer(engine, kScriptPointer, point, false);
    } else {
      ui->pointer(engine, kScriptPointer, point, a["down"].get<bool>());
    }
  }
  return true;
}

}  // namespace kb
