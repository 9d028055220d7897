/*
 * Runs the services the kit tests talk to, either the real program as a child process or a stub
 * inside the test process, and reads the form bodies sent to them. Both listen on a loopback port
 * picked at run time, and their constructors wait until requests can be served or, for the child,
 * until it fails or time runs out. The stub's handler runs on server threads, so its answers and
 * recorded bodies are shared with the test under one mutex.
 */
#include "tests/game/kit/kit_servers.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>

#include "platform/json.hpp"

extern char** environ;

namespace kb::test {

// Starts the program with port 0 and learns the real port from its stdout. On each failure path
// port_ stays 0, so ready() is false and output() holds whatever text there is.
ServicesProcess::ServicesProcess(const std::string& dbPath) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string program = KUMBARING_SERVICES;
  std::vector<std::string> args = {program, "--port", "0", "--db", dbPath};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end. While it stayed open, read would not report
  // the end of the stream when the child exits.
  close(pipeFds[1]);
  stdout_ = pipeFds[0];
  if (spawned != 0) {
    // Keeps the destructor from signalling or waiting for a process that was not started.
    pid_ = -1;
    output_ = "cannot start " + program;
    return;
  }
  // Read until the "listening on" line, for at most 10 seconds.
  const std::regex ready(R"(listening on 127\.0\.0\.1:(\d+)\n)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{stdout_, POLLIN, 0};
    // The short timeout returns control to the loop so that the deadline is checked even if the
    // child prints nothing.
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(stdout_, buffer, sizeof buffer);
    if (n <= 0) return;  // the program ended
    output_.append(buffer, static_cast<std::size_t>(n));
    std::smatch m;
    // The line may arrive in pieces, so the whole text so far is searched. The pattern ends with
    // the newline: after "…:41" the port is not yet taken, and once "234\n" follows it is 41234.
    if (std::regex_search(output_, m, ready)) {
      port_ = std::stoi(m[1].str());
      return;
    }
  }
}

ServicesProcess::~ServicesProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // waitpid gives 0 while the child is still running. Another result means it has been reaped or
    // cannot be waited for, and the loop ends.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be ignored, so this blocking wait ends soon and leaves no zombie behind.
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(10000);
    }
  }
  if (stdout_ >= 0) close(stdout_);
}

StubLeaderboard::StubLeaderboard() {
  server_.Post("/anonleader/v2.php", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    // Recorded before the status is looked at, so refused requests are counted too.
    bodies_.push_back(req.body);
    res.status = status_;
    if (status_ >= 400) {
      res.set_content("refused", "text/plain");
    } else if (req.body.find("loadplayers=") != std::string::npos) {
      res.set_content(list_, "text/plain");
    } else if (req.body.find("newnickname=") != std::string::npos) {
      res.set_content(nickname_.empty() ? formValue(req.body, "newnickname") : nickname_, "text/plain");
    } else {
      res.set_content("OK", "text/plain");
    }
  });
  server_.Get("/index.php", [](const httplib::Request&, httplib::Response& res) { res.set_content("OK", "text/plain"); });
  // Binding first makes the port known before the thread starts. The constructor then waits for
  // the server to run, so a test can connect as soon as it has the object.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StubLeaderboard::~StubLeaderboard() {
  // stop() makes the listen call return. The join must follow it, as destroying a joinable thread
  // ends the program.
  server_.stop();
  thread_.join();
}

std::vector<std::string> StubLeaderboard::bodies() const {
  std::lock_guard lock(mutex_);
  return bodies_;
}

// Compares decoded field names exactly, so a field's name inside another field's value does not
// match. It works on the copy from bodies() and must not hold the mutex itself, as that call locks
// it.
std::vector<std::string> StubLeaderboard::bodiesWith(const std::string& field) const {
  std::vector<std::string> out;
  for (const std::string& b : bodies()) {
    auto names = formFields(b);
    if (std::find(names.begin(), names.end(), field) != names.end()) out.push_back(b);
  }
  return out;
}

void StubLeaderboard::answerStatus(int status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

// The slot must be one of the strings guarded by mutex_; it is passed by reference and written
// only under the lock.
void StubLeaderboard::set(std::string& slot, std::string value) {
  std::lock_guard lock(mutex_);
  slot = std::move(value);
}

int closedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reads back.
  addr.sin_port = 0;
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);  // bound, never listened on, now closed: a connection is refused
  return ntohs(addr.sin_port);
}

void writeServiceSettings(const std::string& path, const std::string& baseUrl) {
  Json settings = {{"leaderboardBaseUrl", baseUrl}, {"presenceBaseUrl", baseUrl}};
  // The temporary stream is closed at the end of this statement, so the file is complete when a
  // run reads it.
  std::ofstream(path) << settings.dump();
}

namespace {

std::string urlDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits at '&' and '=' before decoding, so coded separators inside a value survive: "a=1&b=x%26y"
// gives (a, 1) and (b, x&y). Empty pieces are dropped, and a piece without '=' becomes a name with
// an empty value.
std::vector<std::pair<std::string, std::string>> pairs(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t begin = 0;
  while (begin <= body.size()) {
    std::size_t end = body.find('&', begin);
    if (end == std::string::npos) end = body.size();
    const std::string piece = body.substr(begin, end - begin);
    const std::size_t eq = piece.find('=');
    if (!piece.empty()) out.emplace_back(urlDecode(piece.substr(0, eq)), eq == std::string::npos ? "" : urlDecode(piece.substr(eq + 1)));
    // After the last piece end equals the body's size, so begin moves one past it and the loop
    // stops.
    begin = end + 1;
  }
  return out;
}

}  // namespace

// The first pair with this name wins. An absent field and an empty one both give "".
std::string formValue(const std::string& body, const std::string& field) {
  for (const auto& [k, v] : pairs(body))
    if (k == field) return v;
  return "";
}

std::vector<std::string> formFields(const std::string& body) {
  std::vector<std::string> out;
  for (const auto& p : pairs(body)) out.push_back(p.first);
  return out;
}

}  // namespace kb::test
