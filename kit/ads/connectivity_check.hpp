#pragma once
#include <array>
#include <string>

#include "platform/routine.hpp"

namespace kb {

class Engine;
class HttpRequest;
class Settings;

/// The three connectivity endpoints, tried in this order: generate-204, connect-test, trace.
/// Each is the base address of its setting ("generate204BaseUrl", "connectTestBaseUrl",
/// "cdnTraceBaseUrl": scheme, host, optional port) followed by the endpoint's path.
std::array<std::string, 3> connectivityEndpoints(const Settings& settings);

/// Whether the answer of endpoint `index` (0 to 2) shows the device online: success, 204
/// or 200, and for the connect-test endpoint the body "Microsoft Connect Test" once
/// trimmed of surrounding white space.
bool connectivityPasses(int index, const HttpRequest& request);

/// The connectivity check: GETs the endpoints one after another, each with a 5 s timeout,
/// stops at the first that passes, and loads "NoNet" when none does. Start it on the
/// component it belongs to; it ends without a verdict when that component's object goes.
Routine CheckInternetConnection(Engine& engine);

}  // namespace kb
