// The inventory store and the components that shape a scene by it, played in small scenes
// written to a temporary data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "items/show_if_collected.hpp"
#include "items/simple_inventory.hpp"
#include "platform/ui/text.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// These tests check how collected items are kept as one string under a preference key and how
// scene components react to it. A test first writes scenes, and perhaps a stored string, to a
// temporary folder, then calls play() to build the engine on them and run the opening frames.
// After that it works through the store's static instance, the preferences and the scene objects.
// Preparation has to come before play(), because the store reads its string as the scene wakes.
class InventoryTest : public ::testing::Test {
 protected:
  // The name serves as both the file name and the scene's own name field; objects is the text of a
  // JSON array.
  void scene(const std::string& name, const std::string& objects) {
    std::filesystem::create_directories(dir.path() / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the engine loads it.
    std::ofstream(dir.file("scenes/" + name + ".json")) << R"({"scene": ")" << name << R"(", "objects": )" << objects
                                                        << "}";
  }
  /// Stores the collected-items string before the engine opens the store file.
  void stored(const std::string& collection) { PrefStore(prefsFile()).setString("KumbaringGame", collection); }
  std::string prefsFile() const { return dir.file("prefs.db"); }

  // The default single frame is enough for the components' start to have run, so tests can inspect
  // its effects straight away. Tests that expect logged errors call allowProblems on the returned
  // harness.
  SceneHarness& play(const std::string& first, int frames = 1) {
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    o.prefsPath = prefsFile();
    harness = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(harness->load(first));
    harness->runFrames(frames);
    return *harness;
  }
  // Looks the instance up afresh on each call, so it follows the slot across scene loads. An empty
  // slot throws and fails the test with a message instead of dereferencing null.
  SimpleInventory& store() {
    if (!SimpleInventory::instance) throw std::runtime_error("no SimpleInventory instance");
    return *SimpleInventory::instance;
  }
  // Inactive objects are still found, so this tells a destroyed object from a hidden one.
  bool gone(const std::string& name) { return harness->object(name) == nullptr; }
  float y(const std::string& name) { return harness->object(name)->transform().position().y; }

  // Declared first and so destroyed last, after the harness that uses its scene files and
  // preference file.
  TempDir dir;
  std::unique_ptr<SceneHarness> harness;
};

constexpr const char* kStore = R"({"name": "Store", "components": [{"type": "SimpleInventory"}]})";
// The list is referenced by path inside the panel; the panel itself is what the store shows and
// hides.
constexpr const char* kStoreWithPanel = R"({"name": "Store", "components": [{"type": "SimpleInventory",
    "inventoryList": {"ref": "Panel/List"}, "inventoryUI": {"ref": "Panel"}}]})";
// Row2 starts red so that an unmarked row can be told from a freshly coloured one, and Row3
// differs from Row2 just in case, to catch loose name matching.
constexpr const char* kPanel = R"({"name": "Panel", "children": [{"name": "List", "children": [
    {"name": "Row1", "components": [{"type": "Text", "text": "Angkot Key", "color": [1, 1, 1, 1]}]},
    {"name": "Row2", "components": [{"type": "Text", "text": "Crowbar", "color": [1, 0, 0, 1]}]},
    {"name": "Row3", "components": [{"type": "Text", "text": "crowbar", "color": [1, 1, 1, 1]}]}]}]})";
// The colour the store gives to the row of a collected item.
const glm::vec4 kGreen{0, 1, 0, 1};

glm::vec4 rowColour(SceneHarness& h, const std::string& row) { return h.object(row)->getComponent<Text>()->color; }

TEST_F(InventoryTest, FreshInstallCollectsNothingButTheEmptyName) {
  scene("S", std::string("[") + kStoreWithPanel + "," + kPanel + R"(, {"name": "Crowbar"}])");
  auto& h = play("S");
  EXPECT_EQ(store().simpleCollection, "");
  // The empty name counts as collected even with nothing stored. Components whose item name was
  // left unset rely on this.
  EXPECT_TRUE(store().IsCollected(""));
  EXPECT_FALSE(store().IsCollected("Crowbar"));
  EXPECT_FALSE(gone("Crowbar"));
  EXPECT_EQ(rowColour(h, "Row1"), glm::vec4(1, 1, 1, 1));
  // The scene does not mark the panel inactive, so it is the store that hides it at start.
  EXPECT_FALSE(h.object("Panel")->activeSelf());
}

