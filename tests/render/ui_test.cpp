/*
 * Lays out small UI scenes and feeds them pointer, key, wheel and text input, checking rectangles,
 * the control that is hit and the events that fire. UiStage creates the objects, lay() turns them
 * into the layout's elements, and UiInteraction looks up controls in that layout and acts on their
 * components, whose events end in Tally. The layout is a snapshot, so the tests call lay() again
 * after adding objects. The last test checks ScreenPlacement by itself, with no scene.
 */
#include <gtest/gtest.h>

#include "platform/render/renderer.hpp"
#include "platform/render/ui_interaction.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/touch_controls.hpp"
#include "tests/support/harness.hpp"

namespace kb {

/// Counts the events bound to it.
class Tally : public Component {
 public:
  // The strings are the names bind() puts in a handler, so they must match the method names the
  // tests pass. Took receives the text that a field's end-of-edit event carries.
  static void describe(TypeBuilder<Tally>& t) { t.method("Hit", &Tally::Hit).method("Took", &Tally::Took); }
  void Hit() { ++hits; }
  void Took(const std::string& text) { taken.push_back(text); }
  int hits = 0;
  std::vector<std::string> taken;
};
KB_COMPONENT(Tally);

namespace {

// A 1920x1080 screen: the default layout's units are then pixels.
struct UiStage {
  // The options are filled in by a lambda called on the spot, so the harness is constructed with
  // the screen size already set.
  test::SceneHarness harness{[] {
    test::HarnessOptions o;
    o.displayWidth = 1920;
    o.displayHeight = 1080;
    return o;
  }()};
  UiLayout layout;
  UiInteraction input;
  Tally* tally = nullptr;

