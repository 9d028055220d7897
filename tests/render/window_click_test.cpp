// The game's window under a virtual X display: the real GL front-end with its real text
// measure takes clicks at the centre of every button of the menus, at two window sizes and
// at the lowest and highest graphics quality, and lays the UI out the same at every quality.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/game_manager.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/screen.hpp"
#include "platform/window/window_frontend.hpp"
#include "tests/game/kit/kit_fixture.hpp"
#include "tests/support/harness.hpp"

namespace kb {

/// Records which button was clicked: every button's onClick is pointed at it, with the
/// button's name as the argument.
class ClickTally : public Component {
 public:
  static void describe(TypeBuilder<ClickTally>& t) { t.method("Took", &ClickTally::Took); }
  void Took(const std::string& name) { clicked.push_back(name); }
  std::vector<std::string> clicked;
};
KB_COMPONENT(ClickTally);

namespace {

// An Xvfb server on a free display number for this program, or none (the tests skip).
class VirtualDisplay {
 public:
  static VirtualDisplay& get() {
    static VirtualDisplay d;
    return d;
  }
  bool ready() const { return !name_.empty(); }
  const std::string& error() const { return error_; }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
      error_ = "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: the server would otherwise restart whenever its last window closed,
      // refusing the next window while it does.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb did not start (install xvfb)";
      return;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

struct Config {
  glm::ivec2 window;
  int quality;
};
const Config kConfigs[] = {{{1280, 720}, 4}, {{1280, 720}, 1}, {{800, 600}, 4}, {{800, 600}, 1}};

std::string describe(const Config& c) {
  return std::to_string(c.window.x) + "x" + std::to_string(c.window.y) + " quality " + std::to_string(c.quality);
}

// One window with the GL front-end driving an engine, frame by frame, as the runner does.
class Window {
 public:
  Window(Engine& engine, const Config& config, std::function<void()> frame) : engine_(engine), frame_(std::move(frame)) {
    FrontendOptions o;
    o.window.size = config.window;
    o.window.vsync = false;
    o.audio = false;
    std::string error;
    frontend_ = openWindowFrontend(o, &error);
    EXPECT_TRUE(frontend_) << error;
    if (!frontend_) return;
    frontend_->attach(engine);
    GameManager::applyGraphicsQuality(engine, config.quality);
    pump(3);
  }
  bool open() const { return frontend_ != nullptr; }

  void pump(int frames) {
    for (int i = 0; i < frames; ++i) {
      frontend_->beginFrame(engine_);
      frame_();
      frontend_->endFrame(engine_);
    }
  }

  // Where a screen rectangle of the UI lies in the window: window pixels, y down.
  glm::vec4 windowRect(const RectTransform::Rect& r) {
    const glm::ivec2 drawable = engine_.device().displayWidth() > 0
                                    ? glm::ivec2(engine_.device().displayWidth(), engine_.device().displayHeight())
                                    : glm::ivec2(0);
    const ScreenPlacement p = ScreenPlacement::fit(drawable, screenSize(engine_.device()));
    const glm::vec2 min = p.origin + r.min * p.scale, size = r.size * p.scale;
    return {min.x, static_cast<float>(drawable.y) - (min.y + size.y), size.x, size.y};
  }

  // A press and release of the left mouse button at a window point, as SDL reports them.
  void click(glm::vec2 at) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    SDL_PushEvent(&move);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
      pump(1);
    }
  }

 private:
  Engine& engine_;
  std::function<void()> frame_;
  std::unique_ptr<Frontend> frontend_;
};

// The buttons on screen and uncovered, laid out as the front-end lays them out.
struct Shown {
  std::string name;
  RectTransform::Rect rect;
};
std::vector<Shown> uncoveredButtons(Engine& engine) {
  UiLayout layout;
  layout.build(engine, [](const std::string&, float px, float) { return glm::vec2(px); });
  std::vector<Shown> out;
  for (std::size_t i = 0; i < layout.elements().size(); ++i) {
    const UiElement& e = layout.elements()[i];
    if (!e.button || !e.button->interactable) continue;
    const glm::vec2 centre = e.rect.min + e.rect.size * 0.5f;
    if (layout.controlFor(layout.hit(centre)) == static_cast<int>(i)) out.push_back({e.object.get()->name(), e.rect});
  }
  return out;
}

// Points every button at the tally (keeping the real handlers where `keep` says so).
ClickTally* tallyButtons(Engine& engine, const std::set<std::string>& keep = {}) {
  GameObject* host = engine.createObject("ClickTally");
  auto* tally = engine.addComponent<ClickTally>(*host);
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (Button* b = o.getComponent<Button>()) {
      if (!keep.count(o.name())) b->onClick.handlers().clear();
      b->onClick.addHandler(EventHandler{host->ref(), "ClickTally", "ClickTally", "Took", Json(o.name())});
    }
    for (GameObject* child : o.children()) visit(*child);
  };
  for (GameObject* root : engine.roots()) visit(*root);
  return tally;
}

