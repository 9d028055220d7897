#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb::services {

/// The fields of an application/x-www-form-urlencoded body, in the order sent.
/// Parsed from the raw body rather than from the HTTP library's parameter map,
/// which is sorted by key and keeps duplicates silently.
class FormBody {
 public:
  /// Parses `body`. Returns nullopt when a percent escape is malformed or a
  /// field name occurs twice: such a request has no single meaning.
  static std::optional<FormBody> parse(std::string_view body);

  /// The decoded value of field `name`, or nullptr when absent.
  const std::string* find(std::string_view name) const;

  /// True when field `name` is present (possibly with an empty value).
  bool has(std::string_view name) const { return find(name) != nullptr; }

  /// The decoded fields, in body order.
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace kb::services
