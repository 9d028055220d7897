// The runner program end to end: log lines, dumps, exit codes and byte-for-byte repeats.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <glm/glm.hpp>
#include <fstream>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "platform/json.hpp"
#include "tests/support/command.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

using Result = CommandOutput;

// Starts the runner program as a child process and checks what a user sees from outside: the exit
// status, log lines with their simulated times, and JSON dumps of the scene, the preferences and
// the device. Tests write scripts or preference files into a TempDir, call run() and read the
// dumps back with readJson; some feed what one run left behind into a second one. run() returns
// standard output alone unless withStderr is set, so a test that needs the error stream has to ask
// for it. The Ctrl+C test forks by itself because it needs the child's process id to send the
// signal.
Result run(const std::string& args, bool withStderr = false, const std::string& folder = "runner") {
  const std::string data = testData(folder).string();
  std::string cmd = std::string(KUMBARING_RUN) + " --data " + data + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
  return runCommand(cmd);
}

// Parses the file as a whole, so call it only after the run that writes it has ended.
Json readJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

TEST(RunnerTest, ScriptedWalkLogsOnTheSimulatedClockAndDumpsTheEnd) {
  TempDir dir;
  const std::string script = testData("runner/walk.json").string();
  Result r = run("--scene RunnerWalk --seconds 4 --seed 3 --trace --script " + script + " --dump-scene " +
                 dir.file("scene.json") + " --dump-prefs " + dir.file("prefs.json"));
  ASSERT_EQ(r.status, 0) << r.out;
  // Each of these texts begins with the simulated time, so the checks cover the moment as well as
  // the event.
  EXPECT_NE(r.out.find("1.500 info Player is placed!\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2.000 trace object instantiated Notification\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2.500 trace object destroyed Notification\n"), std::string::npos) << r.out;
  // The move applies before the frame's physics step: the jump is taken in the same frame.
  EXPECT_NE(r.out.find("3.000 trace scene load requested RunnerNext\n"), std::string::npos) << r.out;

  Json scene = readJson(dir.file("scene.json"));
  std::vector<std::string> names;
  for (const auto& o : scene) names.push_back(o["name"].get<std::string>());
  // Comparing the whole list also fixes the order and the number of objects: nothing else may be
  // left in the dump after the scene change.
  EXPECT_EQ(names, (std::vector<std::string>{"GameManager", "Arrived"}));
  Json prefs = readJson(dir.file("prefs.json"));
  EXPECT_EQ(prefs["KumbaringGame-scene"], "RunnerNext");
  // Comparing lengths leaves the id itself open: any five-digit id is as long as 12345.
  EXPECT_EQ(prefs["gamedataQVR"].get<std::string>().size(), std::string(R"({"poin":0,"nickname":"","playerid":"12345"})").size());
}

TEST(RunnerTest, SameInputsGiveTheSameOutputByteForByte) {
  TempDir dir;
  const std::string common = "--scene RunnerWalk --seconds 3.5 --seed 9 --trace --script " +
                             testData("runner/walk.json").string() + " --dump-prefs ";
  // The two runs differ only in the name of their dump file, so the log must not depend on that
  // path either.
  Result a = run(common + dir.file("a.json"));
  Result b = run(common + dir.file("b.json"));
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(readJson(dir.file("a.json")), readJson(dir.file("b.json")));
  // A tenth of a second is enough here, since only gamedataQVR is compared.
  Result other = run("--scene RunnerWalk --seconds 0.1 --seed 10 --dump-prefs " + dir.file("c.json"));
  EXPECT_NE(readJson(dir.file("a.json"))["gamedataQVR"], readJson(dir.file("c.json"))["gamedataQVR"]) << "seeded ids";
}

TEST(RunnerTest, ExitStatusTellsWhatWentWrong) {
  TempDir dir;
  // Both files are valid JSON, so the failure has to come from reading the actions: one names an
  // unknown action, the other gives a screen position three coordinates. Each temporary stream
  // closes at the end of its statement, so the file is complete before the run reads it.
  std::ofstream(dir.file("bad.json")) << "[{\"at\": 1, \"do\": \"dance\"}]";
  std::ofstream(dir.file("bad_tap.json")) << "[{\"at\": 1, \"do\": \"tap\", \"position\": [1, 2, 3]}]";
  struct Case {
    std::string args;
    int status;
  };
  // The codes tell the stages apart: 1 for a malformed argument, 2 for a scene that cannot be
  // started, 3 for a script and 4 for a dump that cannot be written.
  const Case cases[] = {
      {"--scene NoSuchScene", 2},
      {"--scene RunnerWalk --seconds 1 --script " + dir.file("bad.json"), 3},
      {"--scene RunnerWalk --seconds 1 --script " + dir.file("bad_tap.json"), 3},
      {"--scene RunnerWalk --seconds 1 --script " + testData("runner/bad_action.json").string(), 3},
      {"--scene RunnerWalk --display 12by3", 1},
      {"--scene RunnerWalk --seconds 0.1 --dump-scene /nonexistent-dir/x.json", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.args).status, c.status) << c.args;
}