  UiStage() {
    GameObject* t = engine().createObject("Tally");
    tally = engine().addComponent<Tally>(*t);
  }
  Engine& engine() { return harness.engine(); }
  // Aims the event at the object the constructor made, found by its name. The empty Json is no
  // fixed argument; Took still gets the edited text from the event itself.
  void bind(SceneEvent& event, const std::string& method) {
    event.addHandler(EventHandler{engine().find("Tally")->ref(), "Tally", "Tally", method, Json()});
  }
  // Without a RectTransform, a root object's position counts from the centre of the screen with y
  // up: {0, 200} puts the middle of a button at (960, 740).
  GameObject* object(const std::string& name, glm::vec2 pos = {0, 0}, GameObject* parent = nullptr) {
    GameObject* o = engine().createObject(name, parent);
    o->transform().setLocalPosition({pos, 0});
    return o;
  }
  Button* button(const std::string& name, glm::vec2 pos) {
    GameObject* o = object(name, pos);
    engine().addComponent<Image>(*o);
    auto* b = engine().addComponent<Button>(*o);
    bind(b->onClick, "Hit");
    return b;
  }
  // Text is measured by a plain rule instead of a font, so sizes are the same everywhere: each
  // byte is half the pixel size wide, so "Play" at 28 px measures 56 by 28.
  void lay() {
    layout.build(engine(), [](const std::string& text, float px, float) {
      return glm::vec2(static_cast<float>(text.size()) * px * 0.5f, px);
    });
  }
  // Screen point from the centre of the screen.
  static glm::vec2 at(float x, float y) { return glm::vec2(960, 540) + glm::vec2(x, y); }
  // A whole gesture of pointer 0 against the layout as last built. With both points the same it is
  // a still press; with points apart it is a drag.
  void click(glm::vec2 down, glm::vec2 up) {
    input.pointerDown(layout, 0, down);
    input.pointerMove(layout, 0, up);
    input.pointerUp(layout, 0, up);
  }
};

TEST(UiLayout, PlacesByRectTransformOrByDefaults) {
  UiStage s;
  GameObject* panel = s.object("Panel");
  s.engine().addComponent<Image>(*panel);
  s.button("Play", {0, 200});
  GameObject* label = s.object("Label", {0, 0}, s.engine().find("Play"));
  s.engine().addComponent<Text>(*label)->text = "Play";
  GameObject* corner = s.object("Corner");
  auto* rt = s.engine().addComponent<RectTransform>(*corner);
  // Anchors and pivot in the top right corner put the rectangle's own top right at (1920, 1080),
  // so its lower left is (1920 - 200, 1080 - 50) = (1720, 1030).
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  rt->sizeDelta = {200, 50};
  s.engine().addComponent<Image>(*corner);
  s.object("NotUi");
  s.lay();

  struct Case {
    const char* name;
    glm::vec2 min, size;
  };
  const Case cases[] = {{"Panel", {0, 0}, {1920, 1080}},
                        {"Play", {960 - 120, 540 + 200 - 32}, UiLayout::kButtonSize},
                        {"Label", {960 - 120, 540 + 200 - 32}, UiLayout::kButtonSize},
                        {"Corner", {1720, 1030}, {200, 50}}};
  // NotUi has no UI component and must add no element. The assertion also keeps the index below
  // within the list.
  ASSERT_EQ(s.layout.elements().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const UiElement& e = s.layout.elements()[i];
    EXPECT_EQ(e.object.get()->name(), cases[i].name);
    EXPECT_EQ(e.rect.min, cases[i].min) << cases[i].name;
    EXPECT_EQ(e.rect.size, cases[i].size) << cases[i].name;
  }
  // Parents are given as indices into elements(): Label is 2 and Play is 1.
  EXPECT_EQ(s.layout.elements()[2].parent, 1);
  // A label never takes the pointer: a press on its letters reaches its button.
  EXPECT_EQ(s.layout.hit(glm::vec2(960, 740)), 1);
  EXPECT_EQ(s.layout.controlFor(2), 1);
}

TEST(UiLayout, OnlyControlsImagesAndScrollViewsCatchThePointer) {
  UiStage s;
  s.button("Lower", {0, -40});
  s.button("Upper", {0, 40});
  // A free label drawn over both buttons, as wide as the screen (a version label).
  s.engine().addComponent<Text>(*s.object("Version"))->text = "1.0";
  // A see-through decoration over the upper button.
  GameObject* glow = s.object("Glow", {0, 40});
  // Glow spans y 530 to 630 on the screen, right over Upper, whose centre is at 580. It would take
  // the press if raycastTarget were left on.
  auto* rt = s.engine().addComponent<RectTransform>(*glow);
  rt->sizeDelta = {400, 100};
  s.engine().addComponent<Image>(*glow)->raycastTarget = false;
  s.lay();
  struct Case {
    const char* what;
    glm::vec2 at;
    const char* control;  // null: nothing
  };
  const Case cases[] = {{"under the label, lower button", UiStage::at(0, -40), "Lower"},
                        {"under the label and the decoration", UiStage::at(0, 40), "Upper"},
                        {"only the label there", UiStage::at(700, 0), nullptr}};
  for (const Case& c : cases) {
    // hit() gives the element that takes the pointer and controlFor() the control it belongs to.
    // Where only the label lies hit() gives -1, and that is passed on before the null check, so
    // controlFor() must accept a miss.
    const int control = s.layout.controlFor(s.layout.hit(c.at));
    if (!c.control) {
      EXPECT_EQ(s.layout.hit(c.at), -1) << c.what;
      continue;
    }
    ASSERT_GE(control, 0) << c.what;
    EXPECT_EQ(s.layout.elements()[static_cast<std::size_t>(control)].object.get()->name(), c.control) << c.what;
  }
}

TEST(UiLayout, UnitsScaleWithTheScreenNotThePixels) {
  // The same UI at full resolution and at a quarter of it: every rectangle and text size
  // keeps its share of the screen.
  auto layOut = [](int w, int h, glm::vec2 reference, float match) {
    // Each call has a stage of its own, so nothing carries over from one resolution to the next.
    UiStage s;
    s.engine().device().setResolution(w, h, true);
    GameObject* canvas = s.object("Canvas");
    auto* scaler = s.engine().addComponent<CanvasScaler>(*canvas);
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    GameObject* sub = s.object("Subtitle", {0, 0}, canvas);
    auto* rt = s.engine().addComponent<RectTransform>(*sub);
    // The anchors stretch the subtitle over 80% of the width, and a sizeDelta.x of 0 adds nothing
    // to that. Its height of 120 units is 120 px on the full screen and 30 px on the quarter one,
    // a ninth of the height both times.
    rt->anchorMin = {0.1f, 0};
    rt->anchorMax = {0.9f, 0};
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, 60};
    rt->sizeDelta = {0, 120};
    auto* text = s.engine().addComponent<Text>(*sub);
    text->text = "Kid: hello";
    text->fontSize = 28;
    s.button("Play", {0, 200});
    s.lay();
    std::vector<glm::vec4> out;
    for (const UiElement& e : s.layout.elements())
      out.push_back(glm::vec4(e.rect.min, e.rect.size) / glm::vec4(glm::vec2(w, h), glm::vec2(w, h)));
    // The text size is taken as a share of the screen height. The single number fills all four
    // components, so the loop below compares it like a rectangle.
    out.push_back(glm::vec4(s.layout.elements()[1].fontPixels / static_cast<float>(h)));
    return out;
  };
  // Width and height both shrink to a quarter (480 / 1920 = 270 / 1080), so whatever mix of the
  // two match picks, the factor is the same.
  for (float match : {0.f, 0.5f, 1.f}) {
    const auto full = layOut(1920, 1080, {1920, 1080}, match);
    const auto quarter = layOut(480, 270, {1920, 1080}, match);
    ASSERT_EQ(full.size(), quarter.size());
    for (std::size_t i = 0; i < full.size(); ++i)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(full[i][c], quarter[i][c], 1e-5f) << "element " << i << " match " << match;
  }
}

TEST(UiLayout, ScrollViewsClipTheirListsAndLayoutGroupsStackRows) {
  UiStage s;
  GameObject* view = s.object("View");
  auto* viewRect = s.engine().addComponent<RectTransform>(*view);
  viewRect->sizeDelta = {600, 300};  // y 390..690 on the 1080 screen
  s.engine().addComponent<Image>(*view);
  auto* scroll = s.engine().addComponent<ScrollRect>(*view);
  GameObject* content = s.object("Content", {0, 0}, view);
  auto* contentRect = s.engine().addComponent<RectTransform>(*content);
  // The list spans the view's width and hangs from its top edge. With the pivot at the top, the
  // height that fitContent gives it grows downwards.
  contentRect->anchorMin = {0, 1};
  contentRect->anchorMax = {1, 1};
  contentRect->pivot = {0.5f, 1};
  contentRect->sizeDelta = {0, 0};
  auto* group = s.engine().addComponent<VerticalLayoutGroup>(*content);
  group->padding = {10, 10, 10, 10};
  group->spacing = 5;
  group->childControlSize = true;
  group->fitContent = true;
  scroll->content = ComponentRef<RectTransform>(contentRect);
  for (int i = 0; i < 10; ++i) {
    GameObject* row = s.object("Row" + std::to_string(i), {0, 0}, content);
    // The width of 100 gives way to childControlSize: rows become 600 - 10 - 10 = 580 wide. The
    // height of 50 is kept.
    s.engine().addComponent<RectTransform>(*row)->sizeDelta = {100, 50};
    s.engine().addComponent<Image>(*row);
    s.bind(s.engine().addComponent<Button>(*row)->onClick, "Hit");
  }
  scroll->clamp();
  s.lay();
  auto rectOf = [&](const std::string& name) { return s.engine().find(name)->getComponent<RectTransform>()->screenRect(); };
  // Rows 50 high, 5 apart, from 10 below the top, as wide as the padded list.
  EXPECT_EQ(rectOf("Row0").min, glm::vec2(670, 690 - 10 - 50));
  EXPECT_EQ(rectOf("Row1").min, glm::vec2(670, 690 - 10 - 50 - 55));
  EXPECT_EQ(rectOf("Row0").size, glm::vec2(580, 50));
  // That is 565 in a view 300 high, which leaves 265 to scroll.
  EXPECT_FLOAT_EQ(rectOf("Content").size.y, 10 + 10 * 50 + 9 * 5 + 10);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

  // Row 9 lies below the view: it is neither hit nor clicked there.
  const glm::vec2 row9 = rectOf("Row9").min + glm::vec2(10, 10);
  // Row 9 starts at y = 630 - 9 * 55 = 135, and the probe is 10 above that, well under the view's
  // lower edge at 390.
  ASSERT_LT(row9.y, 390);
  EXPECT_EQ(s.layout.hit(row9), -1);

  // A press on a row that travels drags the list instead of clicking the row.
  s.click({960, 600}, {960, 700});
  EXPECT_EQ(s.tally->hits, 0) << "a drag is not a click";
  EXPECT_NEAR(rectOf("Row0").min.y, 630 + 100, 1e-3f) << "the list followed the pointer";
  // The wheel: down moves the list up; it stops at the last row.
  s.lay();
  // The drag left 165 to scroll, and the 20 notches are enough to run into the end. The 40 notches
  // back must likewise cover the full 265.
  for (int i = 0; i < 20; ++i) s.input.wheel(s.layout, {960, 500}, -1);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  EXPECT_NEAR(rectOf("Row9").min.y, 390 + 10, 1e-3f) << "the last row rests at the bottom padding";
  for (int i = 0; i < 40; ++i) s.input.wheel(s.layout, {960, 500}, 1);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  // A still press on a row still clicks it.
  s.lay();
  // With the list back at its top, y = 660 is inside Row0 (630 to 680). The total of 1 also shows
  // that neither the drag nor the wheel clicked.
  s.click({960, 660}, {960, 660});
  EXPECT_EQ(s.tally->hits, 1);
}

TEST(UiInteraction, KeysAndPadsMoveTheSelectionBetweenUncoveredControls) {
  UiStage s;
  s.button("Top", {0, 100});
  s.button("Middle", {0, 0});
  s.button("Bottom", {0, -100});
  s.button("Right", {400, 0});
  Button* back = s.button("Back", {-400, -400});
  // This marks the button that input.cancel() clicks, whether or not it is selected.
  back->cancel = true;
  s.lay();
  auto selected = [&] { return s.input.selected().alive() ? s.input.selected().get()->name() : std::string("none"); };
  struct Step {
    glm::vec2 direction;
    const char* then;
  };
  // The first step selects the first control; then the nearest one ahead.
  const Step steps[] = {{{0, -1}, "Top"}, {{0, -1}, "Middle"}, {{1, 0}, "Right"}, {{1, 0}, "Right"},
                        {{-1, 0}, "Middle"}, {{0, -1}, "Bottom"}, {{0, -1}, "Back"}};
  // A second step right finds nothing further and keeps Right selected. From Bottom, a step down
  // reaches Back although it is 400 to the side, since it is the one control lower down.
  for (const Step& step : steps) {
    s.input.navigate(s.layout, step.direction);
    EXPECT_EQ(selected(), step.then);
  }
  s.input.clearSelection();
  // After clearing, the first step selects Top and the second Middle, which pressSelected() then
  // clicks.
  s.input.navigate(s.layout, {0, -1});
  s.input.navigate(s.layout, {0, -1});
  EXPECT_TRUE(s.input.pressSelected(s.layout));
  EXPECT_EQ(s.tally->hits, 1) << "Enter clicks the selected button";
  EXPECT_TRUE(s.input.cancel(s.layout));
  EXPECT_EQ(s.tally->hits, 2) << "Escape clicks the cancel button";

  // A panel over the lower part: its buttons can be neither selected nor cancelled.
  GameObject* panel = s.object("Panel");
  auto* rt = s.engine().addComponent<RectTransform>(*panel);
  rt->anchorMin = {0, 0};
  // The panel reaches up to 0.55 * 1080 = 594. Middle's centre at 540 is under it, while Top
  // starts at 640 - 32 = 608 and stays free.
  rt->anchorMax = {1, 0.55f};
  rt->sizeDelta = {0, 0};
  s.engine().addComponent<Image>(*panel);
  s.lay();
  s.input.clearSelection();
  // Five steps are more than enough to leave Top if a covered button could still be selected.
  for (int i = 0; i < 5; ++i) s.input.navigate(s.layout, {0, -1});
  EXPECT_EQ(selected(), "Top") << "Middle, Bottom and Back lie under the panel";
  EXPECT_FALSE(s.input.cancel(s.layout));

  // A selected slider steps with left and right.
  UiStage t;
  auto* slider = t.engine().addComponent<Slider>(*t.object("Quality"));
  slider->minValue = 1;
  slider->maxValue = 4;
  slider->wholeNumbers = true;
  slider->setValue(4);
  t.lay();
  // The first step just selects the slider and leaves its value at 4. The two steps left then take
  // it to 3 and 2.
  t.input.navigate(t.layout, {0, -1});
  t.input.navigate(t.layout, {-1, 0});
  t.input.navigate(t.layout, {-1, 0});
  EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST(UiInteraction, ButtonsClickOnReleaseOverTheSameButton) {
  UiStage s;
  Button* play = s.button("Play", {0, 0});
  GameObject* label = s.object("Label", {0, 0}, &play->gameObject());
  s.engine().addComponent<Text>(*label)->text = "Play";
  s.button("Other", {0, -200});
  s.lay();

  struct Case {
    const char* what;
    glm::vec2 down, up;
    int hits;
  };
  const Case cases[] = {{"press and release inside", UiStage::at(100, 0), UiStage::at(-100, 10), 1},
                        {"press on the label", UiStage::at(0, 0), UiStage::at(0, 0), 1},
                        {"dragged off before release", UiStage::at(0, 0), UiStage::at(0, 300), 0},
                        {"released over another button", UiStage::at(0, 0), UiStage::at(0, -200), 0},
                        {"pressed outside, released inside", UiStage::at(0, 300), UiStage::at(0, 0), 0}};
  for (const Case& c : cases) {
    // Cleared for each case, so a click in one cannot hide a missing click in the next.
    s.tally->hits = 0;
    s.click(c.down, c.up);
    EXPECT_EQ(s.tally->hits, c.hits) << c.what;
  }

  // The layout is not built again here, so the flag must be read when the press comes, not when
  // the elements are laid out.
  play->interactable = false;
  s.tally->hits = 0;
  s.click(UiStage::at(0, 0), UiStage::at(0, 0));
  EXPECT_EQ(s.tally->hits, 0) << "not interactable";
  play->interactable = true;

  // A panel drawn over the button takes the pointer.
  s.engine().addComponent<Image>(*s.object("Overlay"));
  s.lay();
  s.click(UiStage::at(0, 0), UiStage::at(0, 0));
  EXPECT_EQ(s.tally->hits, 0) << "covered by a panel";
}

TEST(UiInteraction, SliderFollowsThePointerWithinItsRange) {
  UiStage s;
  auto* slider = s.engine().addComponent<Slider>(*s.object("Volume"));
  slider->minValue = 10;
  slider->maxValue = 20;
  slider->setValue(10);
  s.lay();
  const float half = UiLayout::kSliderSize.x / 2;
  s.input.pointerDown(s.layout, 0, UiStage::at(half * 0.5f, 0));
  // Half way from the centre to the right end is three quarters of the whole length: 10 + 0.75 *
  // (20 - 10) = 17.5.
  EXPECT_FLOAT_EQ(slider->value(), 17.5f);
  // The pointer is now far left of the slider and 100 above it. Pointer 0 keeps hold of the slider
  // it pressed, so the value goes to the minimum.
  s.input.pointerMove(s.layout, 0, UiStage::at(-half * 3, 100));
  EXPECT_FLOAT_EQ(slider->value(), 10) << "held sliders follow past their ends, clamped";
  s.input.pointerUp(s.layout, 0, UiStage::at(-half * 3, 100));
}

TEST(UiInteraction, TextFieldsTakeTypingUntilEnterOrAPressElsewhere) {
  UiStage s;
  auto* field = s.engine().addComponent<InputField>(*s.object("Name"));
  field->characterLimit = 4;
  s.bind(field->onEndEdit, "Took");
  s.lay();
  s.input.typeText("x");
  EXPECT_EQ(field->text(), "") << "nothing has the keyboard yet";
  s.click(UiStage::at(0, 0), UiStage::at(0, 0));
  ASSERT_TRUE(s.input.typing());
  s.input.typeText("Bo");
  s.input.typeText("é");
  // Only the first l fits: "Boél" is 4 characters but 5 bytes in UTF-8.
  s.input.typeText("ll");
  EXPECT_EQ(field->text(), "Boél") << "the limit counts characters, not bytes";
  // The two calls remove l and then é, whose two bytes must go together.
  s.input.backspace();
  s.input.backspace();
  EXPECT_EQ(field->text(), "Bo");
  s.input.submit();
  EXPECT_FALSE(s.input.typing());
  // Pressing the field again keeps its text, so the b is added to "Bo".
  s.click(UiStage::at(0, 0), UiStage::at(0, 0));
  s.input.typeText("b");
  s.click(UiStage::at(0, 400), UiStage::at(0, 400));
  EXPECT_FALSE(s.input.typing());
  // Both ways of ending, submit() and a press elsewhere, fire onEndEdit once with the text as it
  // then stands.
  EXPECT_EQ(s.tally->taken, (std::vector<std::string>{"Bo", "Bob"}));
}

TEST(UiInteraction, JoystickAndTouchPadDriveMovementAndLook) {
  UiStage s;
  // The pad covers the screen under the stick, as on a phone.
  auto* pad = s.engine().addComponent<TouchPad>(*s.object("Pad"));
  // The stick is created after the pad so that it lies on top. In the other order the pad, which
  // fills the screen, would take the presses meant for the stick.
  auto* stick = s.engine().addComponent<Joystick>(*s.object("Stick", {-600, -300}));
  s.lay();
  const Input& in = s.engine().input();

  s.input.apply(s.engine(), s.layout, {0, 1}, {0, 0});
  EXPECT_EQ(stick->value, glm::vec2(0, 1)) << "keys move the on-screen stick too";
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);

  const float half = UiLayout::kJoystickSize.x / 2;
  // The finger goes down half way to the stick's edge and moves to twice that distance from the
  // centre to the edge, which would be a value of 2 without the limit.
  s.input.pointerDown(s.layout, 3, UiStage::at(-600 + half * 0.5f, -300));
  s.input.pointerMove(s.layout, 3, UiStage::at(-600 + half * 2, -300));
  s.input.apply(s.engine(), s.layout, {0, 0}, {0, 0});
  EXPECT_EQ(stick->value, glm::vec2(1, 0)) << "held beyond its edge, the stick stays on the unit circle";
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 0);
  s.input.pointerUp(s.layout, 3, UiStage::at(-600, -300));

