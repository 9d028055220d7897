#pragma once
#include <string>

namespace kb::test {

/// Straight JNI calls into the running JVM, beside the game's bridge, to see what reached
/// Java and to make Java call back.
std::string javaCallLog();
void javaClearCallLog();
/// Java calls GameMessages.send(object, method, argument), as the plug-in does.
void javaSend(const std::string& object, const std::string& method, const std::string& argument);

}  // namespace kb::test
