#pragma once
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/json.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {

/// A runner script under tests/data (the same file `./kumbaring run --script` takes).
inline Json scriptFile(const std::string& relative) {
  std::ifstream in(testData(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto parsed = parseJson(text.str(), &error);
  if (!parsed) throw std::runtime_error(relative + ": " + error);
  return *parsed;
}

}  // namespace kb::test