// JSON nested 100,000 deep in a settings file, a --pref-init file or a script is one
// error naming the nesting, and the run exits 2 (3 for a script), never a crash.
TEST(RunnerTest, DeeplyNestedJsonIsOneErrorNotACrash) {
  TempDir dir;
  // The 200,000 brackets are balanced, so the depth is the only thing about the nesting that can
  // be refused.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::ofstream(dir.file("deep.json")) << deep;
  // Here the deep array is a value inside an object, which keeps the type of the top level from
  // being the reason for the error.
  std::ofstream(dir.file("deep-object.json")) << "{\"a\": " + deep + "}";
  struct Case {
    std::string args;
    int status;
  };
  const Case cases[] = {
      {"--scene RunnerWalk --seconds 0.1 --settings " + dir.file("deep-object.json"), 2},
      {"--scene RunnerWalk --seconds 0.1 --pref-init " + dir.file("deep.json"), 2},
      {"--scene RunnerWalk --seconds 0.1 --script " + dir.file("deep.json"), 3},
  };
  for (const auto& c : cases) {
    // The error stream is captured too, so the message is found on whichever stream it is printed.
    Result r = run(c.args, true);
    // The output is cut to 2,000 characters so that an echo of the nested text cannot flood the
    // test's report.
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("nested deeper than"), std::string::npos) << c.args << "\n" << r.out.substr(0, 2000);
  }
}

TEST(RunnerTest, PrefInitSaysWhenAnIntegerDoesNotFit) {
  TempDir dir;
  // The number is above the largest signed 64-bit value, 9223372036854775807, but still fits an
  // unsigned one, so being readable as an integer is not enough for it to be accepted. The valid
  // graphicq beside it shows that the error names the key at fault.
  std::ofstream(dir.file("big.json")) << R"({"graphicq": 3, "OfflineCounter": 9300000000000000000})";
  Result r = run("--scene RunnerWalk --seconds 0.1 --pref-init " + dir.file("big.json"), true);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("'OfflineCounter': the integer 9300000000000000000 does not fit"), std::string::npos) << r.out;
}

// With --strict an error line makes an otherwise clean run exit 5; the other codes keep
// their meaning, and an expected error is named with --allow-error.
TEST(RunnerTest, StrictRunsExitFiveOnAnErrorLine) {
  TempDir dir;
  // The first action takes the template away; the second, 0.1 s later, asks for a notification
  // that can no longer be made, which logs the error line the cases below depend on.
  std::ofstream(dir.file("error.json"))
      << R"([{"at": 0.1, "do": "set", "object": "GameManager", "component": "GameManager", "field": "notificationTemplate", "value": null},
            {"at": 0.2, "do": "call", "object": "GameManager", "component": "GameManager", "method": "ShowNotification", "args": ["x"]}])";
  const std::string errorScript = " --script " + dir.file("error.json");
  struct Case {
    std::string args;
    int status;
  };
  // The quotes around the allowed text are for the shell, which would otherwise split it at its
  // spaces. The last case shows that a scene that cannot be started keeps its 2 even with
  // --strict.
  const Case cases[] = {
      {"--scene RunnerWalk --seconds 0.5 --strict", 0},
      {"--scene RunnerWalk --seconds 0.5" + errorScript, 0},
      {"--scene RunnerWalk --seconds 0.5 --strict" + errorScript, 5},
      {"--scene RunnerWalk --seconds 0.5 --strict --allow-error \"no notification template\"" + errorScript, 0},
      {"--scene RunnerWalk --seconds 0.5 --strict --allow-error \"something else\"" + errorScript, 5},
      {"--scene NoSuchScene --strict", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.args).status, c.status) << c.args;
}

