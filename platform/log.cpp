/*
 * Stamps each message with the clock's time and hands it to the installed sink, or prints it to
 * stdout when there is none. The sink and clock are process-wide slots that the setters swap and
 * write reads on each call.
 */
#include "platform/log.hpp"

#include <cstdio>

namespace kb {
namespace {

// Built on first use, so code that logs during static initialisation still finds a constructed
// slot.
Log::Sink& sinkSlot() {
  static Log::Sink sink;
  return sink;
}

Log::Clock& clockSlot() {
  static Log::Clock clock;
  return clock;
}

}  // namespace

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
  // The old sink ends up in the parameter, ready to return.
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
