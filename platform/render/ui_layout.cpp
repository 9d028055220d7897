/*
 * Flattens the tree of active objects into a list of UI elements with pixel rectangles, then
 * answers which element lies under a point. build() sorts the roots and walk() descends each one
 * depth first, adding a parent before its children, so a later index lies on top and hit()
 * searches from the end. Each element stores its parent's index, which controlFor() and
 * scrollFor() climb. Indices hold only until the next build().
 */
#include "platform/render/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/touch_controls.hpp"

namespace kb {
namespace {

// The scene name the engine gives objects kept across scene loads.
constexpr std::string_view kSurvivingScene = "DontDestroyOnLoad";

// The left and bottom edges count and the right and top ones do not, so two adjoining rectangles
// never both contain a point.
bool inside(const RectTransform::Rect& r, const glm::vec2& p) {
  return p.x >= r.min.x && p.y >= r.min.y && p.x < r.min.x + r.size.x && p.y < r.min.y + r.size.y;
}

template <class T>
T* enabledComponent(const GameObject& o) {
  T* c = o.getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

// Disjoint rectangles give a size of zero, not a negative one, and inside() then fails for each
// point.
RectTransform::Rect intersect(const RectTransform::Rect& a, const RectTransform::Rect& b) {
  const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
  return {lo, glm::max(hi - lo, glm::vec2(0))};
}

}  // namespace

// A `wrap` of 0 or less means a single line. 20 bytes at 10 px come to a width of 110; wrapped at
// 50 that takes 3 lines, so the result is 50 by 35.1.
glm::vec2 approximateTextSize(const std::string& text, float px, float wrap) {
  // DejaVu Sans averages a little over half an em per character.
  float width = static_cast<float>(text.size()) * px * 0.55f;
  float lines = wrap > 0 ? std::max(1.f, std::ceil(width / wrap)) : 1.f;
  return glm::vec2(wrap > 0 ? std::min(width, wrap) : width, lines * px * 1.17f);
}

bool UiElement::catchesPointer() const { return control() || scroll || (image && image->raycastTarget); }

void UiLayout::build(Engine& engine, const TextMeasure& measure) {
  elements_.clear();
  screen_ = kb::screenSize(engine.device());
  measure_ = &measure;
  const RectTransform::Rect whole{{0, 0}, screen_};
  scale_ = CanvasScaler::factor(screen_, CanvasScaler::kDefaultReference, CanvasScaler::kDefaultMatch);
  // Roots by their Canvas order, later elements on top; among equals, objects that survive
  // scene loads (the house-ad panel, the banner) form an overlay over the scene's own UI,
  // as their creation order would put them under it; scene order otherwise.
  std::vector<GameObject*> roots(engine.roots().begin(), engine.roots().end());
  // Pairs compare by order first, so a surviving root goes above scene roots of the same order but
  // stays below one of a higher order.
  const auto key = [](const GameObject* o) {
    return std::pair{Canvas::orderOf(*o), o->sceneName() == kSurvivingScene};
  };
  std::stable_sort(roots.begin(), roots.end(), [&](const GameObject* a, const GameObject* b) { return key(a) < key(b); });
  for (GameObject* root : roots) walk(*root, -1, whole, whole, scale_, whole);
  // The pointer refers to the caller's function, so it is kept only for the length of the walk.
  measure_ = nullptr;
}

// `parentRect` places objects without a RectTransform and `rectParent` those with one; the latter
// is the whole screen unless the direct parent has a RectTransform.
void UiLayout::walk(GameObject& object, int parent, const RectTransform::Rect& parentRect,
                    const RectTransform::Rect& rectParent, float scale, const RectTransform::Rect& clip) {
  if (!object.activeInHierarchy()) return;
  UiElement e;
  e.object = object.ref();
  e.image = enabledComponent<Image>(object);
  e.text = enabledComponent<Text>(object);
  e.button = enabledComponent<Button>(object);
  e.slider = enabledComponent<Slider>(object);
  e.field = enabledComponent<InputField>(object);
  e.pad = enabledComponent<TouchPad>(object);
  e.stick = enabledComponent<Joystick>(object);
  e.scroll = enabledComponent<ScrollRect>(object);
  if (const CanvasScaler* scaler = enabledComponent<CanvasScaler>(object)) scale = scaler->factor(screen_);
  const RectTransform* rt = object.getComponent<RectTransform>();
  const bool ui = rt || e.image || e.text || e.control() || e.scroll;
  // An object with no UI part adds no element: its children link to the nearest UI ancestor
  // through this index.
  int self = parent;
  RectTransform::Rect rect = parentRect;
  RectTransform::Rect childClip = clip;
  if (ui) {
    if (rt) {
      rect = rt->layoutIn(rectParent, scale);
    } else {
      const glm::vec2 offset = glm::vec2(object.transform().localPosition()) * scale;
      const glm::vec2 centre = parentRect.min + parentRect.size * 0.5f + offset;
      glm::vec2 size = parentRect.size;
      if (e.button) size = kButtonSize * scale;
      else if (e.slider) size = kSliderSize * scale;
      else if (e.field) size = kFieldSize * scale;
      else if (e.stick) size = kJoystickSize * scale;
      rect = {centre - size * 0.5f, size};
    }
    e.rect = rect;
    e.scale = scale;
    e.clip = clip;
    if (const Text* t = e.text) {
      e.fontPixels = static_cast<float>(t->fontSize) * scale;
      glm::vec2 extent = (*measure_)(t->text, e.fontPixels, rect.size.x);
      e.textBounds = {rect.min + (rect.size - extent) * 0.5f, extent};
    }
    // The view's rectangle clips its descendants, not itself, and nested views narrow the clip
    // further.
    if (e.scroll) childClip = intersect(clip, rect);
    self = static_cast<int>(elements_.size());
    e.parent = parent;
    elements_.push_back(e);
  }
  const RectTransform::Rect whole{{0, 0}, screen_};
  for (GameObject* child : object.children()) walk(*child, self, rect, rt ? rect : whole, scale, childClip);
}

int UiLayout::hit(const glm::vec2& point) const {
  for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
    const UiElement& e = elements_[static_cast<std::size_t>(i)];
    // Objects can go after the layout was built, so liveness is tested before the component
    // pointers are read.
    if (!e.object.alive() || !e.catchesPointer()) continue;
    if (inside(e.rect, point) && inside(e.clip, point)) return i;
  }
  return -1;
}

int UiLayout::scrollFor(int element) const {
  while (element >= 0) {
    const UiElement& e = elements_[static_cast<std::size_t>(element)];
    if (e.scroll) return element;
    element = e.parent;
  }
  return -1;
}

int UiLayout::find(const ObjectRef& object) const {
  if (!object.alive()) return -1;
  for (std::size_t i = 0; i < elements_.size(); ++i)
    if (elements_[i].object == object) return static_cast<int>(i);
  return -1;
}

// Starts with the element itself and accepts -1, so a miss from hit() can be passed straight in. A
// label inside a button resolves to that button.
int UiLayout::controlFor(int element) const {
  while (element >= 0) {
    const UiElement& e = elements_[static_cast<std::size_t>(element)];
    if (e.control()) return element;
    element = e.parent;
  }
  return -1;
}

}  // namespace kb
