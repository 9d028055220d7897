#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "http_message.hpp"

namespace kb::services {

/// Reads HTTP/1.x requests from the bytes of one connection, one request at a
/// time, however the bytes were split. Only CRLF line ends are taken; a
/// request whose framing is in doubt (two different lengths, a length and
/// chunks, an unknown transfer coding) is refused, so that what follows it on
/// the connection is never read as a request of its own.
class RequestParser {
 public:
  struct Limits {
    /// Longest request line or header line.
    std::size_t maxLine = 8192;
    /// Longest request line and headers together.
    std::size_t maxHead = 64 * 1024;
    /// Longest body (after chunks are joined).
    std::size_t maxBody = 4096;
  };

  enum class Outcome {
    /// The request is not whole yet: call again with more bytes.
    NeedMore,
    /// request() is whole; it took consumed() bytes.
    Done,
    /// Malformed (400) or an over-long target (414): see errorStatus().
    Malformed,
    /// The body is longer than the limit.
    BodyTooLarge,
  };

  explicit RequestParser(Limits limits) : limits_(limits) {}

  /// Parses `bytes`, which start at the request's first byte and hold every
  /// byte received since (they may run into the next request). Bytes seen on
  /// an earlier call must be passed again, unchanged, until Done.
  Outcome parse(std::string_view bytes);

  HttpRequest& request() { return request_; }
  std::size_t consumed() const { return consumed_; }
  /// 400 or 414 after Malformed.
  int errorStatus() const { return errorStatus_; }
  /// True while the head is whole, its body is awaited and the client asked
  /// to be told to send it ("Expect: 100-continue").
  bool awaitsContinue() const { return headDone_ && expectContinue_; }

  /// Forgets the request, ready for the next one.
  void reset();

 private:
  Outcome parseHead(std::string_view head);
  Outcome parseChunks(std::string_view bytes);
  Outcome malformed(int status);

  Limits limits_;
  HttpRequest request_;
  bool headDone_ = false;
  bool chunked_ = false;
  bool expectContinue_ = false;
  std::size_t scanned_ = 0;
  std::size_t headEnd_ = 0;
  std::size_t contentLength_ = 0;
  std::size_t consumed_ = 0;
  int errorStatus_ = 400;
};

/// Percent-decodes `text` (also "%uXXXX", written as UTF-8); a '%' not
/// followed by hex digits stays as it is. `plusIsSpace` for query fields.
std::string decodeUrl(std::string_view text, bool plusIsSpace);

/// The fields of a query string ("a=1&b=2"), decoded, in order.
HttpFields parseQuery(std::string_view query);

}  // namespace kb::services
