// The kit's services answer the game's three connectivity endpoints the way the check wants.
#include <gtest/gtest.h>

#include "kit/ads/connectivity_check.hpp"
#include "platform/engine.hpp"
#include "tests/game/kit/kit_servers.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

TEST(ConnectivityServices, EachEndpointOfTheServicesPassesTheCheckOnItsOwn) {
  TempDir dir;
  ServicesProcess services(dir.file("services.db"));
  ASSERT_TRUE(services.ready()) << services.output();
  Engine engine;
  // All three addresses lead to the same service, so only the paths that connectivityEndpoints
  // adds tell the requests apart.
  for (const char* key : {"generate204BaseUrl", "connectTestBaseUrl", "cdnTraceBaseUrl"})
    engine.settings().set(key, services.baseUrl());
  const auto urls = connectivityEndpoints(engine.settings());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(urls[i]);
    // The index picks both the address and the rule it is judged by, so the two orders must agree.
    // finishAll completes the request here, since no frames run in this test.
    HttpRequestPtr r = engine.http().get(urls[i], 5);
    engine.http().finishAll();
    EXPECT_TRUE(connectivityPasses(i, *r)) << r->responseCode() << " " << r->text();
  }
}

}  // namespace
}  // namespace kb::test
