/*
 * Decides whether the device is online by requesting up to three addresses in turn and judging
 * each answer. connectivityEndpoints builds the addresses from settings, connectivityPasses judges
 * one answer by its index, and the routine suspends between them until a request finishes.
 */
#include "kit/ads/connectivity_check.hpp"

#include <cmath>

#include "platform/engine.hpp"

namespace kb {

namespace {

constexpr double kTimeoutSeconds = 5;

struct Endpoint {
  const char* setting;
  const char* fallback;
  const char* path;
};

// The order matters: connectivityPasses expects the body text from index 1, so moving an entry
// means changing that index too.
constexpr Endpoint kEndpoints[3] = {
    {"generate204BaseUrl", "https://connectivitycheck.gstatic.com", "/generate_204"},
    {"connectTestBaseUrl", "https://www.msftconnecttest.com", "/connecttest.txt"},
    {"cdnTraceBaseUrl", "https://www.cloudflare.com", "/cdn-cgi/trace"},
};

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(space);
  // For blank text, first is npos and substr would throw std::out_of_range.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::array<std::string, 3> connectivityEndpoints(const Settings& settings) {
  std::array<std::string, 3> urls;
  for (int i = 0; i < 3; ++i) {
    std::string base = settings.get(kEndpoints[i].setting, kEndpoints[i].fallback);
    while (!base.empty() && base.back() == '/') base.pop_back();
    urls[i] = base + kEndpoints[i].path;
  }
  return urls;
}

bool connectivityPasses(int index, const HttpRequest& request) {
  if (request.result() != HttpResult::Success) return false;
  if (request.responseCode() != 204 && request.responseCode() != 200) return false;
  return index != 1 || trimmed(request.text()) == "Microsoft Connect Test";
}

Routine CheckInternetConnection(Engine& engine) {
  bool connected = false;
  const double timeout = std::ceil(kTimeoutSeconds);
  const auto urls = connectivityEndpoints(engine.settings());
  for (int i = 0; i < 3 && !connected; ++i) {
    // The local pointer keeps the request alive while the routine is suspended, as the awaiter
    // receives only a raw pointer.
    HttpRequestPtr request = engine.http().get(urls[i], timeout);
    co_await WaitForRequest{request.get()};
    connected = connectivityPasses(i, *request);
  }
  if (!connected) engine.loadScene("NoNet");
}

}  // namespace kb
