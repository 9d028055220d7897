/*
 * Checks scene data, turns it into component fields and event handlers, and calls component
 * operations by name. A codec's check or reason has to pass before its read, because read takes
 * the JSON shape for granted. Handler lists are checked against the registered types at load, yet
 * invoke looks up target, component and method again on each raise, since the scene may have
 * changed meanwhile. The registry that both rely on is filled by static initialisers and owns each
 * TypeInfo.
 */
#include "platform/type_registry.hpp"

#include <limits>

#include "platform/log.hpp"

namespace kb {

// Uses the same conversion as read, so read's fallback of 0 applies only to values rejected here.
bool FieldCodec<int>::check(const Json& j, const ValidationContext&) {
  return jsonToInt(j).has_value();
}

// Returns an empty path for any other shape, extra keys included. The reason functions then return
// nothing, which leaves the error message to the field's kind.
std::string refPath(const Json& j) {
  if (!j.is_object() || j.size() != 1) return {};
  auto it = j.find("ref");
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Writes the bare name, not the {"ref": ...} object that read takes.
Json FieldCodec<ObjectRef>::write(const ObjectRef& v) {
  GameObject* o = v.get();
  return o ? Json(o->name()) : Json();
}

bool FieldCodec<TemplateRef>::check(const Json& j, const ValidationContext& ctx) {
  if (j.is_null()) return true;
  if (!j.is_object() || j.size() != 1) return false;
  auto it = j.find("template");
  return it != j.end() && it->is_string() && ctx.templateExists(it->get<std::string>());
}

namespace {

/// Why handler `h` cannot be bound, empty when it can.
std::string handlerProblem(const Json& h, const ValidationContext& ctx) {
  if (!h.is_object()) return "expected an object {\"target\", \"component\", \"method\", \"arg\"}";
  // Unknown keys are refused so that a misspelt "arg" is reported instead of being silently
  // ignored.
  for (auto it = h.begin(); it != h.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
      return "unknown key '" + it.key() + "'";
  // Once this loop passes, the three get calls below cannot meet a missing key or a wrong type.
  for (const char* key : {"target", "component", "method"}) {
    auto it = h.find(key);
    if (it == h.end() || !it->is_string()) return std::string("\"") + key + "\" must be a text";
  }
  const std::string target = h["target"].get<std::string>();
  const std::string component = h["component"].get<std::string>();
  const std::string method = h["method"].get<std::string>();
  // A null "arg" counts as primitive and passes; from here on it means the same as no "arg".
  if (h.contains("arg") && !h["arg"].is_primitive()) return "\"arg\" must be a text, a number or a boolean";
  const TypeInfo* type = ComponentRegistry::global().find(component);
  if (!type) return "no component type '" + component + "'";
  const MethodSpec* m = type->method(method);
  if (!m) return component + " has no operation '" + method + "'";
  if (m->arity > 1) return component + "." + method + " takes " + std::to_string(m->arity) + " arguments; an event passes one at most";
  if (!ctx.objectExists(target)) return "no object '" + target + "' in this scene";
  // Compares the exact type name, so a component of a derived type does not count, unlike in the
  // ComponentRef check, which uses dynamic_cast.
  const std::string typeName = type->name;
  if (!ctx.objectHas(target, [&](const TypeInfo& t) { return t.name == typeName; }))
    return "object '" + target + "' has no " + component;
  // An operation of one parameter without a fixed "arg" is accepted: the raised argument is
  // expected to fill it.
  if (h.contains("arg") && !h["arg"].is_null()) {
    if (m->arity == 0) return component + "." + method + " takes no argument, got " + jsonTextPrefix(h["arg"]);
    if (m->checkArg)
      if (std::string why = m->checkArg(h["arg"]); !why.empty()) return component + "." + method + ": " + why;
  }
  return {};
}

}  // namespace

std::string FieldCodec<SceneEvent>::reason(const Json& j, const ValidationContext& ctx) {
  if (!j.is_array()) return "expected a handler list";
  // Stops at the first bad handler and counts from 0, so "handler 1" is the second entry.
  for (std::size_t i = 0; i < j.size(); ++i)
    if (std::string why = handlerProblem(j[i], ctx); !why.empty()) return "handler " + std::to_string(i) + ": " + why;
  return {};
}

void FieldCodec<SceneEvent>::read(const Json& j, SceneEvent& v, const RefResolver& r) {
  v = SceneEvent();
  for (const auto& h : j) {
    EventHandler handler;
    // The name is kept beside the reference so that invoke can still say which object is gone.
    handler.targetName = h["target"].get<std::string>();
    handler.target = ObjectRef(r.resolve(handler.targetName));
    handler.component = h["component"].get<std::string>();
    handler.method = h["method"].get<std::string>();
    if (h.contains("arg")) handler.arg = h["arg"];
    v.addHandler(std::move(handler));
  }
}

Json FieldCodec<SceneEvent>::write(const SceneEvent& v) {
  Json out = Json::array();
  for (const auto& h : v.handlers()) {
    Json entry = Json::object();
    GameObject* target = h.target.get();
    // Writes the object's current name, not the path it was read with, and null once the object is
    // gone.
    entry["target"] = target ? Json(target->name()) : Json();
    entry["component"] = h.component;
    entry["method"] = h.method;
    if (!h.arg.is_null()) entry["arg"] = h.arg;
    out.push_back(std::move(entry));
  }
  return out;
}

void SceneEvent::invoke(const Json& argument) const {
  // Copy: a handler may change this event's list (a new scene, a re-bound control).
  const std::vector<EventHandler> handlers = handlers_;
  for (const auto& h : handlers) {
    // Looked up on each turn, so a target removed by an earlier handler of the same raise is
    // skipped.
    GameObject* target = h.target.get();
    if (!target) {
      Log::warning("Event handler skipped: object '" + h.targetName + "' is gone");
      continue;
    }
    Component* c = target->getComponent(h.component);
    // A missing component and a missing operation both end as null here and share one message.
    const MethodSpec* m = c ? c->type().method(h.method) : nullptr;
    if (!m) {
      Log::error("Event handler skipped: " + h.targetName + " has no " + h.component + "." + h.method);
      continue;
    }
    // The fixed argument wins; otherwise the raised one is passed only to an operation of one
    // parameter. Raising with 5 therefore calls an operation without parameters with nothing,
    // while raising with null leaves a one-parameter operation short, and its DataError is logged
    // below.
    std::vector<Json> args;
    if (!h.arg.is_null())
      args.push_back(h.arg);
    else if (!argument.is_null() && m->arity == 1)
      args.push_back(argument);
    try {
      m->call(*c, args);
    } catch (const std::exception& e) {
      Log::error("Event handler " + h.component + "." + h.method + " on " + h.targetName + " failed: " + e.what());
    }
  }
}

// The methodArg conversions run both in the call and in the load-time checkArg, so their messages
// also appear in scene errors. A number that cannot be converted gets its own wording, to tell a
// bad value from a bad type.
template <>
int methodArg<int>(const Json& j) {
  if (auto v = jsonToInt(j, true)) return *v;
  if (j.is_number()) throw DataError("expected an integer argument, got " + jsonTextPrefix(j) + ", which does not fit");
  throw DataError("expected an integer argument, got " + jsonTextPrefix(j));
}

template <>
float methodArg<float>(const Json& j) {
  if (auto v = jsonToFloat(j)) return *v;
  if (j.is_number()) throw DataError("expected a number argument, got " + jsonTextPrefix(j) + ", beyond a float's range");
  throw DataError("expected a number argument, got " + jsonTextPrefix(j));
}

// No coercion: 0 and 1 are refused, just as the string version refuses the number 5.
template <>
bool methodArg<bool>(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  throw DataError("expected a boolean argument, got " + toJsonText(j));
}

template <>
std::string methodArg<std::string>(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  throw DataError("expected a string argument, got " + toJsonText(j));
}

// Linear search in declaration order, so the first of two equal names wins. The pointer refers
// into the vector and would dangle if fields were added later; add fills the list before insert
// publishes the type.
const FieldSpec* TypeInfo::field(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodSpec* TypeInfo::method(std::string_view methodName) const {
  for (const auto& m : methods)
    if (m.name == methodName) return &m;
  return nullptr;
}

const Component& TypeInfo::prototype() const {
  // Built on first request rather than at registration, so no component is constructed during
  // static initialisation just to be registered.
  if (!prototype_) prototype_ = create();
  return *prototype_;
}

ComponentRegistry& ComponentRegistry::global() {
  // Constructed on first use, so KB_COMPONENT statics in different source files can register in
  // whatever order they are initialised.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::insert(std::unique_ptr<TypeInfo> info) {
  // Thrown before either map changes. From a KB_COMPONENT static the exception has no handler and
  // ends the program at start-up.
  if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
  // The raw pointer stays valid after the move below, because only ownership passes to byName_ and
  // the TypeInfo keeps its address.
  byType_[info->cppType] = info.get();
  std::string name = info->name;
  byName_.emplace(std::move(name), std::move(info));
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
  // The map's std::less<> comparator allows a string_view lookup without building a std::string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// For callers to whom a missing type is a programming error; find returns null instead.
const TypeInfo& ComponentRegistry::of(std::type_index type) const {
  const TypeInfo* t = find(type);
  if (!t) throw std::logic_error(std::string("component type not registered: ") + type.name());
  return *t;
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Sorted by name, as the map iterates, so the result does not depend on registration order.
std::vector<const TypeInfo*> ComponentRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

}  // namespace kb
