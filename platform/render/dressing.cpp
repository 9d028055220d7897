/*
 * Changes what scene objects draw according to name patterns, once, when the component awakes. The
 * scene is first gathered into a flat list; each object then takes the first rule that matches,
 * which hides its renderer, reuses it or puts a new one on a child object. The codec checks, reads
 * and writes the rules as JSON. Reading needs a check to have passed, because it takes the
 * required keys without testing for them.
 */
#include "platform/render/dressing.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace kb {

KB_COMPONENT(Dressing);

void Dressing::describe(TypeBuilder<Dressing>& t) { t.field("rules", &Dressing::rules).field("dressed", &Dressing::dressed); }

bool dressingMatches(std::string_view pattern, std::string_view name) {
  // Iterative glob with one backtrack point: linear in practice, no recursion on long names.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character. With "*ab" on "aab" the star first
      // takes nothing, "b" then fails against the second "a", so the star takes the first "a" and
      // the rest matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

std::string pathOf(const GameObject& o) {
  std::string path = o.name();
  for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

void collect(GameObject& o, const GameObject& skip, std::vector<GameObject*>& out) {
  if (&o == &skip) return;
  out.push_back(&o);
  for (GameObject* c : o.children()) collect(*c, skip, out);
}

// Rules are tried in order, so a narrow pattern must stand before a wider one. The result points
// into rules, which must not change while it is used.
const DressingRule* ruleFor(const std::vector<DressingRule>& rules, const GameObject& o) {
  std::string path;
  for (const DressingRule& r : rules) {
    const bool byPath = r.match.find('/') != std::string::npos;
    if (byPath && path.empty()) path = pathOf(o);
    if (dressingMatches(r.match, byPath ? std::string_view(path) : std::string_view(o.name()))) return &r;
  }
  return nullptr;
}

// How far below its centre a primitive's bottom lies, in the object's units.
float baseDepth(const std::string& mesh) {
  if (mesh == "cylinder" || mesh == "capsule") return 1.0f;
  if (mesh == "box" || mesh == "sphere") return 0.5f;
  // Any other mesh counts as having its base at its centre, so alignBase leaves the offset
  // unchanged.
  return 0.0f;
}

// Avoids dividing by a scale of zero; such an axis counts as unscaled.
float safeInverse(float s) { return std::abs(s) > 1e-6f ? 1.0f / s : 1.0f; }

}  // namespace

void Dressing::awake() {
  GameObject& own = gameObject();
  // The topmost ancestor is what collect skips, so everything in the dressing's own tree stays
  // undressed.
  GameObject* ownRoot = &own;
  while (ownRoot->parent()) ownRoot = ownRoot->parent();
  // Filled completely before any rule is applied, so the "Dressing" children created below are not
  // matched themselves.
  std::vector<GameObject*> objects;
  for (GameObject* root : engine().roots()) collect(*root, *ownRoot, objects);

  dressed = 0;
  for (GameObject* o : objects) {
    const DressingRule* rule = ruleFor(rules, *o);
    if (!rule) continue;
    auto* shape = o->getComponent<MeshRenderer>();
    MeshRenderer* art = nullptr;
    if (rule->mesh == "none") {
      if (shape) shape->setEnabled(false);
      ++dressed;
      continue;
    }
    if (rule->stretch) {
      art = shape ? shape : engine().addComponent<MeshRenderer>(*o);
    } else {
      // The model keeps its own size: the child undoes the object's scale, so a 6 x 3 x 5
      // box standing in for a house gets the house model at 1:1.
      GameObject* child = engine().createObject("Dressing", o);
      const glm::vec3 s = o->transform().lossyScale();
      const glm::vec3 inv{safeInverse(s.x), safeInverse(s.y), safeInverse(s.z)};
      glm::vec3 offset = rule->offset;
      // For a box with y scale 3 and no offset, 0.5 * 3 lowers the model by 1.5 m, and the inverse
      // scale below turns that into -0.5 in the object's frame, the box's bottom.
      if (rule->alignBase && shape) offset.y -= baseDepth(shape->mesh) * s.y;
      child->transform().setLocalPosition(offset * inv);
      child->transform().setLocalEulerAngles(rule->rotation);
      child->transform().setLocalScale(rule->scale * inv);
      art = engine().addComponent<MeshRenderer>(*child);
      if (shape) {
        art->isStatic = shape->isStatic;
        shape->setEnabled(false);
      }
    }
    art->mesh = rule->mesh;
    art->texture = rule->texture;
    art->color = rule->color;
    // A stretched renderer may still hold the shape's own tiling and emission, so both are reset
    // for the new model.
    art->tiling = {1, 1};
    art->emission = {0, 0, 0};
    if (rule->animation) {
      auto* anim = art->gameObject().getComponent<SkinnedAnimation>();
      if (!anim) anim = engine().addComponent<SkinnedAnimation>(art->gameObject());
      // Assigns the clip settings part alone and leaves the component's other members as they are.
      static_cast<AnimationClipSetup&>(*anim) = *rule->animation;
    }
    ++dressed;
  }
}

namespace {

// A key added to read and write has to be listed here too, or check refuses the rules that use it.
const char* const kRuleKeys[] = {"match", "mesh", "texture", "color", "scale", "offset", "rotation", "stretch", "alignBase", "animation"};

}  // namespace

bool FieldCodec<DressingRule>::check(const Json& j, const ValidationContext& ctx) {
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items())
    if (std::find(std::begin(kRuleKeys), std::end(kRuleKeys), key) == std::end(kRuleKeys)) return false;
  auto nonEmpty = [&](const char* key) {
    return j.contains(key) && j[key].is_string() && !j[key].get<std::string>().empty();
  };
  if (!nonEmpty("match") || !nonEmpty("mesh")) return false;
  if (j.contains("texture") && !j["texture"].is_string()) return false;
  for (const char* key : {"stretch", "alignBase"})
    if (j.contains(key) && !j[key].is_boolean()) return false;
  if (j.contains("color") && !FieldCodec<glm::vec4>::check(j["color"], ctx)) return false;
  for (const char* key : {"scale", "offset", "rotation"})
    if (j.contains(key) && !FieldCodec<glm::vec3>::check(j[key], ctx)) return false;
  if (j.contains("animation") && !FieldCodec<AnimationClipSetup>::check(j["animation"], ctx)) return false;
  return true;
}

