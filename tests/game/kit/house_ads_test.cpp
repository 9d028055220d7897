// House ads and banners against the real kumbaring-services (seeded with its admin command)
// and, for answers the services never give, against a stub on loopback: the feed's
// rotation, click reports, the banners' rotation and clicks, and what a bad feed, link,
// name or image does.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <sstream>

#include "kit/houseads/custom_banner_ads.hpp"
#include "kit/houseads/moxtel_ad_click.hpp"
#include "kit/houseads/moxtel_ads_manager.hpp"
#include "kit/houseads/moxtel_alert.hpp"
#include "kit/houseads/moxtel_in_game_ad_display.hpp"
#include "story/game_language.hpp"
#include "platform/resources.hpp"
#include "platform/ui/downloaded_image.hpp"
#include "tests/game/kit/kit_servers.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

const std::string kArt = HOUSEADS_ART;

// Runs `kumbaring-services admin ARGS --db DB` and returns what it printed.
std::string admin(const std::string& db, const std::string& args) {
  // The arguments go in unquoted so that one string can carry several words, which means a path
  // inside them must hold no spaces. Error output is merged in so that a failure message shows it.
  const std::string command = std::string("'") + KUMBARING_SERVICES + "' admin " + args + " --db '" + db + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    // pclose gives the wait status, which is 0 only when the command ran to its end and returned
    // 0.
    EXPECT_EQ(pclose(p), 0) << command << "\n" << out;
  }
  return out;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeSettings(const std::string& path, const std::string& houseAdsUrl, const std::string& bannerBaseUrl) {
  Json settings = {{"houseAdsUrl", houseAdsUrl}, {"bannerBaseUrl", bannerBaseUrl}};
  std::ofstream(path) << settings.dump();
}

// One game run with its own settings file. The file is written before the harness is built because
// the harness is given its path, and the scene is loaded last.
class AdsRun {
 public:
  AdsRun(const std::string& houseAdsUrl, const std::string& bannerBaseUrl, const std::string& scene = "AdsBoot") {
    writeSettings(dir.file("settings.json"), houseAdsUrl, bannerBaseUrl);
    HarnessOptions o;
    o.overlays = {KIT_TEST_DATA};
    o.settingsPath = dir.file("settings.json");
    h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load(scene));
  }
  SceneHarness* operator->() { return h.get(); }

  MoxtelAdsManager& manager() { return *MoxtelAdsManager::cam; }
  MoxtelAdClick& click() { return *h->object("HouseAdButton")->getComponent<MoxtelAdClick>(); }
  bool panelShown() { return h->object("HouseAdPanel")->activeSelf(); }
  const std::vector<std::string>& opened() { return h->engine().device().openedUrls(); }
  /// Asks for a house ad and lets its image arrive; the id on show, or -1 when none.
  int showNext() {
    manager().LoadAd();
    h->runFrames(3);
    // The id is read only while the panel is up, so a failed request gives -1 and not whatever id
    // the button holds. A test that expects -1 must therefore start with the panel closed.
    return panelShown() ? click().currentAdId : -1;
  }

  // Declared before the harness so that it is destroyed after it: the directory with the settings
  // file outlives the game that uses it.
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

class HouseAdsServicesTest : public ::testing::Test {
 protected:
  // The three ads go into the database before the services start. The admin command prints the new
  // id, which stoi reads, so ids follows the order angkot, pocong, kos that the tests index by.
  void SetUp() override {
    for (const char* game : {"angkot", "pocong", "kos"})
      ids.push_back(std::stoi(admin(db.file("services.db"), std::string("housead add --link https://moxtel.example/") +
                                                                game + " --image " + kArt + "/housead-" + game + ".png")));
    services = std::make_unique<ServicesProcess>(db.file("services.db"));
    ASSERT_TRUE(services->ready()) << services->output();
  }
  std::string houseAdsUrl() const { return services->baseUrl() + "/housead/index.php"; }
  std::string bannersUrl() const { return services->baseUrl() + "/banners/"; }

  TempDir db;
  std::vector<int> ids;
  std::unique_ptr<ServicesProcess> services;
};

