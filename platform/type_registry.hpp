#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/json.hpp"
#include "platform/scene_event.hpp"

namespace kb {

struct TypeInfo;

/// Bad data (a scene file, a script, a call's arguments). The message names the place.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a field check may ask about the scene or template being loaded.
class ValidationContext {
 public:
  virtual ~ValidationContext() = default;
  virtual bool objectExists(std::string_view path) const = 0;
  /// True when the object at `path` carries a component whose type satisfies `test`.
  virtual bool objectHas(std::string_view path, const std::function<bool(const TypeInfo&)>& test) const = 0;
  virtual bool templateExists(std::string_view name) const = 0;
};

/// Resolves object references while fields are set.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual GameObject* resolve(std::string_view path) const = 0;
};

/// Converts one field type between JSON and C++. Specialised below for every type that
/// scene data can set.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static constexpr const char* kind = "a boolean";
  static bool check(const Json& j, const ValidationContext&) { return j.is_boolean(); }
  static void read(const Json& j, bool& v, const RefResolver&) { v = j.get<bool>(); }
  static Json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
  static constexpr const char* kind = "an integer";
  static bool check(const Json& j, const ValidationContext&);
  static void read(const Json& j, int& v, const RefResolver&) { v = jsonToInt(j).value_or(0); }
  static Json write(const int& v) { return v; }
};

template <>
struct FieldCodec<float> {
  static constexpr const char* kind = "a number";
  static bool check(const Json& j, const ValidationContext&) { return jsonToFloat(j).has_value(); }
  static void read(const Json& j, float& v, const RefResolver&) { v = jsonToFloat(j).value_or(0.f); }
  static Json write(const float& v) { return floatJson(v); }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kind = "a string";
  static bool check(const Json& j, const ValidationContext&) { return j.is_string(); }
  static void read(const Json& j, std::string& v, const RefResolver&) { v = j.get<std::string>(); }
  static Json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Json> {
  static constexpr const char* kind = "a JSON value";
  static bool check(const Json&, const ValidationContext&) { return true; }
  static void read(const Json& j, Json& v, const RefResolver&) { v = j; }
  static Json write(const Json& v) { return v; }
};

template <int N>
struct VectorCodec {
  static bool check(const Json& j, const ValidationContext&) {
    if (!j.is_array() || j.size() != N) return false;
    for (const auto& e : j)
      if (!jsonToFloat(e)) return false;
    return true;
  }
  template <class V>
  static void read(const Json& j, V& v, const RefResolver&) {
    for (int i = 0; i < N; ++i) v[i] = jsonToFloat(j[i]).value_or(0.f);
  }
  template <class V>
  static Json write(const V& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(floatJson(v[i]));
    return out;
  }
};

template <>
struct FieldCodec<glm::vec2> : VectorCodec<2> {
  static constexpr const char* kind = "an array of 2 numbers";
};
template <>
struct FieldCodec<glm::vec3> : VectorCodec<3> {
  static constexpr const char* kind = "an array of 3 numbers";
};
template <>
struct FieldCodec<glm::vec4> : VectorCodec<4> {
  static constexpr const char* kind = "an array of 4 numbers";
};

/// {"ref": "Name"} or {"ref": "Parent/Child"}; null for no object.
std::string refPath(const Json& j);

template <>
struct FieldCodec<ObjectRef> {
  static constexpr const char* kind = "an object reference {\"ref\": \"Name\"} or null";
  static bool check(const Json& j, const ValidationContext& ctx) {
    return j.is_null() || ctx.objectExists(refPath(j));
  }
  static std::string reason(const Json& j, const ValidationContext& ctx) {
    if (j.is_null()) return {};
    const std::string path = refPath(j);
    if (path.empty()) return {};
    return ctx.objectExists(path) ? std::string() : "no object '" + path + "' in this scene";
  }
  static void read(const Json& j, ObjectRef& v, const RefResolver& r) {
    v = j.is_null() ? ObjectRef() : ObjectRef(r.resolve(refPath(j)));
  }
  static Json write(const ObjectRef& v);
};

template <class T>
struct FieldCodec<ComponentRef<T>> {
  static constexpr const char* kind = "a reference {\"ref\": \"Name\"} to an object with the component, or null";
  static bool check(const Json& j, const ValidationContext& ctx);
  static std::string reason(const Json& j, const ValidationContext& ctx) {
    if (j.is_null()) return {};
    const std::string path = refPath(j);
    if (path.empty()) return {};
    if (!ctx.objectExists(path)) return "no object '" + path + "' in this scene";
    return check(j, ctx) ? std::string() : "object '" + path + "' has no component of the kind this field needs";
  }
  static void read(const Json& j, ComponentRef<T>& v, const RefResolver& r) {
    GameObject* o = j.is_null() ? nullptr : r.resolve(refPath(j));
    v = ComponentRef<T>(o ? o->getComponent<T>() : nullptr);
  }
  static Json write(const ComponentRef<T>& v) {
    GameObject* o = v.object();
    return o && v.get() ? Json(o->name()) : Json();
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr const char* kind = "a template {\"template\": \"Name\"} or null";
  static bool check(const Json& j, const ValidationContext& ctx);
  static void read(const Json& j, TemplateRef& v, const RefResolver&) {
    v.name = j.is_null() ? "" : j["template"].get<std::string>();
  }
  static Json write(const TemplateRef& v) { return v.empty() ? Json() : Json(v.name); }
};

template <>
struct FieldCodec<SceneEvent> {
  static constexpr const char* kind =
      "a handler list [{\"target\": \"Obj\", \"component\": \"Type\", \"method\": \"Op\", \"arg\": x}]";
  static bool check(const Json& j, const ValidationContext& ctx) { return reason(j, ctx).empty(); }
  /// What is wrong with a handler list (the first handler that is wrong), empty when none.
  static std::string reason(const Json& j, const ValidationContext& ctx);
  static void read(const Json& j, SceneEvent& v, const RefResolver& r);
  static Json write(const SceneEvent& v);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kind = "an array";
  static bool check(const Json& j, const ValidationContext& ctx) {
    if (!j.is_array()) return false;
    for (const auto& e : j)
      if (!FieldCodec<T>::check(e, ctx)) return false;
    return true;
  }
  static void read(const Json& j, std::vector<T>& v, const RefResolver& r) {
    v.assign(j.size(), T{});
    for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], v[i], r);
  }
  static Json write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
    return out;
  }
};

