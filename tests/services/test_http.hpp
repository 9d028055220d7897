#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace kb::services::testing {

/// An HTTP answer as the tests look at it.
struct HttpAnswer {
  int status = 0;
  std::string body;
};

/// Form fields in the order the game sends them.
using Fields = std::vector<std::pair<std::string, std::string>>;

/// URL-encodes `fields` the way a browser form would ('+' for space).
std::string formEncode(const Fields& fields);

/// POSTs a form body to the leaderboard path on 127.0.0.1:`port`.
HttpAnswer postLeaderboard(int port, const std::string& body);

/// GETs `pathAndQuery` from 127.0.0.1:`port`.
HttpAnswer get(int port, const std::string& pathAndQuery);

/// Opens a TCP connection to 127.0.0.1:`port` from the local address
/// `source` (any address of 127.0.0.0/8). Returns the socket or -1.
int connectFrom(const std::string& source, int port);

/// Sends a raw HTTP/1.1 request on `fd` and reads one answer (by its
/// Content-Length). The connection stays open.
HttpAnswer sendRequest(int fd, const std::string& request);

/// The services program, run as a child process.
class ChildServer {
 public:
  /// Starts the program with `args` (after --port 0) and waits for its
  /// "listening on" line. Fails the test when it does not come.
  explicit ChildServer(const std::vector<std::string>& args);
  /// Kills the program if it still runs.
  ~ChildServer();
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;

  /// The port it announced; 0 when it never got ready.
  int port() const { return port_; }
  /// Sends `signal` and waits for the process to end; returns its wait status.
  int stop(int signal);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kb::services::testing
