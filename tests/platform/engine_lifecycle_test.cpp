// The engine's rules of objects, lifecycle, time, routines and scene loads, read from the
// order of the hooks that Probe components log.
#include <gtest/gtest.h>

#include "platform/type_registry.hpp"

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Writes small scene and template files into a temporary folder, starts an engine over them and
// steps it frame by frame, then compares the captured info lines or the objects' state. A test
// writes its files first and then calls start(), which loads the first scene but runs no frame. At
// that point awake and enable lines are already in the log and start lines are not. Many tests
// clear the log between steps, so that the next comparison holds one frame only.
class EngineTest : public ::testing::Test {
 protected:
  void scene(const std::string& name, const std::string& objects) {
    // Both strings go into the JSON unescaped: the name has to be plain text and the objects a
    // complete array.
    writeFile(dir.file("scenes/" + name + ".json"), "{\"scene\": \"" + name + "\", \"objects\": " + objects + "}");
  }
  void resource(const std::string& name, const std::string& object) {
    writeFile(dir.file("resources/" + name + ".json"), object);
  }
  SceneHarness& start(const std::string& first) {
    HarnessOptions options;
    options.overlays = {dir.path().string()};
    harness = std::make_unique<SceneHarness>(options);
    // A failed load is reported but the test goes on, since ASSERT_TRUE cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(harness->load(first));
    return *harness;
  }
  std::vector<std::string> infos() const { return harness->log().texts(LogLevel::Info); }

  TempDir dir;
  // Declared after dir, so the engine is torn down while its overlay folder still exists.
  std::unique_ptr<SceneHarness> harness;
};

using Lines = std::vector<std::string>;

TEST_F(EngineTest, SceneObjectsAwakeOnLoadAndStartInTheFirstFrameInSceneOrder) {
  scene("S", R"([{"name": "A", "components": [{"type": "Probe"}],
                  "children": [{"name": "A1", "components": [{"type": "Probe"}]}]},
                 {"name": "B", "components": [{"type": "Probe"}]}])");
  auto& h = start("S");
  // Awake and enable come as a pair for each object before the next one is touched, and a child
  // follows its parent ahead of the next root. Start is a separate pass in the same order.
  EXPECT_EQ(infos(), (Lines{"A awake", "A enable", "A1 awake", "A1 enable", "B awake", "B enable"}));
  h.log().clear();
  h.runFrames(1);
  EXPECT_EQ(infos(), (Lines{"A start", "A1 start", "B start"}));
}

TEST_F(EngineTest, ObjectCreatedInactiveIsAwokenWhenFirstActivated) {
  scene("S", R"([{"name": "Hidden", "active": false, "components": [{"type": "Probe"}]}])");
  auto& h = start("S");
  h.runFrames(2);
  EXPECT_TRUE(infos().empty());
  h.object("Hidden")->setActive(true);
  // No frame runs between setActive() and this check: awake and enable happen inside the call,
  // while start waits for the next frame. Disable, further down, is logged at once as well.
  EXPECT_EQ(infos(), (Lines{"Hidden awake", "Hidden enable"}));
  h.runFrames(1);
  h.object("Hidden")->setActive(false);
  EXPECT_EQ(infos(), (Lines{"Hidden awake", "Hidden enable", "Hidden start", "Hidden disable"}));
}

TEST_F(EngineTest, TemplatesInstantiatedInOneFrameBothStartInTheNext) {
  scene("S", R"([{"name": "Root"}])");
  resource("popups/Popup", R"({"name": "Popup", "tag": "Notification", "components": [{"type": "Probe"}]})");
  auto& h = start("S");
  h.runFrames(1);
  GameObject* first = h.engine().instantiate("popups/Popup");
  GameObject* second = h.engine().instantiate("popups/Popup");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->name(), "Popup");  // a copy keeps its template's name
  // The frame that ran before the two calls is over, so neither copy can have started yet.
  EXPECT_EQ(h.log().count("Popup start"), 0);
  h.runFrames(1);
  EXPECT_EQ(h.log().count("Popup start"), 2);
  EXPECT_EQ(h.engine().findAllWithTag("Notification").size(), 2u);
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadGone) {
  scene("S", R"([{"name": "Parent", "tag": "Enemy2", "components": [{"type": "Probe"}],
                  "children": [{"name": "Kid", "components": [{"type": "Probe"}]}]}])");
  auto& h = start("S");
  h.runFrames(1);
  GameObject* parent = h.object("Parent");
  // Handles are taken while both objects live. After the next frame the raw pointer no longer
  // names a live object, and only the handles can still be asked.
  ObjectRef parentRef = parent->ref();
  ObjectRef kidRef = h.object("Kid")->ref();
  h.engine().destroy(parent);
  EXPECT_EQ(h.engine().find("Parent"), parent) << "still findable until the frame ends";
  EXPECT_EQ(h.engine().findWithTag("Enemy2"), parent);
  EXPECT_TRUE(parent->destroyRequested());
  h.runFrames(1);
  EXPECT_FALSE(parentRef.alive());
  EXPECT_FALSE(kidRef.alive()) << "children go with their parent";
  EXPECT_EQ(h.engine().find("Kid"), nullptr);
  EXPECT_EQ(h.engine().findWithTag("Enemy2"), nullptr);
  // One destroy line for each of the two objects, although destroy() was called for the parent
  // alone.
  EXPECT_EQ(h.log().count("Parent destroy") + h.log().count("Kid destroy"), 2);
  EXPECT_EQ(h.log().count("Parent disable"), 1);
}