/// One field of a component type, declared once for the loader, the runner and the dump.
struct FieldSpec {
  std::string name;
  std::string kind;  // what a valid value looks like, for error messages
  std::function<bool(const Json&, const ValidationContext&)> check;
  /// Why a value fails `check` in words ("no object 'Nope' in this scene"); empty when the
  /// field has nothing better to say than its kind. May be null.
  std::function<std::string(const Json&, const ValidationContext&)> reason;
  std::function<void(Component&, const Json&, const RefResolver&)> set;
  std::function<Json(const Component&)> get;
};

/// One public operation callable by name (scripts, scene-bound events, controls).
struct MethodSpec {
  std::string name;
  std::size_t arity = 0;
  /// Converts the arguments and calls; throws DataError on a wrong count or type.
  std::function<void(Component&, const std::vector<Json>&)> call;
  /// For an operation of one parameter: why `arg` does not fit it, empty when it does.
  std::function<std::string(const Json&)> checkArg;
};

/// A registered component type.
struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldSpec> fields;
  std::vector<MethodSpec> methods;

  const FieldSpec* field(std::string_view fieldName) const;
  const MethodSpec* method(std::string_view methodName) const;
  /// A default-constructed instance, never attached: its fields are the type's defaults.
  const Component& prototype() const;

  // Set at registration: the type does not override the hook, so the engine never calls it.
  bool skipsFixedUpdate = false;
  bool skipsUpdate = false;
  bool skipsLateUpdate = false;

 private:
  mutable std::unique_ptr<Component> prototype_;
};

