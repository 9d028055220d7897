#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/game_manager.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {

/// The long-lived objects of a boot scene: the game state and the dictionary.
inline constexpr const char* kGameStateObjects =
    R"({"name": "GameManager", "components": [{"type": "GameManager", "notificationTemplate": {"template": "Notification"}}]},
       {"name": "GameLanguage", "components": [{"type": "GameLanguage"}]})";

/// A wheel collider (the mount) and its visible wheel, as children of a car.
inline std::string wheelObjects(const char* name, float x, float z) {
  return std::string(R"({"name": ")") + name + R"(Collider", "position": [)" + std::to_string(x) + ", 0.45, " +
         std::to_string(z) + R"(], "components": [{"type": "WheelCollider", "radius": 0.3, "suspensionDistance": 0.25}]},
          {"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0.3, " + std::to_string(z) + "]}";
}

/// The CarController references of a car whose wheels are made by wheelObjects.
inline constexpr const char* kWheelRefs = R"("frontLeftWheelCollider": {"ref": "FLCollider"},
    "frontRightWheelCollider": {"ref": "FRCollider"}, "rearLeftWheelCollider": {"ref": "RLCollider"},
    "rearRightWheelCollider": {"ref": "RRCollider"}, "frontLeftWheelTransform": {"ref": "FL"},
    "frontRightWheelTransform": {"ref": "FR"}, "rearLeftWheelTransform": {"ref": "RL"}, "rearRightWheelTransform": {"ref": "RR"})";

/// The four wheels of a 3.6 m car.
inline std::string fourWheels() {
  return wheelObjects("FL", -0.7f, 1.3f) + ", " + wheelObjects("FR", 0.7f, 1.3f) + ", " + wheelObjects("RL", -0.7f, -1.3f) +
         ", " + wheelObjects("RR", 0.7f, -1.3f);
}

/// Scenes written to a temporary overlay and played in-process with the game state first.
class PlayerFixture : public ::testing::Test {
 protected:
  /// Writes the scene `name`: the game state objects, then `objects` (JSON objects
  /// separated by commas).
  void scene(const std::string& name, const std::string& objects) {
    writeText("scenes/" + name + ".json",
              "{\"scene\": \"" + name + "\", \"objects\": [" + kGameStateObjects + ", " + objects + "]}");
  }
  void writeText(const std::string& relative, const std::string& text) {
    const std::filesystem::path p = dir.path() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  /// Plays scene `name` (after `setup` has seen the fresh engine, e.g. to seed prefs).
  SceneHarness& start(const std::string& name, const std::function<void(Engine&)>& setup = {}) {
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    o.frameTime = frameTime;
    h = std::make_unique<SceneHarness>(o);
    if (setup) setup(h->engine());
    EXPECT_TRUE(h->load(name));
    h->runFrames(1);
    return *h;
  }
  GameManager& gm() { return *GameManager::instance; }
  GameObject& object(const std::string& name) {
    GameObject* o = h->object(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  template <class T>
  T& component(const std::string& name) {
    T* c = object(name).getComponent<T>();
    if (!c) throw std::runtime_error("no component on " + name);
    return *c;
  }
  int errors() const {
    int n = 0;
    for (const auto& l : h->log().lines()) n += l.level == LogLevel::Error;
    return n;
  }

  TempDir dir;
  double frameTime = 1.0 / 60;
  std::unique_ptr<SceneHarness> h;
};

}  // namespace kb::test
