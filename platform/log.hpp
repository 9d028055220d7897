#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kb {

/// Severity of a log line; `Trace` lines are platform events shown only when tracing is on.
enum class LogLevel { Trace, Info, Warning, Error };

/// The lower-case name of a level as it appears in log output ("info", "warning", ...).
std::string_view levelName(LogLevel level);

/// One line as delivered to a sink, stamped with the simulated time it was written at.
struct LogLine {
  double time = 0;
  LogLevel level = LogLevel::Info;
  std::string text;
};

/// Process-wide logger with a pluggable sink and clock. The engine sets the clock to its
/// scene time; tests install a sink to capture lines (see LogCapture in the tests).
class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  using Clock = std::function<double()>;

  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  /// Platform event; dropped unless tracing is enabled.
  static void trace(std::string_view text) {
    if (traceEnabled_) write(LogLevel::Trace, text);
  }
  static void write(LogLevel level, std::string_view text);

  /// Replaces the sink and returns the previous one. A null sink writes to stdout.
  static Sink setSink(Sink sink);
  /// Replaces the clock and returns the previous one. A null clock reads 0.
  static Clock setClock(Clock clock);
  static void setTraceEnabled(bool on) { traceEnabled_ = on; }
  static bool traceEnabled() { return traceEnabled_; }

  /// Formats a line as `<seconds, 3 decimals> <level> <text>`.
  static std::string format(const LogLine& line);

 private:
  static inline bool traceEnabled_ = false;
};

/// Bound on outside text quoted in a log line: larger than any answer the project's own
/// services send (a list of 101 leaderboard rows is about 11 KB).
inline constexpr std::size_t kMaxOutsideTextBytes = 16 * 1024;

/// Text from outside the game (a server's answer, a data file's value) made safe to log:
/// control characters are escaped ("\n", "\r", "\t", "\x1b"), so that it can never
/// start a log line of its own, and it is cut after `maxBytes` bytes (at a character
/// boundary) with a note of how much was left out.
std::string outsideText(std::string_view text, std::size_t maxBytes = kMaxOutsideTextBytes);

}  // namespace kb