/// Converts one call argument; throws DataError when the JSON value does not fit.
template <class T>
T methodArg(const Json& j);
template <>
int methodArg<int>(const Json& j);
template <>
float methodArg<float>(const Json& j);
template <>
bool methodArg<bool>(const Json& j);
template <>
std::string methodArg<std::string>(const Json& j);

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A data member set by scene data, `set` actions and dumped.
  template <class M, class B>
  TypeBuilder& field(const char* name, M B::*member) {
    static_assert(std::is_base_of_v<B, C>);
    info_.fields.push_back(FieldSpec{
        name, FieldCodec<M>::kind,
        [](const Json& j, const ValidationContext& ctx) { return FieldCodec<M>::check(j, ctx); },
        reasonOf<M>(),
        [member](Component& c, const Json& j, const RefResolver& r) {
          FieldCodec<M>::read(j, static_cast<C&>(c).*member, r);
        },
        [member](const Component& c) { return FieldCodec<M>::write(static_cast<const C&>(c).*member); }});
    return *this;
  }

  /// A field read and written through accessors (a setter that clamps or notifies).
  template <class G, class S, class B, class B2>
  TypeBuilder& property(const char* name, G (B::*getter)() const, void (B2::*setter)(S)) {
    using M = std::decay_t<S>;
    info_.fields.push_back(FieldSpec{
        name, FieldCodec<M>::kind,
        [](const Json& j, const ValidationContext& ctx) { return FieldCodec<M>::check(j, ctx); },
        reasonOf<M>(),
        [setter](Component& c, const Json& j, const RefResolver& r) {
          M value{};
          FieldCodec<M>::read(j, value, r);
          (static_cast<C&>(c).*setter)(std::move(value));
        },
        [getter](const Component& c) { return FieldCodec<M>::write((static_cast<const C&>(c).*getter)()); }});
    return *this;
  }

  /// A public operation; its arguments are converted from JSON by type.
  template <class R, class B, class... A>
  TypeBuilder& method(const char* name, R (B::*fn)(A...)) {
    static_assert(std::is_base_of_v<B, C>);
    info_.methods.push_back(MethodSpec{name, sizeof...(A), [fn](Component& c, const std::vector<Json>& args) {
                                         if (args.size() != sizeof...(A))
                                           throw DataError("expects " + std::to_string(sizeof...(A)) +
                                                           " argument(s), got " + std::to_string(args.size()));
                                         callWith(static_cast<C&>(c), fn, args, std::index_sequence_for<A...>{});
                                       },
                                       argChecker<A...>()});
    return *this;
  }

 private:
  template <class M>
  static std::function<std::string(const Json&, const ValidationContext&)> reasonOf() {
    if constexpr (requires(const Json& j, const ValidationContext& ctx) { FieldCodec<M>::reason(j, ctx); })
      return [](const Json& j, const ValidationContext& ctx) { return FieldCodec<M>::reason(j, ctx); };
    else
      return nullptr;
  }

  template <class... A>
  static std::function<std::string(const Json&)> argChecker() {
    if constexpr (sizeof...(A) == 1) {
      return [](const Json& j) -> std::string {
        try {
          (methodArg<std::decay_t<A>>(j), ...);
          return {};
        } catch (const DataError& e) {
          return e.what();
        }
      };
    } else {
      return nullptr;
    }
  }

  template <class R, class B, class... A, std::size_t... I>
  static void callWith(C& c, R (B::*fn)(A...), const std::vector<Json>& args, std::index_sequence<I...>) {
    (c.*fn)(methodArg<std::decay_t<A>>(args[I])...);
  }

  TypeInfo& info_;
};

/// Every component type by class name. Types register once at start-up (KB_COMPONENT).
class ComponentRegistry {
 public:
  static ComponentRegistry& global();

  template <class T>
  bool add(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = typeid(T);
    info->create = [] { return std::make_unique<T>(); };
    info->skipsFixedUpdate = !ComponentHooks::fixedUpdate<T>;
    info->skipsUpdate = !ComponentHooks::update<T>;
    info->skipsLateUpdate = !ComponentHooks::lateUpdate<T>;
    TypeBuilder<T> builder(*info);
    T::describe(builder);
    insert(std::move(info));
    return true;
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  template <class T>
  const TypeInfo& of() const {
    return of(std::type_index(typeid(T)));
  }
  /// The registered type of a C++ type; throws std::logic_error when it is not registered.
  const TypeInfo& of(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

 private:
  void insert(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, const TypeInfo*> byType_;
};

template <class T>
bool FieldCodec<ComponentRef<T>>::check(const Json& j, const ValidationContext& ctx) {
  return j.is_null() || ctx.objectHas(refPath(j), [](const TypeInfo& t) {
           return dynamic_cast<const T*>(&t.prototype()) != nullptr;
         });
}

}  // namespace kb

/// Registers a component class under its own name; `Type::describe(TypeBuilder<Type>&)`
/// declares its fields and operations. Place it in the class's .cpp file.
#define KB_COMPONENT(Type) \
  [[maybe_unused]] static const bool kbRegistered##Type = ::kb::ComponentRegistry::global().add<Type>(#Type)
