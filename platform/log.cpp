/*
 * Takes log lines from the static front to a sink and turns them into printable text. Log::write
 * asks Logger::current for a target; that logger stamps the line and uses its own sink, or falls
 * back to Log::deliver, where lines without any logger arrive directly. The path rests on a
 * process-wide sink, a mutex-guarded list of live loggers and a per-thread current pointer.
 */
#include "platform/log.hpp"
#include "platform/utf8.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace kb {
namespace {

Log::Sink& sinkSlot() {
  static Log::Sink sink;
  return sink;
}

// Live loggers in creation order; the newest takes lines that no open scope claims.
struct LiveLoggers {
  std::mutex mutex;
  std::vector<Logger*> list;
};

// The first Logger constructor completes this static before it completes itself, so even a Logger
// with static storage can still unregister at exit.
LiveLoggers& live() {
  static LiveLoggers l;
  return l;
}

thread_local Logger* tCurrent = nullptr;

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
        // Byte 0x1b splits into the digits 1 and 11 and comes out as "\x1b". Bytes from 0x80 up
        // pass unchanged, which keeps UTF-8 sequences whole.
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  // Counts source bytes, not escaped ones: 100 ASCII bytes with a limit of 60 end in "... (40 more
  // bytes)".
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
  if (Logger* logger = Logger::current()) {
    logger->write(level, text);
    return;
  }
  deliver(LogLine{0.0, level, std::string(text)});
}

void Log::deliver(const LogLine& line) {
  if (sinkSlot()) {
    sinkSlot()(line);
    return;
  }
  std::string out = format(line);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
}

Log::Sink Log::setSink(Sink sink) {
  // After the swap the parameter holds the old sink, ready to return.
  std::swap(sink, sinkSlot());
  return sink;
}

Logger::Logger() {
  LiveLoggers& l = live();
  std::lock_guard lock(l.mutex);
  l.list.push_back(this);
}

Logger::~Logger() {
  {
    LiveLoggers& l = live();
    std::lock_guard lock(l.mutex);
    std::erase(l.list, this);
  }
  // A scope left open by mistake must not keep naming freed memory.
  if (tCurrent == this) tCurrent = nullptr;
}

Log::Sink Logger::setSink(Log::Sink sink) {
  std::swap(sink, sink_);
  return sink;
}

Log::Clock Logger::setClock(Log::Clock clock) {
  std::swap(clock, clock_);
  return clock;
}

void Logger::write(LogLevel level, std::string_view text) {
  LogLine line{now(), level, std::string(text)};
  if (sink_)
    sink_(line);
  else
    Log::deliver(line);
}

Logger* Logger::current() {
  // The pointer is thread-local, so this path needs no lock; the shared list below does.
  if (tCurrent) return tCurrent;
  LiveLoggers& l = live();
  std::lock_guard lock(l.mutex);
  return l.list.empty() ? nullptr : l.list.back();
}

// Saving the outer logger lets scopes nest, provided they close in reverse order of opening.
Logger::Scope::Scope(Logger& logger) : previous_(tCurrent) { tCurrent = &logger; }
Logger::Scope::~Scope() { tCurrent = previous_; }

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
