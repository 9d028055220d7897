// What each engine keeps to itself: its log clock and sink, its object handles, and which
// per-frame hooks a component type takes.
#include <gtest/gtest.h>

#include <list>

#include "platform/type_registry.hpp"

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Hook overrides in the forms component types use: public, private, through a base.
class OnlyLate : public Component {
 public:
  static void describe(TypeBuilder<OnlyLate>&) {}
  void lateUpdate() override {}
};

class PrivateFixed : public Component {
 public:
  static void describe(TypeBuilder<PrivateFixed>&) {}

 private:
  void fixedUpdate() override {}
};

class FromBase : public OnlyLate {
 public:
  static void describe(TypeBuilder<FromBase>&) {}
};

// Calls the base hook, which the engine must not take as "does not update".
class CallsBase : public Component {
 public:
  static void describe(TypeBuilder<CallsBase>&) {}
  int updates = 0;

 protected:
  void update() override {
    Component::update();
    ++updates;
  }
};

KB_COMPONENT(OnlyLate);
KB_COMPONENT(PrivateFixed);
KB_COMPONENT(FromBase);
KB_COMPONENT(CallsBase);

TEST(ComponentHooksTest, ATypeTakesTheHooksItOverridesFromRegistration) {
  struct Case {
    const char* type;
    bool fixed, update, late;
  };
  for (const Case& c : {Case{"Probe", false, true, false}, Case{"OnlyLate", false, false, true},
                        Case{"PrivateFixed", true, false, false}, Case{"FromBase", false, false, true},
                        Case{"CallsBase", false, true, false}}) {
    const TypeInfo* t = ComponentRegistry::global().find(c.type);
    ASSERT_NE(t, nullptr) << c.type;
    EXPECT_EQ(!t->skipsFixedUpdate, c.fixed) << c.type << " fixed update";
    EXPECT_EQ(!t->skipsUpdate, c.update) << c.type << " update";
    EXPECT_EQ(!t->skipsLateUpdate, c.late) << c.type << " late update";
  }
}

class EngineStateTest : public ::testing::Test {
 protected:
  std::unique_ptr<SceneHarness> start(const std::string& object) {
    TempDir& dir = dirs.emplace_back();
    writeFile(dir.file("scenes/S.json"),
              R"({"objects": [{"name": ")" + object +
                  R"(", "components": [{"type": "Probe", "logUpdates": true}, {"type": "CallsBase"}]}]})");
    HarnessOptions options;
    options.overlays = {dir.path().string()};
    auto h = std::make_unique<SceneHarness>(options);
    EXPECT_TRUE(h->load("S"));
    return h;
  }
  std::list<TempDir> dirs;
};

TEST_F(EngineStateTest, AnOverrideThatCallsTheBaseHookKeepsBeingCalled) {
  auto h = start("X");
  h->runFrames(3);
  EXPECT_EQ(h->object("X")->getComponent<CallsBase>()->updates, 3);
}

TEST_F(EngineStateTest, TwoEnginesSideBySideKeepTheirOwnClocksAndLines) {
  auto a = start("A");
  auto b = start("B");
  a->runFrames(3);  // A at 3/60 s
  b->runFrames(1);
  a->runFrames(1);
  EXPECT_EQ(a->log().timeOf("B update"), -1) << "B's lines stay out of A's capture";
  EXPECT_EQ(b->log().timeOf("A update"), -1);
  EXPECT_EQ(a->log().count("A update"), 4);
  EXPECT_DOUBLE_EQ(a->log().lines().back().time, 3.0 / 60);
  EXPECT_DOUBLE_EQ(b->log().lines().back().time, 0);

  // A line that no frame claims goes to the newest live engine, then to the one left.
  Log::info("between frames");
  EXPECT_TRUE(b->log().contains("between frames"));
  b.reset();
  Log::info("after B");
  EXPECT_TRUE(a->log().contains("after B"));
  EXPECT_NEAR(a->log().timeOf("after B"), 4.0 / 60, 1e-9) << "stamped by A's clock";

  a->runFrames(1);
  EXPECT_NEAR(a->log().lines().back().time, 4.0 / 60, 1e-9) << "B's teardown left A's clock alone";
}

TEST_F(EngineStateTest, HandlesStayWithTheirEngineAndGoWithIt) {
  auto a = start("A");
  auto b = start("B");
  const ObjectRef refA(a->object("A"));
  const ObjectRef refB(b->object("B"));
  EXPECT_EQ(refA.get(), a->object("A"));
  EXPECT_EQ(refB.get(), b->object("B"));
  EXPECT_NE(refA, refB) << "the same slot in another engine is another handle";

  a.reset();
  EXPECT_FALSE(refA.alive());
  EXPECT_EQ(refB.get(), b->object("B"));

  auto c = start("C");  // may take over A's table
  EXPECT_FALSE(refA.alive()) << "a handle into a torn-down engine never names a later one's object";
  EXPECT_TRUE(ObjectRef(c->object("C")).alive());
}

}  // namespace
}  // namespace kb::test
