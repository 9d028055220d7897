/*
 * Turns a JSON list of timed actions into a checked, sorted script and plays it on the engine.
 * Checking happens twice: parsing verifies the shape of each action before the run, while objects,
 * components and fields are looked up only when an action is due, since scenes change. Most
 * actions finish within one call. A walk is only recorded when its action is applied; it is then
 * steered once a frame, holds back the actions after it, and on ending adds its duration to the
 * pause that shifts their due times.
 */
#include "runner/script.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "player/walking_rig.hpp"
#include "platform/prefs.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/window/frontend.hpp"

namespace kb {
namespace {

/// References in `set` actions name any live object of the running scenes.
class LiveContext : public ValidationContext, public RefResolver {
 public:
  // Serves as both validator and resolver, so a reference is checked and then set through the same
  // lookup.
  explicit LiveContext(Engine& engine) : engine_(engine) {}
  bool objectExists(std::string_view path) const override { return engine_.findAny(path) != nullptr; }
  // A path that names nothing counts as not having the component; one component that passes the
  // test is enough.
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

// The keys a kind needs besides "at" and "do". Optional keys such as "args", "within" and
// "timeout" are checked in fromJson.
struct KindRule {
  const char* kind;
  std::vector<std::pair<const char*, const char*>> required;  // key, JSON type
};

// Built once, on the first call. A new kind needs a row here and a branch in Script::apply:
// without the row it is refused as unknown, and without the branch it is accepted but does
// nothing.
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
      {"walk-to", {{"object", "string"}, {"target", "string"}}},
      {"expect", {{"pref", "string"}, {"equals", "any"}}},
  };
  return r;
}

// "number" must also convert to a float, because apply reads such values as floats. "any" asks
// only that the key is present. A type name not listed here never matches.
bool hasType(const Json& j, std::string_view type) {
  if (type == "any") return true;
  if (type == "string") return j.is_string();
  if (type == "array") return j.is_array();
  if (type == "number") return jsonToFloat(j).has_value();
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

// The first bad action ends the check with an exception, so no partly valid script comes out.
// Actions are numbered from 0 in the messages, in file order.
Script Script::fromJson(const Json& actions, const std::string& file) {
  if (!actions.is_array()) throw DataError(file + ": expected a JSON list of actions");
  Script script;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const Json& a = actions[i];
    const std::string where = file + ": action " + std::to_string(i) + ": ";
    if (!a.is_object()) throw DataError(where + "expected an object");
    // `contains` goes first here and below, because the const `a[key]` must not be asked for a key
    // that is absent.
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
    // The rules table has already shown that "position" is a list; only its length and elements
    // are left to check.
    if (kind == "move" && (a["position"].size() != 3 || !std::all_of(a["position"].begin(), a["position"].end(),
                                                                     [](const Json& v) { return jsonToFloat(v).has_value(); })))
      throw DataError(where + "\"position\" must be [x, y, z]");
    if ((kind == "tap" || kind == "pointer") &&
        (a["position"].size() != 2 ||
         !std::all_of(a["position"].begin(), a["position"].end(), [](const Json& v) { return v.is_number(); })))
      throw DataError(where + "\"position\" must be [x, y] (pixels from the top left)");
    if (kind == "walk-to")
      for (const char* key : {"within", "timeout"})
        if (a.contains(key) && (!a[key].is_number() || a[key].get<double>() <= 0))
          throw DataError(where + "\"" + key + "\" must be a number > 0");
    // The table lets "equals" be anything, but the comparison handles only texts and numbers, so
    // other types are refused before the run.
    if (kind == "expect" && !a["equals"].is_string() && !a["equals"].is_number())
      throw DataError(where + "\"equals\" must be a text or a number");
    if (kind == "expect" && a.contains("within") && (!a["within"].is_number() || a["within"].get<double>() < 0))
      throw DataError(where + "\"within\" must be a number >= 0");
    // Keeps the whole JSON object, since each kind reads its own keys from it when applied.
    script.actions_.push_back(ScriptAction{a["at"].get<double>(), kind, a});
  }
  // Stable, so actions with the same time run in file order: a key press and its release both at 2
  // s stay in that order.
  std::stable_sort(script.actions_.begin(), script.actions_.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
  return script;
}

// An unfinished walk blocks everything after it. When it ends in this frame, arrived or timed out,
// the actions already due follow in the same frame.
bool Script::applyDue(Engine& engine, double time, Frontend* ui) {
  bool ok = true;
  if (walk_) {
    ok = steer(engine, time);
    if (walk_) return ok;
  }
  // Due times shift by the pauses so far: a walk started at 5 and ended at 9 adds 4, so an action
  // at 6 is due at 10. The 1e-6 absorbs rounding in the frame time.
  while (!walk_ && next_ < actions_.size() && actions_[next_].at + paused_ <= time + 1e-6) {
    // The call stands left of `&&` so that it still runs after an earlier action has failed.
    ok = apply(engine, actions_[next_++], ui) && ok;
    // Steers in the frame the walk begins, so no frame passes without input. A walker already
    // close enough ends the walk here and the loop goes on.
    if (walk_) ok = steer(engine, time) && ok;
  }
  return ok;
}

namespace {

// Drops the height, so distances and directions are measured along the ground.
glm::vec3 flat(glm::vec3 v) {
  v.y = 0;
  return v;
}

/// True when both texts are lists of the same count of numbers joined by "," (a car pose)
/// and each pair differs by at most `tolerance`.
bool numbersNear(const std::string& a, const std::string& b, double tolerance) {
  auto split = [](const std::string& text, std::vector<double>& out) {
    std::size_t start = 0;
    // `<=` lets a trailing comma yield an empty last piece, which is refused, as is an empty text.
    // Without a further comma, `end` is the text's size and `start` then passes it, ending the
    // loop.
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find(',', start), text.size());
      const std::string piece = text.substr(start, end - start);
      char* stop = nullptr;
      const double v = std::strtod(piece.c_str(), &stop);
      // strtod stops at the first character it cannot use, so "1.5x" leaves a rest and is refused.
      if (piece.empty() || *stop != '\0') return false;
      out.push_back(v);
      start = end + 1;
    }
    return true;
  };
  std::vector<double> x, y;
  if (!split(a, x) || !split(b, y) || x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i] - y[i]) > tolerance) return false;
  return true;
}