TEST_F(InventoryTest, AStoredValueOfAnotherTypeReadsAsEmptyAndIsLoggedOnce) {
  // The temporary store is destroyed at the end of this statement, before the engine opens the
  // same file.
  PrefStore(prefsFile()).setInt("KumbaringGame", 42);
  scene("S", std::string("[") + kStore + R"(, {"name": "Crowbar"}])");
  auto& h = play("S");
  h.allowProblems();
  EXPECT_EQ(store().simpleCollection, "");
  EXPECT_FALSE(gone("Crowbar"));
  // Comparing the whole list also proves that the error is logged once, not on each read.
  EXPECT_EQ(h.log().texts(LogLevel::Error),
            std::vector<std::string>{"Preference 'KumbaringGame' is not a string; using the default"});
  store().CollectObject("Crowbar", false);  // the next change writes a proper string
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Crowbar");
}

TEST_F(InventoryTest, StartMarksRowsDestroysCollectedItemsAndHidesThePanel) {
  // Each item is written with a leading '@', so this string holds three entries, the last two
  // equal.
  stored("@Angkot Key@Crowbar@Crowbar");
  scene("S", std::string("[") + kStoreWithPanel + "," + kPanel + R"(,
      {"name": "Angkot Key"}, {"name": "Crowbar", "tag": "First"}, {"name": "Crowbar", "tag": "Second"},
      {"name": "Silver Key"}])");
  auto& h = play("S");
  EXPECT_TRUE(gone("Angkot Key"));
  // A name collected twice is looked up twice, but the first lookup's object is still
  // findable until the end of the frame: only one object of that name goes.
  ASSERT_NE(h.object("Crowbar"), nullptr);
  // Both lookups of "Crowbar" return the object tagged First, so the one tagged Second is left
  // standing.
  EXPECT_EQ(h.object("Crowbar")->tag(), "Second");
  EXPECT_FALSE(gone("Silver Key"));
  EXPECT_EQ(rowColour(h, "Row1"), kGreen);
  EXPECT_EQ(rowColour(h, "Row2"), kGreen);
  EXPECT_EQ(rowColour(h, "Row3"), glm::vec4(1, 1, 1, 1));  // "crowbar" is another item
  EXPECT_FALSE(h.object("Panel")->activeSelf());
  store().ShowInventoryUI();
  EXPECT_TRUE(h.object("Panel")->activeSelf());
}

TEST_F(InventoryTest, NamesAreComparedExactly) {
  // The refused names are near misses of these two entries. "Crow" and "Angkot" are mere prefixes,
  // and "Key@Crowbar" does occur in the stored text but runs across a separator, so a plain
  // substring search would wrongly accept it.
  stored("@Angkot Key@Crowbar");
  scene("S", std::string("[") + kStore + "]");
  play("S");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Crowbar", true},   {"Angkot Key", true}, {"", true},          {"crowbar", false}, {"CROWBAR", false},
      {"Crow", false},     {"Crowbar ", false},  {" Crowbar", false}, {"Angkot", false},  {"@Crowbar", false},
      {"Key@Crowbar", false}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(store().IsCollected(name), expected) << '"' << name << '"';
}

