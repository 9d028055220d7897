/*
 * Keeps one record for each pointer that is down and turns its movement into clicks, slider
 * values, stick offsets, list scrolling or view drag. pointerDown() fixes what the pointer has
 * grabbed, follow() applies each movement according to that grab, and pointerUp() takes the last
 * movement, drops the record and may click. Focus and selection are held as object references and
 * looked up again when used, since objects can go between events. View movement adds up in drag_
 * until apply() hands it over and clears it, so apply() belongs after a frame's pointer events.
 */
#include "platform/render/ui_interaction.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/hold_key.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/touch_controls.hpp"
#include "platform/utf8.hpp"

namespace kb {
namespace {

bool inside(const RectTransform::Rect& r, const glm::vec2& p) {
  return p.x >= r.min.x && p.y >= r.min.y && p.x < r.min.x + r.size.x && p.y < r.min.y + r.size.y;
}

// Drops the last whole UTF-8 character.
void popCharacter(std::string& s) { s.resize(utf8::withoutLastCharacter(s).size()); }

// Null when the object is gone, lacks the component or has it inactive or disabled, so callers can
// try a stale reference without further checks.
template <class T>
T* live(const ObjectRef& ref) {
  GameObject* o = ref.get();
  T* c = o ? o->getComponent<T>() : nullptr;
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace

void UiInteraction::pointerDown(const UiLayout& layout, int pointer, const glm::vec2& point) {
  Pointer p;
  p.last = point;
  p.origin = point;
  const int hitAny = layout.hit(point);
  const int control = layout.controlFor(hitAny);
  selected_ = {};
  p.scale = hitAny >= 0 ? layout.elements()[static_cast<std::size_t>(hitAny)].scale : layout.scale();
  if (const int scroll = layout.scrollFor(hitAny); scroll >= 0) {
    p.scroll = layout.elements()[static_cast<std::size_t>(scroll)].object;
    p.scale = layout.elements()[static_cast<std::size_t>(scroll)].scale;
  }
  if (control >= 0) {
    const UiElement& e = layout.elements()[static_cast<std::size_t>(control)];
    p.target = e.object;
    p.rect = e.rect;
    p.grab = e.button ? Grab::Button : e.slider ? Grab::Slider : e.field ? Grab::Field : e.stick ? Grab::Stick : Grab::Pad;
  } else if (hitAny < 0) {
    p.grab = Grab::Look;
  }
  // The old edit ends before focus moves, so onEndEdit comes from the field that was being edited;
  // pressing the field already focused keeps its edit going.
  if (focused_.alive() && !(p.grab == Grab::Field && p.target == focused_)) endEdit();
  if (p.grab == Grab::Field) focused_ = p.target;
  if (p.grab == Grab::Button)
    if (Button* b = live<Button>(p.target); b && b->interactable)
      if (HoldKey* k = live<HoldKey>(p.target)) k->Press();
  pointers_[pointer] = p;
  // Following a movement of zero length makes a slider jump to the pressed point and a stick read
  // its offset at once, while drag_ stays unchanged.
  follow(pointers_[pointer], point);
}

void UiInteraction::lookDown(const UiLayout& layout, int pointer, const glm::vec2& point) {
  Pointer p;
  p.grab = Grab::Look;
  p.last = point;
  p.scale = layout.scale();
  pointers_[pointer] = p;
}

void UiInteraction::pointerMove(const UiLayout& layout, int pointer, const glm::vec2& point) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) {
    hover(layout, point);
    return;
  }
  follow(it->second, point);
}

void UiInteraction::follow(Pointer& p, const glm::vec2& point) {
  const glm::vec2 delta = point - p.last;
  p.last = point;
  // A press in a list that travels becomes a drag of the list, unless it holds a control
  // that follows the pointer itself.
  if (p.scroll.alive() && (p.grab == Grab::None || p.grab == Grab::Button) &&
      glm::length(point - p.origin) > kDragUnits * p.scale) {
    // At scale 2 the pointer must travel more than 24 pixels to get here. This first scroll covers
    // the whole way from the origin, so the list catches up with the pointer; later ones add only
    // the latest delta.
    p.grab = Grab::Scroll;
    if (ScrollRect* s = live<ScrollRect>(p.scroll)) s->scrollBy((point - p.origin) / p.scale);
    return;
  }
  switch (p.grab) {
    case Grab::Scroll:
      if (ScrollRect* s = live<ScrollRect>(p.scroll)) s->scrollBy(delta / p.scale);
      break;
    case Grab::Slider:
      if (Slider* s = live<Slider>(p.target)) {
        // Uses the rectangle stored at the press. With its left edge at 100 and a width of 200, a
        // pointer at 150 gives t = 0.25, or 2.5 on a slider from 0 to 10; zero width gives the
        // minimum.
        float t = p.rect.size.x > 0 ? std::clamp((point.x - p.rect.min.x) / p.rect.size.x, 0.f, 1.f) : 0.f;
        s->setValue(s->minValue + t * (s->maxValue - s->minValue));
      }
      break;
    case Grab::Stick: {
      // Half the size is kept at 1 or more so the division is defined. In a stick 200 pixels wide,
      // 50 to the right of the centre reads 0.5; a longer offset than 1 is cut to 1 and keeps its
      // direction.
      glm::vec2 half = glm::max(p.rect.size * 0.5f, glm::vec2(1));
      glm::vec2 v = (point - (p.rect.min + p.rect.size * 0.5f)) / half;
      float len = glm::length(v);
      p.stick = len > 1 ? v / len : v;
      break;
    }
    case Grab::Pad:
    case Grab::Look: drag_ += delta / p.scale; break;
    default: break;
  }
}

void UiInteraction::pointerUp(const UiLayout& layout, int pointer, const glm::vec2& point) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  follow(p, point);
  pointers_.erase(it);
  // A held key is let go however the press ended (also when it became a list drag).
  if (p.grab == Grab::Button || p.grab == Grab::Scroll)
    if (GameObject* o = p.target.get())
      if (HoldKey* k = o->getComponent<HoldKey>()) k->Release();
  // The point must lie in the rectangle stored at the press, and the current layout must still
  // resolve to the same object there, which fails when something has since covered it.
  if (p.grab == Grab::Button && inside(p.rect, point)) {
    const int control = layout.controlFor(layout.hit(point));
    if (control >= 0 && layout.elements()[static_cast<std::size_t>(control)].object == p.target)
      if (Button* b = live<Button>(p.target)) b->click();
  }
  hover(layout, point);
}