void releaseAxes(Engine& engine) {
  engine.input().setAxis("Horizontal", 0);
  engine.input().setAxis("Vertical", 0);
}

}  // namespace

// The tests run in a fixed order: scene changed, arrived, timed out, object missing. Only a walk
// that passes them all sets input for this frame.
bool Script::steer(Engine& engine, double time) {
  Walk& w = *walk_;
  // `w` refers into `walk_`, so it is read before the reset and must not be used after this call.
  // `last` is set only when driving a vehicle, so a walk on foot leaves Space alone.
  auto end = [&] {
    releaseAxes(engine);
    if (w.last) engine.input().setKey("Space", false);
    paused_ += time - w.started;
    walk_.reset();
  };
  // Tested before the lookups and the timeout, so a walk that changes scene at the last moment
  // counts as arrived rather than late.
  if (engine.activeSceneName() != w.scene) {
    end();
    return true;
  }
  // Found again every frame: the walker may be replaced by a scene change or hidden
  // while it drives.
  GameObject* walker = engine.find(w.object);
  GameObject* target = engine.find(w.target);
  const glm::vec3 to = walker && target ? flat(target->transform().position() - walker->transform().position())
                                        : glm::vec3(0);
  const float distance = glm::length(to);
  // A missing object leaves `to` at zero, which would look like an arrival, so both are tested
  // again. Zeroing the drag stops the view from turning on.
  if (walker && target && distance <= w.within) {
    if (auto* rig = walker->getComponent<WalkingRig>())
      if (TouchPad* pad = rig->touchPad.get()) pad->drag = glm::vec2(0);
    end();
    return true;
  }
  if (time - w.started >= w.timeout - 1e-6) {
    Log::error(w.what + w.object + " did not reach " + w.target + " within " + toJsonText(Json(w.within)) +
               " in " + toJsonText(Json(w.timeout)) + " s" +
               (!walker   ? " (no active object " + w.object + ")"
                : !target ? " (no active object " + w.target + ")"
                          : " (" + std::to_string(distance) + " m away)"));
    end();
    return false;
  }
  // Not yet a failure: the object may come back before the timeout, so the walk waits.
  if (!walker || !target) return true;
  glm::vec3 forward = flat(walker->transform().forward());
  // A walker facing straight up or down has almost no ground direction, and normalizing that would
  // divide by nearly zero; +z stands in.
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  // Forward turned a quarter about the vertical: (0, 0, 1) gives (1, 0, 0).
  const glm::vec3 right(forward.z, 0, -forward.x);
  // `distance` cannot be zero here: it exceeds `within`, which fromJson requires to be positive.
  const glm::vec3 dir = to / distance;
  const float side = glm::dot(dir, right), ahead = glm::dot(dir, forward);
  // 0 is straight ahead, positive to the right, near 180 either way behind. A target 3 right and 4
  // ahead gives side 0.6, ahead 0.8 and about 37 degrees.
  const float angle = glm::degrees(std::atan2(side, ahead));
  if (walker->getComponent<CharacterController>()) {
    // On foot: the move axes point straight at the target in the walker's own frame, and
    // the look pad turns the view after it, as a player walks and looks.
    engine.input().setAxis("Horizontal", side);
    engine.input().setAxis("Vertical", ahead);
    if (auto* rig = walker->getComponent<WalkingRig>()) {
      TouchPad* pad = rig->touchPad.get();
      // Degrees of turn per unit of drag; dividing by it turns the wanted angle into a drag. At 37
      // degrees, 0.15 of the angle is 5.5, clamped to 4 degrees. Without a pad or a positive
      // factor the view stays put but the walker still moves.
      const float perUnit = pad ? pad->horizontalAxisSpeed * rig->degreesPerLook : 0;
      if (pad && perUnit > 0) pad->drag = glm::vec2(std::clamp(angle * 0.15f, -4.0f, 4.0f) / perUnit, 0);
    }
  } else {
    // A vehicle: steer towards the target, and hold a speed that falls as it comes near,
    // with the throttle when slower and the brake (Space) when faster.
    const glm::vec3 here = walker->transform().position();
    const double dt = engine.deltaTime();
    // Speed comes from the ground covered since the last steered frame. The first frame has no
    // earlier position and counts as standing still, and a zero time step must not divide.
    const float speed = w.last && dt > 0 ? glm::length(flat(here - *w.last)) / static_cast<float>(dt) : 0.0f;
    w.last = here;
    // Half the distance, kept between 2 and 14: at 40 away it wants 14, at 10 it wants 5, at 3 it
    // wants 2, so the vehicle never creeps to a halt short of the target.
    const float wanted = std::clamp(distance * 0.5f, 2.0f, 14.0f);
    // Full lock from 25 degrees on, in proportion below that.
    engine.input().setAxis("Horizontal", std::clamp(angle / 25.0f, -1.0f, 1.0f));
    engine.input().setAxis("Vertical", speed < wanted ? 1.0f : 0.0f);
    // The 1.5 margin leaves a band for coasting, so throttle and brake do not alternate: wanting
    // 5, it drives below 5 and brakes above 6.5.
    engine.input().setKey("Space", speed > wanted + 1.5f);
  }
  return true;
}