TEST_F(HouseAdsServicesTest, AFeedOfThreeShowsItsEntriesInTurnAndAClickReportsThenOpens) {
  AdsRun run(houseAdsUrl(), bannersUrl());
  run->runUntil(0.2);
  EXPECT_FALSE(run.panelShown());
  EXPECT_EQ(run.showNext(), ids[0]);
  EXPECT_EQ(run.click().currentAdUrl, "https://moxtel.example/angkot");
  const ImageData* shown = run->engine().resources().runtimeImage(MoxtelAdsManager::kPanelSprite);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->width, 480);
  EXPECT_EQ(run.manager().displayedAd->sprite, MoxtelAdsManager::kPanelSprite);

  run.click().AdClick();
  // The link opens only once the click report has been answered, so the run needs frames between
  // the click and the check.
  run->runFrames(2);
  EXPECT_EQ(run.opened(), std::vector<std::string>{"https://moxtel.example/angkot"});
  EXPECT_TRUE(run->log().contains("OK"));
  // Reads the service's own list for the row of this ad: the 1 after the second tab is the single
  // click just reported.
  EXPECT_NE(admin(db.file("services.db"), "housead list").find(std::to_string(ids[0]) + "\tmoxtel\t1\t"),
            std::string::npos);

  run.manager().CloseMhoxtelAd();
  EXPECT_FALSE(run.panelShown());
  EXPECT_EQ(run.showNext(), ids[1]);
  EXPECT_EQ(run.showNext(), ids[2]);
  // The third ad was the last of the feed, so the next request starts again at the first.
  EXPECT_EQ(run.showNext(), ids[0]);
}

TEST_F(HouseAdsServicesTest, AClickWhileTheServiceIsDownOpensNothing) {
  AdsRun run(houseAdsUrl(), bannersUrl());
  run->allowProblems();
  run->runUntil(0.2);
  ASSERT_EQ(run.showNext(), ids[0]);
  // The service goes away: its address now refuses connections.
  run->engine().settings().set(MoxtelAdsManager::kHouseAdsUrlKey,
                               "http://127.0.0.1:" + std::to_string(closedPort()) + "/housead/index.php");
  // The ad on show is untouched and only the report address has changed, so the button still has a
  // link to open. The refused report is what holds it back, and it leaves exactly one error.
  run.click().AdClick();
  run->runFrames(3);
  EXPECT_TRUE(run.opened().empty());
  EXPECT_EQ(run->log().texts(LogLevel::Error).size(), 1u);
}

TEST_F(HouseAdsServicesTest, AShorterFeedWrapsTheIndexSoAdsStillShow) {
  AdsRun run(houseAdsUrl(), bannersUrl());
  run->runUntil(0.2);
  run.showNext();
  run.showNext();
  // Two ads shown leave the index at 2, which is valid for three entries but past the end once two
  // of them are removed.
  ASSERT_EQ(run.manager().currentAdIndex, 2);
  admin(db.file("services.db"), "housead remove " + std::to_string(ids[0]));
  admin(db.file("services.db"), "housead remove " + std::to_string(ids[1]));
  // The removals change only the service's database. The game keeps its old list until it asks for
  // the feed again.
  run.manager().InitMoxtelAds();
  run->runFrames(2);
  ASSERT_EQ(run.manager().moxtelAdsData.size(), 1u);
  // With one entry left, index 2 has to come back to 0, and so does the index after each further
  // ad, so the same ad shows twice.
  EXPECT_EQ(run.showNext(), ids[2]);
  EXPECT_EQ(run.showNext(), ids[2]);
}

TEST(HouseAdsOfflineTest, TheInGameDisplaysLoveOfAdsAnswersInTheChosenLanguage) {
  AdsRun run("http://127.0.0.1:" + std::to_string(closedPort()) + "/housead/index.php", "");
  run->allowProblems();
  run->runUntil(0.2);
  run.manager().OpenInGameAdDisplay();
  run->runFrames(1);
  auto* display = run->object("InGameAdDisplay")->getComponent<MoxtelInGameAdDisplay>();
  EXPECT_EQ(display->adimage->sprite, "") << "no fixed house ad is set: the display stays blank";
  const struct {
    const char* language;
    const char* start;
  } cases[] = {{"en", "Wow, you love ads."}, {"id", "Wah, ternyata kamu suka iklan."}, {"jv", "Wah, ternyata"}};
  for (const auto& c : cases) {
    GameLanguage::gl->Setlanguage(c.language);
    display->IloveAds();
    // The title is the same in all three languages; only the content follows the chosen one.
    EXPECT_EQ(MoxtelAlert::me->alerttitle, "You love ads?");
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test that leaves the rest of the text free.
    EXPECT_EQ(MoxtelAlert::me->alertcontent.rfind(c.start, 0), 0u) << c.language << ": " << MoxtelAlert::me->alertcontent;
  }
  display->CloseAd();
  EXPECT_FALSE(display->gameObject().activeSelf());
}