// No frame runs between collecting and reading the preference, so the save must happen inside the
// call itself.
TEST_F(InventoryTest, CollectingAppendsSavesAtOnceAndMarksThePanelWhenAsked) {
  scene("S", std::string("[") + kStoreWithPanel + "," + kPanel + "]");
  auto& h = play("S");
  store().CollectObject("Crowbar", false);
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Crowbar");
  // With false as the second argument the item is stored but its row keeps its red; the next call
  // passes true and turns it green.
  EXPECT_EQ(rowColour(h, "Row2"), glm::vec4(1, 0, 0, 1));
  store().CollectObject("Crowbar", true);
  // Collecting an item again appends a second entry; the store does not merge duplicates.
  EXPECT_EQ(store().simpleCollection, "@Crowbar@Crowbar");
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Crowbar@Crowbar");
  EXPECT_EQ(rowColour(h, "Row2"), kGreen);
  store().CollectObject("", false);  // the empty name is stored like any other
  // The trailing '@' is an entry with an empty name after it.
  EXPECT_EQ(store().simpleCollection, "@Crowbar@Crowbar@");
}

// Since '@' separates entries, "Silver@Key" would be read back as the two items "Silver" and
// "Key". The store refuses the name, leaving both memory and preferences as they were.
TEST_F(InventoryTest, ANameWithAnAtSignIsRefusedAndLogged) {
  stored("@Crowbar");
  scene("S", std::string("[") + kStore + "]");
  auto& h = play("S");
  h.allowProblems();
  store().CollectObject("Silver@Key", true);
  EXPECT_EQ(store().simpleCollection, "@Crowbar");
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Crowbar");
  EXPECT_FALSE(store().IsCollected("Silver"));
  EXPECT_EQ(h.log().texts(LogLevel::Error),
            std::vector<std::string>{
                "SimpleInventory: item name \"Silver@Key\" contains '@' and cannot be stored; not collected"});
}

TEST_F(InventoryTest, ResetKeepsTheKeyEmptyAndTheNextStoreSeesNothing) {
  stored("@Crowbar");
  scene("S", std::string("[") + kStore + R"(, {"name": "Crowbar"}])");
  scene("T", std::string("[") + kStore + R"(, {"name": "Crowbar"}])");
  auto& h = play("S");
  store().ResetInventory();
  EXPECT_TRUE(h.engine().prefs().hasKey("KumbaringGame"));
  // The default "absent" would come back if the key had been deleted, so this tells an emptied key
  // from a removed one.
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame", "absent"), "");
  // Scene T has its own store and its own Crowbar. The Crowbar survives there only if the reset
  // reached the preferences and not just the first store's memory.
  h.engine().loadScene("T");
  h.runFrames(2);
  EXPECT_EQ(h.engine().activeSceneName(), "T");
  EXPECT_EQ(store().simpleCollection, "");
  EXPECT_FALSE(gone("Crowbar"));
}

// Follows the instance slot through four loads: T's store takes it, an Empty scene passes it to
// the keeper, a second Empty leaves it there, and T takes it back. The items travel between stores
// through the preference string.
TEST_F(InventoryTest, EveryStoreReadsThePersistedStringAndTheSlotFollowsTheScene) {
  scene("S", std::string("[") + kStore + "]");
  scene("T", std::string("[") + kStore + R"(, {"name": "Crowbar"}])");
  scene("Empty", R"([{"name": "Nothing"}])");
  auto& h = play("S");
  store().CollectObject("Crowbar", false);
  h.engine().loadScene("T");
  h.runFrames(2);
  EXPECT_EQ(store().gameObject().sceneName(), "T");
  EXPECT_EQ(store().simpleCollection, "@Crowbar");
  EXPECT_TRUE(gone("Crowbar"));
  h.engine().loadScene("Empty");
  h.runFrames(1);
  // The last store stays usable after its scene, and the slot never names a destroyed one:
  // it names the keeper, which holds the same items and survives the next loads too.
  SimpleInventory* kept = SimpleInventory::instance;
  ASSERT_NE(kept, nullptr);
  // T's store went with its scene, so the slot must now name an object belonging to another one.
  EXPECT_NE(kept->gameObject().sceneName(), "T");
  EXPECT_TRUE(kept->IsCollected("Crowbar"));
  kept->ResetInventory();
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "");
  kept->CollectObject("Silver Key", true);
  h.engine().loadScene("Empty");
  h.runFrames(1);
  // The same pointer after another load shows that the keeper itself survived and was not rebuilt
  // from the preferences.
  ASSERT_EQ(SimpleInventory::instance, kept);
  EXPECT_TRUE(kept->IsCollected("Silver Key"));
  h.engine().loadScene("T");
  h.runFrames(2);
  EXPECT_EQ(store().gameObject().sceneName(), "T") << "a new store takes the slot again";
  // Written through the keeper, read by the new store: "Crowbar" went with the reset and "Silver
  // Key" came after it.
  EXPECT_EQ(store().simpleCollection, "@Silver Key");
}

