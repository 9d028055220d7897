#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_output.hpp"
#include "platform/audio/null_audio_output.hpp"
#include "platform/ads/ad_sdk.hpp"
#include "platform/bridge/native_bridge.hpp"
#include "platform/device.hpp"
#include "platform/game_object.hpp"
#include "platform/http/http_client.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/physics_world.hpp"
#include "platform/prefs.hpp"
#include "platform/random.hpp"
#include "platform/routine.hpp"
#include "platform/settings.hpp"

namespace kb {

class Component;
class Resources;
struct SceneSpec;
struct ObjectSpec;
struct ComponentSpec;
struct TypeInfo;

/// Settings an engine starts with.
struct EngineConfig {
  /// Data folders searched in order (an overlay first, the project's data last).
  std::vector<std::filesystem::path> dataRoots;
  /// The preference store file; empty keeps preferences in memory.
  std::string prefsPath;
  /// The settings file; empty reads settings.json from the data folders when present.
  std::string settingsPath;
  std::uint64_t seed = 1;
  double fixedStep = 0.02;
  int displayWidth = 2340;
  int displayHeight = 1080;
  /// This engine's own log sink; null hands its lines to the process-wide sink (Log::setSink).
  Log::Sink logSink;
};

/// The engine: owns the objects of the running scenes, the frame loop, time and timed
/// routines, scene loading, physics and the device services.
///
/// One frame (`runFrame`), in this order:
///   0. native messages posted since the last frame are delivered (NativeBridge), the ad
///      SDK runs its due callbacks, finished network requests are completed (their waits
///      resume in step 4);
///   1. fixed steps: as many as the elapsed time allows, each = fixed update of every
///      component, then the physics step, then the buffered trigger callbacks;
///   2. pending starts (components created in an earlier frame, in creation order);
///   3. update of every active, enabled, started component;
///   4. timed routines resume, in start order;
///   5. late update;
///   6. end of frame: deferred destruction, then at most one queued scene load.
/// Scene time is the frame's start time; it advances after the frame.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Time
  /// Scene time in seconds at the current frame (0 at the first frame).
  double time() const { return time_; }
  /// Frame time of the current frame; inside a fixed step, the fixed step.
  double deltaTime() const { return inFixedStep_ ? fixedStep_ : deltaTime_; }
  double fixedStep() const { return fixedStep_; }
  std::uint64_t frameCount() const { return frame_; }
  /// Runs one frame that lasts `frameTime` seconds of real (or simulated) time; the scene's
  /// clock advances by `frameTime` times the time scale.
  void runFrame(double frameTime);
  /// How fast the scene's clock runs: 1 normally, 0 while the game is paused (no fixed
  /// steps, a frame time of 0, timed routines wait). Updates still run, so a pause menu
  /// keeps taking input.
  double timeScale() const { return timeScale_; }
  /// Sets the time scale (negative values count as 0); it stays across scene loads.
  void setTimeScale(double scale) { timeScale_ = scale > 0 ? scale : 0; }
  /// Seconds of frames run, whatever the time scale (the runner's script and tools).
  double unscaledTime() const { return unscaledTime_; }

  // Scenes
  /// Queues an asynchronous load; it is applied at the end of a frame, one per frame, in
  /// request order, and replaces the scene before it.
  void loadScene(const std::string& name);
  /// Loads at once (start-up, tools). Returns false and logs the error when the scene is
  /// missing or invalid; then nothing of it is loaded and the current scene stays.
  bool loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  bool sceneLoadPending() const { return !sceneQueue_.empty(); }
  /// True once any data file failed validation (the runner exits non-zero).
  bool dataErrorSeen() const { return dataErrorSeen_; }
  /// Logs a content error found by a component reading data of its own (texts, tables).
  void reportDataError(const std::string& message);
  /// The app's first scene, which creates the long-lived objects (the game state and the
  /// others that survive scene changes); the runner sets it from data/app.json.
  void setFirstScene(std::string name) { firstScene_ = std::move(name); }
  /// For a component that finds none of the long-lived objects it needs. When the run
  /// started at a scene other than the first one, logs one warning for the whole run that
  /// names the scene to start from and returns true: the caller then stays quiet. Otherwise
  /// returns false, and the caller reports its own error.
  bool explainMissingLongLived();

  // Objects
  /// Creates an empty active object at the root of the active scene.
  GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
  /// Adds a component of a registered type at run time (awoken at once when active).
  template <class T>
  T* addComponent(GameObject& object);
  Component* addComponent(GameObject& object, const TypeInfo& type);
  /// Adds a component of the registered type whose C++ type is `type`.
  Component* addComponent(GameObject& object, std::type_index type);
  /// A new copy of the named template; null (logged) when it is missing or invalid.
  GameObject* instantiate(const std::string& templateName, GameObject* parent = nullptr);
  bool templateExists(const std::string& name) const;
  /// Destroys at the end of the frame (children too).
  void destroy(GameObject* object);
  /// Keeps the object's root (with its children) alive across scene loads.
  void dontDestroyOnLoad(GameObject* object);