  // The two moves add up to (20, -5), and the look of (1, 2) passed to apply() makes it (21, -3).
  // The point where the finger lands counts for nothing.
  s.input.pointerDown(s.layout, 4, UiStage::at(300, 0));
  s.input.pointerMove(s.layout, 4, UiStage::at(310, -5));
  s.input.pointerMove(s.layout, 4, UiStage::at(320, -5));
  s.input.apply(s.engine(), s.layout, {0, 0}, {1, 2});
  EXPECT_EQ(pad->drag, glm::vec2(21, -3)) << "drag of the frame plus the stick's look";
  pad->horizontalAxisSpeed = 2;
  pad->verticalAxisSpeed = 3;
  EXPECT_EQ(pad->look(), glm::vec2(42, -9)) << "mouse and stick turn through the pad's speeds";
  // Pointer 4 is still down but has not moved since the last apply(), so each apply() must use up
  // the drag gathered before it.
  s.input.apply(s.engine(), s.layout, {0, 0}, {0, 0});
  EXPECT_EQ(pad->drag, glm::vec2(0)) << "a still finger turns nothing";
  EXPECT_EQ(stick->value, glm::vec2(0));
}

TEST(ScreenPlacement, FitsTheScreenIntoTheWindowKeepingItsShape) {
  struct Case {
    glm::ivec2 window;
    glm::vec2 screen;
    glm::vec2 origin, size;
  };
  // The smaller of the two ratios sets the scale, and the rest is split evenly. In the second case
  // 1000 / 1600 = 0.625 gives a height of 562.5, rounded to 563, and 437 left over puts the origin
  // at 218.
  const Case cases[] = {{{1280, 720}, {320, 180}, {0, 0}, {1280, 720}},
                        {{1000, 1000}, {1600, 900}, {0, 218}, {1000, 563}},
                        {{1280, 720}, {1080, 2340}, {474, 0}, {332, 720}}};
  for (const Case& c : cases) {
    ScreenPlacement p = ScreenPlacement::fit(c.window, c.screen);
    EXPECT_EQ(p.origin, c.origin);
    EXPECT_EQ(p.size, c.size);
  }
  // Window points count from the top; screen points from the bottom.
  ScreenPlacement p = ScreenPlacement::fit({1280, 720}, {320, 180});
  // The second argument is the window's height, needed to turn y over. At 4 window points to a
  // screen unit, (640, 0) becomes (640 / 4, 720 / 4) = (160, 180).
  EXPECT_EQ(p.toScreen({0, 720}, 720), glm::vec2(0, 0));
  EXPECT_EQ(p.toScreen({640, 0}, 720), glm::vec2(160, 180));
}

}  // namespace
}  // namespace kb