TEST(RunnerTest, MobileMakesTheDeviceThePhoneBuild) {
  // Both builds are run because each object is active in just one of them: a runner that ignored
  // the switch would fail one of the two passes.
  for (bool mobile : {false, true}) {
    SCOPED_TRACE(mobile);
    TempDir dir;
    Result r = run(std::string("--scene RunnerMobile --seconds 0.1") + (mobile ? " --mobile" : "") + " --dump-scene " +
                   dir.file("scene.json") + " --dump-device " + dir.file("device.json"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readJson(dir.file("device.json"))["mobile"], mobile);
    // Looking up a name that the dump lacks gives false, so a missing object fails in the pass
    // that expects it to be active.
    std::map<std::string, bool> active;
    for (const auto& o : readJson(dir.file("scene.json"))) active[o["name"].get<std::string>()] = o["active"].get<bool>();
    EXPECT_EQ(active["PhoneOnly"], mobile);
    EXPECT_EQ(active["DesktopOnly"], !mobile);
  }
}

// The phone build played with the on-screen controls alone, as a finger would: hold the
// joystick to walk to the key, tap the hand, tap the notification away, hold the stick
// aslant to the car, tap the hand to get in, hold the gas and then the brake pedal, tap
// "get out".
TEST(RunnerTest, APhoneBuildPlaysTheStreetByTouchAlone) {
  TempDir dir;
  // The data folder is the last parameter, so withStderr has to be spelled out here to reach it.
  Result r = run("--mobile --scene ControlsBoot --seconds 13 --script " + testData("player_controls/touch_only.json").string() +
                     " --dump-prefs " + dir.file("prefs.json") + " --dump-scene " + dir.file("scene.json"),
                 false, "player_controls");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(readJson(dir.file("prefs.json"))["KumbaringGame"], "@Angkot Key") << r.out;
  EXPECT_NE(r.out.find("6.800 info I'm entering this car."), std::string::npos) << "walked to the car\n" << r.out;
  // Keyed by name: of several objects with the same name, the last in the dump is kept.
  std::map<std::string, Json> objects;
  for (const Json& o : readJson(dir.file("scene.json"))) objects[o["name"].get<std::string>()] = o;
  EXPECT_GT(objects["Car"]["position"][2].get<float>(), 8) << "driven forward from z 0.15";
  for (const Json& c : objects["Car"]["components"])
    if (c["type"] == "CarController") {
      EXPECT_FALSE(c["controllable"].get<bool>()) << "and left";
    }
  const float px = objects["PlayerArmature"]["position"][0].get<float>();
  // The car has moved along z, so z is compared with the car's own place in the dump, while x is
  // compared with a constant. With the car at z 10 the player should stand at 10.5, give or take
  // 0.2.
  const float pz = objects["PlayerArmature"]["position"][2].get<float>();
  EXPECT_NEAR(px, -2.2f, 0.1f) << "beside the car's door";
  EXPECT_NEAR(pz, objects["Car"]["position"][2].get<float>() + 0.5f, 0.2f);
}

TEST(RunnerTest, FileStoreKeepsProgressBetweenRuns) {
  TempDir dir;
  const std::string prefs = " --prefs " + dir.file("p.db");
  ASSERT_EQ(run("--scene RunnerWalk --seconds 2" + prefs).status, 0);
  TempDir dump;
  // This run starts in RunnerNext, yet RunnerWalk is expected as the stored scene, so the value
  // can only have come from the first run through the shared p.db.
  ASSERT_EQ(run("--scene RunnerNext --seconds 0" + prefs + " --dump-prefs " + dump.file("p.json")).status, 0);
  EXPECT_EQ(readJson(dump.file("p.json"))["KumbaringGame-scene"], "RunnerWalk");
}

// Play draws its seed from the system, so two installations get two player ids; --seed
// still repeats a run.
TEST(RunnerTest, PlayGivesEveryInstallationItsOwnPlayerId) {
  // Each call makes a new directory and with it a new preference file, as on a fresh installation.
  // The id sits in JSON that is itself stored as a string, so it takes two parses to reach it.
  auto playerId = [](const std::string& extra) {
    TempDir dir;
    const Result r = run("--play --headless --scene RunnerWalk --seconds 0.05 --prefs " + dir.file("p.db") +
                         " --dump-prefs " + dir.file("p.json") + extra);
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a lambda that returns
    // a string does not allow.
    EXPECT_EQ(r.status, 0);
    return Json::parse(readJson(dir.file("p.json"))["gamedataQVR"].get<std::string>())["playerid"].get<std::string>();
  };
  // A set drops repeated ids: four runs with one clash leave three, while a fixed seed would leave
  // one.
  std::set<std::string> ids;
  for (int i = 0; i < 4; ++i) ids.insert(playerId(""));
  EXPECT_GE(ids.size(), 3u) << "four fresh installations, at most one clash of five-digit ids";
  EXPECT_EQ(playerId(" --seed 7"), playerId(" --seed 7"));
}

// As an outside tester would: read where the controls are from one run's dump, then tap
// them in a second run to pick up the key, carry and drop the crate, board the car, get
// out and go through a door.
TEST(RunnerTest, TapsTheControlsFoundInTheDump) {
  TempDir dir;
  const std::string data = testData("player_controls").string();
  // Writes the script over the same script.json on each call, which works because runCommand
  // returns only after the program has finished with it. The dump options go in as ready text,
  // with a leading space.
  auto runStreet = [&](const Json& script, double seconds, const std::string& dumps) {
    std::ofstream(dir.file("script.json")) << script.dump();
    std::string cmd = std::string(KUMBARING_RUN) + " --data " + data + " --scene ControlsBoot --seconds " +
                      std::to_string(seconds) + " --script " + dir.file("script.json") + dumps + " 2>&1";
    return runCommand(cmd);
  };
  // The height is the same for each move, so callers give only x and z.
  auto move = [](double at, float x, float z) {
    return Json{{"at", at}, {"do", "move"}, {"object", "PlayerArmature"}, {"position", {x, -0.75, z}}};
  };
  auto tap = [](double at, const glm::vec2& p) { return Json{{"at", at}, {"do", "tap"}, {"position", {p.x, p.y}}}; };

  // The run ends 0.3 s after the move, while the player still stands beside the key, so the dump
  // catches the hand button while it is shown.
  Result first = runStreet(Json::array({move(2.0, -3, -4)}), 2.3, " --dump-scene " + dir.file("scene.json"));
  ASSERT_EQ(first.status, 0) << first.out;
  std::map<std::string, glm::vec2> centre;
  bool handShown = false;
  for (const Json& o : readJson(dir.file("scene.json")))
    for (const Json& c : o["components"])
      if (c["type"] == "RectTransform") {
        const Json& r = c["screenRect"];
        // screenRect holds the corner and then the size, so the centre is the corner plus half the
        // size: 1200, 600, 100, 80 gives 1250, 640.
        centre[o["name"].get<std::string>()] = {r[0].get<float>() + r[2].get<float>() / 2,
                                                r[1].get<float>() + r[3].get<float>() / 2};
        // Takes activeInHierarchy, not active, so a button under a hidden parent does not count as
        // shown.
        if (o["name"] == "InteractButton") handShown = o["activeInHierarchy"].get<bool>();
      }
  ASSERT_TRUE(handShown) << "the hand shows beside the key";
  // at() throws if the dump had no such control; operator[] would quietly add one, and the taps
  // would go to the wrong place.
  const glm::vec2 hand = centre.at("InteractButton");
  EXPECT_GT(hand.x, 1170) << "bottom right, from the top left";
  EXPECT_GT(hand.y, 540);

  // Each tap on the hand that follows a move comes 0.2 s after it, so that the player is in place
  // and the button has something to act on. One button serves for the key, the crate, the car and
  // the door, depending on where the player stands. The notification is closed by its object's
  // name, since the first run never picked up the key and so its dump cannot say where that button
  // is.
  const Json script = Json::array(
      {move(2.0, -3, -4), tap(2.2, hand),
       Json{{"at", 2.3}, {"do", "click"}, {"object", "CloseButton"}},  // the found-it notification
       move(2.4, -6, -6.8f), tap(2.6, hand), tap(2.8, hand),            // carry, drop
       move(3.0, -2.2f, 0.15f), tap(3.2, hand),                         // board
       tap(3.6, centre.at("GetOutButton")), move(4.0, -7.5f, 6), tap(4.2, hand)});
  Result second = runStreet(script, 4.6, " --dump-prefs " + dir.file("prefs.json") + " --dump-scene " + dir.file("end.json"));
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(readJson(dir.file("prefs.json"))["KumbaringGame"], "@Angkot Key") << second.out;
  EXPECT_NE(second.out.find("3.200 info I'm entering this car."), std::string::npos) << second.out;
  // These are the lines for a press with nothing in reach, at the times of the two taps meant for
  // the crate.
  for (const char* idle : {"2.600 info I can't pick up anything.", "2.800 info I can't pick up anything."})
    EXPECT_EQ(second.out.find(idle), std::string::npos) << "the crate was carried and dropped\n" << second.out;
  bool inHouse = false;
  for (const Json& o : readJson(dir.file("end.json"))) inHouse = inHouse || o["scene"] == "TestHouse";
  EXPECT_TRUE(inHouse) << "through the door";
}

TEST(RunnerTest, ASceneStartedOnItsOwnSaysOnceWhereToStartFrom) {
  // TestStreet's scene entry, head light and car placer all need the GameManager of the
  // app's first scene: one warning for the run instead of one error each.
  Result r = run("--scene TestStreet --seconds 4");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find(" error "), std::string::npos) << r.out;
  const std::size_t warning = r.out.find(" warning Scene 'TestStreet' was started on its own");
  ASSERT_NE(warning, std::string::npos) << r.out;
  // The search starts at the warning, so the advice has to come with it or after it, not before.
  EXPECT_NE(r.out.find("Start from 'Boot'", warning), std::string::npos) << r.out;
  // One character further on skips the warning already found, so a second one fails whatever it is
  // about.
  EXPECT_EQ(r.out.find(" warning ", warning + 1), std::string::npos) << "only one warning: " << r.out;
}

