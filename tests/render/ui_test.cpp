/*
 * Builds small scenes in a 1920x1080 harness and checks where UI elements land, which control a
 * pointer reaches and what typing, dragging and clicking do to it. UiStage holds the state a UI
 * test shares: the engine, the layout, the interaction and a Tally that records the events fired.
 * A test creates objects, calls lay() to turn them into rectangles, then sends pointer or text
 * input against that layout. Objects added later need another lay() before they can take input.
 * The last test needs no stage and checks how a screen is fitted into a window.
 */
#include <gtest/gtest.h>

#include "platform/render/renderer.hpp"
#include "platform/render/ui_interaction.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/button.hpp"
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
  // Handlers refer to methods by string, so a name passed to UiStage::bind must be registered
  // here.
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
  // Declared first, so the engine exists before the constructor body adds the Tally and is
  // destroyed after the layout and the interaction.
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
  // Finds the target by the object name "Tally", which the constructor has created before a test
  // can call this.
  void bind(SceneEvent& event, const std::string& method) {
    event.addHandler(EventHandler{engine().find("Tally")->ref(), "Tally", "Tally", method, Json()});
  }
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
  // Text is measured by a fixed rule instead of a real font: each byte is half the pixel size
  // wide, so "Play" at 40 px would be 80 by 40. Expected hits therefore don't depend on installed
  // fonts.
  void lay() {
    layout.build(engine(), [](const std::string& text, float px, float) {
      return glm::vec2(static_cast<float>(text.size()) * px * 0.5f, px);
    });
  }
  // Screen point from the centre of the screen.
  static glm::vec2 at(float x, float y) { return glm::vec2(960, 540) + glm::vec2(x, y); }
  // The move before the release lets the interaction see the pointer leave the pressed control, as
  // it would in a real drag.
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
  // Anchors and pivot at (1, 1) pin the top right corner of the rectangle to that of the screen:
  // 1920 - 200 = 1720 and 1080 - 50 = 1030 give the expected minimum.
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  rt->sizeDelta = {200, 50};
  s.engine().addComponent<Image>(*corner);
  // Has no UI component, so it must add no element; the count of four below depends on that.
  s.object("NotUi");
  s.lay();

  struct Case {
    const char* name;
    glm::vec2 min, size;
  };
  // Without a RectTransform a lone Image fills the screen, a button has a fixed size around its
  // position, and a label takes its parent's rectangle. Play is centred on (960, 740), which puts
  // its lower corner at (840, 708).
  const Case cases[] = {{"Panel", {0, 0}, {1920, 1080}},
                        {"Play", {960 - 120, 540 + 200 - 32}, UiLayout::kButtonSize},
                        {"Label", {960 - 120, 540 + 200 - 32}, UiLayout::kButtonSize},
                        {"Corner", {1720, 1030}, {200, 50}}};
  ASSERT_EQ(s.layout.elements().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const UiElement& e = s.layout.elements()[i];
    EXPECT_EQ(e.object.get()->name(), cases[i].name);
    EXPECT_EQ(e.rect.min, cases[i].min) << cases[i].name;
    EXPECT_EQ(e.rect.size, cases[i].size) << cases[i].name;
  }
  // Parents are indexes into elements(), so 1 is Play.
  EXPECT_EQ(s.layout.elements()[2].parent, 1);
  // A label takes the pointer only where its letters are.
  EXPECT_EQ(s.layout.hit(glm::vec2(960, 740)), 2);
  EXPECT_EQ(s.layout.controlFor(2), 1);
  // 110 left of the centre is still inside the button, whose half width is 120, but beyond the
  // letters, so the button itself is hit.
  EXPECT_EQ(s.layout.hit({960 - 110, 740}), 1);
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
    // The tally adds up over clicks, so it is cleared to make each case count only its own.
    s.tally->hits = 0;
    s.click(c.down, c.up);
    EXPECT_EQ(s.tally->hits, c.hits) << c.what;
  }

  // The layout is not rebuilt here, so the flag has to take effect on the existing one.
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
  // Half of the half width right of the centre is three quarters along the track: 10 + 0.75 * 10 =
  // 17.5.
  s.input.pointerDown(s.layout, 0, UiStage::at(half * 0.5f, 0));
  EXPECT_FLOAT_EQ(slider->value(), 17.5f);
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
  // "Boé" is three characters but four bytes, so one "l" of the next text still fits and the
  // second is dropped. The two backspaces then remove "l" and the whole "é".
  s.input.typeText("Bo");
  s.input.typeText("é");
  s.input.typeText("ll");
  EXPECT_EQ(field->text(), "Boél") << "the limit counts characters, not bytes";
  s.input.backspace();
  s.input.backspace();
  EXPECT_EQ(field->text(), "Bo");
  s.input.submit();
  EXPECT_FALSE(s.input.typing());
  // Pressing the field again keeps its text, so typing "b" continues "Bo" to "Bob". The press at
  // (0, 400) misses the field and ends the edit just as submit() did.
  s.click(UiStage::at(0, 0), UiStage::at(0, 0));
  s.input.typeText("b");
  s.click(UiStage::at(0, 400), UiStage::at(0, 400));
  EXPECT_FALSE(s.input.typing());
  EXPECT_EQ(s.tally->taken, (std::vector<std::string>{"Bo", "Bob"}));
}

