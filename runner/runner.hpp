#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kb {

class Frontend;

/// Options of a headless run (see docs/runner.md).
struct RunOptions {
  std::string scene;
  double seconds = 10;
  std::string dataDir;
  std::string projectData;
  std::string prefsPath;
  std::string settingsPath;
  std::string prefInit;
  std::uint64_t seed = 1;
  double frameTime = 1.0 / 60;
  double fixedStep = 0.02;
  int displayWidth = 2340;
  int displayHeight = 1080;
  std::string script;
  std::string dumpPrefs;
  std::string dumpScene;
  std::string dumpDevice;
  bool trace = false;
  /// Any error line makes the run exit kRunErrorLogged at its end (when nothing else failed).
  bool strict = false;
  /// With strict: error lines that contain one of these texts are expected, not counted.
  std::vector<std::string> allowedErrors;
  /// Run the native bridge on a real JVM (JniBackend) instead of the stand-in.
  bool jvm = false;
  /// The device reports the phone build: components that show or hide themselves by
  /// platform follow it, and a window takes no mouse look.
  bool mobile = false;
  /// Pace frames in real time (playing rather than reproducing); each frame then lasts the
  /// real time it took, at least frameTime.
  bool realtime = false;
  /// End the run at the next frame on Ctrl+C (SIGINT) or SIGTERM, writing the dumps as at
  /// the end of `seconds`.
  bool stopOnInterrupt = false;
  /// A window, renderer and sound driven with the frames (see platform/window/frontend.hpp);
  /// null for a headless run.
  Frontend* frontend = nullptr;
};

/// Exit codes of the runner.
enum RunStatus {
  kRunOk = 0,
  kRunBadOptions = 1,
  kRunBadData = 2,
  kRunBadScript = 3,
  kRunIoError = 4,
  kRunErrorLogged = 5
};

/// Plays a scene headless on the simulated clock, then writes the dumps.
int runHeadless(const RunOptions& options);

}  // namespace kb
