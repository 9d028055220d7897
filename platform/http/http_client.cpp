/*
 * Runs HTTP requests on curl's multi interface. start() builds a curl handle and a Transfer for a
 * request and files them in Impl::transfers; poll() or finishAll() then moves the sockets on,
 * during which collect() appends to the body, and drain() hands finished handles to complete().
 * That either leaves the handle running for a permitted redirect or sets the result, which makes
 * done() true, and frees the handle. The state is shared without locks, so calls belong on one
 * thread.
 */
#include "platform/http/http_client.hpp"

#include <curl/curl.h>

#include <cctype>
#include <map>

#include "platform/log.hpp"

namespace kb {
namespace {

constexpr double kDefaultTimeout = 30;

const char* resultName(HttpResult r) {
  switch (r) {
    case HttpResult::Success: return "success";
    case HttpResult::ConnectionError: return "connection error";
    case HttpResult::ProtocolError: return "protocol error";
    case HttpResult::DataProcessingError: return "data processing error";
    case HttpResult::InProgress: break;
  }
  return "in progress";
}

constexpr long kMaxRedirects = 5;

/// The scheme and host of a URL, lower case; empty when it cannot be parsed.
std::pair<std::string, std::string> schemeAndHost(const std::string& url) {
  std::pair<std::string, std::string> out;
  CURLU* u = curl_url();
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) out.first = part;
    curl_free(part);
    // Reset so that a failed host lookup does not free the scheme a second time.
    part = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) out.second = part;
    curl_free(part);
  }
  curl_url_cleanup(u);
  for (auto* text : {&out.first, &out.second})
    for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Constructed as a static local in the HttpClient constructor, so this setup runs once however
// many clients there are.
struct GlobalInit {
  GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // The curl handle holds raw pointers to this struct and its errorBuffer, so it lives behind a
  // unique_ptr and must outlast the handle. The shared request keeps the POST body alive even if
  // the caller drops its own pointer.
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t maxAnswerBytes = 0;
    bool tooLong = false;
    long redirects = 0;
  };

  // Called by curl with each piece of the body. The bound also covers answers that announce no
  // length: with a limit of 100 and 90 bytes held, a piece of 10 fits and one of 11 ends the
  // transfer.
  static size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->request->body_;
    if (body.size() + n > t->maxAnswerBytes) {
      // Returning less than was given makes curl end the transfer with a write error.
      t->tooLong = true;
      return 0;
    }
    body.append(data, n);
    return n;
  }

  /// Starts the transfer again at a redirect's target when the rules allow it; returns
  /// false when the answer stands (with the error set when the redirect was refused).
  bool followRedirect(CURL* easy, Transfer& t) {
    HttpRequest& r = *t.request;
    if (r.responseCode_ < 300 || r.responseCode_ >= 400) return false;
    char* location = nullptr;
    // With automatic following off, curl reports here the absolute URL it would have gone to, or
    // null when the answer names no target.
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    if (!location) return false;
    const std::string target = location;
    std::string refusal;
    if (r.method_ != "GET") {
      refusal = "a redirect of a " + r.method_ + " is not followed";
    } else if (t.redirects >= kMaxRedirects) {
      refusal = "more than " + std::to_string(kMaxRedirects) + " redirects";
    } else {
      // url_ keeps the address first asked for, so later hops are compared with that host and not
      // with the previous hop.
      auto [scheme, host] = schemeAndHost(target);
      if (scheme != "http" && scheme != "https") refusal = "a redirect to another protocol is not followed";
      else if (host != schemeAndHost(r.url_).second) refusal = "a redirect to another host is not followed";
    }
    if (!refusal.empty()) {
      r.error_ = "HTTP/1.1 " + std::to_string(r.responseCode_) + " (" + refusal + ")";
      return false;
    }
    ++t.redirects;
    // A finished handle must leave the multi handle and be added again to run once more; its other
    // options stay set. The redirect's own body and status are cleared so that they do not mix
    // with the next answer.
    curl_multi_remove_handle(multi, easy);
    r.body_.clear();
    r.responseCode_ = 0;
    t.errorBuffer[0] = 0;
    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    return curl_multi_add_handle(multi, easy) == CURLM_OK;
  }
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;

  // Ends a transfer, unless a redirect is followed: then the handle stays in transfers and the
  // request stays in progress.
  void complete(CURL* easy, CURLcode code) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    HttpRequest& r = *it->second->request;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.responseCode_);
    if (code == CURLE_OK && followRedirect(easy, *it->second)) return;
    // Tested before the general error, because a stop by collect() arrives as CURLE_WRITE_ERROR.
    if (it->second->tooLong || code == CURLE_FILESIZE_EXCEEDED) {
      r.error_ = "the answer is longer than " + std::to_string(it->second->maxAnswerBytes) + " bytes";
      r.result_ = HttpResult::DataProcessingError;
    } else if (code != CURLE_OK) {
      r.error_ = it->second->errorBuffer[0] ? it->second->errorBuffer : curl_easy_strerror(code);
      r.result_ = (code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING) ? HttpResult::DataProcessingError
                                                                                     : HttpResult::ConnectionError;
    } else if (r.responseCode_ >= 400) {
      r.error_ = "HTTP/1.1 " + std::to_string(r.responseCode_);
      r.result_ = HttpResult::ProtocolError;
    } else if (r.responseCode_ >= 300) {
      if (r.error_.empty()) r.error_ = "HTTP/1.1 " + std::to_string(r.responseCode_) + " (redirect not followed)";
      r.result_ = HttpResult::ProtocolError;
    } else {
      r.result_ = HttpResult::Success;
    }
    // Logged before the erase below, which may free the request that r refers to.
    Log::trace("request done " + r.method_ + " " + r.url_ + ": " + resultName(r.result_) +
               (r.responseCode_ ? " " + std::to_string(r.responseCode_) : "") +
               (r.error_.empty() ? "" : " (" + r.error_ + ")"));
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    transfers.erase(it);
  }

  void drain() {
    int left = 0;
    // Removing the handle invalidates msg, so complete() gets the handle and the code by value.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
  }
};

