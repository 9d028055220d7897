/*
 * Tells the type registry which fields, properties and methods the UI components expose by name,
 * and holds the small behaviours behind them: clicks, held keys, slider values, typed text and
 * animator flags. A field is bound straight to its member, while a property goes through its
 * setter, so the slider's range and the text field's length limit also apply to values that arrive
 * through the registry. The slider and the text field store a new value before they invoke their
 * event, so a listener that reads the component sees the new state.
 */
#include "platform/audio/audio_source.hpp"
#include <cmath>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/camera.hpp"
#include "platform/ui/hold_key.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/touch_controls.hpp"
#include "platform/utf8.hpp"

namespace kb {

KB_COMPONENT(Text);
KB_COMPONENT(Image);
KB_COMPONENT(Button);
KB_COMPONENT(Slider);
KB_COMPONENT(InputField);
KB_COMPONENT(TouchPad);
KB_COMPONENT(Joystick);
KB_COMPONENT(Camera);
KB_COMPONENT(Animator);
KB_COMPONENT(HoldKey);

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("color", &Text::color)
      .field("fontSize", &Text::fontSize)
      .field("shadowColor", &Text::shadowColor)
      .field("shadowDistance", &Text::shadowDistance);
}

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite).field("color", &Image::color).field("raycastTarget", &Image::raycastTarget);
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("onClick", &Button::onClick)
      .field("interactable", &Button::interactable)
      .field("cancel", &Button::cancel)
      .method("Click", &Button::Click);
}

void HoldKey::describe(TypeBuilder<HoldKey>& t) {
  t.field("key", &HoldKey::key).method("Press", &HoldKey::Press).method("Release", &HoldKey::Release);
}

// `held_` makes repeated presses count once, so one Release is enough to lift the key again.
void HoldKey::Press() {
  if (held_ || key.empty() || !isActiveAndEnabled()) return;
  held_ = true;
  engine().input().setKey(key, true);
}

// Unlike Press, this does not ask whether the component is active: a key held while its object is
// disabled can still be let go. Without a press before it, it does nothing.
void HoldKey::Release() {
  if (!held_) return;
  held_ = false;
  engine().input().setKey(key, false);
}

// Returns false for a refused click, in which case neither the sound nor the listeners run.
bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  AudioSource::playOnce(engine(), kClickClip);
  onClick.invoke();
  return true;
}

void Slider::describe(TypeBuilder<Slider>& t) {
  // Range first, so scene data that sets the value after them is clamped to its own range.
  t.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .property("value", &Slider::value, &Slider::setValue)
      .field("onValueChanged", &Slider::onValueChanged)
      .method("SetValue", &Slider::setValue);
}

// Takes the range in either order: minValue 10 with maxValue 0 still clamps to 0..10. Rounding
// comes after clamping and takes halves away from zero, so 2.5 becomes 3.
float Slider::constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  v = constrain(v);
  // The constrained value is compared, not the requested one: with a range of 0..1 and the value
  // at 1, setting 1.7 gives 1 again and raises no event.
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(floatJson(v));
}

// Applies the same limits as setValue but raises no event, so a listener can call it without being
// invoked again.
void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

void InputField::describe(TypeBuilder<InputField>& t) {
  t.property("text", &InputField::text, &InputField::setText)
      .field("characterLimit", &InputField::characterLimit)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit)
      .method("Type", &InputField::Type);
}

std::size_t utf16Length(const std::string& s) { return utf8::utf16Length(s); }

std::string utf16Prefix(const std::string& s, std::size_t limit) { return std::string(utf8::utf16Prefix(s, limit)); }

void InputField::setText(std::string text) {
  // The limit counts UTF-16 units, not bytes, and a limit of 0 or less means none. Cutting comes
  // before the comparison, so typing past a full field changes nothing and raises no event.
  if (characterLimit > 0) text = utf16Prefix(text, static_cast<std::size_t>(characterLimit));
  if (text == text_) return;
  text_ = std::move(text);
  onValueChanged.invoke(Json(text_));
}

void InputField::Type(const std::string& typed) {
  setText(typed);
  // Sent even when the text did not change, and with the stored text, which may be shorter than
  // what was typed.
  onEndEdit.invoke(Json(text_));
}

void TouchPad::describe(TypeBuilder<TouchPad>& t) {
  t.field("horizontalAxisSpeed", &TouchPad::horizontalAxisSpeed)
      .field("verticalAxisSpeed", &TouchPad::verticalAxisSpeed)
      .field("drag", &TouchPad::drag);
}

void Joystick::describe(TypeBuilder<Joystick>& t) {
  t.field("horizontalAxisSpeed", &Joystick::horizontalAxisSpeed)
      .field("verticalAxisSpeed", &Joystick::verticalAxisSpeed)
      .field("value", &Joystick::value);
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane);
}

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("parameters", &Animator::parameters)
      .field("trueParameters", &Animator::trueParameters)
      .property("values", &Animator::values, &Animator::setValues)
      .method("SetBool", &Animator::SetBool);
}

void Animator::awake() {
  // emplace keeps a value that is already there, so only parameters without one start as false;
  // the names in `trueParameters` are then set to true in any case.
  for (const auto& p : parameters) values_.emplace(p, false);
  for (const auto& p : trueParameters) values_[p] = true;
}

// An unknown name reads as false, without a warning.
bool Animator::getBool(const std::string& name) const {
  auto it = values_.find(name);
  return it != values_.end() && it->second;
}

void Animator::setBool(const std::string& name, bool value) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    Log::warning("Animator on " + gameObject().name() + " has no parameter '" + name + "'");
    // The unknown parameter is added all the same, so the warning comes once per name and getBool
    // finds the value from then on.
    values_.emplace(name, value);
    return;
  }
  it->second = value;
}

Json Animator::values() const {
  Json out = Json::object();
  for (const auto& [name, v] : values_) out[name] = v;
  return out;
}

void Animator::setValues(Json values) {
  // Merges rather than replaces: parameters missing from the object keep their value, and entries
  // that are not booleans are skipped.
  if (!values.is_object()) return;
  for (auto it = values.begin(); it != values.end(); ++it)
    if (it->is_boolean()) values_[it.key()] = it->get<bool>();
}

}  // namespace kb
