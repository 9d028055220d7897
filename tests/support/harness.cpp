#include "tests/support/harness.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kb::test {

namespace {

// Captures alive in creation order: the newest takes the process-wide lines. Kept as a
// stack rather than a chain of previous sinks, so that captures may end in any order.
struct CaptureStack {
  std::vector<LogCapture*> live;
  Log::Sink before;  // the process-wide sink from before the first capture
};

CaptureStack& captures() {
  static CaptureStack s;
  return s;
}

}  // namespace

LogCapture::LogCapture() {
  CaptureStack& s = captures();
  if (s.live.empty())
    s.before = Log::setSink([](const LogLine& line) { captures().live.back()->add(line); });
  s.live.push_back(this);
}

LogCapture::~LogCapture() {
  CaptureStack& s = captures();
  std::erase(s.live, this);
  if (s.live.empty()) Log::setSink(std::move(s.before));
}

Log::Sink LogCapture::sink() {
  return [this](const LogLine& line) { add(line); };
}

std::vector<std::string> LogCapture::formatted() const {
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(Log::format(l));
  return out;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

// Matches a line's whole text, as count() does; a fragment of a line is not found.
bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

int LogCapture::count(const std::string& text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

double LogCapture::timeOf(const std::string& text) const {
  for (const auto& l : lines_)
    if (l.text == text) return l.time;
  return -1;
}

std::filesystem::path testData(const std::string& name) {
  return std::filesystem::path(KUMBARING_SOURCE_DIR) / "tests/data" / name;
}

SceneHarness::SceneHarness(HarnessOptions options) : options_(std::move(options)) {
  EngineConfig config;
  for (const auto& o : options_.overlays) config.dataRoots.push_back(testData(o));
  config.dataRoots.emplace_back(std::filesystem::path(KUMBARING_SOURCE_DIR) / "data");
  config.prefsPath = options_.prefsPath;
  config.settingsPath = options_.settingsPath;
  config.seed = options_.seed;
  config.displayWidth = options_.displayWidth;
  config.displayHeight = options_.displayHeight;
  // This harness's engine logs into this harness's capture alone, so harnesses may overlap.
  config.logSink = log_.sink();
  engine_ = std::make_unique<Engine>(config);
}

SceneHarness::~SceneHarness() {
  ui_ = HeadlessUi();
  engine_.reset();
  if (allowProblems_) return;
  for (const auto& l : log_.lines())
    if (l.level == LogLevel::Warning || l.level == LogLevel::Error) ADD_FAILURE() << "unexpected log line: " << Log::format(l);
}

bool SceneHarness::load(const std::string& scene) { return engine_->loadSceneNow(scene); }

void SceneHarness::tap(const glm::vec2& point) {
  const Logger::Scope scope(engine_->logger());
  ui_.pointer(*engine_, Script::kScriptPointer, point, true);
  ui_.pointer(*engine_, Script::kScriptPointer, point, false);
}

void SceneHarness::pointer(const glm::vec2& point, bool down) {
  const Logger::Scope scope(engine_->logger());
  ui_.pointer(*engine_, Script::kScriptPointer, point, down);
}

// Replaces any script set earlier, including its actions that have not run yet.
void SceneHarness::script(const Json& actions) { script_ = Script::fromJson(actions, "test script"); }

void SceneHarness::runUntil(double seconds) {
  const Logger::Scope scope(engine_->logger());  // script actions log as this engine
  while (engine_->unscaledTime() <= seconds + 1e-9) {
    if (script_) script_->applyDue(*engine_, engine_->unscaledTime(), &ui_);
    engine_->runFrame(options_.frameTime);
    engine_->http().finishAll();  // as the runner does: reproducible request timing
  }
}

void SceneHarness::runFrames(int frames) {
  const Logger::Scope scope(engine_->logger());
  for (int i = 0; i < frames; ++i) {
    if (script_) script_->applyDue(*engine_, engine_->unscaledTime(), &ui_);
    engine_->runFrame(options_.frameTime);
    engine_->http().finishAll();
  }
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kumbaring-test-XXXXXX").string();
  // The X's are overwritten in place, so the path can be taken from the pattern only after this
  // call succeeds.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kb::test
