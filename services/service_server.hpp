#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>

#include "banner_service.hpp"
#include "event_server.hpp"
#include "house_ad_service.hpp"
#include "leaderboard_service.hpp"
#include "presence_service.hpp"
#include "storage.hpp"

namespace kb::services {

/// Settings of the HTTP side of the services.
struct ServerOptions {
  /// Port on 127.0.0.1; 0 picks a free one.
  int port = 8787;
  /// Most connections open at once; the next one is answered 503.
  std::size_t maxThreads = 1024;
  /// Threads that run the requests reaching storage.
  std::size_t workerThreads = 32;
  /// Event loops; 0 gives one per core the process may run on.
  std::size_t eventLoops = 0;
  /// Seconds an idle keep-alive connection is held before it is closed.
  std::time_t keepAliveSeconds = 5;
  /// Requests served on one connection before it is closed.
  std::size_t keepAliveMaxRequests = 10000;
  /// Time a request may take to arrive whole, from its first byte.
  std::chrono::milliseconds requestDeadline{5000};
  /// Connections one client address may hold open at once.
  std::size_t maxConnectionsPerAddress = 512;
  /// Time source of the presence service.
  PresenceService::Clock clock = PresenceService::systemNowMs;
};

/// The services' HTTP server on the loopback interface:
///   POST /anonleader/v2.php        the leaderboard
///   GET  /index.php?property=ID    the presence heartbeat
///   GET  /admin/online?property=ID clients seen for ID in the last five minutes
///   POST /housead/index.php        the house-ad feed and click reports
///   GET  /housead/images/ID.EXT    house-ad images
///   GET  /banners/index.php        the banner list, or ?clickad=NAME a click (redirect)
///   GET  /banners/uploads/NAME     banner images
///   GET  /ping                     "pong", a baseline for load tests
///   GET  /generate_204             204, no body      } the game's connectivity
///   GET  /connecttest.txt          the fixed text    } check (kit/ads)
///   GET  /cdn-cgi/trace            200, a few lines  }
class ServiceServer {
 public:
  /// Serves from `storage`, which must outlive the server.
  ServiceServer(Storage& storage, ServerOptions options);

  /// Binds 127.0.0.1 and returns the port bound. Throws std::runtime_error
  /// when the port cannot be bound.
  int bind();

  /// Serves until stop() is called; call after bind().
  void run();

  /// Makes run() return once the requests in progress are answered.
  /// Safe from any thread.
  void stop();

  /// Pending connections the kernel queues for the accept loop.
  static constexpr int kListenBacklog = 1024;

 private:
  std::optional<HttpResponse> route(const HttpRequest& request, const Responder& responder);
  HttpResponse routeToStorage(const HttpRequest& request);

  ServerOptions options_;
  LeaderboardService leaderboard_;
  PresenceService presence_;
  HouseAdService houseAds_;
  BannerService banners_;
  EventServer server_;
};

}  // namespace kb::services