// Compares like with like: a missing key fails, and so does a text against a number, even "5"
// against 5.
bool Script::expect(Engine& engine, const Json& a, const std::string& what) {
  const std::string key = a["pref"].get<std::string>();
  const Json& wanted = a["equals"];
  const std::optional<PrefValue> value = engine.prefs().get(key);
  Json found;
  if (value) std::visit([&](const auto& v) { found = v; }, *value);
  // -1 marks that no tolerance was given, which differs from a given 0.
  const double tolerance = a.contains("within") ? a["within"].get<double>() : -1;
  bool same = false;
  if (value && wanted.is_string() && found.is_string())
    same = found == wanted || (tolerance >= 0 && numbersNear(wanted.get<std::string>(), found.get<std::string>(), tolerance));
  // Two integers without a tolerance must match exactly. Otherwise a small margin that grows with
  // the value allows for float rounding: 0.0001 for a wanted 0.5, 0.2 for 2000. A larger "within"
  // replaces it.
  if (value && wanted.is_number() && found.is_number())
    same = wanted.is_number_integer() && found.is_number_integer() && tolerance < 0
               ? wanted.get<long long>() == found.get<long long>()
               : std::fabs(wanted.get<double>() - found.get<double>()) <=
                     std::max(tolerance, 1e-4 * std::max(1.0, std::fabs(wanted.get<double>())));
  if (same) return true;
  Log::error(what + "pref '" + key + "' wanted " + toJsonText(wanted) + ", found " +
             (value ? toJsonText(found) : std::string("nothing (no such key)")));
  return false;
}

bool Script::apply(Engine& engine, const ScriptAction& action, Frontend* ui) {
  const Json& a = action.desc;
  const std::string what = "Script action \"" + action.kind + "\" at " + toJsonText(a["at"]) + ": ";
  auto fail = [&](const std::string& why) {
    Log::error(what + why);
    return false;
  };
  GameObject* object = nullptr;
  // Looked up once for all kinds. Those that use `object` below list it as required, so it is not
  // null there.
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
    // An exception from the operation becomes a failed action, so the run goes on.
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
    // Only a warning: the action still counts as done.
    if (!button->click()) Log::warning(what + "button " + object->name() + " is not clickable now");
  } else if (action.kind == "set") {
    Component* c = component();
    if (!c) return fail(object->name() + " has no component " + a["component"].get<std::string>());
    const FieldSpec* f = c->type().field(a["field"].get<std::string>());
    if (!f) return fail(c->type().name + " has no field " + a["field"].get<std::string>());
    // The value is checked before it is set, so a wrong type leaves the field as it was.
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
      // Press and release reach the UI in the same frame under one pointer id.
      ui->pointer(engine, kScriptPointer, point, true);
      ui->pointer(engine, kScriptPointer, point, false);
    } else {
      ui->pointer(engine, kScriptPointer, point, a["down"].get<bool>());
    }
  } else if (action.kind == "expect") {
    return expect(engine, a, what);
  } else if (action.kind == "walk-to") {
    // Only records the walk; applyDue steers it. The target is not looked up here, so a missing
    // one shows up as a timeout. `what` is copied because that message may come many frames later.
    walk_ = Walk{a["object"].get<std::string>(), a["target"].get<std::string>(), engine.activeSceneName(),
                 a.contains("within") ? a["within"].get<double>() : 1.0, engine.time(),
                 a.contains("timeout") ? a["timeout"].get<double>() : 30.0, what, std::nullopt};
  }
  return true;
}

}  // namespace kb
