/*
 * Plays one scene from options to exit code. The script is read first, then the engine is
 * configured and given its bridge backend, front end and starting preferences, and only then is
 * the scene loaded. Each pass of the frame loop lets the front end begin, applies due script
 * actions and runs the engine, on a simulated or a real clock. The dumps are written after the
 * loop, so a run that fails during setup leaves none. An error counter wraps the whole run and can
 * turn a successful status into a failing one.
 */
#include "runner/runner.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/bridge/jni_backend.hpp"
#include "platform/engine.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/window/frontend.hpp"
#include "runner/dumps.hpp"
#include "runner/headless_ui.hpp"
#include "runner/script.hpp"

namespace kb {
namespace {

// A signal handler may portably write only such a flag; the frame loop polls it.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

bool applyPrefInit(Engine& engine, const std::string& file) {
  auto text = readTextFile(file);
  if (!text) {
    Log::error("--pref-init " + file + ": cannot be read");
    return false;
  }
  std::string error;
  auto parsed = parseJson(*text, &error);
  if (!parsed || !parsed->is_object()) {
    Log::error("--pref-init " + file + ": expected a JSON object {key: value}" + (error.empty() ? "" : ": " + error));
    return false;
  }
  // Every value or none: a file with one bad entry leaves the store as it was.
  PrefStore::Batch batch = engine.prefs().beginBatch();
  // An early return leaves the loop before the commit below. The integer test comes first, so 3 is
  // stored as an integer and 3.0 as a float; booleans, null, lists and nested objects are refused.
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    const Json& v = it.value();
    if (v.is_number_integer()) {
      auto i = jsonToInt(v);
      if (!i) {
        Log::error("--pref-init " + file + ": key '" + it.key() + "': the integer " + v.dump() +
                   " does not fit in a 32-bit preference integer");
        return false;
      }
      engine.prefs().setInt(it.key(), *i);
    } else if (v.is_number_float()) {
      auto f = jsonToFloat(v);
      if (!f) {
        Log::error("--pref-init " + file + ": key '" + it.key() + "': the number " + v.dump() +
                   " is beyond a preference float's range");
        return false;
      }
      engine.prefs().setFloat(it.key(), *f);
    } else if (v.is_string()) {
      engine.prefs().setString(it.key(), v.get<std::string>());
    } else {
      Log::error("--pref-init " + file + ": key '" + it.key() + "' must be an integer, a number or a string");
      return false;
    }
  }
  batch.commit();
  return true;
}

/// Counts the error lines that no allowed text explains, while it lives; every line is
/// still written to stdout as without it.
class ErrorCounter {
 public:
  // The sink captures `this`, so the counter must stay at one address; that is why copying is
  // deleted.
  explicit ErrorCounter(const std::vector<std::string>& allowed) : allowed_(allowed) {
    previous_ = Log::setSink([this](const LogLine& line) {
      // One allowed text found anywhere in the line is enough to excuse it; case matters.
      if (line.level == LogLevel::Error &&
          std::none_of(allowed_.begin(), allowed_.end(),
                       [&](const std::string& a) { return line.text.find(a) != std::string::npos; }))
        ++count_;
      if (previous_) {
        previous_(line);
        return;
      }
      std::string out = Log::format(line);
      out.push_back('\n');
      std::fwrite(out.data(), 1, out.size(), stdout);
    });
  }
  // Puts back the sink that was active before, so nested counters must end in reverse order of
  // creation.
  ~ErrorCounter() { Log::setSink(std::move(previous_)); }
  ErrorCounter(const ErrorCounter&) = delete;
  ErrorCounter& operator=(const ErrorCounter&) = delete;
  int count() const { return count_; }

