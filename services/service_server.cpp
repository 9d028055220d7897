#include "service_server.hpp"

#include <iostream>
#include <stdexcept>
#include <thread>

#include "elastic_thread_pool.hpp"

namespace kb::services {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr std::time_t kSocketTimeoutSeconds = 5;

void send(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  if (!reply.location.empty()) {
    res.set_header("Location", reply.location);
  }
  if (!reply.contentType.empty()) {
    res.set_header("X-Content-Type-Options", "nosniff");
  }
  res.set_content(reply.body, reply.contentType.empty() ? kTextType : reply.contentType.c_str());
}

}  // namespace

ServiceServer::ServiceServer(Storage& storage, ServerOptions options)
    : options_(std::move(options)), leaderboard_(storage), presence_(storage, options_.clock),
      houseAds_(storage),
      banners_(storage) {
  const std::size_t minThreads = std::max(8u, std::thread::hardware_concurrency());
  const std::size_t maxThreads = std::max(options_.maxThreads, minThreads);
  server_.new_task_queue = [minThreads, maxThreads] {
    return new ElasticThreadPool(minThreads, maxThreads);
  };
  server_.set_tcp_nodelay(true);
  server_.set_keep_alive_timeout(options_.keepAliveSeconds);
  server_.set_keep_alive_max_count(options_.keepAliveMaxRequests);
  server_.set_read_timeout(kSocketTimeoutSeconds);
  server_.set_write_timeout(kSocketTimeoutSeconds);
  server_.set_payload_max_length(LeaderboardService::kMaxBodyBytes);
  server_.setLimits(ConnectionLimits{options_.requestDeadline, options_.maxConnectionsPerAddress});
  // The library's default also sets SO_REUSEPORT, which would let a second
  // server bind a port already in use and silently share its clients.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  routes();
}

void ServiceServer::routes() {
  server_.Post("/anonleader/v2.php", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, leaderboard_.handle(req.body));
  });
  server_.Get("/index.php", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, presence_.heartbeat(req.get_param_value("property"), req.remote_addr));
  });
  server_.Get("/admin/online", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, presence_.countOnline(req.get_param_value("property")));
  });
  server_.Post("/housead/index.php", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, houseAds_.handle(req.body, req.get_header_value("Host")));
  });
  server_.Get(R"(/housead/images/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, houseAds_.image(req.matches[1]));
  });
  server_.Get("/banners/index.php", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, req.has_param("clickad") ? banners_.click(req.get_param_value("clickad")) : banners_.list());
  });
  server_.Get(R"(/banners/uploads/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, banners_.image(req.matches[1]));
  });
  server_.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("pong", kTextType);
  });

  // The game's connectivity endpoints, so that a game on the same machine is online
  // while its services run.
  server_.Get("/generate_204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server_.Get("/connecttest.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("Microsoft Connect Test", kTextType);
  });
  server_.Get("/cdn-cgi/trace", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("ip=" + req.remote_addr + "\nvisit_scheme=http\nloc=XX\n", kTextType);
  });

  // A body over the limit is refused by the library before any handler
  // runs, as 413; the leaderboard's contract answers every refusal with 400.
  server_.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 413) {
          res.status = 400;
          res.set_content("request body too large", kTextType);
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      }));
  // Without this the library would copy the exception's text into a response
  // header; the handlers catch what they expect, so this is a last resort.
  server_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          std::cerr << "kumbaring-services: unexpected error: " << e.what() << '\n';
        } catch (...) {
          std::cerr << "kumbaring-services: unexpected error\n";
        }
        res.status = 500;
        res.set_content("internal error", kTextType);
      });
}

void ServiceServer::HttpServer::widenBacklog() {
  // Linux lets listen() on a listening socket change its backlog.
  if (::listen(svr_sock_, kListenBacklog) != 0) {
    std::cerr << "kumbaring-services: cannot widen the listen backlog\n";
  }
}

int ServiceServer::bind() {
  int port = options_.port;
  if (port == 0) {
    port = server_.bind_to_any_port(kHost);
    if (port <= 0) {
      throw std::runtime_error("cannot bind 127.0.0.1 to any port");
    }
  } else if (!server_.bind_to_port(kHost, port)) {
    throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port));
  }
  server_.widenBacklog();
  return port;
}

void ServiceServer::run() { server_.listen_after_bind(); }

void ServiceServer::stop() { server_.stop(); }

}  // namespace kb::services