// The shaping components stand before the store in scene order: the store publishes and
// loads in awake, so they see the persisted items in their start all the same.
TEST_F(InventoryTest, ShapingComponentsListedBeforeTheStoreSeeTheLoadedItems) {
  stored("@Silver Key");
  // The store is appended last on purpose. If it loaded its items in start, NeedsKey would be
  // judged against an empty inventory and destroyed.
  scene("S", std::string(R"([
      {"name": "NeedsKey", "components": [{"type": "DestroyIfDontHave", "requiredObject": "Silver Key"}]},
      {"name": "NeedsCrowbar", "components": [{"type": "DestroyIfDontHave", "requiredObject": "Crowbar"}]},
      {"name": "Grant", "components": [{"type": "CollectionSetter", "Collectible": "Silver Key"}]},
      )") + kStore + "]");
  auto& h = play("S", 2);
  EXPECT_FALSE(gone("NeedsKey"));
  EXPECT_TRUE(gone("NeedsCrowbar"));
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Silver Key");  // not granted twice
}

TEST_F(InventoryTest, CollectionSetterGrantsOnceAndIgnoresTheEmptyName) {
  // The second setter has no Collectible. It must add nothing, or the string would gain a bare
  // '@'.
  scene("S", std::string(R"([{"name": "Grant", "components": [{"type": "CollectionSetter", "Collectible": "Crowbar"}]},
      {"name": "Nothing", "components": [{"type": "CollectionSetter"}]}, )") + kStore + "]");
  auto& h = play("S");
  EXPECT_EQ(store().simpleCollection, "@Crowbar");
  // Loading the same scene runs the setter again; it must find the persisted item and leave the
  // string at one entry.
  h.engine().loadScene("S");
  h.runFrames(2);
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Crowbar");
}

TEST_F(InventoryTest, ShowIfCollectedWatchesTheItemNamedByItsObject) {
  stored("@Silver Key");
  // The item name is the object's name without "-Collected". The doubled suffix also resolves to
  // "Silver Key", so each occurrence is removed, not just the last. The null in Crowbar's list
  // must be skipped without trouble.
  scene("S", std::string("[") + kStore + R"(,
      {"name": "Silver Key-Collected", "components": [{"type": "ShowIfCollected",
          "collectedObjects": [{"ref": "OpenGate"}, {"ref": "Glow"}]}]},
      {"name": "Silver Key-Collected-Collected", "components": [{"type": "ShowIfCollected",
          "collectedObjects": [{"ref": "Twice"}]}]},
      {"name": "Crowbar-Collected", "components": [{"type": "ShowIfCollected",
          "collectedObjects": [{"ref": "Crate"}, null]}]},
      {"name": "OpenGate", "active": false}, {"name": "Glow", "active": false}, {"name": "Twice", "active": false},
      {"name": "Crate"}])");
  auto& h = play("S");
  EXPECT_TRUE(h.object("OpenGate")->activeSelf());
  EXPECT_TRUE(h.object("Glow")->activeSelf());
  EXPECT_TRUE(h.object("Twice")->activeSelf());
  // Crate starts active, so the component also switches its objects off while the item is missing.
  EXPECT_FALSE(h.object("Crate")->activeSelf());
  store().CollectObject("Crowbar", false);
  // The test asks for the refresh by hand after collecting, and the same component then turns
  // Crate back on.
  h.object("Crowbar-Collected")->getComponent<ShowIfCollected>()->ReloadCollectedObject();
  EXPECT_TRUE(h.object("Crate")->activeSelf());
}