TEST(UiInteraction, JoystickAndTouchPadDriveMovementAndLook) {
  UiStage s;
  // The pad covers the screen under the stick, as on a phone.
  auto* pad = s.engine().addComponent<TouchPad>(*s.object("Pad"));
  // Created after the pad, so it lies on top and takes the presses made within its area.
  auto* stick = s.engine().addComponent<Joystick>(*s.object("Stick", {-600, -300}));
  s.lay();
  const Input& in = s.engine().input();

  s.input.apply(s.engine(), s.layout, {0, 1}, {0, 0});
  EXPECT_EQ(stick->value, glm::vec2(0, 1)) << "keys move the on-screen stick too";
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);

  const float half = UiLayout::kJoystickSize.x / 2;
  // Pointer 3 holds the stick and pointer 4 later drags the pad; separate ids keep the two fingers
  // apart. The offset of two half widths is cut to length 1.
  s.input.pointerDown(s.layout, 3, UiStage::at(-600 + half * 0.5f, -300));
  s.input.pointerMove(s.layout, 3, UiStage::at(-600 + half * 2, -300));
  s.input.apply(s.engine(), s.layout, {0, 0}, {0, 0});
  EXPECT_EQ(stick->value, glm::vec2(1, 0)) << "held beyond its edge, the stick stays on the unit circle";
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 0);
  s.input.pointerUp(s.layout, 3, UiStage::at(-600, -300));

  s.input.pointerDown(s.layout, 4, UiStage::at(300, 0));
  s.input.pointerMove(s.layout, 4, UiStage::at(310, -5));
  s.input.pointerMove(s.layout, 4, UiStage::at(320, -5));
  // The moves add up to (20, -5) since the press, and the look of (1, 2) makes it (21, -3). The
  // next apply() starts again from zero.
  s.input.apply(s.engine(), s.layout, {0, 0}, {1, 2});
  EXPECT_EQ(pad->drag, glm::vec2(21, -3)) << "drag of the frame plus the stick's look";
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
  // In the second case the width limits the scale to 0.625, so 900 becomes 562.5, expected as 563,
  // and the 437 left over puts the origin at 218. In the third the height limits it: 1080 * 720 /
  // 2340 is about 332, leaving 474 on each side.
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
  // The window is four times the screen here, so x 640 maps to 160, and the window's top edge maps
  // to the screen's height of 180.
  EXPECT_EQ(p.toScreen({0, 720}, 720), glm::vec2(0, 0));
  EXPECT_EQ(p.toScreen({640, 0}, 720), glm::vec2(160, 180));
}

}  // namespace
}  // namespace kb