// Clicks the centre of each button and expects exactly that button's event.
void clickEach(Window& w, ClickTally& tally, const std::vector<Shown>& buttons, const std::string& where) {
  for (const Shown& b : buttons) {
    tally.clicked.clear();
    const glm::vec4 r = w.windowRect(b.rect);
    w.click({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    EXPECT_EQ(tally.clicked, std::vector<std::string>{b.name}) << where << ": " << b.name;
  }
}

std::vector<std::string> names(const std::vector<Shown>& buttons) {
  std::vector<std::string> out;
  for (const Shown& b : buttons) out.push_back(b.name);
  return out;
}

class WindowClicks : public ::testing::TestWithParam<Config> {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::get().ready()) GTEST_SKIP() << VirtualDisplay::get().error();
  }
};

TEST_P(WindowClicks, EveryMenuAndSettingsButtonTakesAClickAtItsCentre) {
  const Config c = GetParam();
  test::SceneHarness h;
  ASSERT_TRUE(h.load("MainMenu"));
  h.runFrames(1);
  Window w(h.engine(), c, [&] { h.runFrames(1); });
  ASSERT_TRUE(w.open());
  ClickTally* tally = tallyButtons(h.engine());
  const auto menu = uncoveredButtons(h.engine());
  EXPECT_EQ(names(menu), (std::vector<std::string>{"PlayButton", "SettingsButton", "CameraButton", "GraphicsButton",
                                                   "HowToPlayButton", "ResetButton", "MoreGamesButton",
                                                   "LeaderboardButton", "QuitButton", "EnglishButton",
                                                   "IndonesianButton", "CoinShopButton", "HouseAdsButton",
                                                   "BannerImage"}));
  clickEach(w, *tally, menu, "main menu, " + describe(c));

  // The settings panel covers the menu: only its own button and the banner, which survives
  // scene changes and so lies over every scene's UI, are there to click.
  GameObject* panel = h.engine().instantiate("SettingsPanel");
  ASSERT_TRUE(panel);
  tally = tallyButtons(h.engine());
  w.pump(2);
  const auto settings = uncoveredButtons(h.engine());
  EXPECT_EQ(names(settings), (std::vector<std::string>{"SettingsSave", "BannerImage"}));
  clickEach(w, *tally, settings, "settings, " + describe(c));
  tally->clicked.clear();
  const glm::vec4 play = w.windowRect(menu.front().rect);
  w.click({play.x + play.z * 0.5f, play.y + play.w * 0.5f});
  EXPECT_TRUE(tally->clicked.empty()) << "the opaque panel blocks the menu below it";
}

TEST_P(WindowClicks, LeaderboardCloseAndBackTakeAClickAtTheirCentre) {
  const Config c = GetParam();
  test::StubLeaderboard stub;
  std::string list;
  for (int i = 1; i <= 10; ++i) list += ",P" + std::to_string(i) + "," + std::to_string(1000 - i) + "," + std::to_string(i) + "@";
  stub.answerList(list);
  test::KitRun run(stub.baseUrl(), R"({"poin":300,"nickname":"Budi","playerid":"5"})", 0);
  GameObject* ldb = run.openPanel();
  ASSERT_TRUE(ldb);
  run->runUntil(run->engine().time() + 3);
  ASSERT_EQ(run.rows(ldb).size(), 10u);
  Window w(run->engine(), c, [&] { run->runFrames(1); });
  ASSERT_TRUE(w.open());

  ClickTally* tally = tallyButtons(run->engine(), {"LeaderboardClose"});
  const auto onPanel = uncoveredButtons(run->engine());
  EXPECT_EQ(names(onPanel), std::vector<std::string>{"LeaderboardClose"}) << "rows never cover the close button";
  clickEach(w, *tally, onPanel, "leaderboard, " + describe(c));
  w.pump(1);
  EXPECT_TRUE(run.panels().empty()) << "the close button closed the panel";

  tally = tallyButtons(run->engine());
  const auto scene = uncoveredButtons(run->engine());
  EXPECT_EQ(names(scene), (std::vector<std::string>{"LeaderboardButton", "BackButton"}));
  clickEach(w, *tally, scene, "leaderboard scene, " + describe(c));
}

