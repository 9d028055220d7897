#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/skinned_animation.hpp"
#include "platform/type_registry.hpp"

namespace kb {

/// One rule of a Dressing: objects whose name matches `match` are drawn with `mesh`.
struct DressingRule {
  /// A name pattern: `*` any run of characters, `?` one; with a `/` it is matched against
  /// the object's path from its root ("Street/House*").
  std::string match;
  /// The model (or primitive) to draw, e.g. "art/house"; "none" hides the object's shape
  /// and draws nothing in its place (a part that the model of another object covers).
  std::string mesh;
  /// Image resource multiplied with the model's colours; "" keeps the model's own.
  std::string texture;
  glm::vec4 color{1, 1, 1, 1};
  /// The model's size in metres, whatever the dressed object's scale (ignored when stretched).
  glm::vec3 scale{1, 1, 1};
  /// Where the model sits in the object's frame, in metres.
  glm::vec3 offset{0, 0, 0};
  /// Euler degrees of the model in the object's frame.
  glm::vec3 rotation{0, 0, 0};
  /// True: the object's own renderer draws the model, stretched by the object's scale (for
  /// models of the unit box). False: a child object "Dressing" draws it at its own size
  /// and the object's shape is hidden.
  bool stretch = false;
  /// The model's base (y = 0) stands on the bottom of the object's primitive shape (a box's
  /// or sphere's y = -0.5, a cylinder's or capsule's y = -1, times the object's scale),
  /// before `offset`: a figure on a capsule stand-in stands where the capsule did.
  bool alignBase = false;
  /// For a skinned model: a SkinnedAnimation is added beside the renderer that draws it,
  /// choosing clips as this says (its Animator the nearest one, see SkinnedAnimation).
  std::optional<AnimationClipSetup> animation;

  bool operator==(const DressingRule&) const = default;
};

/// True when `name` matches the glob `pattern` (`*` and `?`).
bool dressingMatches(std::string_view pattern, std::string_view name);

/// Dresses the scene it is loaded into without editing it: when it awakes, every object of
/// the scene (inactive ones too, not the dressing's own objects) takes the first rule whose
/// pattern matches it. The object keeps its name, place, colliders and components; only
/// what draws it changes. A scene NAME gets the template resources/dressing/NAME.json (when
/// it exists) added as its last root object at every load, so art is kept apart from the
/// scene's layout. Objects created later (instantiated templates) are not dressed.
class Dressing : public Component {
 public:
  static void describe(TypeBuilder<Dressing>& t);

  std::vector<DressingRule> rules;
  /// How many objects the rules dressed (dump).
  int dressed = 0;

 protected:
  void awake() override;
};

template <>
struct FieldCodec<DressingRule> {
  static constexpr const char* kind =
      "a rule {\"match\": \"Name*\", \"mesh\": \"art/model\", \"texture\", \"color\", \"scale\", \"offset\", "
      "\"rotation\", \"stretch\", \"alignBase\", \"animation\"}";
  static bool check(const Json& j, const ValidationContext& ctx);
  static void read(const Json& j, DressingRule& v, const RefResolver& r);
  static Json write(const DressingRule& v);
};

}  // namespace kb
