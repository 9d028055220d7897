/*
 * Registers Probe so that scene data can name it as a component.
 */
#include "tests/platform/probe.hpp"

#include "platform/type_registry.hpp"

namespace kb::test {
KB_COMPONENT(Probe);
}
