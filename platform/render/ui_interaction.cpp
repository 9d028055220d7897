#include "platform/render/ui_interaction.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/hold_key.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/touch_controls.hpp"

namespace kb {
namespace {

bool inside(const RectTransform::Rect& r, const glm::vec2& p) {
  return p.x >= r.min.x && p.y >= r.min.y && p.x < r.min.x + r.size.x && p.y < r.min.y + r.size.y;
}

// Drops the last whole UTF-8 character.
void popCharacter(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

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
  const int control = layout.controlFor(layout.hit(point));
  const int hitAny = layout.hit(point);
  if (control >= 0) {
    const UiElement& e = layout.elements()[static_cast<std::size_t>(control)];
    p.target = e.object;
    p.rect = e.rect;
    p.grab = e.button ? Grab::Button : e.slider ? Grab::Slider : e.field ? Grab::Field : e.stick ? Grab::Stick : Grab::Pad;
  } else if (hitAny < 0) {
    p.grab = Grab::Look;
  }
  if (focused_.alive() && !(p.grab == Grab::Field && p.target == focused_)) endEdit();
  if (p.grab == Grab::Field) focused_ = p.target;
  if (p.grab == Grab::Button)
    if (Button* b = live<Button>(p.target); b && b->interactable)
      if (HoldKey* k = live<HoldKey>(p.target)) k->Press();
  pointers_[pointer] = p;
  follow(pointers_[pointer], point);
}

void UiInteraction::lookDown(int pointer, const glm::vec2& point) {
  Pointer p;
  p.grab = Grab::Look;
  p.last = point;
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
  switch (p.grab) {
    case Grab::Slider:
      if (Slider* s = live<Slider>(p.target)) {
        float t = p.rect.size.x > 0 ? std::clamp((point.x - p.rect.min.x) / p.rect.size.x, 0.f, 1.f) : 0.f;
        s->setValue(s->minValue + t * (s->maxValue - s->minValue));
      }
      break;
    case Grab::Stick: {
      glm::vec2 half = glm::max(p.rect.size * 0.5f, glm::vec2(1));
      glm::vec2 v = (point - (p.rect.min + p.rect.size * 0.5f)) / half;
      float len = glm::length(v);
      p.stick = len > 1 ? v / len : v;
      break;
    }
    case Grab::Pad:
    case Grab::Look: drag_ += delta; break;
    default: break;
  }
}

void UiInteraction::pointerUp(const UiLayout& layout, int pointer, const glm::vec2& point) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  follow(p, point);
  pointers_.erase(it);
  if (p.grab == Grab::Button)
    if (GameObject* o = p.target.get())
      if (HoldKey* k = o->getComponent<HoldKey>()) k->Release();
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
  ObjectRef was = focused_;
  focused_ = {};
  if (InputField* f = live<InputField>(was)) f->onEndEdit.invoke(Json(f->text()));
}

void UiInteraction::apply(Engine& engine, const UiLayout& layout, const glm::vec2& move, const glm::vec2& look) {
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
  const glm::vec2 axes = stickHeld && glm::length(held) > glm::length(move) ? held : move;
  engine.input().setAxis("Horizontal", axes.x);
  engine.input().setAxis("Vertical", axes.y);
  drag_ = glm::vec2(0);
}

}  // namespace kb