// A notification (the car that needs its key, an item that is missing) shows its text clear
// of its OK button, and OK takes a click at its centre and closes it.
TEST_P(WindowClicks, ANotificationsTextStaysClearOfItsOkWhichClosesIt) {
  const Config c = GetParam();
  test::SceneHarness h;
  ASSERT_TRUE(h.load("MainMenu"));
  h.runFrames(1);
  ASSERT_TRUE(h.engine().instantiate("Notification"));
  Window w(h.engine(), c, [&] { h.runFrames(1); });
  ASSERT_TRUE(w.open());

  UiLayout layout;
  layout.build(h.engine(), [](const std::string&, float px, float) { return glm::vec2(px); });
  RectTransform::Rect text, ok;
  for (const UiElement& e : layout.elements()) {
    if (e.object.get()->name() == "NotificationText") text = e.rect;
    if (e.object.get()->name() == "CloseButton") ok = e.rect;
  }
  const bool overlap = text.min.x < ok.max().x && ok.min.x < text.max().x && text.min.y < ok.max().y &&
                       ok.min.y < text.max().y;
  EXPECT_FALSE(overlap) << "the text's box lies over the OK button, " << describe(c);

  ClickTally* tally = tallyButtons(h.engine(), {"CloseButton"});
  const auto shown = uncoveredButtons(h.engine());
  std::vector<Shown> close;
  for (const Shown& b : shown)
    if (b.name == "CloseButton") close.push_back(b);
  ASSERT_EQ(close.size(), 1u) << "the OK button is uncovered";
  clickEach(w, *tally, close, "notification, " + describe(c));
  w.pump(1);
  EXPECT_EQ(h.engine().find("Notification"), nullptr) << "OK closed the notification";
}

INSTANTIATE_TEST_SUITE_P(WindowsAndQualities, WindowClicks, ::testing::ValuesIn(kConfigs),
                         [](const auto& info) {
                           return std::to_string(info.param.window.x) + "x" + std::to_string(info.param.window.y) +
                                  "_q" + std::to_string(info.param.quality);
                         });

// Subtitles (anchored to the screen) and the menu's subtitle line (placed by position) keep
// their place and size in the window at every graphics quality.
TEST(WindowLayout, SubtitlesKeepTheirWindowRectangleAtEveryQuality) {
  if (!VirtualDisplay::get().ready()) GTEST_SKIP() << VirtualDisplay::get().error();
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 600)}) {
    std::vector<glm::vec4> story, menu;
    for (int quality : {4, 3, 2, 1}) {
      test::SceneHarness h;
      ASSERT_TRUE(h.load("MainMenu"));
      h.runFrames(1);
      GameObject* line = h.engine().instantiate("Subt-0");
      ASSERT_TRUE(line);
      Window w(h.engine(), {size, quality}, [&] { h.runFrames(1); });
      ASSERT_TRUE(w.open());
      UiLayout layout;
      layout.build(h.engine(), [](const std::string&, float px, float) { return glm::vec2(px); });
      for (const UiElement& e : layout.elements()) {
        if (e.object.get() == line) story.push_back(w.windowRect(e.rect));
        if (e.object.get()->name() == "Subtitle") menu.push_back(w.windowRect(e.rect));
      }
      ASSERT_EQ(story.size(), menu.size());
    }
    ASSERT_EQ(story.size(), 4u);
    for (std::size_t q = 1; q < story.size(); ++q)
      for (int k = 0; k < 4; ++k) {
        // The render resolution is a whole number of pixels, so a window pixel or two.
        EXPECT_NEAR(story[q][k], story[0][k], 2.f) << size.x << "x" << size.y << " quality " << 4 - q;
        EXPECT_NEAR(menu[q][k], menu[0][k], 2.f) << size.x << "x" << size.y << " quality " << 4 - q;
      }
  }
}

}  // namespace
}  // namespace kb