TEST(HouseAdsOfflineTest, NothingShowsUntilAFeedArrives) {
  const int port = closedPort();
  AdsRun run("http://127.0.0.1:" + std::to_string(port) + "/housead/index.php", "");
  run->allowProblems();
  run->runUntil(0.2);
  EXPECT_EQ(run.showNext(), -1);
  EXPECT_TRUE(run->log().contains("No Net"));
}

// Serves whatever a test sets: the feed, the banner list and images, recording each path.
class StubAds {
 public:
  StubAds() {
    // The form body is recorded behind a question mark, so that a POST reads like an address with
    // a query. The handler calls record before it takes the lock, because record locks the same
    // non-recursive mutex and would otherwise deadlock.
    server_.Post("/housead/index.php", [this](const httplib::Request& req, httplib::Response& res) {
      record(req.path + "?" + req.body);
      std::lock_guard lock(mutex_);
      res.set_content(feed_, "application/json");
    });
    // Catches every GET. The captured part has no leading slash, so a file stored as "a.png"
    // answers /a.png, and anything not stored gets a 404.
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      // Records the raw request target, still percent-encoded and with its query, so that tests
      // can check how the game encoded a name. The lookup below uses the decoded path instead.
      record(req.target);
      std::lock_guard lock(mutex_);
      auto it = files_.find(req.matches[1]);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    // Binding happens before the thread starts, so port_ is set by the time a test can call url().
    // The constructor then waits until the server is running, so requests and stop() find it up.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes the listening call return so that join can finish. Destroying a thread that is
  // still joinable would end the whole program.
  ~StubAds() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }
  void feed(std::string body) {
    std::lock_guard lock(mutex_);
    feed_ = std::move(body);
  }
  void file(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
  }
  // Returns a copy made under the lock, since the server may still be adding paths while the test
  // reads them.
  std::vector<std::string> paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  void record(std::string path) {
    std::lock_guard lock(mutex_);
    paths_.push_back(std::move(path));
  }
  // Guards feed_, files_ and paths_, which the test thread and the server's threads share.
  std::mutex mutex_;
  std::string feed_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> paths_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A PNG header claiming `width` x `height`, enough for the size check that comes first.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
  // The length is given because the text holds zero bytes, at which a plain C string would end: 8
  // bytes of signature, 4 of chunk length and 4 of chunk type make 16.
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG stores numbers with the highest byte first, so a width of 5000 (0x1388) becomes 00 00 13
  // 88.
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xff));
  // These five bytes complete the 13 that the chunk length announces: 4 for the width, 4 for the
  // height and 5 here. No pixel data follows, so an image made this way can be measured but not
  // decoded.
  bytes += std::string("\x08\x06\0\0\0", 5);
  return bytes;
}

TEST(HouseAdsStubTest, ABadFeedKeepsThePreviousOneAndOnlyWebLinksOpen) {
  StubAds stub;
  stub.file("a.png", readBytes(kArt + "/banner-kos.png"));
  // Each entry is link, image address and id, parted by "#". The first has a fourth field and a
  // link that is not a web address; the second is an ordinary ad.
  stub.feed(R"({"adsdata": ["javascript:alert(1)#)" + stub.url("a.png") + R"(#7#extra", "https://ok.example/#)" +
            stub.url("a.png") + R"(#8"]})");
  AdsRun run(stub.url("housead/index.php"), "");
  run->allowProblems();
  run->runUntil(0.2);
  ASSERT_EQ(run.manager().moxtelAdsData.size(), 2u);

  // Four ways to be wrong: no JSON at all, a list that is a string, list items that are numbers,
  // and an array at the top. Each must log one error and leave the two good entries in place.
  for (const char* bad : {"not json", R"({"adsdata": "x"})", R"({"adsdata": [1, 2]})", R"([])"}) {
    stub.feed(bad);
    run.manager().InitMoxtelAds();
    run->runFrames(2);
    EXPECT_EQ(run.manager().moxtelAdsData.size(), 2u) << bad;
  }
  EXPECT_EQ(run->log().texts(LogLevel::Error).size(), 4u);

  EXPECT_EQ(run.showNext(), 7) << "fields after the third are ignored";
  run.click().AdClick();
  run->runFrames(2);
  EXPECT_TRUE(run.opened().empty()) << "a javascript: link is never opened";
  EXPECT_TRUE(run->log().contains("DoAdClick: not opening 'javascript:alert(1)': only http and https links are opened"));
  EXPECT_EQ(run.showNext(), 8);
  run.click().AdClick();
  run->runFrames(2);
  EXPECT_EQ(run.opened(), std::vector<std::string>{"https://ok.example/"});
}

