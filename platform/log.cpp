#include "platform/log.hpp"
#include "platform/utf8.hpp"

#include <cstdio>

namespace kb {
namespace {

Log::Sink& sinkSlot() {
  static Log::Sink sink;
  return sink;
}

Log::Clock& clockSlot() {
  static Log::Clock clock;
  return clock;
}

}  // namespace

std::string outsideText(std::string_view text, std::size_t maxBytes) {
  // Never end inside a UTF-8 sequence.
  const std::size_t keep = utf8::bytePrefix(text, maxBytes).size();
  std::string out;
  out.reserve(keep + 16);
  static const char* const kHex = "0123456789abcdef";
  for (std::size_t i = 0; i < keep; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (keep < text.size()) out += "... (" + std::to_string(text.size() - keep) + " more bytes)";
  return out;
}

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return "trace";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{clockSlot() ? clockSlot()() : 0.0, level, std::string(text)};
  if (sinkSlot()) {
    sinkSlot()(line);
    return;
  }
  std::string out = format(line);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
}

Log::Sink Log::setSink(Sink sink) {
  std::swap(sink, sinkSlot());
  return sink;
}

Log::Clock Log::setClock(Clock clock) {
  std::swap(clock, clockSlot());
  return clock;
}

std::string Log::format(const LogLine& line) {
  char stamp[32];
  // Round to the millisecond explicitly so 1.4999999 prints as 1.500, as the frame meant.
  std::snprintf(stamp, sizeof stamp, "%.3f", line.time + 1e-9);
  std::string out = stamp;
  out.push_back(' ');
  out += levelName(line.level);
  out.push_back(' ');
  out += line.text;
  return out;
}

}  // namespace kb
