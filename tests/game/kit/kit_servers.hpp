#pragma once
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace kb::test {

/// kumbaring-services as a child process on a free loopback port, its database in `dbPath`.
/// Stopped (SIGTERM, then SIGKILL after 5 s) when the object goes.
class ServicesProcess {
 public:
  explicit ServicesProcess(const std::string& dbPath);
  ~ServicesProcess();
  ServicesProcess(const ServicesProcess&) = delete;
  ServicesProcess& operator=(const ServicesProcess&) = delete;

  /// True once the program said where it listens.
  bool ready() const { return port_ > 0; }
  int port() const { return port_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Whatever the program wrote to stdout before it was ready (for failure messages).
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  int port_ = 0;
  std::string output_;
};

/// A stand-in leaderboard service on loopback: answers each operation with a set body and
/// status and records the raw request bodies, so tests can choose any answer.
class StubLeaderboard {
 public:
  StubLeaderboard();
  ~StubLeaderboard();
  StubLeaderboard(const StubLeaderboard&) = delete;
  StubLeaderboard& operator=(const StubLeaderboard&) = delete;

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Raw request bodies in arrival order.
  std::vector<std::string> bodies() const;
  /// Bodies of requests that carried `field` ("loadplayers", "playerupdate", "newnickname").
  std::vector<std::string> bodiesWith(const std::string& field) const;

  void answerList(std::string body) { set(list_, std::move(body)); }
  /// The registration answer; empty echoes the asked-for nickname.
  void answerNickname(std::string body) { set(nickname_, std::move(body)); }
  void answerStatus(int status);

 private:
  void set(std::string& slot, std::string value);
  mutable std::mutex mutex_;
  std::string list_;
  std::string nickname_;
  int status_ = 200;
  std::vector<std::string> bodies_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

/// A loopback port with nothing listening on it: connections are refused.
int closedPort();

/// Writes a settings file that points both services at `baseUrl`.
void writeServiceSettings(const std::string& path, const std::string& baseUrl);

/// The value of `field` in a URL-encoded form body, decoded; "" when absent.
std::string formValue(const std::string& body, const std::string& field);
/// The field names of a form body, in order.
std::vector<std::string> formFields(const std::string& body);

}  // namespace kb::test
