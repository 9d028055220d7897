// kumbaring-run: plays a scene headless on a simulated clock, or in a window (see docs/runner.md).
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/files.hpp"
#include "platform/json.hpp"
#include "platform/random.hpp"
#include "platform/resources.hpp"
#include "platform/window/window_frontend.hpp"
#include "runner/runner.hpp"

namespace {

// Picks XDG_DATA_HOME, else .local/share under HOME, else .local/share under the current folder,
// and creates the kumbaring folder there so the store has a place to go. HOME=/home/me gives
// /home/me/.local/share/kumbaring/prefs.db.
std::string defaultPrefsPath() {
  const char* home = std::getenv("HOME");
  std::filesystem::path dir = std::getenv("XDG_DATA_HOME") ? std::filesystem::path(std::getenv("XDG_DATA_HOME"))
                                                           : std::filesystem::path(home ? home : ".") / ".local/share";
  dir /= "kumbaring";
  std::filesystem::create_directories(dir);
  return (dir / "prefs.db").string();
}

bool parseSize(const std::string& text, int& w, int& h) {
  char x = 0;
  // All three conversions must succeed: "2340x1080" gives 2340, 'x' and 1080, while "2340" stops
  // after one and is refused, as is "0x1080" for its zero width. The outputs may be overwritten
  // even on failure, so a caller must not use them after false.
  return std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
  kb::RunOptions o;
  // The game's data: KUMBARING_DATA when set, else found beside the program (see files.hpp).
  if (const char* envData = std::getenv("KUMBARING_DATA")) {
    // The variable is taken as given; the search and its error message apply only when it is
    // unset.
    o.projectData = envData;
  } else {
    const std::filesystem::path programFolder = kb::executableFolder();
    o.projectData = kb::findDataFolder(programFolder).string();
    if (o.projectData.empty()) {
      std::fprintf(stderr,
                   "cannot find the game's data: no app.json in %s/data or %s/../share/kumbaring/data; "
                   "set KUMBARING_DATA to the data folder\n",
                   programFolder.c_str(), programFolder.c_str());
      return 1;
    }
  }
  std::string display = "2340x1080";
  bool play = false;
  std::string screenshot, windowSize = "1280x720";
  double shotAt = 0;
  int benchFrames = 0;
  bool headless = false;
  std::string renderScale;

  CLI::App app{"Plays a Kumbaring scene headless with simulated time"};
  app.add_option("--scene", o.scene, "Scene to load first");
  app.add_option("--seconds", o.seconds, "Simulated seconds to run")->check(CLI::NonNegativeNumber);
  app.add_option("--data", o.dataDir, "Data folder searched before the project's data/");
  app.add_option("--prefs", o.prefsPath, "Preference store file (default: in memory)");
  app.add_option("--settings", o.settingsPath, "Settings file (default: settings.json of the data folders)");
  app.add_option("--pref-init", o.prefInit, "JSON object of preferences written before the first scene");
  app.add_option("--seed", o.seed, "Random seed");
  app.add_option("--frame-time", o.frameTime, "Seconds per frame")->check(CLI::PositiveNumber);
  app.add_option("--fixed-step", o.fixedStep, "Seconds per physics step")->check(CLI::PositiveNumber);
  app.add_option("--display", display, "Native display size WxH");
  app.add_option("--script", o.script, "JSON list of timed actions");
  app.add_option("--dump-prefs", o.dumpPrefs, "Write the preference store here at exit");
  app.add_option("--dump-scene", o.dumpScene, "Write every live object here at exit");
  app.add_option("--dump-device", o.dumpDevice, "Write the device state here at exit");
  app.add_flag("--trace", o.trace, "Also log platform events");
  app.add_flag("--strict", o.strict, "Exit 5 at the end when an error line was logged (and nothing else failed)");
  // Takes one text per use, so it is repeated for several; otherwise it could swallow the words
  // that follow it.
  app.add_option("--allow-error", o.allowedErrors, "With --strict: an error line containing this text is expected")
      ->allow_extra_args(false);
  app.add_flag("--jvm", o.jvm, "Run the native bridge on a real JVM (default: the stand-in)");
  app.add_flag("--mobile", o.mobile, "The device reports the phone build (phone-only controls, no mouse look)");
  app.add_flag("--play", play, "Play the app from its first scene, paced in real time, in a window when there is a display");
  app.add_flag("--headless", headless, "With --play: no window even when there is a display");
  app.add_option("--window-size", windowSize, "Size of the window WxH (default 1280x720)");
  app.add_option("--screenshot", screenshot, "Draw the frame at --at seconds offscreen into this PNG, then stop");
  app.add_option("--at", shotAt, "Scene time of the screenshot in seconds")->check(CLI::NonNegativeNumber);
  app.add_option("--bench-frames", benchFrames, "Draw this many frames unpaced in a window, print their timing, stop")
      ->check(CLI::PositiveNumber);
  app.add_option("--render-scale", renderScale,
                 "fixed: the scene at the render resolution; dynamic: scaled down to hold 60 frames a second "
                 "(default: dynamic when playing in a window, fixed for --screenshot and --bench-frames)")
      ->check(CLI::IsMember({"fixed", "dynamic"}));
  // Returns from main with the parser's exit code on a bad option or on --help, so the code below
  // sees only values that passed the checks above.
  CLI11_PARSE(app, argc, argv);

  int w = 0, h = 0;
  if (!parseSize(display, w, h)) {
    std::fprintf(stderr, "--display must be WxH, e.g. 1080x2340\n");
    return 1;
  }
  o.displayWidth = w;
  o.displayHeight = h;

  // Play mode fills in what the command line left open: scene, preference file, seed and duration.
  // Values given there win.
  if (play) {
    if (o.scene.empty()) {
      try {
        // The --data folder comes first, then the project's; without --data the project folder
        // takes both places.
        kb::Resources data({o.dataDir.empty() ? o.projectData : o.dataDir, o.projectData});
        // A missing file, a missing key and a value that is not a string all end in the handler
        // below, with exit code 2.
        o.scene = data.jsonFile("app.json").at("firstScene").get<std::string>();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot read the first scene from data/app.json: %s\n", e.what());
        return 2;
      }
    }
    if (o.prefsPath.empty()) o.prefsPath = defaultPrefsPath();
    // Each installation draws its own player id and names: a fixed seed would give every
    // player the same id on the shared leaderboard.
    if (app.count("--seed") == 0) o.seed = kb::Random::systemSeed();
    o.realtime = true;
    o.stopOnInterrupt = true;
    // count is 0 only when the option was not given, so an explicit --seconds 10 still ends a
    // played game after 10 s.
    if (app.count("--seconds") == 0) o.seconds = std::numeric_limits<double>::infinity();
  }
  // Has to come after the play block, which may have just filled in the scene.
  if (o.scene.empty()) {
    std::fprintf(stderr, "--scene is required\n");
    return 1;
  }

  // A window when playing on a display, and always (offscreen) for a screenshot or a bench.
  const bool tool = !screenshot.empty() || benchFrames > 0;
  std::unique_ptr<kb::Frontend> frontend;
  if (tool || (play && !headless)) {
    kb::FrontendOptions f;
    if (!parseSize(windowSize, f.window.size.x, f.window.size.y)) {
      std::fprintf(stderr, "--window-size must be WxH, e.g. 1280x720\n");
      return 1;
    }
    f.screenshot = screenshot;
    f.screenshotAt = shotAt;
    f.benchFrames = benchFrames;
    // With no --render-scale, plain play gets dynamic scaling and a tool gets fixed, so its
    // picture or timing does not depend on scaling. The option's check has already refused other
    // words.
    f.dynamicScale = renderScale.empty() ? !tool : renderScale == "dynamic";
    std::string why;
    frontend = kb::openWindowFrontend(f, &why);
    // A tool cannot do its work without drawing, so it fails here. Play carries on headless and
    // only prints the reason.
    if (!frontend && tool) {
      std::fprintf(stderr, "cannot draw: %s\n", why.c_str());
      return 1;
    }
    if (!frontend) std::fprintf(stderr, "kumbaring: no window: %s\n", why.c_str());
  }
  if (play && !frontend) {
    char until[64] = "";
    // With --seconds 90 the message ends "It runs for 90 s or until you press Ctrl+C."; without
    // the option the insert stays empty.
    if (app.count("--seconds")) std::snprintf(until, sizeof until, "for %g s or ", o.seconds);
    std::fprintf(stderr,
                 "kumbaring: playing %s headless, in real time without a picture; the game's log "
                 "follows and its progress is kept in %s. It runs %suntil you press Ctrl+C.\n",
                 o.scene.c_str(), o.prefsPath.c_str(), until);
  }
  if (frontend) {
    // The options only borrow the frontend; the unique_ptr in main owns it and must outlive the
    // run below.
    o.frontend = frontend.get();
    // Tools used without --play have not had their duration lifted yet. Without a limit here, the
    // default length could end the run before the screenshot or the last bench frame.
    if (app.count("--seconds") == 0) o.seconds = std::numeric_limits<double>::infinity();
    if (tool) {
      // Tools run on the simulated clock and leave the player's preferences alone.
      o.realtime = false;
      // Drops the default path that --play may have filled in above; a path given with --prefs
      // stays in use.
      if (app.count("--prefs") == 0) o.prefsPath.clear();
    }
  }
  // Removes an older picture first, so that a file found after the run must come from this run.
  if (!screenshot.empty()) std::filesystem::remove(screenshot);
  const int status = kb::runHeadless(o);
  // A good status without a picture means the run ended too early, as with --at 5 and --seconds 3.
  // A failed run keeps its own status, which says more than the missing file.
  if (!screenshot.empty() && status == kb::kRunOk && !std::filesystem::exists(screenshot)) {
    std::fprintf(stderr, "no screenshot written: the run ended before %.3f s\n", shotAt);
    return kb::kRunIoError;
  }
  return status;
}