  /// First object active in the hierarchy with this name (or "Root/Child" path), in
  /// creation order.
  GameObject* find(std::string_view nameOrPath) const;
  /// Like find, but also sees inactive objects (tools, the runner's script).
  GameObject* findAny(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  /// All objects active in the hierarchy with this tag, in creation order. Costs the
  /// number of objects carrying the tag, not the number of objects.
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  /// Root objects in creation order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  std::size_t objectCount() const { return objects_.size(); }

  // Services
  PrefStore& prefs() { return *prefs_; }
  Random& random() { return random_; }
  Device& device() { return device_; }
  Input& input() { return input_; }
  PhysicsWorld& physics() { return physics_; }
  Resources& resources() { return *resources_; }
  HttpClient& http() { return http_; }
  /// The bridge to the native runtime (the stand-in backend unless one is set).
  NativeBridge& bridge() { return bridge_; }
  /// The second ad network's SDK (the desktop stand-in unless one is set).
  AdSdk& adSdk() { return *adSdk_; }
  /// Plugs in an ad SDK (a null pointer is ignored); do it before the first scene loads.
  void setAdSdk(std::unique_ptr<AdSdk> sdk) {
    if (sdk) adSdk_ = std::move(sdk);
  }
  const Settings& settings() const { return settings_; }
  Settings& settings() { return settings_; }
  /// Where sounds go: a recording NullAudioOutput until a backend is set.
  AudioOutput& audio() { return *audio_; }
  /// Plugs in an audio backend (a null pointer is ignored). Voices of the old one are dropped.
  void setAudioOutput(std::unique_ptr<AudioOutput> output) {
    if (output) audio_ = std::move(output);
  }

  // Used by Component and GameObject
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutine(Component& owner, RoutineId id);
  void stopRoutines(const Component& owner);
  void componentEnabledChanged(Component& component);
  /// Recomputes the subtree's activity after `object`'s own flag or parent changed and
  /// sends awake / on-enable / on-disable to the components whose state changed.
  void objectActiveChanged(GameObject& object, bool parentActive);
  void objectRenamed(GameObject& object, const std::string& oldName);
  void objectRetagged(GameObject& object, const std::string& oldTag);
  void objectReparented(GameObject& object, GameObject* oldParent);
  /// This engine's log: stamped with its scene time; `setSink` takes its lines alone.
  Logger& logger() { return logger_; }
  /// The slot table behind handles to this engine's objects.
  SlotTable& slots() { return *slots_; }

 private:
  struct RoutineEntry {
    Component* owner;
    Routine::Handle handle;
    RoutineId id;
    bool stopped = false;
  };
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Objects of one name (or tag) in creation order. A removed object leaves a hole (null)
  // that keeps its sequence for the binary search; holes are swept out once they are half
  // the list, so removing is O(log n) plus O(1) amortised, never a shift of the whole list.
  struct IndexEntry {
    std::uint64_t sequence;
    GameObject* object;
  };
  struct IndexList {
    std::vector<IndexEntry> entries;
    std::size_t holes = 0;
  };
  using Index = std::unordered_map<std::string, IndexList, StringHash, std::equal_to<>>;

  GameObject* build(const ObjectSpec& desc, GameObject* parent, const std::string& scene,
                    std::vector<std::pair<Component*, const ComponentSpec*>>& fieldsToSet);
  void setFields(const std::vector<std::pair<Component*, const ComponentSpec*>>& fieldsToSet,
                 const std::vector<GameObject*>& scope, std::string_view rootAlias = {});
  void activateNew(const std::vector<GameObject*>& newRoots);
  Component* attachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type);
  void syncComponents(GameObject& object);
  void sendEnable(Component& c);
  void sendDisable(Component& c);
  void queueStart(Component& c);
  void runStarts();
  void runFixedStep();
  void resumeRoutines();
  void destroyPending();
  void destroyNow(std::vector<GameObject*> objects);
  void collectSubtree(GameObject* o, std::vector<GameObject*>& out) const;
  void applySceneLoad(const SceneSpec& scene);
  void deliverContacts();
  GameObject* findIn(const Index& index, std::string_view key, bool activeOnly) const;
  GameObject* findPath(std::string_view path, bool activeOnly) const;
  static void indexAdd(Index& index, const std::string& key, GameObject* o);
  static void indexRemove(Index& index, const std::string& key, GameObject* o);
  void cleanRoutines();
  template <class Hook>
  void dispatch(std::vector<Component*>& list, Hook hook);

  // First member: it outlives everything that may log while the engine is torn down.
  Logger logger_;
  // This engine's handle table (ObjectRef): outlives every object of the engine.
  SlotLease slots_;
  double fixedStep_;
  double time_ = 0;
  double unscaledTime_ = 0;
  double timeScale_ = 1;
  double deltaTime_ = 1.0 / 60;
  std::uint64_t fixedCount_ = 0;
  std::uint64_t frame_ = 0;
  bool inFixedStep_ = false;
  bool inFrame_ = false;

  std::unique_ptr<Resources> resources_;
  std::unique_ptr<PrefStore> prefs_;
  Random random_;
  Device device_;
  Input input_;
  PhysicsWorld physics_;
  HttpClient http_;
  Settings settings_;
  NativeBridge bridge_;
  std::unique_ptr<AdSdk> adSdk_;
  std::unique_ptr<AudioOutput> audio_ = std::make_unique<NullAudioOutput>();
  std::vector<PhysicsWorld::ContactEvent> contactEvents_;

  std::unordered_map<std::uint32_t, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  Index byName_;
  Index byTag_;
  std::uint64_t nextSequence_ = 1;

  // Components that get each per-frame hook, in creation order. Only types that override
  // a hook are listed for it (decided when the type registers), so empty hooks cost nothing.
  std::vector<Component*> fixedList_;
  std::vector<Component*> updateList_;
  std::vector<Component*> lateList_;
  std::vector<Component*> pendingStarts_;
  std::vector<ObjectRef> destroyQueue_;
  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutine_ = 1;

  std::deque<std::string> sceneQueue_;
  std::string activeScene_;
  std::string startScene_;
  std::string firstScene_;
  bool missingLongLivedExplained_ = false;
  bool dataErrorSeen_ = false;
};

template <class T>
T* Engine::addComponent(GameObject& object) {
  return static_cast<T*>(addComponent(object, std::type_index(typeid(T))));
}

}  // namespace kb