TEST_F(EngineTest, FindSeesOnlyActiveObjectsInCreationOrder) {
  scene("S", R"([{"name": "Door", "tag": "Door", "active": false},
                 {"name": "Door", "tag": "Door", "position": [1, 0, 0]},
                 {"name": "Room", "children": [{"name": "Door", "tag": "Door", "position": [2, 0, 0]},
                                               {"name": "Lamp", "tag": "Untagged"}]}])");
  auto& h = start("S");
  Engine& e = h.engine();
  ASSERT_NE(e.find("Door"), nullptr);
  // The first Door in the file is inactive and is passed over, so the one at x = 1 is found. The
  // door inside Room, at x = 2, comes second.
  EXPECT_EQ(e.find("Door")->transform().position().x, 1);
  EXPECT_EQ(e.findAllWithTag("Door").size(), 2u);
  EXPECT_EQ(e.findAllWithTag("Door")[1]->transform().position().x, 2);
  EXPECT_EQ(e.find("Room/Door")->transform().position().x, 2);
  EXPECT_EQ(e.find("Nothing"), nullptr);
  e.find("Room")->setActive(false);
  // Switching Room off also hides what is inside it: of the two active doors only the one at x = 1
  // is left. findAny() still reaches the hidden lamp.
  EXPECT_EQ(e.findAllWithTag("Door").size(), 1u);
  EXPECT_EQ(e.find("Lamp"), nullptr);
  EXPECT_NE(e.findAny("Lamp"), nullptr);
  // The tag lookup follows the change at once, with no frame in between.
  e.find("Door")->setTag("Untagged");
  EXPECT_TRUE(e.findAllWithTag("Door").empty());
}

// Destroying part of many same-named objects (holes in the name index, swept as they
// pile up) keeps finding the rest in creation order, also after renames back and forth.
TEST_F(EngineTest, FindKeepsCreationOrderAcrossDestroysAndRenames) {
  scene("S", "[]");
  auto& h = start("S");
  Engine& e = h.engine();
  GameObject* content = e.createObject("Content");
  std::vector<GameObject*> rows;
  for (int i = 0; i < 40; ++i) {
    rows.push_back(e.createObject("Row", content));
    rows.back()->setTag("Row");
    rows.back()->transform().setLocalPosition({static_cast<float>(i), 0, 0});
  }
  // Rows whose number leaves 2 when divided by 3 survive: 2, 5, 8 and so on up to 38, which is 13
  // of 40. The other 27 leave holes all through the list, not just at its ends.
  for (int i = 0; i < 40; ++i)
    if (i % 3 != 2) e.destroy(rows[static_cast<std::size_t>(i)]);
  h.runFrames(1);
  std::vector<float> left;
  for (GameObject* o : e.findAllWithTag("Row")) left.push_back(o->transform().position().x);
  EXPECT_EQ(left, (std::vector<float>{2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35, 38}));
  EXPECT_EQ(content->children().size(), 13u);
  EXPECT_EQ(e.find("Row")->transform().position().x, 2);
  // Renaming row 2 makes row 5 the first one called Row. Renaming it back must put it ahead of row
  // 5 again, not at the end.
  rows[2]->setName("Other");
  EXPECT_EQ(e.find("Row")->transform().position().x, 5);
  rows[2]->setName("Row");
  EXPECT_EQ(e.find("Row")->transform().position().x, 2) << "a renamed object takes its creation place again";
  // The surviving rows are children of content, so this one call has to clear both the name and
  // the tag lookup.
  e.destroy(content);
  h.runFrames(1);
  EXPECT_EQ(e.find("Row"), nullptr);
  EXPECT_TRUE(e.findAllWithTag("Row").empty());
}