 private:
  // Refers to the caller's list, which must outlive the counter.
  const std::vector<std::string>& allowed_;
  Log::Sink previous_;
  int count_ = 0;
};

int runSteps(const RunOptions& o) {
  // Must come before any output to stdout. With a full 64 KiB buffer, lines may wait there, hence
  // the explicit flushes further down.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  Log::setTraceEnabled(o.trace);

  std::optional<Script> script;
  if (!o.script.empty()) {
    try {
      script = Script::load(o.script);
    } catch (const DataError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return kRunBadScript;
    }
  }

  EngineConfig config;
  if (!o.dataDir.empty()) config.dataRoots.emplace_back(o.dataDir);
  config.dataRoots.emplace_back(o.projectData);
  config.prefsPath = o.prefsPath;
  config.settingsPath = o.settingsPath;
  config.seed = o.seed;
  config.fixedStep = o.fixedStep;
  config.displayWidth = o.displayWidth;
  config.displayHeight = o.displayHeight;
  Engine engine(config);
  if (o.jvm) {
    try {
      engine.bridge().setBackend(std::make_unique<JniBackend>());
    } catch (const NativeError& e) {
      std::fprintf(stderr, "--jvm: %s\n", e.what());
      return kRunBadOptions;
    }
  }
  engine.device().setMobile(o.mobile);
  if (o.frontend) o.frontend->attach(engine);
  HeadlessUi headlessUi;
  // With no front end given, the headless one takes its place, so the loop and the scene dump need
  // no null check.
  Frontend& ui = o.frontend ? *o.frontend : headlessUi;

  int status = kRunOk;
  if (!o.prefInit.empty() && !applyPrefInit(engine, o.prefInit)) return kRunBadData;
  try {
    engine.setFirstScene(engine.resources().jsonFile("app.json").at("firstScene").get<std::string>());
  } catch (const std::exception&) {
    // Data without an app.json (test overlays) has no first scene to point at.
  }
  Log::trace("scene load requested " + o.scene);
  if (!engine.loadSceneNow(o.scene)) {
    std::fflush(stdout);
    return kRunBadData;
  }

  auto frameStart = std::chrono::steady_clock::now();
  double frameTime = o.frameTime;
  // Cleared before the handlers go in, so a signal from an earlier run cannot end this one at
  // once.
  if (o.stopOnInterrupt) {
    interrupted = 0;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
  }
  // Simulated time is a product, not a running sum, so rounding does not build up. Both ends
  // count: 10 s at 1/60 s plays n = 0 to 600, which is 601 frames, and 1e-9 keeps rounding from
  // dropping the last one.
  for (std::uint64_t n = 0; (o.realtime ? engine.unscaledTime() : static_cast<double>(n) * o.frameTime) <= o.seconds + 1e-9; ++n) {
    if (interrupted) {
      Log::info("Stopped on request (Ctrl+C or a stop signal).");
      break;
    }
    if (!ui.beginFrame(engine)) break;
    // A failed action marks the status but the run goes on, so later actions and the dumps still
    // happen.
    if (script && !script->applyDue(engine, engine.unscaledTime(), &ui)) status = kRunBadScript;
    engine.runFrame(frameTime);
    // On the simulated clock every request completes before the next frame, however slow
    // the network: a run is reproducible. Played in real time, requests take what they take.
    if (!o.realtime) engine.http().finishAll();
    if (o.frontend) o.frontend->endFrame(engine);
    if (engine.device().quitRequested()) break;
    if (o.realtime) {
      std::fflush(stdout);
      // Returns at once when the frame already overran. With a 1/60 s frame time, 0.02 s of work
      // means no sleep and a next step of about 0.02 s.
      std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(o.frameTime));
      const auto now = std::chrono::steady_clock::now();
      // A slow frame (a stall, a dragged window) counts as at most 0.1 s, so the game does
      // not leap ahead after it.
      frameTime = std::min(0.1, std::chrono::duration<double>(now - frameStart).count());
      frameStart = now;
    }
  }
  // A data error replaces a script failure, as bad data may well be its cause.
  if (engine.dataErrorSeen()) status = kRunBadData;

  // An empty path means no dump was asked for. A failed write replaces the status but does not
  // stop the other dumps.
  auto write = [&](const std::string& path, const Json& value) {
    if (!path.empty() && !writeJsonFile(path, value)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      status = kRunIoError;
    }
  };
  write(o.dumpPrefs, dumpPrefs(engine));
  write(o.dumpScene, dumpScene(engine, ui));
  write(o.dumpDevice, dumpDevice(engine));
  std::fflush(stdout);
  return status;
}

}  // namespace

int runHeadless(const RunOptions& o) {
  ErrorCounter errors(o.allowedErrors);
  const int status = runSteps(o);
  // Only a run that otherwise succeeded is changed, so a more specific exit code survives.
  if (o.strict && status == kRunOk && errors.count() > 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "--strict: %d error line(s) logged\n", errors.count());
    return kRunErrorLogged;
  }
  return status;
}

}  // namespace kb
