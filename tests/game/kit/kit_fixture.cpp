/*
 * Starts a game run for the leaderboard tests and gives them access to its panels and rows. The
 * constructor writes the service settings, stores the profile, loads KitBoot, stores the coins and
 * only then moves on to the Leaderboard scene. Panels are found again among the engine's roots on
 * each call, so no list of them can go stale.
 */
#include "tests/game/kit/kit_fixture.hpp"

#include <gtest/gtest.h>

#include "kit/coins/moxtel_prefs_coder.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace kb::test {

KitRun::KitRun(const std::string& baseUrl, const std::string& profile, int coins, std::uint64_t seed,
               const std::string& prefsPath, double frameTime) {
  writeServiceSettings(dir.file("settings.json"), baseUrl);
  HarnessOptions o;
  o.overlays = {KIT_TEST_DATA};
  o.settingsPath = dir.file("settings.json");
  o.prefsPath = prefsPath;
  o.seed = seed;
  o.frameTime = frameTime;
  h = std::make_unique<SceneHarness>(o);
  // Stored before KitBoot loads, so the profile is already there when the scene's objects start.
  if (!profile.empty()) h->engine().prefs().setString("gamedataQVR", profile);
  EXPECT_TRUE(h->load("KitBoot"));
  h->runFrames(1);
  // Coding the key and value needs the coder, which KitBoot has just brought up, and the wallet
  // reads the store about a second in, so this has to happen between the two. 0 is stored as a
  // real balance; a negative number stores nothing.
  if (coins >= 0)
    h->engine().prefs().setString(MoxtelPrefsCoder::me->Encrypt("MoxtelCoins-") + "kumbaring",
                                  MoxtelPrefsCoder::me->Encrypt(std::to_string(coins)));
  h->engine().loadScene("Leaderboard");
  h->runUntil(1.05);  // the wallet has loaded
}

GameObject* KitRun::openPanel() {
  const std::size_t before = panels().size();
  h->object("LeaderboardButton")->getComponent<Button>()->click();
  h->runFrames(1);
  auto all = panels();
  EXPECT_EQ(all.size(), before + 1);
  // The newest panel is last. The count check above does not stop the test, so null is returned
  // when there is no panel at all.
  return all.empty() ? nullptr : all.back();
}

std::vector<GameObject*> KitRun::panels() {
  std::vector<GameObject*> out;
  for (GameObject* root : h->engine().roots())
    if (root->getComponent<MoxtelLeaderboardPanel>() && !root->destroyRequested()) out.push_back(root);
  return out;
}

std::vector<LdbPlayerInfo*> KitRun::rows(GameObject* panel) {
  std::vector<LdbPlayerInfo*> out;
  for (GameObject* row : panel->findChild("ListContainer/ListContent")->children())
    if (!row->destroyRequested()) out.push_back(row->getComponent<LdbPlayerInfo>());
  return out;
}

std::string KitRun::storedProfile() { return h->engine().prefs().getString("gamedataQVR"); }

bool activeSelf(GameObject* panel, const std::string& child) { return panel->findChild(child)->activeSelf(); }

std::string text(GameObject* panel, const std::string& child) {
  return panel->findChild(child)->getComponent<Text>()->text;
}

}  // namespace kb::test