TEST_F(EngineTest, WaitSecondsResumesOnTheExactFrame) {
  scene("S", R"([{"name": "W", "components": [{"type": "Probe", "waitSeconds": 1.5}]},
                 {"name": "Z", "components": [{"type": "Probe", "waitSeconds": 0}]}])");
  auto& h = start("S");
  h.runUntil(3);
  // The routine begins in the first frame, at time 0. At 60 frames a second, 1.5 seconds are 90
  // frames, so it must resume at exactly 90/60 and not a frame later through rounding.
  EXPECT_DOUBLE_EQ(h.log().timeOf("W waited"), 90.0 / 60);
  EXPECT_EQ(h.log().timeOf("Z waited"), 0) << "a zero wait resumes in the frame it began";
  EXPECT_EQ(h.log().count("W waited"), 1);
}

TEST_F(EngineTest, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  scene("S", R"([{"name": "Off", "components": [{"type": "Probe", "waitSeconds": 1}]},
                 {"name": "Gone", "components": [{"type": "Probe", "waitSeconds": 1}]},
                 {"name": "Kept", "components": [{"type": "Probe", "waitSeconds": 1}]}])");
  auto& h = start("S");
  // Ten frames are a sixth of a second, so all three routines are still inside their wait of one
  // second when two of them are stopped.
  h.runFrames(10);
  h.object("Off")->setActive(false);
  h.engine().destroy(h.object("Gone"));
  h.runUntil(2);
  h.object("Off")->setActive(true);  // a stopped routine does not come back
  // Off has been active again for a full second by now, so a wait that had merely been paused
  // would have ended.
  h.runUntil(3);
  EXPECT_FALSE(h.log().contains("Off waited"));
  EXPECT_FALSE(h.log().contains("Gone waited"));
  EXPECT_TRUE(h.log().contains("Kept waited"));
}

// Starts two routines that log before and after their wait: the first waits for the next frame,
// the second until flag is set. The log then shows when each part runs compared with Probe's start
// and update lines.
struct RoutineOrder : Component {
  static void describe(TypeBuilder<RoutineOrder>&) {}
  void start() override {
    startRoutine(run("first", false));
    startRoutine(run("second", true));
  }
  // The name is taken by value because the routine outlives the temporary string made in start();
  // a reference would dangle after the first wait.
  Routine run(std::string name, bool untilFlag) {
    Log::info(name + " began");
    // The condition reads flag through this when it is evaluated, so the test can set it from
    // outside between frames.
    WaitUntil flagSet{[this] { return flag; }};
    if (untilFlag)
      co_await flagSet;
    else
      co_await NextFrame{};
    Log::info(name + " resumed");
  }
  bool flag = false;
};
KB_COMPONENT(RoutineOrder);

TEST_F(EngineTest, RoutineRunsToItsFirstWaitAtOnceThenResumesAfterUpdates) {
  scene("S", R"([{"name": "R", "components": [{"type": "RoutineOrder"}, {"type": "Probe", "logUpdates": true}]}])");
  auto& h = start("S");
  h.runFrames(1);
  // RoutineOrder is listed before Probe, so both routines reach their first wait before "R start"
  // appears. NextFrame does not resume in the frame it began, so "first resumed" is not here.
  EXPECT_EQ(infos(), (Lines{"R awake", "R enable", "first began", "second began", "R start", "R update"}));
  h.log().clear();
  h.runFrames(1);
  EXPECT_EQ(infos(), (Lines{"R update", "first resumed"}));
  h.object("R")->getComponent<RoutineOrder>()->flag = true;
  h.log().clear();
  h.runFrames(1);
  EXPECT_EQ(infos(), (Lines{"R update", "second resumed"}));
}

