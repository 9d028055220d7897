#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "runner/headless_ui.hpp"
#include "runner/script.hpp"

namespace kb::test {

/// Captures log lines while it lives: those of every engine without a sink of its own
/// (stamped with that engine's clock), while it is the newest capture, and those of any
/// engine given `sink()`. Captures may end in any order.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  /// A sink that adds to this capture (an engine's own, see EngineConfig::logSink).
  Log::Sink sink();
  void add(const LogLine& line) { lines_.push_back(line); }
  const std::vector<LogLine>& lines() const { return lines_; }
  /// Lines formatted as the runner prints them: "1.500 info Player is placed!".
  std::vector<std::string> formatted() const;
  /// Texts of the lines of one level.
  std::vector<std::string> texts(LogLevel level) const;
  bool contains(const std::string& text) const;
  /// Number of lines whose text equals `text`.
  int count(const std::string& text) const;
  /// The time of the first line with this text, or -1.
  double timeOf(const std::string& text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

/// Options of a scene run in a test.
struct HarnessOptions {
  /// Folders under tests/data searched before the project's data/ (first wins).
  std::vector<std::string> overlays;
  std::string prefsPath;
  /// A settings file (service addresses); empty uses the data folders' settings.json.
  std::string settingsPath;
  std::uint64_t seed = 1;
  double frameTime = 1.0 / 60;
  int displayWidth = 2340;
  int displayHeight = 1080;
};

/// Plays scenes in-process the way the runner does, on the simulated clock. Unless
/// allowProblems() was called, a warning or error line fails the test when it ends.
class SceneHarness {
 public:
  explicit SceneHarness(HarnessOptions options = {});
  ~SceneHarness();

  Engine& engine() { return *engine_; }
  LogCapture& log() { return log_; }
  /// Loads the first scene; false when it did not load.
  bool load(const std::string& scene);
  /// Sets the runner script (a JSON list of actions).
  void script(const Json& actions);
  /// Runs frames while the frame time is at or before `seconds` (like --seconds).
  void runUntil(double seconds);
  void runFrames(int frames);
  void allowProblems() { allowProblems_ = true; }

  /// A tap or a held pointer at a point of the screen (pixels from the top left), through
  /// the UI's hit testing, as the runner's "tap" and "pointer" actions do.
  void tap(const glm::vec2& point);
  void pointer(const glm::vec2& point, bool down);
  HeadlessUi& ui() { return ui_; }

  /// The named object (active or not) or null.
  GameObject* object(const std::string& name) { return engine_->findAny(name); }

 private:
  HarnessOptions options_;
  LogCapture log_;
  std::unique_ptr<Engine> engine_;
  std::optional<Script> script_;
  HeadlessUi ui_;
  bool allowProblems_ = false;
};

/// tests/data/NAME as a path.
std::filesystem::path testData(const std::string& name);
/// A fresh empty folder for one test, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kb::test
