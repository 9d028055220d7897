/*
 * Splits a form body into pairs and decodes each half into an ordered list. Splitting comes before
 * decoding, so an escaped %26 or %3D becomes data, not a separator.
 */
#include "form_body.hpp"

namespace kb::services {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::optional<std::string> decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie within the input: "%4" fails as 0 + 2 >= 2, while "%41" gives 4 * 16
      // + 1 = 65, 'A'.
      if (i + 2 >= in.size()) {
        return std::nullopt;
      }
      const int hi = hexValue(in[i + 1]);
      const int lo = hexValue(in[i + 2]);
      if (hi < 0 || lo < 0) {
        return std::nullopt;
      }
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::optional<FormBody> FormBody::parse(std::string_view body) {
  FormBody form;
  std::size_t start = 0;
  // The last piece sets start to size + 1, which ends the loop; an empty body takes one pass and
  // yields an empty form.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) {
      end = body.size();
    }
    const std::string_view piece = body.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) {
      continue;
    }
    // Only the first '=' splits, so "a=b=c" has the value "b=c". Without one, the whole piece is
    // the name.
    const std::size_t eq = piece.find('=');
    auto name = decode(piece.substr(0, eq));
    auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                              : decode(piece.substr(eq + 1));
    if (!name || !value) {
      return std::nullopt;
    }
    // Names are compared after decoding, so "a" and "%61" count as a repeat.
    if (form.has(*name)) {
      return std::nullopt;
    }
    form.fields_.emplace_back(std::move(*name), std::move(*value));
  }
  return form;
}

const std::string* FormBody::find(std::string_view name) const {
  for (const auto& [key, value] : fields_) {
    if (key == name) {
      return &value;
    }
  }
  return nullptr;
}

}  // namespace kb::services