// The object keeps its height in one case only: the item is collected and hideIfCollected is
// false. Otherwise it drops by hideDistance, 1024 unless set, so 5 becomes -1019.
TEST_F(InventoryTest, ToggleByInventoryLowersItsObjectUnlessShownWhenCollected) {
  stored("@Crowbar");
  struct Case {
    const char* name;
    const char* fields;
    float expectedY;
  };
  // The first two rows leave hideIfCollected out and are lowered, which shows that it defaults to
  // true. In the last row "crowbar" does not match the stored "Crowbar", so the object drops by
  // its own 10, from 5 to -5.
  const std::vector<Case> cases = {
      {"Defaults", "", 5 - 1024.0f},
      {"HiddenWhenCollected", R"(, "collectionToCheck": "Crowbar")", 5 - 1024.0f},
      {"ShownWhenCollected", R"(, "collectionToCheck": "Crowbar", "hideIfCollected": false)", 5},
      {"ShownButMissing", R"(, "collectionToCheck": "Silver Key", "hideIfCollected": false)", 5 - 1024.0f},
      {"EmptyNameCountsAsCollected", R"(, "collectionToCheck": "", "hideIfCollected": false)", 5},
      {"OwnDistance", R"(, "collectionToCheck": "crowbar", "hideIfCollected": false, "hideDistance": 10)", -5}};
  std::string objects = std::string("[") + kStore;
  // All cases share one scene, with the case name as the object name, so the names must be unique.
  for (const auto& c : cases)
    objects += std::string(R"(, {"name": ")") + c.name +
               R"(", "position": [1, 5, 2], "components": [{"type": "ToggleByInventory")" + c.fields + "}]}";
  scene("S", objects + "]");
  auto& h = play("S");
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(y(c.name), c.expectedY) << c.name;
    // Hiding works by position alone: a lowered object stays active.
    EXPECT_TRUE(h.object(c.name)->activeSelf()) << c.name;
  }
}

TEST_F(InventoryTest, DestroyIfDontHaveKeepsItsObjectOnlyWhenTheItemIsCollected) {
  stored("@Crowbar");
  // "CrowBar" differs from the stored name in one capital and counts as missing, while an empty or
  // unset requirement counts as met.
  scene("S", std::string("[") + kStore + R"(,
      {"name": "Have", "components": [{"type": "DestroyIfDontHave", "requiredObject": "Crowbar"}]},
      {"name": "OtherCase", "components": [{"type": "DestroyIfDontHave", "requiredObject": "CrowBar"}]},
      {"name": "EmptyName", "components": [{"type": "DestroyIfDontHave", "requiredObject": ""}]},
      {"name": "Unset", "components": [{"type": "DestroyIfDontHave"}]}])");
  play("S");
  EXPECT_FALSE(gone("Have"));
  EXPECT_TRUE(gone("OtherCase"));
  EXPECT_FALSE(gone("EmptyName"));
  EXPECT_FALSE(gone("Unset"));
}

TEST_F(InventoryTest, ShapingComponentsWithoutAStoreDoNothingAndSaySo) {
  // Both components sit on one object, so its survival and its unchanged height together show that
  // neither acted. A missing store must not be taken for a missing item, which would destroy the
  // object.
  scene("S", R"([{"name": "Needs", "position": [0, 3, 0], "components": [
      {"type": "DestroyIfDontHave", "requiredObject": "Crowbar"},
      {"type": "ToggleByInventory"}]}])");
  auto& h = play("S");
  h.allowProblems();
  EXPECT_FALSE(gone("Needs"));
  EXPECT_FLOAT_EQ(y("Needs"), 3);
  // One error from each component, in the order they are listed on the object.
  EXPECT_EQ(h.log().texts(LogLevel::Error),
            (std::vector<std::string>{"DestroyIfDontHave on 'Needs': no SimpleInventory in the scene; nothing done",
                                      "ToggleByInventory on 'Needs': no SimpleInventory in the scene; nothing done"}));
}

}  // namespace
}  // namespace kb::test
