/*
 * Drives the house ad feed and the banner pages from end to end. Ads and banners are stored
 * through runAdmin, then listed, served, clicked and removed over HTTP by an in-process server
 * working on the same storage, so each check crosses both sides. These tests run once per storage
 * backend. A last test needs no server: it gives runAdmin bad input on a SQLite store and checks
 * the reason for each refusal.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ad_rules.hpp"
#include "admin_command.hpp"
#include "sqlite_storage.hpp"
#include "test_backend.hpp"
#include "test_server.hpp"

namespace kb::services::testing {
namespace {

// The signature and header chunk of a PNG of `width` x `height`, then `extra` bytes: all
// the services look at.
std::string fakePng(std::uint32_t width, std::uint32_t height, std::size_t extra = 16) {
  // The length 16 must be given, since the literal holds zero bytes at which the constructor would
  // otherwise stop: 8 bytes of signature, a chunk length of 13 in 4 bytes, and the 4 letters of
  // the chunk name.
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (const std::uint32_t v : {width, height}) {
    // PNG stores numbers with the highest byte first: a width of 320 is written as 00 00 01 40.
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes.push_back(static_cast<char>((v >> shift) & 0xff));
    }
  }
  // A large `extra` makes the file too big while its header stays well formed: kMaxImageBytes of
  // filler gives a file 24 bytes longer than that.
  bytes.append(extra, '\x01');
  return bytes;
}

std::string writeFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir.file(name);
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // path is returned. An existing file of that name is overwritten.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

class AdsContractTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    storage_ = openStorage(GetParam(), dir_);
    // FAIL() leaves SetUp with no server and no client. gtest then skips the test body but still
    // calls TearDown, where resetting an empty pointer does nothing.
    if (!storage_) {
      FAIL() << "backend unavailable";
    }
    server_ = std::make_unique<InProcessServer>(*storage_, ServerOptions{});
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // Takes things down in the reverse order of SetUp: the server works on *storage_, so it must be
  // gone before the storage is.
  void TearDown() override {
    client_.reset();
    server_.reset();
    storage_.reset();
  }

  // Runs one admin action inside the test process. Each call replaces lastOut_ and lastErr_, so
  // read them before the next one.
  int admin(AdminAction action) {
    std::ostringstream out, err;
    const int status = runAdmin(*storage_, action, out, err);
    lastOut_ = out.str();
    lastErr_ = err.str();
    return status;
  }

  // Returns the new ad's id, which the command prints on its output. When that text does not begin
  // with a number, stoll throws and the test ends there. Each call overwrites the same ad.png.
  std::int64_t addHouseAd(const std::string& tag, const std::string& link, const std::string& image) {
    AdminAction action;
    action.kind = AdminAction::Kind::AddHouseAd;
    action.tag = tag;
    action.link = link;
    action.imageFile = writeFile(dir_, "ad.png", image);
    EXPECT_EQ(admin(action), 0) << lastErr_;
    return std::stoll(lastOut_);
  }

  // The body is sent as it is, which lets a test post repeated fields and broken escapes.
  httplib::Result postAd(const std::string& body) {
    return client_->Post("/housead/index.php", body, "application/x-www-form-urlencoded");
  }

  // The banners whose names start with `prefix`, in list order (the PostgreSQL database
  // is shared by every test, so a test looks at its own banners only).
  std::vector<std::string> bannersNamed(const std::string& prefix) {
    auto answer = client_->Get("/banners/index.php");
    EXPECT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.empty() || answer->body.back() == ',') << answer->body;
    std::vector<std::string> names;
    std::stringstream list(answer->body);
    // getline gives no empty last name for "a,b,": the text ends right after the final comma.
    for (std::string name; std::getline(list, name, ',');) {
      // Searching backwards from position 0 can match only at the very start of the name.
      if (name.rfind(prefix, 0) == 0) {
        names.push_back(name);
      }
    }
    return names;
  }

  // Declared first and so destroyed last, after the storage that was opened with it.
  TempDir dir_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<InProcessServer> server_;
  std::unique_ptr<httplib::Client> client_;
  std::string lastOut_, lastErr_;
};

TEST_P(AdsContractTest, HouseAdFeedServesTheTagsAdsInOrderWithTheirImages) {
  const std::string tag = uniqueName("tag");
  const std::string image = fakePng(320, 180);
  const auto first = addHouseAd(tag, "https://example.com/one", image);
  const auto second = addHouseAd(tag, "http://example.com/two?x=1&y=\"q\"", fakePng(64, 64));
  addHouseAd(uniqueName("other"), "https://example.com/elsewhere", image);
  // The feed is expected in the order of adding, and the ids must rise with it.
  ASSERT_LT(first, second);

  auto feed = postAd("tag=" + tag);
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->status, 200);
  EXPECT_EQ(feed->get_header_value("Content-Type"), "application/json");
  const std::string images = "http://127.0.0.1:" + std::to_string(server_->port()) + "/housead/images/";
  // Each entry is link, image address and id joined by '#', inside a JSON string, so the quotes in
  // the second link come back escaped. The ad under the other tag must not appear.
  EXPECT_EQ(feed->body, "{\"adsdata\":[\"https://example.com/one#" + images + std::to_string(first) + ".png#" +
                            std::to_string(first) + "\",\"http://example.com/two?x=1&y=\\\"q\\\"#" + images +
                            std::to_string(second) + ".png#" + std::to_string(second) + "\"]}");

  auto served = client_->Get("/housead/images/" + std::to_string(first) + ".png");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, image);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
  // The id alone does not find the image: the extension must match the stored type too.
  EXPECT_EQ(client_->Get("/housead/images/" + std::to_string(first) + ".jpg")->status, 404);

  auto unknownTag = postAd("tag=" + uniqueName("nobody"));
  EXPECT_EQ(unknownTag->body, "{\"adsdata\":[]}");

  // Removal takes the ad out of the feed and its image off the server. Repeating it finds nothing
  // to remove and ends with status 1.
  AdminAction remove;
  remove.kind = AdminAction::Kind::RemoveHouseAd;
  remove.target = std::to_string(first);
  EXPECT_EQ(admin(remove), 0) << lastErr_;
  EXPECT_EQ(postAd("tag=" + tag)->body.find("example.com/one"), std::string::npos);
  EXPECT_EQ(client_->Get("/housead/images/" + std::to_string(first) + ".png")->status, 404);
  EXPECT_EQ(admin(remove), 1);
}

TEST_P(AdsContractTest, HouseAdClicksAreCountedAndBadRequestsRefused) {
  const std::string tag = uniqueName("tag");
  const auto id = addHouseAd(tag, "https://example.com/x", fakePng(10, 10));
  auto click = postAd("idclicked=" + std::to_string(id));
  ASSERT_TRUE(click);
  EXPECT_EQ(click->status, 200);
  EXPECT_EQ(click->body, "OK");
  postAd("idclicked=" + std::to_string(id));
  // Read from the storage, as the feed does not show clicks.
  EXPECT_EQ(storage_->listHouseAds(tag).at(0).clicks, 2);

  // A well-formed id that no ad has is answered 404. The others are malformed and get 400: an id
  // that is not all digits, a tag that is empty or holds a '/', both fields at once, a field given
  // twice, an unknown field, a broken escape.
  const struct {
    std::string body;
    int status;
  } refused[] = {
      {"idclicked=999999999999", 404},
      {"idclicked=7x", 400},
      {"idclicked=-1", 400},
      {"idclicked=", 400},
      {"tag=a%2Fb", 400},
      {"tag=", 400},
      {"tag=moxtel&idclicked=1", 400},
      {"tag=moxtel&tag=other", 400},
      {"other=1", 400},
      {"tag=%zz", 400},
  };
  for (const auto& c : refused) {
    auto answer = postAd(c.body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status) << c.body;
  }
  EXPECT_EQ(storage_->listHouseAds(tag).at(0).clicks, 2);
}

TEST_P(AdsContractTest, BannersAreListedWithAFinalCommaServedAndRedirectOnClick) {
  const std::string prefix = uniqueName("b");
  const std::vector<std::string> names{prefix + "-a.png", prefix + "-b.jpg", prefix + "-c.png"};
  for (const auto& name : names) {
    AdminAction add;
    add.kind = AdminAction::Kind::AddBanner;
    add.link = "https://example.com/" + name;
    // A banner takes its name from the image file, so the file is written under the wanted name.
    // The JPEG is just its opening bytes and some text.
    add.imageFile = writeFile(dir_, name, name.ends_with(".jpg") ? std::string("\xFF\xD8\xFF\xE0 jpeg", 9)
                                                                    : fakePng(468, 60));
    ASSERT_EQ(admin(add), 0) << lastErr_;
    EXPECT_EQ(lastOut_, name + "\n");
    EXPECT_EQ(admin(add), 1) << "a second banner of one name";
  }
  EXPECT_EQ(bannersNamed(prefix), names);

  auto image = client_->Get("/banners/uploads/" + names[1]);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_EQ(image->body, std::string("\xFF\xD8\xFF\xE0 jpeg", 9));
  // Both escaped paths decode to "../", which would lead out of the uploads directory.
  for (const std::string path : {"/banners/uploads/missing.png", "/banners/uploads/..%2Fsecret.png",
                                 "/banners/uploads/%2E%2E%2Fx.png"}) {
    EXPECT_EQ(client_->Get(path)->status, 404) << path;
  }

  // httplib follows no redirect unless told to, so the test sees the 302 itself and never contacts
  // the target.
  auto click = client_->Get("/banners/index.php?clickad=" + names[2]);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->status, 302);
  EXPECT_EQ(click->get_header_value("Location"), "https://example.com/" + names[2]);
  EXPECT_EQ(client_->Get("/banners/index.php?clickad=nothing.png")->status, 404);
  EXPECT_EQ(client_->Get("/banners/index.php?clickad=")->status, 404);
  // One click on names[2] counts for that banner alone; fetching the image of names[1] is not a
  // click.
  for (const auto& banner : storage_->listBanners()) {
    if (banner.name.rfind(prefix, 0) == 0) {
      EXPECT_EQ(banner.clicks, banner.name == names[2] ? 1 : 0) << banner.name;
    }
  }

  AdminAction remove;
  remove.kind = AdminAction::Kind::RemoveBanner;
  remove.target = names[0];
  EXPECT_EQ(admin(remove), 0) << lastErr_;
  EXPECT_EQ(bannersNamed(prefix), (std::vector<std::string>{names[1], names[2]}));
  EXPECT_EQ(admin(remove), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, AdsContractTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return backendName(info.param); });

// What the admin refuses to store, whatever the backend.
TEST(RulesAdsAdmin, RefusesUnsafeLinksNamesAndImages) {
  TempDir dir;
  SqliteStorage storage(dir.file("ads.db"), "");
  // A valid image, so that the cases using it can fail only by their link or tag.
  const std::string good = writeFile(dir, "good.png", fakePng(100, 50));
  // `reason` is a piece of the expected error text. Without it a case could pass by being refused
  // for some other cause than the one it is there for.
  const struct {
    AdminAction::Kind kind;
    std::string link, file, tag, name;
    std::string reason;
  } cases[] = {
      {AdminAction::Kind::AddHouseAd, "javascript:alert(1)", good, "moxtel", "", "http:// or https://"},
      {AdminAction::Kind::AddHouseAd, "file:///etc/passwd", good, "moxtel", "", "http:// or https://"},
      {AdminAction::Kind::AddHouseAd, "https://", good, "moxtel", "", "no host"},
      {AdminAction::Kind::AddHouseAd, "https://e.com/a#b", good, "moxtel", "", "'#'"},
      {AdminAction::Kind::AddHouseAd, "https://e.com/a b", good, "moxtel", "", "space"},
      {AdminAction::Kind::AddHouseAd, "https://e.com", good, "a/b", "", "tag may hold"},
      {AdminAction::Kind::AddHouseAd, "https://e.com", writeFile(dir, "t.png", "hello"), "moxtel", "",
       "neither a PNG nor a JPEG"},
      {AdminAction::Kind::AddHouseAd, "https://e.com", writeFile(dir, "huge.png", fakePng(4096, 10)), "moxtel",
       "", "4096x10"},
      {AdminAction::Kind::AddHouseAd, "https://e.com",
       writeFile(dir, "big.png", fakePng(10, 10, ads::kMaxImageBytes)), "moxtel", "", "larger than"},
      {AdminAction::Kind::AddHouseAd, "https://e.com", dir.file("absent.png"), "moxtel", "", "cannot read"},
      {AdminAction::Kind::AddBanner, "https://e.com", writeFile(dir, "a,b.png", fakePng(1, 1)), "", "",
       "banner name may hold"},
      {AdminAction::Kind::AddBanner, "https://e.com", writeFile(dir, "..png", fakePng(1, 1)), "", "",
       "start with '.'"},
      {AdminAction::Kind::AddBanner, "https://e.com", writeFile(dir, "x.gif", fakePng(1, 1)), "", "",
       "must end in"},
      {AdminAction::Kind::AddBanner, "ftp://e.com", good, "", "", "http:// or https://"},
  };
  for (const auto& c : cases) {
    AdminAction action;
    action.kind = c.kind;
    action.link = c.link;
    action.imageFile = c.file;
    action.tag = c.tag;
    std::ostringstream out, err;
    EXPECT_EQ(runAdmin(storage, action, out, err), 1) << c.link << " " << c.file;
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
  }
  // All the cases share one store, so checking it once at the end shows that no refused action
  // left anything behind.
  EXPECT_TRUE(storage.listHouseAds("").empty());
  EXPECT_TRUE(storage.listBanners().empty());
}

}  // namespace
}  // namespace kb::services::testing
