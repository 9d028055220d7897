#pragma once
#include <string>

namespace kb {

class Engine;

/// True for an absolute http or https address with a host (the device's own rule).
bool isWebLink(const std::string& url);

/// Opens `url` in the browser when it is a web link; anything else (a custom scheme, a
/// file, script text) comes from a server the game does not control, so it is logged as
/// a warning naming `caller` and not opened. Returns whether it was opened.
bool openWebLink(Engine& engine, const std::string& url, const std::string& caller);

}  // namespace kb
