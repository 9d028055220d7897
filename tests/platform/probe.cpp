/*
 * Invokes KB_COMPONENT for Probe in one source file, not in the shared header.
 */
#include "tests/platform/probe.hpp"

namespace kb::test {
KB_COMPONENT(Probe);
}