TEST(HouseAdsStubTest, OversizedImagesAreRefusedBeforeTheyBecomeSprites) {
  StubAds stub;
  // Only the width is over the limit, and the file has no pixels, so the refusal has to come from
  // the size in the header.
  stub.file("wide.png", pngHeader(5000, 10));
  // 2097152 bytes, twice the 1048576 allowed. The content does not matter because the download is
  // refused for its length.
  stub.file("huge.png", std::string(2 * 1024 * 1024, 'x'));
  stub.feed(R"({"adsdata": ["https://a.example#)" + stub.url("wide.png") + R"(#1", "https://b.example#)" +
            stub.url("huge.png") + R"(#2"]})");
  AdsRun run(stub.url("housead/index.php"), "");
  run->allowProblems();
  run->runUntil(0.2);
  EXPECT_EQ(run.showNext(), -1);
  EXPECT_TRUE(run->log().contains("ShowMoxtelAd: " + stub.url("wide.png") +
                                  ": image of 5000x10 pixels, more than 2048x2048"));
  EXPECT_EQ(run.manager().currentAdIndex, 0) << "a failed image is tried again next time";
  // The failed first ad did not move the index on, so the test moves it by hand to reach the
  // second.
  run.manager().currentAdIndex = 1;
  EXPECT_EQ(run.showNext(), -1);
  EXPECT_TRUE(run->log().contains("the answer is longer than 1048576 bytes"));
  EXPECT_EQ(run->engine().resources().runtimeImage(MoxtelAdsManager::kPanelSprite), nullptr);
}

TEST(DecodeBoundedImageTest, ChecksBytesAndDeclaredSizeFirst) {
  const std::string real = readBytes(kArt + "/banner-pocong.png");
  // The limits are, in order, bytes, width, height and pixels in all; {} keeps the defaults. The
  // real banner is 468x60, so each limit is set one too low in turn, such as 28079 against its
  // 28080 pixels. The 1024x1024 header passes on each side but has 1048576 pixels, over the
  // default total of 524288.
  const struct {
    std::string bytes;
    ImageLimits limits;
    const char* error;
  } cases[] = {
      {real, {}, ""},
      {real, {real.size() - 1, 2048, 2048}, "bytes, more than"},
      {real, {1 << 20, 467, 2048}, "468x60 pixels, more than 467x2048"},
      {real, {1 << 20, 2048, 59}, "more than 2048x59"},
      {real, {1 << 20, 2048, 2048, 468 * 60 - 1}, "more than 28079 pixels in all"},
      {pngHeader(1024, 1024), {}, "1024x1024 pixels, more than 524288 pixels in all"},
      {pngHeader(3000, 3000), {}, "3000x3000 pixels"},
      {"", {}, "empty image"},
      {"hello, not an image", {}, "not an image"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto image = decodeBoundedImage(c.bytes, c.limits, &error);
    // An empty error text marks the one row that must decode.
    if (*c.error == 0) {
      ASSERT_TRUE(image) << error;
      EXPECT_EQ(image->width, 468);
      EXPECT_EQ(image->height, 60);
    } else {
      EXPECT_FALSE(image);
      EXPECT_NE(error.find(c.error), std::string::npos) << c.error << ": " << error;
    }
  }
}

class BannersTest : public HouseAdsServicesTest {
 protected:
  void SetUp() override {
    // The three banners are copies of one picture, so only their names tell them apart in the
    // checks.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      const std::string file = db.file(name);
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the admin command reads it.
      std::ofstream(file, std::ios::binary) << readBytes(kArt + "/banner-kos.png");
      admin(db.file("services.db"), "banner add " + file + " --link https://moxtel.example/" + name);
    }
    // Called last because it starts the services, which then find the banners already stored.
    HouseAdsServicesTest::SetUp();
  }
  // Picks the banner names out of the log in download order. The fixed text is 26 characters long
  // and the next 5 are the name, so this works only for names as long as "a.png".
  static std::vector<std::string> downloads(SceneHarness& h) {
    std::vector<std::string> out;
    for (const std::string& line : h.log().texts(LogLevel::Info))
      if (line.rfind("Downloading ad image of : ", 0) == 0) out.push_back(line.substr(26, 5));
    return out;
  }
};

