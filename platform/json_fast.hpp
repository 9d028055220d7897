#pragma once
// Internal to platform/: fast reading of data files with simdjson.
#include <simdjson.h>

#include "platform/json.hpp"

namespace kb {

/// A simdjson value as a Json value (objects keep their member order).
Json toJson(simdjson::dom::element e);

}  // namespace kb
