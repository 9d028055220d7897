#pragma once
#include <string>

#include "platform/json.hpp"

namespace kb {

class Engine;
class Frontend;

/// Every live object: name, tag, active, scene, parent, world position and Euler angles,
/// and each component with every registered field's current value. A RectTransform also
/// gives "screenRect": [x, y, w, h], where `ui` shows it (window pixels from the top left).
Json dumpScene(Engine& engine, const Frontend& ui);
/// The preference store as a JSON object {key: value}, keys in order.
Json dumpPrefs(Engine& engine);
/// Display size, render resolution, full screen, links opened and whether quit was asked.
Json dumpDevice(Engine& engine);

/// Writes `value` as indented JSON; false when the file cannot be written.
bool writeJsonFile(const std::string& path, const Json& value);

}  // namespace kb
