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

class Logger;

/// The static front of logging. A line written here goes to a Logger: the one whose scope
/// is open on this thread (an engine opens its own while it runs a frame, loads a scene or
/// is built or torn down), else the newest live one, else none (stamped 0). A Logger
/// stamps the line with its own clock and hands it to its own sink, or to the process-wide
/// sink set here when it has none; a null process-wide sink writes to stdout.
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

  /// Replaces the process-wide sink and returns the previous one. A null sink writes to
  /// stdout. It takes the lines of every Logger that has no sink of its own.
  static Sink setSink(Sink sink);
  /// Hands a stamped line to the process-wide sink (or stdout).
  static void deliver(const LogLine& line);
  static void setTraceEnabled(bool on) { traceEnabled_ = on; }
  static bool traceEnabled() { return traceEnabled_; }

  /// Formats a line as `<seconds, 3 decimals> <level> <text>`.
  static std::string format(const LogLine& line);

 private:
  static inline bool traceEnabled_ = false;
};

/// One engine's log: its clock and, optionally, its own sink. Loggers register while they
/// live, so that static Log calls can find one (see Log).
class Logger {
 public:
  Logger();
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  /// Replaces this logger's sink and returns the previous one. A null sink hands lines to
  /// the process-wide sink.
  Log::Sink setSink(Log::Sink sink);
  /// Replaces the clock and returns the previous one. A null clock reads 0.
  Log::Clock setClock(Log::Clock clock);
  double now() const { return clock_ ? clock_() : 0.0; }
  void write(LogLevel level, std::string_view text);

  /// The logger static Log calls on this thread go to now, or null.
  static Logger* current();

  /// Routes this thread's static Log calls to `logger` while it lives.
  class Scope {
   public:
    explicit Scope(Logger& logger);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Logger* previous_;
  };

 private:
  Log::Sink sink_;
  Log::Clock clock_;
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
