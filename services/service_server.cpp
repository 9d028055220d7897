/*
 * Routes HTTP requests to services that share one Storage. route() runs on the event loop: it
 * answers the fixed endpoints directly, offers leaderboard posts to LeaderboardService::start(),
 * and offloads the remaining known paths to routeToStorage() on a worker. An empty return from
 * route() means that the response comes later through the Responder. routeToStorage() relies on
 * route() to turn unknown paths away, so a new storage path has to be added to both.
 */
#include "service_server.hpp"

#include <stdexcept>
#include <string_view>

namespace kb::services {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr std::string_view kHouseAdImages = "/housead/images/";
constexpr std::string_view kBannerUploads = "/banners/uploads/";

HttpResponse text(int status, std::string body) {
  return HttpResponse{status, {{"Content-Type", kTextType}}, std::move(body)};
}

// A type set by the service brings "nosniff" with it, so that browsers do not guess another; a
// reply without one goes out as plain text.
HttpResponse send(const Reply& reply) {
  HttpResponse response;
  response.status = reply.status;
  if (!reply.location.empty()) {
    response.headers.emplace_back("Location", reply.location);
  }
  if (!reply.contentType.empty()) {
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  }
  response.headers.emplace_back("Content-Type", reply.contentType.empty() ? kTextType : reply.contentType);
  response.body = reply.body;
  return response;
}

// The name after `prefix` when `path` is the prefix and one non-empty path
// segment; empty otherwise.
std::string_view segmentAfter(std::string_view path, std::string_view prefix) {
  // The name needs at least one character and no slash: "/housead/images/7.png" gives "7.png",
  // while "/housead/images/" and "/housead/images/a/b" give nothing.
  if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) {
    return {};
  }
  const std::string_view rest = path.substr(prefix.size());
  return rest.find('/') == std::string_view::npos ? rest : std::string_view();
}

const std::string& paramOrEmpty(const HttpRequest& request, std::string_view name) {
  // Static, so that the returned reference stays valid when the parameter is absent.
  static const std::string kEmpty;
  const std::string* value = request.param(name);
  return value != nullptr ? *value : kEmpty;
}

EventServerOptions eventOptions(const ServerOptions& options) {
  EventServerOptions event;
  event.loops = options.eventLoops;
  event.workers = options.workerThreads;
  // `maxThreads` bounds open connections here; the numbers of threads come from the two fields
  // above.
  event.maxConnections = options.maxThreads;
  event.maxPerAddress = options.maxConnectionsPerAddress;
  event.requestDeadline = options.requestDeadline;
  event.keepAlive = std::chrono::seconds(options.keepAliveSeconds);
  event.keepAliveMaxRequests = options.keepAliveMaxRequests;
  event.limits.maxBody = LeaderboardService::kMaxBodyBytes;
  // Every refusal of the leaderboard's contract is a 400, this one too.
  event.bodyTooLarge = text(400, "request body too large");
  return event;
}

}  // namespace

// options_ is declared first and so is filled before the services and eventOptions() read it; the
// parameter has been moved from by then. server_ is declared last, so it is destroyed before the
// services its handler calls.
ServiceServer::ServiceServer(Storage& storage, ServerOptions options)
    : options_(std::move(options)), leaderboard_(storage), presence_(storage, options_.clock),
      houseAds_(storage), banners_(storage),
      server_(eventOptions(options_), [this](const HttpRequest& request, const Responder& responder) {
        return route(request, responder);
      }) {}

// On the event loop: what needs no storage is answered here, score updates go
// to the storage's background writer when it has one, and every other storage
// request to the worker threads.
std::optional<HttpResponse> ServiceServer::route(const HttpRequest& request, const Responder& responder) {
  const std::string& path = request.path;
  const bool get = request.method == "GET" || request.method == "HEAD";
  const bool post = request.method == "POST";
  if (post && path == "/anonleader/v2.php") {
    Reply answer;
    // The callback holds its own copy of `responder`, as it may run after route() has returned. An
    // outcome other than Answered or Queued falls through to the worker path below with the same
    // body.
    const auto started = leaderboard_.start(request.body, answer,
                                            [responder](const Reply& reply) { responder.respond(send(reply)); });
    if (started == LeaderboardService::Started::Answered) {
      return send(answer);
    }
    if (started == LeaderboardService::Started::Queued) {
      return std::nullopt;
    }
  } else if (get) {
    if (path == "/ping") {
      return text(200, "pong");
    }
    // The game's connectivity endpoints, so that a game on the same machine
    // is online while its services run.
    if (path == "/generate_204") {
      return HttpResponse{204, {}, {}};
    }
    if (path == "/connecttest.txt") {
      return text(200, "Microsoft Connect Test");
    }
    if (path == "/cdn-cgi/trace") {
      return text(200, "ip=" + request.remoteAddr + "\nvisit_scheme=http\nloc=XX\n");
    }
  }
  const bool storage = (post && (path == "/anonleader/v2.php" || path == "/housead/index.php")) ||
                       (get && (path == "/index.php" || path == "/admin/online" ||
                                path == "/banners/index.php" || !segmentAfter(path, kHouseAdImages).empty() ||
                                !segmentAfter(path, kBannerUploads).empty()));
  if (!storage) {
    return HttpResponse{404, {}, {}};
  }
  // `request` is captured by reference, so it must stay alive and unchanged until the worker has
  // built the response.
  responder.offload([this, &request] { return routeToStorage(request); });
  return std::nullopt;
}

// On a worker thread.
HttpResponse ServiceServer::routeToStorage(const HttpRequest& request) {
  const std::string& path = request.path;
  if (path == "/anonleader/v2.php") {
    return send(leaderboard_.handle(request.body));
  }
  if (path == "/housead/index.php") {
    const std::string* host = request.header("Host");
    return send(houseAds_.handle(request.body, host != nullptr ? *host : std::string()));
  }
  if (path == "/index.php") {
    // A missing property becomes an empty id, which the presence service answers with 400.
    return send(presence_.heartbeat(paramOrEmpty(request, "property"), request.remoteAddr));
  }
  if (path == "/admin/online") {
    return send(presence_.countOnline(paramOrEmpty(request, "property")));
  }
  if (path == "/banners/index.php") {
    // Tested by pointer, because "?clickad=" with an empty value still counts as a click and not
    // as a request for the list.
    const std::string* click = request.param("clickad");
    return send(click != nullptr ? banners_.click(*click) : banners_.list());
  }
  if (const std::string_view id = segmentAfter(path, kHouseAdImages); !id.empty()) {
    return send(houseAds_.image(std::string(id)));
  }
  // Banner uploads are the one path that route() lets through and that is not handled above.
  return send(banners_.image(std::string(segmentAfter(path, kBannerUploads))));
}

int ServiceServer::bind() { return server_.bind(kHost, options_.port, kListenBacklog); }

void ServiceServer::run() { server_.run(); }

void ServiceServer::stop() { server_.stop(); }

}  // namespace kb::services
