#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/routine.hpp"

namespace kb {

/// How a request ended.
enum class HttpResult {
  InProgress,
  Success,
  ConnectionError,      // no answer: refused, unreachable, timed out
  ProtocolError,        // an answer with an HTTP error status (400 and up)
  DataProcessingError,  // an answer that could not be read
};

/// One request and, once done, its outcome. Owned jointly by the client and whoever waits.
class HttpRequest {
 public:
  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }
  bool done() const { return result_ != HttpResult::InProgress; }
  HttpResult result() const { return result_; }
  /// The HTTP status, 0 when no answer arrived.
  long responseCode() const { return responseCode_; }
  /// The response body as text.
  const std::string& text() const { return body_; }
  /// The transport's error text, or "HTTP/1.1 404 Not Found"-style text for an error status.
  const std::string& error() const { return error_; }

 private:
  friend class HttpClient;
  std::string method_;
  std::string url_;
  std::string postBody_;
  HttpResult result_ = HttpResult::InProgress;
  long responseCode_ = 0;
  std::string body_;
  std::string error_;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;
/// Form fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// Waits in a timed routine until a request has completed: `co_await WaitForRequest{r.get()}`.
/// The routine keeps the request alive (its HttpRequestPtr); this holds a plain pointer so
/// that it is trivial to destroy, as co_await operands must be.
struct WaitForRequest {
  const HttpRequest* request;
  bool await_ready() const noexcept { return request->done(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// HTTP client driven from the frame loop, on one thread: requests start at once and
/// complete in a later frame (poll() once a frame). A timed routine waits on one with
/// `co_await WaitForRequest{request.get()}`.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// The answer size allowed when a request names none (the setting "httpMaxAnswerBytes").
  static constexpr std::size_t kDefaultMaxAnswerBytes = 2 * 1024 * 1024;

  /// GET; `timeoutSeconds` 0 means the default (30 s); `maxAnswerBytes` 0 means the client's
  /// bound. A longer answer is cut off and the request ends as a data processing error.
  /// Redirects are followed only to http or https on the same host (at most 5).
  HttpRequestPtr get(const std::string& url, double timeoutSeconds = 0, std::size_t maxAnswerBytes = 0);
  /// URL-encoded form POST, fields in the given order. Redirects are not followed: a 3xx
  /// answer ends the request as a protocol error.
  HttpRequestPtr postForm(const std::string& url, const FormFields& fields, double timeoutSeconds = 0,
                          std::size_t maxAnswerBytes = 0);

  /// The bound on an answer's size for requests that name none.
  void setMaxAnswerBytes(std::size_t bytes) { maxAnswerBytes_ = bytes > 0 ? bytes : kDefaultMaxAnswerBytes; }
  std::size_t maxAnswerBytes() const { return maxAnswerBytes_; }

  /// Moves transfers on and completes those that finished. Never blocks.
  void poll();
  /// Blocks until every outstanding request has completed (headless runs, so that a
  /// request always completes in the frame after it started, whatever the network does).
  void finishAll();
  std::size_t outstanding() const;

  /// Percent-encoding of a form value (RFC 3986 unreserved characters kept).
  static std::string escape(const std::string& text);

 private:
  struct Impl;
  HttpRequestPtr start(std::shared_ptr<HttpRequest> request, double timeoutSeconds, std::size_t maxAnswerBytes);
  std::unique_ptr<Impl> impl_;
  std::size_t maxAnswerBytes_ = kDefaultMaxAnswerBytes;
};

}  // namespace kb
