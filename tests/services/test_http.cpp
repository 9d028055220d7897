/*
 * Supplies the HTTP side of the service tests at three levels. postLeaderboard() and get() make
 * one-off requests through httplib; connectFrom() and sendRequest() work on a raw socket, so a
 * test can pick its source address and reuse a connection; ChildServer runs the real program and
 * learns its port from the first line it prints. Failures to get an answer come back as status 0,
 * so callers can compare statuses without a separate error path.
 */
#include "test_http.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>

namespace kb::services::testing {

namespace {

std::string encodeComponent(const std::string& in) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : in) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 0x7F.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      // The high four bits come first: byte 0xC3 gives digits 12 and 3, written as "%C3".
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

HttpAnswer answerOf(const httplib::Result& result) {
  if (!result) {
    return HttpAnswer{0, "transport error " + httplib::to_string(result.error())};
  }
  return HttpAnswer{result->status, result->body};
}

}  // namespace

std::string formEncode(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Testing the output is enough to place separators, since even a pair of empty strings adds a
    // "=".
    if (!out.empty()) {
      out.push_back('&');
    }
    out += encodeComponent(name) + "=" + encodeComponent(value);
  }
  return out;
}

HttpAnswer postLeaderboard(int port, const std::string& body) {
  httplib::Client client("127.0.0.1", port);
  return answerOf(client.Post("/anonleader/v2.php", body, "application/x-www-form-urlencoded"));
}

HttpAnswer get(int port, const std::string& pathAndQuery) {
  httplib::Client client("127.0.0.1", port);
  return answerOf(client.Get(pathAndQuery));
}

int connectFrom(const std::string& source, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    return -1;
  }
  // The local port stays 0, so the system picks a free one and just the source address is fixed.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  const int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  // bind has to come before connect, otherwise the system would choose the source address itself.
  // On success the caller owns the socket and must close it.
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

HttpAnswer sendRequest(int fd, const std::string& request) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of SIGPIPE. A
  // partial send also counts as failure and gives status 0.
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size())) {
    return {};
  }
  std::string data;
  char buffer[4096];
  // One deadline covers the whole answer, so a server that trickles bytes cannot extend the wait
  // with every read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // The search runs again over all data received so far, because the blank line may be split
    // between two reads.
    const std::size_t headerEnd = data.find("\r\n\r\n");
    if (headerEnd != std::string::npos) {
      std::smatch length;
      const std::string head = data.substr(0, headerEnd);
      const std::size_t want =
          std::regex_search(head, length, std::regex("Content-Length: (\\d+)", std::regex::icase))
              ? std::stoul(length[1])
              : 0;
      // The 4 is the length of the blank-line marker: with headers ending at 60 and a length of 5,
      // the answer is complete at 69 bytes. Without a Content-Length the body counts as empty.
      if (data.size() >= headerEnd + 4 + want) {
        HttpAnswer answer;
        // In "HTTP/1.1 200 OK" the status digits start at offset 9.
        answer.status = std::stoi(data.substr(9, 3));
        answer.body = data.substr(headerEnd + 4, want);
        return answer;
      }
    }
    pollfd pfd{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The remaining time is tested first because poll treats a negative timeout as wait forever.
    if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
      return {};
    }
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) {
      return {};
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

ChildServer::ChildServer(const std::vector<std::string>& args) {
  const char* binary = std::getenv("KUMBARING_SERVICES_BIN");
  if (binary == nullptr) {
    ADD_FAILURE() << "KUMBARING_SERVICES_BIN is not set (run through ctest)";
    return;
  }
  int out[2];
  // With close-on-exec the program keeps just the copy that dup2 puts on its standard output, as
  // dup2 does not carry the flag over.
  if (pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  // Port 0 asks for a free port, so parallel tests do not collide; the real number is read from
  // the output below.
  std::vector<std::string> all{binary, "--port", "0"};
  all.insert(all.end(), args.begin(), args.end());
  // Built before fork: the child of a threaded process may only make
  // async-signal-safe calls until exec.
  std::vector<char*> argv;
  // These pointers refer into the strings of `all`, which must not change or go away before exec.
  for (auto& arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    execv(binary, argv.data());
    // Reached when exec fails. _exit skips the exit handlers and stream flushing that belong to
    // the parent's copy of the process.
    _exit(127);
  }
  // While the parent held its own write end, a child that died early would never show up as end of
  // file.
  close(out[1]);
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polling in steps of 100 ms lets the loop check the deadline even when nothing is printed.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{out[0], POLLIN, 0};
    if (poll(&pfd, 1, 100) > 0) {
      char c[256];
      const ssize_t n = read(out[0], c, sizeof(c));
      if (n <= 0) {
        break;
      }
      line.append(c, static_cast<std::size_t>(n));
    }
  }
  close(out[0]);
  std::smatch match;
  // The newline is part of the pattern so that a port number cut off in mid-read is not accepted.
  if (std::regex_search(line, match, std::regex("^listening on 127\\.0\\.0\\.1:(\\d+)\n"))) {
    port_ = std::stoi(match[1]);
  } else {
    ADD_FAILURE() << "server did not announce its port; printed: " << line;
  }
}

ChildServer::~ChildServer() {
  if (pid_ > 0) {
    stop(SIGKILL);
  }
}

int ChildServer::stop(int signal) {
  if (pid_ <= 0) {
    return -1;
  }
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Forgetting the id after the wait keeps the destructor from signalling a process that is
  // already reaped; a second stop() returns -1.
  pid_ = -1;
  return status;
}

}  // namespace kb::services::testing
