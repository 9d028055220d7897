#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kb {

/// The device and the app: display size, render resolution, links opened, quit requests.
/// Headless runs record what the game asked for; a window backend acts on it.
class Device {
 public:
  int displayWidth() const { return displayWidth_; }
  int displayHeight() const { return displayHeight_; }
  void setDisplay(int width, int height);

  int resolutionWidth() const { return resolutionWidth_; }
  int resolutionHeight() const { return resolutionHeight_; }
  bool fullscreen() const { return fullscreen_; }
  /// Sets the size of the render target; the picture is scaled to the display.
  void setResolution(int width, int height, bool fullscreen);
  /// The graphics quality the game chose (1 lowest to 4 highest); 0 until it chooses, which
  /// the renderer takes as the highest. The renderer sizes its shadow map by it.
  int graphicsQuality() const { return graphicsQuality_; }
  void setGraphicsQuality(int quality) { graphicsQuality_ = quality; }

  /// Opens a link in the system's browser, for every caller of the game. Only web links
  /// ("http://" or "https://" and a host, no spaces or control characters) are opened;
  /// anything else is refused with a warning and not recorded. Headless runs record the
  /// links; a window backend hands them to its opener as well.
  void openUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return urls_; }
  /// What opens a link on this platform (the desktop's browser); none headless.
  void setUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
  /// True for the links openUrl passes on.
  static bool isWebLink(const std::string& url);
  void quit();
  bool quitRequested() const { return quit_; }

  /// True on a phone build; desktop and headless runs are not mobile unless told so.
  bool mobile() const { return mobile_; }
  void setMobile(bool mobile) { mobile_ = mobile; }
  /// True while running inside development tooling rather than as a shipped app.
  bool editor() const { return editor_; }
  void setEditor(bool editor) { editor_ = editor; }
  const std::string& appVersion() const { return version_; }
  void setAppVersion(std::string version) { version_ = std::move(version); }

 private:
  int displayWidth_ = 2340;
  int displayHeight_ = 1080;
  int resolutionWidth_ = 2340;
  int resolutionHeight_ = 1080;
  bool fullscreen_ = true;
  int graphicsQuality_ = 0;
  bool quit_ = false;
  bool mobile_ = false;
  bool editor_ = false;
  std::string version_ = "1.0";
  std::vector<std::string> urls_;
  std::function<void(const std::string&)> opener_;
};

}  // namespace kb