void FieldCodec<DressingRule>::read(const Json& j, DressingRule& v, const RefResolver& r) {
  // Starting from a default rule clears what v held, so keys missing from the JSON get the
  // defaults.
  v = DressingRule{};
  v.match = j["match"].get<std::string>();
  v.mesh = j["mesh"].get<std::string>();
  if (j.contains("texture")) v.texture = j["texture"].get<std::string>();
  if (j.contains("stretch")) v.stretch = j["stretch"].get<bool>();
  if (j.contains("alignBase")) v.alignBase = j["alignBase"].get<bool>();
  if (j.contains("color")) FieldCodec<glm::vec4>::read(j["color"], v.color, r);
  if (j.contains("scale")) FieldCodec<glm::vec3>::read(j["scale"], v.scale, r);
  if (j.contains("offset")) FieldCodec<glm::vec3>::read(j["offset"], v.offset, r);
  if (j.contains("rotation")) FieldCodec<glm::vec3>::read(j["rotation"], v.rotation, r);
  if (j.contains("animation")) {
    v.animation.emplace();
    FieldCodec<AnimationClipSetup>::read(j["animation"], *v.animation, r);
  }
}

Json FieldCodec<DressingRule>::write(const DressingRule& v) {
  Json out{{"match", v.match},
              {"mesh", v.mesh},
              {"texture", v.texture},
              {"color", FieldCodec<glm::vec4>::write(v.color)},
              {"scale", FieldCodec<glm::vec3>::write(v.scale)},
              {"offset", FieldCodec<glm::vec3>::write(v.offset)},
              {"rotation", FieldCodec<glm::vec3>::write(v.rotation)},
              {"stretch", v.stretch},
              {"alignBase", v.alignBase}};
  // Left out when unset, because read creates an animation whenever the key is present.
  if (v.animation) out["animation"] = FieldCodec<AnimationClipSetup>::write(*v.animation);
  return out;
}

}  // namespace kb
