// Links opened through the device: one check for every caller of the game.
#include <gtest/gtest.h>

#include "platform/device.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Runs a table of links through Device and compares three results: whether the installed opener
// was called, whether openedUrls() recorded the link, and how many warnings were logged. An
// accepted link must give 1, 1 and 0, a refused one 0, 0 and 1. A last device without an opener
// shows that recording does not depend on one.
TEST(DeviceTest, OpensOnlyWebLinksAndRefusesTheRest) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {{"https://play.google.com/store/apps/developer?id=Moxtel", true},
                        {"http://example.com", true},
                        {"HTTPS://Example.com/a", true},
                        {"market://details?id=x", false},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"https:/example.com", false},
                        {"https://", false},
                        {"https:///path", false},
                        {"https://example.com/a b", false},
                        {"https://example.com/\n--flag", false},
                        {"", false}};
  for (const Case& c : cases) {
    // Each row gets its own log and device, so the counts stay 0 or 1 instead of adding up over
    // the table.
    LogCapture log;
    Device d;
    std::vector<std::string> opened;
    d.setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    d.openUrl(c.url);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(d.openedUrls().size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), c.opens ? 0u : 1u) << c.url;
  }
  // Headless: no opener, the link is recorded.
  Device headless;
  headless.openUrl("https://example.com/more");
  EXPECT_EQ(headless.openedUrls(), std::vector<std::string>{"https://example.com/more"});
}

}  // namespace
}  // namespace kb::test
