// Numbers from files and scripts reach ints and floats only when they fit: no conversion
// is ever out of range (undefined behaviour the sanitizer build would report).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json.hpp"
#include "platform/type_registry.hpp"

namespace kb::test {
namespace {

TEST(JsonNumbersTest, IntsAndFloatsOnlyWhenTheyFit) {
  struct Case {
    const char* text;
    std::optional<int> asInt;       // integers only
    std::optional<int> asWholeInt;  // also floats without a fraction
    std::optional<float> asFloat;
  };
  const std::vector<Case> cases = {
      {"7", 7, 7, 7.f},
      {"-2147483648", std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), -2147483648.f},
      {"2147483648", std::nullopt, std::nullopt, 2147483648.f},
      {"18446744073709551615", std::nullopt, std::nullopt, 18446744073709551615.f},
      {"-9223372036854775808", std::nullopt, std::nullopt, -9223372036854775808.f},
      {"3.0", std::nullopt, 3, 3.f},
      {"2.5", std::nullopt, std::nullopt, 2.5f},
      {"9.3e18", std::nullopt, std::nullopt, 9.3e18f},
      {"1e300", std::nullopt, std::nullopt, std::nullopt},
      {"-1e300", std::nullopt, std::nullopt, std::nullopt},
      {"\"5\"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const Json j = Json::parse(c.text);
    EXPECT_EQ(jsonToInt(j), c.asInt) << c.text;
    EXPECT_EQ(jsonToInt(j, true), c.asWholeInt) << c.text;
    EXPECT_EQ(jsonToFloat(j), c.asFloat) << c.text;
    // Event arguments and the runner's calls: an argument that does not fit is refused.
    if (c.asWholeInt) {
      EXPECT_EQ(methodArg<int>(j), *c.asWholeInt) << c.text;
    } else {
      EXPECT_THROW(methodArg<int>(j), DataError) << c.text;
    }
    if (c.asFloat) {
      EXPECT_EQ(methodArg<float>(j), *c.asFloat) << c.text;
    } else {
      EXPECT_THROW(methodArg<float>(j), DataError) << c.text;
    }
  }
}

TEST(JsonNumbersTest, FloatsOutOfRangeAreWrittenExplicitly) {
  EXPECT_EQ(toJsonText(floatJson(9.3e18f)), "9.3e+18");
  EXPECT_EQ(toJsonText(floatJson(-0.5f)), "-0.5");
  EXPECT_EQ(toJsonText(floatJson(12.f)), "12.0");
  for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()})
    EXPECT_TRUE(floatJson(v).is_null()) << v;
}

}  // namespace
}  // namespace kb::test