void WaitForRequest::await_suspend(Routine::Handle h) const {
  const HttpRequest* r = request;
  // The condition holds only the plain pointer, so the routine's own HttpRequestPtr must last
  // until it resumes.
  h.promise().wait = WaitCondition{WaitCondition::Kind::Until, 0, 0, 0, [r] { return r->done(); }};
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  static GlobalInit init;
  impl_->multi = curl_multi_init();
}

// Drops whatever is still running; requests held elsewhere then stay InProgress. The handles have
// to go before the multi handle does.
HttpClient::~HttpClient() {
  for (auto& [easy, t] : impl_->transfers) {
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
  }
  curl_multi_cleanup(impl_->multi);
}

std::string HttpClient::escape(const std::string& text) {
  char* e = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

HttpRequestPtr HttpClient::get(const std::string& url, double timeoutSeconds, std::size_t maxAnswerBytes) {
  auto r = std::make_shared<HttpRequest>();
  r->method_ = "GET";
  r->url_ = url;
  return start(r, timeoutSeconds, maxAnswerBytes);
}

HttpRequestPtr HttpClient::postForm(const std::string& url, const FormFields& fields, double timeoutSeconds,
                                    std::size_t maxAnswerBytes) {
  auto r = std::make_shared<HttpRequest>();
  r->method_ = "POST";
  r->url_ = url;
  for (const auto& [name, value] : fields) {
    // Fields a = "1 2" and b = "3" become "a=1%202&b=3".
    if (!r->postBody_.empty()) r->postBody_.push_back('&');
    r->postBody_ += escape(name) + "=" + escape(value);
  }
  return start(r, timeoutSeconds, maxAnswerBytes);
}

HttpRequestPtr HttpClient::start(std::shared_ptr<HttpRequest> r, double timeoutSeconds, std::size_t maxAnswerBytes) {
  Log::trace("request " + r->method_ + " " + r->url_);
  CURL* easy = curl_easy_init();
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->request = r;
  transfer->maxAnswerBytes = maxAnswerBytes > 0 ? maxAnswerBytes : maxAnswerBytes_;
  curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Impl::collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  // An answer that announces more than the bound is refused before any of it is read.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxAnswerBytes));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Redirects are followed by hand (followRedirect) so that the host can be checked.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Zero or less takes the default, 30 s or 30000 ms; 2.5 gives 2500.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>((timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeout) * 1000));
  if (r->method_ == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying the text, so postBody_ must not change until the
    // transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->postBody_.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r->postBody_.size()));
  }
  // Filed before the add so that complete() can find it if that fails; the request is then
  // returned already done, as a connection error.
  impl_->transfers.emplace(easy, std::move(transfer));
  if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) impl_->complete(easy, CURLE_FAILED_INIT);
  return r;
}

void HttpClient::poll() {
  if (impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  impl_->drain();
}

void HttpClient::finishAll() {
  while (!impl_->transfers.empty()) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    impl_->drain();
    // Waits up to 100 ms for socket activity instead of spinning. The loop tests transfers rather
    // than running, because drain() may just have restarted a redirect.
    if (!impl_->transfers.empty()) curl_multi_poll(impl_->multi, nullptr, 0, 100, nullptr);
  }
}

std::size_t HttpClient::outstanding() const { return impl_->transfers.size(); }

}  // namespace kb