void UiInteraction::hover(const UiLayout& layout, const glm::vec2& point) {
  const int control = layout.controlFor(layout.hit(point));
  hovered_ = control >= 0 ? layout.elements()[static_cast<std::size_t>(control)].object : ObjectRef();
}

void UiInteraction::wheel(const UiLayout& layout, const glm::vec2& point, float notches) {
  const int at = layout.scrollFor(layout.hit(point));
  if (at < 0) return;
  if (ScrollRect* s = live<ScrollRect>(layout.elements()[static_cast<std::size_t>(at)].object))
    s->scrollBy({0, -notches * s->scrollSensitivity});
}

bool UiInteraction::selectable(const UiElement& e) {
  if (!e.object.alive()) return false;
  if (e.button) return e.button->interactable && e.button->isActiveAndEnabled();
  return e.slider && e.slider->isActiveAndEnabled();
}

// controlFor() climbs from the hit to its control, so a button's own label over its centre does
// not count as covering it. A centre scrolled out of its view fails the clip test.
bool UiInteraction::uncovered(const UiLayout& layout, int element) {
  const UiElement& e = layout.elements()[static_cast<std::size_t>(element)];
  const glm::vec2 centre = e.rect.min + e.rect.size * 0.5f;
  return inside(e.clip, centre) && layout.controlFor(layout.hit(centre)) == element;
}

