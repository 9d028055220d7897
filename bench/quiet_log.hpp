#pragma once

#include "platform/log.hpp"

namespace kb::bench {

/// Silences the process log for its lifetime, so a benchmark measures the work, not the
/// printing; the previous sink comes back when it ends.
struct QuietLog {
  QuietLog() : previous(Log::setSink([](const LogLine&) {})) {}
  ~QuietLog() { Log::setSink(previous); }
  Log::Sink previous;
};

}  // namespace kb::bench