// Gives an empty string while the file does not exist yet, so a test can poll for output that the
// child has still to create.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunnerTest, HeadlessPlaySaysHowToStopAndEndsCleanlyOnCtrlC) {
  TempDir dir;
  const std::string out = dir.file("out"), err = dir.file("err");
  // exec replaces the shell with the runner, so the forked process id is the runner's own. Without
  // it the signal could reach the shell instead.
  const std::string cmd = std::string("exec ") + KUMBARING_RUN + " --play --headless --scene RunnerWalk --data " +
                          testData("runner").string() + " --prefs " + dir.file("p.db") + " --dump-prefs " +
                          dir.file("prefs.json") + " >" + out + " 2>" + err;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    // Reached only if the shell could not be started. _exit ends the child without running the
    // test program's exit handlers or flushing its buffers a second time.
    _exit(127);
  }
  // Without --seconds it plays until stopped: wait for the scene's first line, then Ctrl+C.
  for (int i = 0; i < 200 && readAll(out).find("Player is placed!") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Sent once the scene is seen to run, because a signal that comes before the program handles it
  // would simply kill it. The polling stops after 200 waits of 50 ms, about 10 s, even if the line
  // never appears.
  kill(child, SIGINT);
  int raw = 0;
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  // Only a child that exited by itself has an exit status, so this has to hold before WEXITSTATUS
  // is read.
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_NE(readAll(err).find("until you press Ctrl+C"), std::string::npos) << readAll(err);
  EXPECT_NE(readAll(out).find("info Stopped on request (Ctrl+C or a stop signal).\n"), std::string::npos)
      << readAll(out);
  EXPECT_EQ(readJson(dir.file("prefs.json"))["KumbaringGame-scene"], "RunnerWalk") << "dumps written at the stop";
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

// Returns the path so that it can go straight into the arguments. A file of the same name is
// replaced, which lets a loop reuse one name for all its cases.
std::string writeScript(TempDir& dir, const std::string& name, const std::string& actions) {
  std::ofstream(dir.file(name)) << actions;
  return dir.file(name);
}

// Finds the first line that contains the text and returns its time. A log line starts with its
// time and std::stod stops at the first character that is no part of a number, so "2.500 error
// ..." gives 2.5; a matching line without a leading number would make it throw.
double timeOfLine(const std::string& out, const std::string& text) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(text) != std::string::npos) return std::stod(line);
  // Lower than any simulated time, so a missing line fails the caller's lower bound.
  return -1;
}