TEST_F(BannersTest, BannersRotateEveryTwelveSecondsAndAClickNamesTheOneOnShow) {
  AdsRun run(houseAdsUrl(), bannersUrl(), "Banners");
  run->runUntil(0.5);
  auto* banner = run->object(CustomBannerAds::kInstanceName)->getComponent<CustomBannerAds>();
  // The service ends its list with a comma, so splitting it leaves an empty last entry. That entry
  // is counted too, hence "0of4" in the log for three banners.
  EXPECT_EQ(banner->allAds, (std::vector<std::string>{"a.png", "b.png", "c.png", ""}));
  EXPECT_TRUE(run->log().contains("Downloading ad image of : a.png currentAdIndex: 0of4"));
  EXPECT_EQ(banner->adPlaceholder->sprite, CustomBannerAds::kSprite);
  // The scene's placeholder starts see-through: no empty strip shows before a banner arrives.
  EXPECT_EQ(banner->adPlaceholder->color.a, 1);
  run->runUntil(12.5);
  EXPECT_EQ(banner->currentAdIndex, 1);
  banner->ClickAd();
  EXPECT_EQ(run.opened(), std::vector<std::string>{bannersUrl() + "index.php?clickad=b.png"});
  run->runUntil(36.5);
  // Downloads start at about 0, 12, 24 and 36 s. The empty fourth entry takes no turn of its own;
  // if it did, a.png would not return before 48 s.
  EXPECT_EQ(downloads(*run.h), (std::vector<std::string>{"a.png", "b.png", "c.png", "a.png"}));

  // The click page counts the click and sends the browser on to the banner's link.
  httplib::Client browser("127.0.0.1", services->port());
  // The client does not follow redirects by default, so the 302 and its target can be checked
  // without reaching the outside address.
  auto page = browser.Get("/banners/index.php?clickad=b.png");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 302);
  EXPECT_EQ(page->get_header_value("Location"), "https://moxtel.example/b.png");
}

TEST_F(BannersTest, AFailedImageEndsTheRotationAndANewInstanceReplacesTheOld) {
  AdsRun run(houseAdsUrl(), bannersUrl(), "Banners");
  run->allowProblems();
  run->runUntil(0.5);
  // The game fetched its list earlier and still names b.png, so its turn at 12 s asks for an image
  // that is gone.
  admin(db.file("services.db"), "banner remove b.png");
  run->runUntil(40);
  // Had the rotation gone on, c.png at 24 s and a.png at 36 s would be here as well.
  EXPECT_EQ(downloads(*run.h), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_TRUE(run->log().contains("HTTP/1.1 404"));

  // A reference can still be asked whether its object lives after the object is destroyed, which a
  // plain pointer could not.
  const ObjectRef first = run->object(CustomBannerAds::kInstanceName)->ref();
  run->engine().loadScene("Banners2");
  run->runUntil(40.5);
  EXPECT_FALSE(first.alive()) << "the new instance destroyed the old one";
  auto* second = run->object(CustomBannerAds::kInstanceName)->getComponent<CustomBannerAds>();
  EXPECT_EQ(second->gameObject().sceneName(), "DontDestroyOnLoad");
  // The new instance fetched the list afresh, so the removed b.png is missing from it.
  EXPECT_EQ(second->allAds, (std::vector<std::string>{"a.png", "c.png", ""}));
}

TEST(BannersStubTest, NamesAreEncodedInAddressesAndOnlyWebAddressesOpen) {
  StubAds stub;
  // One name has a space, and the other has slashes, a question mark and an ampersand that would
  // change the path or the query if they were sent as they are.
  stub.file("banners/index.php", "x y.png,../../admin/online?property=k&z.png,");
  AdsRun run("", stub.url("banners/"), "Banners");
  run->allowProblems();
  run->runUntil(0.5);
  auto* banner = run->object(CustomBannerAds::kInstanceName)->getComponent<CustomBannerAds>();
  // The stub has no images, so both downloads get a 404. A click still opens its page, because
  // that address is built from the name alone.
  banner->ClickAd();
  // Moves to the second name directly, without waiting out the 12 s of a turn.
  banner->currentAdIndex = 1;
  banner->DisplayBannerAds();
  run->runFrames(2);
  banner->ClickAd();
  const auto paths = stub.paths();
  // The stub keeps addresses as sent, so %20 and %2F appear here undecoded. With its slashes
  // encoded, the second name stays a single path part under uploads.
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/banners/uploads/x%20y.png"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/banners/uploads/..%2F..%2Fadmin%2Fonline%3Fproperty%3Dk%26z.png"),
            paths.end());
  EXPECT_EQ(run.opened(), (std::vector<std::string>{
                              stub.url("banners/index.php?clickad=x%20y.png"),
                              stub.url("banners/index.php?clickad=..%2F..%2Fadmin%2Fonline%3Fproperty%3Dk%26z.png")}));
}

}  // namespace
}  // namespace kb::test
