/*
 * Turns the growing bytes of a connection into one HttpRequest. parse() looks for the blank line
 * that ends the head, has parseHead() check and store it, then takes the body by length or through
 * parseChunks(). An accepted head is parsed once and remembered by flags and offsets, while the
 * body is looked at afresh on each call. The offsets count from the request's first byte, so after
 * Done the caller drops consumed() bytes and calls reset() before the next request.
 */
#include "request_parser.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kb::services {

namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr std::size_t kMaxChunkLine = 1024;

constexpr std::array<std::string_view, 10> kMethods = {
    "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly `count` hex digits: "1a" gives 1, then 1 * 16 + 10 = 26. `value` holds at most
// eight digits, and callers here pass no more than seven. After a failure it may hold a partial
// number, so use it only when true is returned.
bool hexRun(std::string_view text, std::size_t at, std::size_t count, std::uint32_t& value) {
  if (at + count > text.size()) {
    return false;
  }
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const int digit = hexValue(text[i]);
    if (digit < 0) {
      return false;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Takes codes up to 0xFFFF, the most four hex digits can spell, so three bytes are enough: 0xE9
// becomes C3 A9 and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Calls `fn` with each piece of `text` between `separator`s, trimmed, empty
// pieces skipped.
template <typename Fn>
void eachPiece(std::string_view text, char separator, Fn fn) {
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find(separator, begin);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view piece = trimmed(text.substr(begin, end - begin));
    if (!piece.empty()) {
      fn(piece);
    }
    begin = end + 1;
  }
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool sameText(std::string_view a, std::string_view b) { return sameName(a, b); }

}  // namespace

// Decodes in one pass and never looks at its own output again, so "%2541" gives "%41", not "A".
std::string decodeUrl(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t value = 0;
    if (c == '%' && i + 1 < text.size() && text[i + 1] == 'u' && hexRun(text, i + 2, 4, value)) {
      appendUtf8(out, value);
      i += 5;
    } else if (c == '%' && hexRun(text, i + 1, 2, value)) {
      out.push_back(static_cast<char>(value));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

HttpFields parseQuery(std::string_view query) {
  HttpFields fields;
  // Fields are split before they are decoded, so "%26" and "%3D" end up inside a key or value
  // instead of cutting it.
  eachPiece(query, '&', [&](std::string_view field) {
    // "a=b=c" is a with c, as the previous server read it; "=x" names x.
    std::string_view key;
    std::string_view value;
    eachPiece(field, '=', [&](std::string_view piece) {
      if (key.empty()) {
        key = piece;
      } else {
        value = piece;
      }
    });
    if (!key.empty()) {
      fields.emplace_back(decodeUrl(key, true), decodeUrl(value, true));
    }
  });
  return fields;
}

// Needed between requests: headDone_ stays set after Done, and the old offsets would be applied to
// the new bytes. The limits are kept.
void RequestParser::reset() {
  request_ = HttpRequest{};
  headDone_ = false;
  chunked_ = false;
  expectContinue_ = false;
  scanned_ = 0;
  headEnd_ = 0;
  contentLength_ = 0;
  consumed_ = 0;
  errorStatus_ = 400;
}

RequestParser::Outcome RequestParser::malformed(int status) {
  errorStatus_ = status;
  return Outcome::Malformed;
}

RequestParser::Outcome RequestParser::parse(std::string_view bytes) {
  if (!headDone_) {
    // A dripped head is searched from where the last call stopped.
    const std::size_t from = scanned_ >= 3 ? scanned_ - 3 : 0;
    // The search backs up 3 bytes because the 4-byte end mark may be split between calls: after
    // 100 scanned bytes it starts at 97.
    const std::size_t end = bytes.find("\r\n\r\n", from);
    if (end == std::string_view::npos) {
      // A bare LF ends no line here: say so now, not at the deadline.
      const std::size_t newline = bytes.find('\n');
      // Only the first newline is tested here; a later bare one is refused by parseHead() once the
      // head is whole.
      if (newline != std::string_view::npos && (newline == 0 || bytes[newline - 1] != '\r')) {
        return malformed(400);
      }
      const std::size_t lineEnd = bytes.find(kCrlf);
      if ((lineEnd == std::string_view::npos ? bytes.size() : lineEnd) > limits_.maxLine) {
        return malformed(414);
      }
      if (bytes.size() > limits_.maxHead) {
        return malformed(400);
      }
      scanned_ = bytes.size();
      return Outcome::NeedMore;
    }
    if (end + 4 > limits_.maxHead) {
      return malformed(400);
    }
    headEnd_ = end + 4;
    // Leaves out the blank line but keeps the last line's own CRLF, so parseHead() finds an end
    // for each line.
    const Outcome head = parseHead(bytes.substr(0, end + 2));
    if (head != Outcome::Done) {
      return head;
    }
    // Set only for an accepted head, so a refused one, its body too large included, does not make
    // awaitsContinue() true.
    headDone_ = true;
  }
  if (chunked_) {
    return parseChunks(bytes);
  }
  if (bytes.size() - headEnd_ < contentLength_) {
    return Outcome::NeedMore;
  }
  request_.body.assign(bytes.substr(headEnd_, contentLength_));
  consumed_ = headEnd_ + contentLength_;
  expectContinue_ = false;
  return Outcome::Done;
}

// `head` is the request line and the header lines, each ending in CRLF.
RequestParser::Outcome RequestParser::parseHead(std::string_view head) {
  std::size_t at = head.find(kCrlf);
  const std::string_view line = head.substr(0, at);
  if (line.size() > limits_.maxLine) {
    return malformed(414);
  }
  // The target is what lies between the first and last space, so an extra space lands inside it
  // and is refused below.
  const std::size_t firstSpace = line.find(' ');
  const std::size_t lastSpace = line.rfind(' ');
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
    return malformed(400);
  }
  const std::string_view method = line.substr(0, firstSpace);
  const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  const std::string_view version = line.substr(lastSpace + 1);
  if (std::find(kMethods.begin(), kMethods.end(), method) == kMethods.end()) {
    return malformed(400);
  }
  if (version == "HTTP/1.1") {
    request_.minorVersion = 1;
  } else if (version == "HTTP/1.0") {
    request_.minorVersion = 0;
  } else {
    return malformed(400);
  }
  if (target.empty() || std::any_of(target.begin(), target.end(), [](char c) {
        // Bytes from 0x80 up are negative where char is signed and would pass for control
        // characters; as unsigned they are let through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
      })) {
    return malformed(400);
  }
  request_.method.assign(method);
  request_.target.assign(target);
  // The '?' is sought in the raw target, so "%3F" stays part of the path; '+' means a space in the
  // query only.
  const std::size_t question = target.find('?');
  request_.path = decodeUrl(target.substr(0, question), false);
  if (question != std::string_view::npos) {
    request_.query = parseQuery(target.substr(question + 1));
  }

  std::string_view lengthSeen;
  bool hasLength = false;
  bool hasCoding = false;
  for (at += 2; at < head.size();) {
    const std::size_t next = head.find(kCrlf, at);
    const std::string_view field = head.substr(at, next - at);
    at = next + 2;
    // Continuation lines, which start with a space or tab, are refused rather than joined to the
    // header above.
    if (field.empty() || field.size() > limits_.maxLine ||
        field.find_first_of("\r\n") != std::string_view::npos || field.front() == ' ' ||
        field.front() == '\t') {
      return malformed(400);
    }
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      continue;  // not a header; skipped as before
    }
    const std::string_view name = field.substr(0, colon);
    const std::string_view value = trimmed(field.substr(colon + 1));
    request_.headers.emplace_back(std::string(name), std::string(value));
    // Lengths are compared as text, so "5" and "05" count as different. The limit of 18 digits
    // keeps the number below 10^18, which fits a 64-bit size_t.
    if (sameText(name, "Content-Length")) {
      // Two different lengths leave the body's end in doubt.
      if (!allDigits(value) || value.size() > 18 || (hasLength && value != lengthSeen)) {
        return malformed(400);
      }
      hasLength = true;
      lengthSeen = value;
    } else if (sameText(name, "Transfer-Encoding")) {
      if (hasCoding || !sameText(value, "chunked")) {
        return malformed(400);
      }
      hasCoding = true;
    } else if (sameText(name, "Expect") && value == "100-continue") {
      expectContinue_ = true;
    }
  }
  if (hasLength && hasCoding) {
    return malformed(400);
  }
  chunked_ = hasCoding;
  if (hasLength) {
    contentLength_ = 0;
    for (const char c : lengthSeen) {
      contentLength_ = contentLength_ * 10 + static_cast<std::size_t>(c - '0');
    }
    if (contentLength_ > limits_.maxBody) {
      return Outcome::BodyTooLarge;
    }
  }
  // With no body to come, there is nothing to tell the client to send.
  if (!chunked_ && contentLength_ == 0) {
    expectContinue_ = false;
  }
  return Outcome::Done;
}

// Nothing is stored until the last chunk and the trailer are in, so NeedMore leaves no half-built
// body behind and the next call can begin at headEnd_ again.
RequestParser::Outcome RequestParser::parseChunks(std::string_view bytes) {
  // Chunks are joined again from the start on each call: the body is small.
  std::string body;
  std::size_t at = headEnd_;
  while (true) {
    const std::size_t lineEnd = bytes.find(kCrlf, at);
    if (lineEnd == std::string_view::npos) {
      return bytes.size() - at > kMaxChunkLine ? malformed(400) : Outcome::NeedMore;
    }
    std::string_view sizeText = bytes.substr(at, lineEnd - at);
    // Drops a chunk extension: "1a;name=x" leaves "1a", a chunk of 26 bytes.
    sizeText = trimmed(sizeText.substr(0, sizeText.find(';')));
    std::uint32_t size = 0;
    // Seven digits give at most 0xFFFFFFF, which fits `size`.
    if (sizeText.empty() || sizeText.size() > 7 || !hexRun(sizeText, 0, sizeText.size(), size)) {
      return malformed(400);
    }
    at = lineEnd + 2;
    if (size == 0) {
      break;
    }
    // The announced size is enough to refuse, without waiting for the chunk's data.
    if (body.size() + size > limits_.maxBody) {
      return Outcome::BodyTooLarge;
    }
    if (bytes.size() < at + size + 2) {
      return Outcome::NeedMore;
    }
    if (bytes.substr(at + size, 2) != kCrlf) {
      return malformed(400);
    }
    body.append(bytes.substr(at, size));
    at += size + 2;
  }
  // Trailer fields, up to an empty line; they are not kept.
  while (true) {
    const std::size_t lineEnd = bytes.find(kCrlf, at);
    if (lineEnd == std::string_view::npos) {
      return bytes.size() - at > limits_.maxLine ? malformed(400) : Outcome::NeedMore;
    }
    const bool last = lineEnd == at;
    at = lineEnd + 2;
    if (last) {
      break;
    }
    // Measured from the head's end, so the chunks already read count against this limit along with
    // the trailer.
    if (at - headEnd_ > limits_.maxHead) {
      return malformed(400);
    }
  }
  request_.body = std::move(body);
  consumed_ = at;
  expectContinue_ = false;
  return Outcome::Done;
}

// Names match without regard to ASCII case, and the first of several wins. The pointer goes into
// `headers`, so changing them may invalidate it.
const std::string* HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) {
      return &value;
    }
  }
  return nullptr;
}

// Unlike in header(), case counts: "ID" does not find "id". The first of repeated fields is
// returned, and a field without a value gives an empty string, not null.
const std::string* HttpRequest::param(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) {
      return &value;
    }
  }
  return nullptr;
}

// Folds A-Z only, by arithmetic and not by locale; other bytes must match exactly.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) {
      return false;
    }
  }
  return true;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

}  // namespace kb::services