bool UiInteraction::navigate(const UiLayout& layout, const glm::vec2& direction) {
  const auto& elements = layout.elements();
  const int from = layout.find(selected_);
  const bool fromValid = from >= 0 && selectable(elements[static_cast<std::size_t>(from)]) && uncovered(layout, from);
  if (fromValid && elements[static_cast<std::size_t>(from)].slider && direction.x != 0 && direction.y == 0) {
    // Only a purely horizontal direction steps the slider; up, down and diagonals move the
    // selection on. A range of 0 to 5 gives steps of 0.5, or 1 with whole numbers.
    Slider* s = elements[static_cast<std::size_t>(from)].slider;
    const float step = s->wholeNumbers ? 1.f : (s->maxValue - s->minValue) / 10.f;
    s->setValue(s->value() + (direction.x > 0 ? step : -step));
    return true;
  }
  const glm::vec2 here =
      fromValid ? elements[static_cast<std::size_t>(from)].rect.min + elements[static_cast<std::size_t>(from)].rect.size * 0.5f
                : glm::vec2(0);
  const glm::vec2 dir = glm::length(direction) > 0 ? glm::normalize(direction) : glm::vec2(0, -1);
  int best = -1;
  float bestScore = 0;
  for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
    const UiElement& e = elements[static_cast<std::size_t>(i)];
    if (i == from || !selectable(e) || !uncovered(layout, i)) continue;
    const glm::vec2 centre = e.rect.min + e.rect.size * 0.5f;
    float score;
    if (fromValid) {
      const glm::vec2 d = centre - here;
      // Candidates level with or behind the start are dropped. Moving right, one at (100, 0)
      // scores 100, while one at (60, 30) scores 60 + 2 * 30 = 120 and loses though it is closer.
      const float along = glm::dot(d, dir);
      if (along <= 0.5f) continue;
      // Straight ahead first; sideways distance counts double.
      score = along + 2 * std::fabs(d.x * dir.y - d.y * dir.x);
    } else {
      score = static_cast<float>(i);  // the first in the scene's order: what content puts first
    }
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  // With nothing further that way, a valid selection stays and still counts as success; one that
  // is gone, disabled or covered is cleared.
  if (best >= 0) selected_ = elements[static_cast<std::size_t>(best)].object;
  else if (!fromValid) selected_ = {};
  return best >= 0 || fromValid;
}

bool UiInteraction::pressSelected(const UiLayout& layout) {
  const int at = layout.find(selected_);
  if (at < 0 || !layout.elements()[static_cast<std::size_t>(at)].button || !uncovered(layout, at)) return false;
  return layout.elements()[static_cast<std::size_t>(at)].button->click();
}

bool UiInteraction::cancel(const UiLayout& layout) {
  const auto& elements = layout.elements();
  for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
    const UiElement& e = elements[static_cast<std::size_t>(i)];
    if (e.button && e.button->cancel && selectable(e) && uncovered(layout, i)) return e.button->click();
  }
  return false;
}

// Tests the latest position, so a button stops counting as pressed while the pointer is off it and
// counts again when the pointer returns.
ObjectRef UiInteraction::pressed() const {
  for (const auto& [id, p] : pointers_)
    if (p.grab == Grab::Button && inside(p.rect, p.last)) return p.target;
  return {};
}

void UiInteraction::typeText(const std::string& utf8) {
  if (InputField* f = live<InputField>(focused_)) f->setText(f->text() + utf8);
}

void UiInteraction::backspace() {
  if (InputField* f = live<InputField>(focused_)) {
    std::string text = f->text();
    popCharacter(text);
    f->setText(text);
  }
}

void UiInteraction::submit() { endEdit(); }

void UiInteraction::endEdit() {
  // Focus is cleared before the event fires, so a handler that asks typing() gets false. A field
  // that is gone or disabled fires nothing.
  ObjectRef was = focused_;
  focused_ = {};
  if (InputField* f = live<InputField>(was)) f->onEndEdit.invoke(Json(f->text()));
}

bool UiInteraction::holdsStick() const {
  for (const auto& [id, p] : pointers_)
    if (p.grab == Grab::Stick) return true;
  return false;
}

void UiInteraction::apply(Engine& engine, const UiLayout& layout, const glm::vec2& move, const glm::vec2& look) {
  // A field that was disabled while focused loses the keyboard here without an onEndEdit.
  if (focused_.alive() && !live<InputField>(focused_)) focused_ = {};
  glm::vec2 held{0};
  bool stickHeld = false;
  for (const auto& [id, p] : pointers_)
    if (p.grab == Grab::Stick && live<Joystick>(p.target)) {
      held = p.stick;
      stickHeld = true;
    }
  for (const UiElement& e : layout.elements()) {
    if (!e.object.alive()) continue;
    if (TouchPad* pad = live<TouchPad>(e.object)) pad->drag = drag_ + look;
    if (Joystick* stick = live<Joystick>(e.object)) {
      bool mine = false;
      for (const auto& [id, p] : pointers_) mine = mine || (p.grab == Grab::Stick && p.target == e.object);
      stick->value = mine ? held : move;
    }
  }
  // The longer vector wins whole, with no mixing of axes: a held (0.3, 0.4) has length 0.5 and
  // beats a move of (0, 0.2).
  const glm::vec2 axes = stickHeld && glm::length(held) > glm::length(move) ? held : move;
  engine.input().setAxis("Horizontal", axes.x);
  engine.input().setAxis("Vertical", axes.y);
  drag_ = glm::vec2(0);
}

}  // namespace kb