// The player faces away from the well: the walk turns the view after the move axes and
// arrives; the action after it waits for the walk and keeps its half second of spacing.
TEST(RunnerWalkToTest, WalksWithTheAxesHoldsTheScriptUntilArrivalAndFailsAtTheTimeout) {
  TempDir dir;
  // The second action is due at 1.0, in the middle of the walk, so the time of its notification
  // shows when the script was allowed to go on.
  const std::string arrive = writeScript(dir, "arrive.json", R"([
    {"at": 0.5, "do": "walk-to", "object": "PlayerArmature", "target": "Well", "within": 1.0, "timeout": 30},
    {"at": 1.0, "do": "call", "object": "GameManager", "component": "GameManager", "method": "ShowNotification", "args": ["here"]}])");
  Result r = run("--scene RunnerStroll --seconds 12 --trace --script " + arrive + " --dump-scene " + dir.file("s.json"));
  ASSERT_EQ(r.status, 0) << r.out;
  Json scene = readJson(dir.file("s.json"));
  // The height stays 0 for both, so the distance is measured over the ground.
  glm::vec3 player(0), well(0);
  for (const auto& o : scene) {
    const auto p = o["position"];
    if (o["name"] == "PlayerArmature") player = {p[0].get<float>(), 0, p[2].get<float>()};
    if (o["name"] == "Well") well = {p[0].get<float>(), 0, p[2].get<float>()};
  }
  // The script's 1.0 for arriving, plus a margin of 0.3.
  EXPECT_LT(glm::length(player - well), 1.3f) << "arrived, and stopped near the well";
  const double shown = timeOfLine(r.out, "object instantiated Notification");
  // 10 m at 2 m/s, with the axes' smoothing and the turn: well after 5 s, and not at 1 s.
  EXPECT_GT(shown, 5.0) << r.out;
  // Nine of the ten metres take 4.5 s; with the start at 0.5 and the half second of spacing the
  // notification is due at about 5.5, and the bound leaves some 3.5 s for turning and gathering
  // speed.
  EXPECT_LT(shown, 9.0) << r.out;

  // The walk begins at 0.5 and may take 2 s, so the error is due at 2.500, before the run's own
  // end at 4 s. The script gives no "within", and the expected line shows the 1.0 used in its
  // place.
  const std::string lost = writeScript(dir, "lost.json", R"([
    {"at": 0.5, "do": "walk-to", "object": "PlayerArmature", "target": "FarAway", "timeout": 2}])");
  r = run("--scene RunnerStroll --seconds 4 --script " + lost);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("2.500 error Script action \"walk-to\" at 0.5: PlayerArmature did not reach FarAway within 1.0 in 2.0 s"),
            std::string::npos)
      << r.out;
}