TEST_F(EngineTest, SceneLoadsAreQueuedAndSurvivorsKept) {
  scene("A", R"([{"name": "Keeper", "components": [{"type": "Probe"}]}, {"name": "OnlyA", "components": [{"type": "Probe"}]}])");
  scene("B", R"([{"name": "InB", "components": [{"type": "Probe"}]}])");
  scene("C", R"([{"name": "InC", "components": [{"type": "Probe"}]}])");
  auto& h = start("A");
  Engine& e = h.engine();
  e.dontDestroyOnLoad(h.object("Keeper"));
  h.runFrames(1);
  // Both loads are asked for in the same frame. They are carried out one at the end of each frame,
  // so the second request does not replace the first.
  e.loadScene("B");
  e.loadScene("C");
  EXPECT_EQ(e.activeSceneName(), "A") << "a load happens at the end of the frame";
  h.runFrames(1);
  EXPECT_EQ(e.activeSceneName(), "B");
  EXPECT_EQ(h.object("OnlyA"), nullptr);
  EXPECT_TRUE(h.log().contains("OnlyA destroy"));
  h.runFrames(1);
  EXPECT_EQ(e.activeSceneName(), "C");
  EXPECT_EQ(h.object("InB"), nullptr);
  ASSERT_NE(h.object("Keeper"), nullptr);
  EXPECT_EQ(h.object("Keeper")->sceneName(), "DontDestroyOnLoad");
  EXPECT_EQ(h.log().count("Keeper destroy"), 0);
  // InB is loaded at the end of one frame, starts in the next, and is gone at the end of that one
  // when C comes in.
  EXPECT_EQ(h.log().count("InB start"), 1) << "each requested scene is carried out";
}

TEST_F(EngineTest, BrokenSceneLoadsNothingAndKeepsTheCurrentScene) {
  scene("Good", R"([{"name": "Here", "components": [{"type": "Probe"}]}])");
  // Probe has no field "nope". One unknown field in one component is enough to refuse the whole
  // scene.
  scene("Bad", R"([{"name": "X", "components": [{"type": "Probe", "nope": 1}]}])");
  auto& h = start("Good");
  h.allowProblems();
  h.engine().loadScene("Bad");
  h.runFrames(2);
  EXPECT_EQ(h.engine().activeSceneName(), "Good");
  EXPECT_NE(h.object("Here"), nullptr);
  EXPECT_TRUE(h.engine().dataErrorSeen());
}

TEST_F(EngineTest, SceneEventsCallOperationsWithFixedOrRaisedArgument) {
  scene("S", R"([{"name": "Listener", "components": [{"type": "Probe"}]},
                 {"name": "Btn", "components": [{"type": "Button", "onClick": [
                    {"target": "Listener", "component": "Probe", "method": "Ping"},
                    {"target": "Listener", "component": "Probe", "method": "Say", "arg": "fixed"}]}]},
                 {"name": "Field", "components": [{"type": "InputField", "characterLimit": 3, "onEndEdit": [
                    {"target": "Listener", "component": "Probe", "method": "Say"}]}]}])");
  auto& h = start("S");
  h.script(Json::parse(R"([{"at": 0, "do": "click", "object": "Btn"},
                           {"at": 0, "do": "call", "object": "Field", "component": "InputField", "method": "Type", "args": ["Budiman"]}])"));
  // The script only queues its steps. Clearing here drops the awake and enable lines but none of
  // the clicks, which run in the next frame.
  h.log().clear();
  h.runFrames(1);
  // The button's calls run in the order listed, and a written "arg" is what Say receives. The
  // field's entry has none, so it passes on the raised text, "Budiman" cut to 3 characters. Script
  // steps come before the first start of the objects.
  EXPECT_EQ(infos(), (Lines{"Listener Ping", "Listener Say fixed", "Listener Say Bud", "Listener start"}));
}

TEST_F(EngineTest, ComponentReferencesResolveWithinTheirSceneOrTemplate) {
  scene("S", R"([{"name": "Holder", "components": [{"type": "Probe", "target": {"ref": "Room/Lamp"}}]},
                 {"name": "Room", "children": [{"name": "Lamp"}]}])");
  resource("Pair", R"({"name": "Pair", "components": [{"type": "Probe", "target": {"ref": "Inner"}}],
                       "children": [{"name": "Inner"}]})");
  auto& h = start("S");
  EXPECT_EQ(h.object("Holder")->getComponent<Probe>()->target.get(), h.object("Lamp"));
  GameObject* a = h.engine().instantiate("Pair");
  GameObject* b = h.engine().instantiate("Pair");
  // Both copies contain an object called Inner. Each reference has to lead to the child in its own
  // copy, not to the first Inner in the engine.
  EXPECT_EQ(a->getComponent<Probe>()->target.get(), a->children()[0]);
  EXPECT_EQ(b->getComponent<Probe>()->target.get(), b->children()[0]);
}

}  // namespace
}  // namespace kb::test
