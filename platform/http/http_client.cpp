/*
 * Runs HTTP transfers through one curl multi handle, driven by the caller's thread. Starting a
 * request gives it an easy handle and an entry in the transfer map; later poll() or finishAll()
 * calls move data and drain curl's finished messages, and complete() turns each into a result and
 * frees the handle. The map entry shares ownership of the request, so a caller may drop its
 * pointer while curl is still writing into it.
 */
#include "platform/http/http_client.hpp"

#include <curl/curl.h>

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

// curl may deliver a body in several pieces, so each is appended. Returning fewer bytes than were
// offered would make curl abort the transfer with a write error.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct GlobalInit {
  GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
  };
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;

  // The status decides only when the transfer itself succeeded: a body cut off after a 200 ends as
  // ConnectionError, though responseCode_ still reads 200.
  void complete(CURL* easy, CURLcode code) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    HttpRequest& r = *it->second->request;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.responseCode_);
    if (code != CURLE_OK) {
      // curl does not fill the buffer for every failure; when it is empty, the general text for
      // the code is used.
      r.error_ = it->second->errorBuffer[0] ? it->second->errorBuffer : curl_easy_strerror(code);
      r.result_ = (code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING) ? HttpResult::DataProcessingError
                                                                                     : HttpResult::ConnectionError;
    } else if (r.responseCode_ >= 400) {
      r.error_ = "HTTP/1.1 " + std::to_string(r.responseCode_);
      r.result_ = HttpResult::ProtocolError;
    } else {
      r.result_ = HttpResult::Success;
    }
    Log::trace("request done " + r.method_ + " " + r.url_ + ": " + resultName(r.result_) +
               (r.responseCode_ ? " " + std::to_string(r.responseCode_) : "") +
               (r.error_.empty() ? "" : " (" + r.error_ + ")"));
    // The handle must leave the multi handle before it is cleaned up. The erase comes last because
    // the entry may be the last owner of the request that r refers to.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    transfers.erase(it);
  }

  void drain() {
    int left = 0;
    // complete() removes the handle, which invalidates msg; handle and code are passed by value,
    // so msg is not read afterwards.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
  }
};

void WaitForRequest::await_suspend(Routine::Handle h) const {
  const HttpRequest* r = request;
  // The condition captures the request pointer rather than this, so it does not depend on how long
  // the awaiter lives.
  h.promise().wait = WaitCondition{WaitCondition::Kind::Until, 0, 0, 0, [r] { return r->done(); }};
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  // The local static runs curl's global setup once, before the first multi handle, however many
  // clients are made.
  static GlobalInit init;
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Transfers still running are dropped without a result, so a request held elsewhere stays
  // InProgress.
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

HttpRequestPtr HttpClient::get(const std::string& url, double timeoutSeconds) {
  auto r = std::make_shared<HttpRequest>();
  r->method_ = "GET";
  r->url_ = url;
  return start(r, timeoutSeconds);
}

HttpRequestPtr HttpClient::postForm(const std::string& url, const FormFields& fields, double timeoutSeconds) {
  auto r = std::make_shared<HttpRequest>();
  r->method_ = "POST";
  r->url_ = url;
  for (const auto& [name, value] : fields) {
    // Fields a = "1" and b = "x y" give "a=1&b=x%20y"; the '=' makes the body non-empty after the
    // first field, even for an empty name.
    if (!r->postBody_.empty()) r->postBody_.push_back('&');
    r->postBody_ += escape(name) + "=" + escape(value);
  }
  return start(r, timeoutSeconds);
}

HttpRequestPtr HttpClient::start(std::shared_ptr<HttpRequest> r, double timeoutSeconds) {
  Log::trace("request " + r->method_ + " " + r->url_);
  CURL* easy = curl_easy_init();
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->request = r;
  curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r->body_);
  // curl keeps this address. The Transfer is on the heap, so moving its unique_ptr into the map
  // leaves the buffer in place.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Converted to milliseconds: 2.5 becomes 2500, while zero or a negative value gives 30000.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>((timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeout) * 1000));
  if (r->method_ == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl does not copy the body here, so postBody_ must stay unchanged until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->postBody_.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r->postBody_.size()));
  }
  impl_->transfers.emplace(easy, std::move(transfer));
  // A handle that was not added would produce no finished message, so it is completed here and the
  // caller receives a request that is already done, with ConnectionError.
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
    // Sleeps until a socket is active or 100 ms have passed, instead of spinning.
    if (!impl_->transfers.empty()) curl_multi_poll(impl_->multi, nullptr, 0, 100, nullptr);
  }
}

std::size_t HttpClient::outstanding() const { return impl_->transfers.size(); }

}  // namespace kb