TEST(RunnerExpectTest, ComparesAStoredValueAndNamesKeyWantedAndFound) {
  TempDir dir;
  // One value of each kind that the cases compare: plain text, an integer, and numbers joined by
  // commas in one text.
  std::ofstream(dir.file("prefs.json")) << R"({"Scene": "Candi", "Count": 3, "Pose": "1.5,0.03,228,0"})";
  struct Case {
    std::string action;
    int status;
    std::string line;
  };
  // With "within", the text is compared number by number: 1.4 against 1.5 and 228.2 against 228
  // are 0.1 and 0.2 apart and pass at 0.25, while 1 against 1.5 is 0.5 apart and fails. Without it
  // the type counts as well, so the text "3" does not equal the integer 3. A key that is not
  // stored is reported as such instead of being compared.
  const Case cases[] = {
      {R"({"at": 0.5, "do": "expect", "pref": "Scene", "equals": "Candi"})", 0, ""},
      {R"({"at": 0.5, "do": "expect", "pref": "Count", "equals": 3})", 0, ""},
      {R"({"at": 0.5, "do": "expect", "pref": "Pose", "equals": "1.4,0,228.2,0", "within": 0.25})", 0, ""},
      {R"({"at": 0.5, "do": "expect", "pref": "Scene", "equals": "Hutan"})", 3,
       "0.500 error Script action \"expect\" at 0.5: pref 'Scene' wanted \"Hutan\", found \"Candi\""},
      {R"({"at": 0.5, "do": "expect", "pref": "Count", "equals": "3"})", 3, "pref 'Count' wanted \"3\", found 3"},
      {R"({"at": 0.5, "do": "expect", "pref": "Pose", "equals": "1,0,228,0", "within": 0.25})", 3,
       "pref 'Pose' wanted \"1,0,228,0\", found \"1.5,0.03,228,0\""},
      {R"({"at": 0.5, "do": "expect", "pref": "Missing", "equals": ""})", 3,
       "pref 'Missing' wanted \"\", found nothing (no such key)"},
  };
  for (const Case& c : cases) {
    const std::string script = writeScript(dir, "expect.json", "[" + c.action + "]");
    // Each case is a run of its own with the preferences loaded afresh, so one case cannot
    // influence the next.
    Result r = run("--scene RunnerStroll --seconds 1 --pref-init " + dir.file("prefs.json") + " --script " + script);
    EXPECT_EQ(r.status, c.status) << c.action << "\n" << r.out;
    if (!c.line.empty()) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << c.action << "\n" << r.out;
    }
  }
}

}  // namespace
}  // namespace kb::test
