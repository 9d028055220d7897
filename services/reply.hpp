#pragma once

#include <string>

namespace kumbaring::services {

/// What a service answers to one request: an HTTP status and a text body.
struct Reply {
    int status = 200;
    std::string body;
};

}  // namespace kumbaring::services
