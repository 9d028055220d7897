// Nickname entry: the length check and its alerts, the registration with score, the
// service's nickname kept, a failed registration, and the random names.
#include <gtest/gtest.h>

#include <set>

#include "core/game_manager.hpp"
#include "kit/houseads/calert.hpp"
#include "kit/online/given_names.hpp"
#include "kit/online/nickname_input.hpp"
#include "platform/ui/button.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace kb::test {
namespace {

// The tests work the nickname sub-panel as a player does: type into the field, press a button, let
// frames run. They then compare what the stub service received with the profile in memory, the
// stored profile, the alerts and the visible parts of the panel. A good answer brings the main
// view back under the nickname the service chose, while a failed one leaves the registering text
// up and the nickname empty. This profile's empty nickname is what makes the panel open its
// sub-panel, which needs one frame to start before anything is typed.
const char* kNewPlayer = R"({"poin":0,"nickname":"","playerid":"54321"})";

InputField* field(GameObject* panel) { return panel->findChild("NicknamePanel/NicknameField")->getComponent<InputField>(); }

void press(GameObject* panel, const std::string& button) {
  panel->findChild("NicknamePanel/" + button)->getComponent<Button>()->click();
}

std::vector<std::string> alertTitles(SceneHarness& h) {
  std::vector<std::string> out;
  // Alerts are root objects of their own, not children of the panel. One that is already asked to
  // go is not counted.
  for (GameObject* root : h.engine().roots())
    if (auto* a = root->getComponent<calert>(); a && !root->destroyRequested()) out.push_back(a->alerttitle->text);
  return out;
}

TEST(NicknameInputTest, ANewPlayerIsAskedAndOnlyNicknamesOfThreeToSeventeenUnitsAreSent) {
  std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  std::string eightEmojiAndA;
  std::string nineEmoji;
  for (int i = 0; i < 8; ++i) eightEmojiAndA += emoji;
  // Eight emoji of two units and one letter make 17 units, the longest nickname that is sent. It
  // takes 33 bytes, so a limit on bytes would refuse it.
  eightEmojiAndA += "a";
  // The letter is replaced by a ninth emoji, which makes 18 units. These are only nine characters,
  // so a count of characters would let it through.
  nineEmoji = eightEmojiAndA.substr(0, eightEmojiAndA.size() - 1) + emoji;
  struct Case {
    std::string typed;
    const char* alert;  // null: sent
  };
  // The cases sit on both sides of each limit: 2 and 3 units, 17 and 18. Three spaces are sent as
  // typed, so nothing is trimmed before the check, and commas and at signs are allowed.
  const std::vector<Case> cases = {
      {"", NicknameInput::kTooShortTitle},       {"Bu", NicknameInput::kTooShortTitle},
      {"Bud", nullptr},                          {"   ", nullptr},
      {std::string(17, 'x'), nullptr},           {std::string(18, 'x'), NicknameInput::kTooLongTitle},
      {"a,b@c Siti", nullptr},                   {eightEmojiAndA, nullptr},
      {nineEmoji, NicknameInput::kTooLongTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed: '" + c.typed + "'");
    // Each case gets its own stub and run, so alerts and requests of one case cannot be counted in
    // the next.
    StubLeaderboard stub;
    KitRun run(stub.baseUrl(), kNewPlayer, 100);
    GameObject* panel = run.openPanel();
    ASSERT_TRUE(activeSelf(panel, "NicknamePanel"));
    // The stored score of 0 is raised to the wallet's 100 before the player has a nickname.
    EXPECT_EQ(text(panel, "MainUi/Score"), "100");
    run->runFrames(1);  // the sub-panel starts
    EXPECT_EQ(field(panel)->text(), "");
    EXPECT_TRUE(stub.bodies().empty()) << "nothing is sent before a nickname is registered";

    field(panel)->Type(c.typed);
    press(panel, "NicknameOk");
    run->runFrames(2);
    if (c.alert) {
      EXPECT_EQ(alertTitles(*run), std::vector<std::string>{c.alert});
      EXPECT_FALSE(GameManager::instance->isrunning);
      EXPECT_TRUE(stub.bodies().empty());
      EXPECT_EQ(field(panel)->text(), c.typed) << "the typed text stays";
      EXPECT_TRUE(activeSelf(panel, "NicknamePanel"));
      continue;
    }
    EXPECT_TRUE(alertTitles(*run).empty());
    auto sent = stub.bodiesWith("newnickname");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(formFields(sent[0]),
              (std::vector<std::string>{"playerid", "initialscore", "newnickname", "gamename", "gamedata"}));
    EXPECT_EQ(formValue(sent[0], "newnickname"), c.typed);
    EXPECT_EQ(formValue(sent[0], "initialscore"), "100");
    EXPECT_EQ(formValue(sent[0], "playerid"), "54321");
    EXPECT_EQ(GameManager::gdt->nickname, c.typed);
  }
}

TEST(NicknameInputTest, TheServicesNicknameIsKeptAndTheListReloads) {
  StubLeaderboard stub;
  stub.answerNickname("Budi2");
  stub.answerList(",Budi,900,11111@,Budi2,100,54321@");
  KitRun run(stub.baseUrl(), kNewPlayer, 100);
  GameObject* panel = run.openPanel();
  run->runFrames(1);
  field(panel)->Type("Budi");
  press(panel, "NicknameOk");
  // No frame has run since the press, so the switch to the registering text happens in the click
  // itself.
  EXPECT_TRUE(activeSelf(panel, "RegisteringText"));
  EXPECT_FALSE(activeSelf(panel, "MainUi"));
  run->runFrames(2);
  EXPECT_TRUE(run->log().contains("SubmitInitialData Result : Budi2"));
  EXPECT_FALSE(activeSelf(panel, "NicknamePanel"));
  EXPECT_FALSE(activeSelf(panel, "RegisteringText"));
  EXPECT_TRUE(activeSelf(panel, "MainUi"));
  EXPECT_EQ(text(panel, "MainUi/Username"), "Budi2");
  // Both changes are stored: the score raised to the wallet and the nickname from the service, not
  // the typed one.
  EXPECT_EQ(run.storedProfile(), R"({"poin":100,"nickname":"Budi2","playerid":"54321"})");
  EXPECT_TRUE(stub.bodiesWith("playerupdate").empty()) << "the registration carried the score";

  run->runUntil(run->engine().time() + 2.2);
  auto rows = run.rows(panel);
  ASSERT_EQ(rows.size(), 2u);
  // The own row is found by player id 54321. The row named Budi, which is what was typed, belongs
  // to 11111.
  EXPECT_TRUE(rows[1]->green->activeSelf());
}

TEST(NicknameInputTest, AFailedRegistrationLeavesTheSubPanelWaitingAndTheNicknameEmpty) {
  StubLeaderboard stub;
  stub.answerStatus(400);
  KitRun run(stub.baseUrl(), kNewPlayer, 100);
  run->allowProblems();
  GameObject* panel = run.openPanel();
  run->runFrames(1);
  field(panel)->Type("Siti");
  press(panel, "NicknameOk");
  run->runUntil(run->engine().time() + 3);
  EXPECT_TRUE(run->log().contains("SubmitInitialData Error : HTTP/1.1 400"));
  EXPECT_TRUE(activeSelf(panel, "RegisteringText"));
  EXPECT_FALSE(activeSelf(panel, "MainUi"));
  EXPECT_EQ(GameManager::gdt->nickname, "");
  // The raised score is stored although the registration failed. The nickname stays empty, and a
  // profile like that is asked for one when the panel opens.
  EXPECT_EQ(run.storedProfile(), R"({"poin":100,"nickname":"","playerid":"54321"})");
}

// A portal page, an image or a forged log line in place of the nickname is a failed
// registration: nothing is stored and the answer reaches the log escaped.
TEST(NicknameInputTest, AnAnswerThatIsNoNicknameIsAFailedRegistration) {
  // The first answer is far longer than 17 units, the second starts with a byte that cannot begin
  // a UTF-8 character, and the third has a newline after a plausible name. The image bytes are
  // given with their length.
  for (const std::string& answer : {std::string("<html><body>Please log in to the Wi-Fi</body></html>"),
                                   std::string("\x89PNG\r\n\x1a\n", 8), std::string("Siti\n0.000 info forged")}) {
    StubLeaderboard stub;
    stub.answerNickname(answer);
    KitRun run(stub.baseUrl(), kNewPlayer, 100);
    run->allowProblems();
    GameObject* panel = run.openPanel();
    run->runFrames(1);
    field(panel)->Type("Siti");
    press(panel, "NicknameOk");
    run->runUntil(run->engine().time() + 3);
    EXPECT_TRUE(activeSelf(panel, "RegisteringText")) << answer;
    EXPECT_EQ(GameManager::gdt->nickname, "") << answer;
    EXPECT_EQ(run.storedProfile(), R"({"poin":100,"nickname":"","playerid":"54321"})") << answer;
    // One matching error line is enough, since the log may hold errors of other requests too.
    bool refused = false;
    for (const auto& line : run->log().texts(LogLevel::Error))
      refused |= line.rfind("SubmitInitialData Error : the answer is not a nickname", 0) == 0;
    EXPECT_TRUE(refused) << answer;
    for (const auto& line : run->log().lines())
      if (line.text.rfind("SubmitInitialData", 0) == 0) {
        // A raw newline would let the rest of the answer look like a log line of its own.
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
      }
  }
}

TEST(NicknameInputTest, RandomNamesComeFromTheListEachWithAChanceAndPassTheCheck) {
  StubLeaderboard stub;
  KitRun run(stub.baseUrl(), kNewPlayer, 100);
  GameObject* panel = run.openPanel();
  run->runFrames(1);
  auto* input = panel->findChild("NicknamePanel")->getComponent<NicknameInput>();
  const auto list = givenNames();
  const std::set<std::string_view> known(list.begin(), list.end());
  std::set<std::string> drawn;
  // With equal chances, 20000 draws give each of the 540 names about 37 hits, so a name left out
  // by mere luck is practically impossible.
  for (int i = 0; i < 20000; ++i) {
    input->AcakNama();
    const std::string& name = field(panel)->text();
    ASSERT_TRUE(known.count(name)) << name;
    drawn.insert(name);
  }
  // As many different names as the list holds means that every one of them can be drawn.
  EXPECT_EQ(drawn.size(), 540u);
  EXPECT_TRUE(stub.bodies().empty()) << "drawing submits nothing";
  press(panel, "NicknameOk");
  run->runFrames(2);
  ASSERT_EQ(stub.bodiesWith("newnickname").size(), 1u);
  // The name drawn last is confirmed without typing and is sent unchanged, so it passed the length
  // check.
  EXPECT_EQ(formValue(stub.bodiesWith("newnickname")[0], "newnickname"), field(panel)->text());
}

}  // namespace
}  // namespace kb::test
