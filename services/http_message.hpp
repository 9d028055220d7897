#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb::services {

/// Name/value pairs in the order they arrived.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

/// One parsed HTTP/1.x request.
struct HttpRequest {
  std::string method;
  /// The request target as sent (path and query, still encoded).
  std::string target;
  /// The target's path, percent-decoded ('+' stays '+').
  std::string path;
  /// The query's fields, decoded ('+' is a space); a field without '=' has an empty value.
  HttpFields query;
  HttpFields headers;
  std::string body;
  /// 0 for HTTP/1.0, 1 for HTTP/1.1.
  int minorVersion = 1;
  /// The client's address as the server sees it.
  std::string remoteAddr;

  /// The first header of that name (compared without case), or null.
  const std::string* header(std::string_view name) const;
  /// The first query field of that name, or null.
  const std::string* param(std::string_view name) const;
};

/// What a handler answers. The server adds Content-Length and the connection headers.
struct HttpResponse {
  int status = 200;
  /// Headers beyond the ones the server adds; written sorted by name without case.
  HttpFields headers;
  std::string body;
};

/// The standard reason phrase of `status` ("OK", "Not Found", ...).
const char* reasonPhrase(int status);

/// Case-insensitive comparison of ASCII header names.
bool sameName(std::string_view a, std::string_view b);

}  // namespace kb::services
