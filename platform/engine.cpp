/*
 * Runs a tree of game objects through frames, and builds and tears that tree down from scene and
 * template data. Creation goes through three phases: build makes the objects, setFields resolves
 * their references, activateNew sends awake and on-enable, so a callback sees a finished tree.
 * Starts, destruction and queued scene loads are put off to fixed points of runFrame, because
 * component hooks run while the engine walks its own lists. Walks that callbacks can disturb use
 * an index with a size taken beforehand, or ObjectRef handles that read null once the object is
 * gone. The name and tag indexes, the roots and the hook lists hold raw pointers into objects_, so
 * destroyNow clears them before it frees memory.
 */
#include "platform/engine.hpp"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "platform/ads/desktop_ad_sdk.hpp"
#include "platform/colliders.hpp"
#include "platform/component.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/scene_data.hpp"
#include "platform/type_registry.hpp"

namespace kb {
namespace {

// Waits and fixed steps compare times with this slack, so that 90 frames of 1/60 s count
// as the 1.5 s they mean even when the sum rounds a hair low.
constexpr double kTimeSlack = 1e-6;

// Resolves the object names found in component fields, within a given set of roots. It keeps a
// reference to the vector of roots, so that vector must outlive the resolver.
class ScopeResolver : public RefResolver {
 public:
  /// `rootAlias`, when given, is another name of the single root (a renamed template copy).
  explicit ScopeResolver(const std::vector<GameObject*>& roots, std::string_view rootAlias = {})
      : roots_(roots), alias_(rootAlias) {}
  GameObject* resolve(std::string_view path) const override {
    // The alias is tried first, because references inside a renamed copy still use the old root
    // name. A path that fails here falls through to the ordinary lookup.
    if (!alias_.empty() && roots_.size() == 1) {
      if (path == alias_) return roots_[0];
      // With alias "Door" and path "Door/Handle", the character at index 4 is the slash and
      // findChild gets "Handle". The slash test keeps "Doorway/Handle" from matching.
      if (path.size() > alias_.size() && path.substr(0, alias_.size()) == alias_ && path[alias_.size()] == '/')
        if (GameObject* o = roots_[0]->findChild(path.substr(alias_.size() + 1))) return o;
    }
    // The whole text is first tried as a plain name at any depth, root by root; the first match in
    // depth-first order wins, so duplicates resolve to the earliest one.
    for (GameObject* r : roots_)
      if (GameObject* o = byName(r, path)) return o;
    if (path.find('/') == std::string_view::npos) return nullptr;
    std::size_t slash = path.find('/');
    // As a path, the first segment must name one of the roots. A root that has the name but not
    // the child does not end the search, since another root may share its name.
    for (GameObject* r : roots_)
      if (r->name() == path.substr(0, slash))
        if (GameObject* o = r->findChild(path.substr(slash + 1))) return o;
    return nullptr;
  }

 private:
  static GameObject* byName(GameObject* o, std::string_view name) {
    if (o->name() == name) return o;
    for (GameObject* c : o->children())
      if (GameObject* found = byName(c, name)) return found;
    return nullptr;
  }
  const std::vector<GameObject*>& roots_;
  std::string_view alias_;
};

}  // namespace

// Calls one hook on the listed components. runnable_ is read just before each call, so a component
// disabled by an earlier hook of the same pass is skipped.
template <class Hook>
void Engine::dispatch(std::vector<Component*>& list, Hook hook) {
  // Components added during the loop wait for the next frame; the list only grows here.
  const std::size_t n = list.size();
  // Indexed on purpose: a hook that adds a component appends to this list, which may move its
  // storage and would invalidate iterators.
  for (std::size_t i = 0; i < n; ++i)
    if (Component* c = list[i]; c->runnable_) hook(c);
}

Engine::Engine(EngineConfig config)
    : fixedStep_(config.fixedStep > 0 ? config.fixedStep : 0.02),
      resources_(std::make_unique<Resources>(std::move(config.dataRoots))),
      random_(config.seed) {
  // The sink and the clock are set before the services below are made, so that what those log goes
  // to this engine's sink with its scene time.
  logger_.setSink(std::move(config.logSink));
  logger_.setClock([this] { return time_; });
  const Logger::Scope scope(logger_);
  prefs_ = std::make_unique<PrefStore>(config.prefsPath);
  device_.setDisplay(config.displayWidth, config.displayHeight);
  adSdk_ = std::make_unique<DesktopAdSdk>(settings_, [this] { return time_; });
  std::string settingsFile = config.settingsPath;
  // A configured path wins; without one, settings.json is looked up in the data folders, and
  // finding none is not an error.
  if (settingsFile.empty())
    if (auto found = resources_->locate("settings.json")) settingsFile = found->string();
  if (!settingsFile.empty()) {
    // When reading throws, the assignment does not happen: settings_ keeps its defaults and the
    // engine still comes up, with the data error noted.
    try {
      settings_ = Settings::fromFile(settingsFile);
    } catch (const DataError& e) {
      Log::error(std::string("Settings not read: ") + e.what());
      dataErrorSeen_ = true;
    }
  }
  if (settings_.has("httpMaxAnswerBytes")) {
    const std::string text = settings_.get("httpMaxAnswerBytes");
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
    // strtoull stops at the first character it cannot use, so "12k" leaves end on the k and is
    // refused. It also accepts a minus sign and wraps the value round, hence the separate test for
    // it.
    if (text.empty() || *end != 0 || text[0] == '-' || bytes == 0) {
      Log::error("Setting httpMaxAnswerBytes must be a positive whole number of bytes, not \"" + text +
                 "\"; keeping " + std::to_string(HttpClient::kDefaultMaxAnswerBytes));
      dataErrorSeen_ = true;
    } else {
      http_.setMaxAnswerBytes(static_cast<std::size_t>(bytes));
    }
  }
}

Engine::~Engine() {
  const Logger::Scope scope(logger_);
  // Tearing down is not an event of the game: no trace lines for it.
  const bool tracing = Log::traceEnabled();
  Log::setTraceEnabled(false);
  // destroyNow takes its list by value, so it can erase from roots_ while working through this
  // copy.
  destroyNow(roots_);
  Log::setTraceEnabled(tracing);
  cleanRoutines();
  // What the members log while they go keeps the last scene time.
  logger_.setClock([t = time_] { return t; });
}

void Engine::runFrame(double frameTime) {
  const Logger::Scope scope(logger_);
  // The scale is applied once, here, and the same value moves time_ at the end. A setTimeScale
  // call during the frame therefore counts from the next frame.
  deltaTime_ = frameTime * timeScale_;
  // Input follows the real frame, so a key let go during a pause reads released after it.
  input_.advance(frameTime);
  inFrame_ = true;
  bridge_.deliver(*this);
  adSdk_->advance(time_);
  http_.poll();
  // Step times are count times step, not a running sum, so rounding does not build up. With 0.02 s
  // steps and 1/60 s frames, the frame at 0.0167 s runs none, the one at 0.0333 s runs the first
  // and the one at 0.05 s runs the second. One frame of 1 s makes the following frame run 50.
  while ((fixedCount_ + 1) * fixedStep_ <= time_ + kTimeSlack) {
    ++fixedCount_;
    runFixedStep();
  }
  runStarts();
  dispatch(updateList_, [](Component* c) { c->update(); });
  resumeRoutines();
  dispatch(lateList_, [](Component* c) { c->lateUpdate(); });
  destroyPending();
  // The name is moved out and popped before loading, so callbacks of the load can queue further
  // scenes; those wait for later frames.
  if (!sceneQueue_.empty()) {
    std::string name = std::move(sceneQueue_.front());
    sceneQueue_.pop_front();
    loadSceneNow(name);
  }
  input_.endFrame();
  inFrame_ = false;
  ++frame_;
  time_ += deltaTime_;
  unscaledTime_ += frameTime;
}

// While inFixedStep_ is set, deltaTime() returns the fixed step, also for the trigger callbacks.
// time_ does not move between steps, so several steps in one frame see the same scene time.
void Engine::runFixedStep() {
  inFixedStep_ = true;
  dispatch(fixedList_, [](Component* c) { c->fixedUpdate(); });
  contactEvents_.clear();
  physics_.step(fixedStep_, contactEvents_);
  deliverContacts();
  inFixedStep_ = false;
}

// Events carry collider ids rather than pointers, and the ids are looked up at delivery. They are
// copied first, so the walk does not depend on contactEvents_ staying unchanged.
void Engine::deliverContacts() {
  // Callbacks may disable or destroy colliders: each event re-checks that both sides are
  // still registered, and a side removed meanwhile gets nothing.
  const auto events = contactEvents_;
  for (const auto& e : events) {
    Collider* a = physics_.find(e.a);
    Collider* b = physics_.find(e.b);
    if (!a || !b) continue;
    // Both sides hear of the contact, and each is handed the opposite collider.
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
      GameObject& o = self->gameObject();
      // Every active and enabled component of the object gets the call, not just the collider. The
      // size is read again on each turn because a callback may add components.
      for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!c->isActiveAndEnabled() || !physics_.find(other->physicsId())) continue;
        if (e.enter)
          c->onTriggerEnter(*other);
        else
          c->onTriggerExit(*other);
      }
    }
  }
}

void Engine::queueStart(Component& c) {
  // Start is sent once in a component's life, however often it is enabled. startQueued_ keeps a
  // disable and enable before the start from listing it twice.
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  // A component created during a frame starts in the next one; one created before the
  // first frame (or by a scene load at the end of a frame) starts in the coming frame.
  c.startFrame_ = inFrame_ ? frame_ + 1 : frame_;
  pendingStarts_.push_back(&c);
}

// Calls start on the components that are due. The list is split before any callback runs, so a
// start() that creates components adds to pendingStarts_ without disturbing the loop.
void Engine::runStarts() {
  std::vector<Component*> due;
  std::vector<Component*> later;
  for (Component* c : pendingStarts_) (c->startFrame_ <= frame_ ? due : later).push_back(c);
  pendingStarts_ = std::move(later);
  for (Component* c : due) {
    // Cleared before the check below: a component dropped here because it is inactive can then be
    // queued again by sendEnable.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when it is enabled
    // Set before start() runs, and starts come before the update pass, so a component can get its
    // first update in the frame it starts.
    c->started_ = true;
    c->refreshRunnable();
    c->start();
  }
}

// Sends on-enable if the component is enabled, its object is active and no on-enable is
// outstanding. enableSent_ is set before the callback, so a nested call does not send it twice,
// and on-enable and on-disable stay paired.
void Engine::sendEnable(Component& c) {
  if (c.enableSent_ || !c.enabled_ || !c.object_->activeInHierarchy()) return;
  c.enableSent_ = true;
  c.refreshRunnable();
  c.onEnable();
  queueStart(c);
}

void Engine::sendDisable(Component& c) {
  if (!c.enableSent_) return;
  c.enableSent_ = false;
  c.refreshRunnable();
  c.onDisable();
}

// Before awake nothing is sent; syncComponents does it once the object becomes active. awoken_ is
// set before awake() is called, so a change of the enabled flag inside awake() takes effect at
// once.
void Engine::componentEnabledChanged(Component& c) {
  c.refreshRunnable();
  if (!c.object_->activeInHierarchy() || !c.awoken_) return;
  if (c.enabled_)
    sendEnable(c);
  else
    sendDisable(c);
}

// Brings the components in line with the object's activity. Awake and on-enable go out component
// by component, so the second component's awake comes after the first one's on-enable. A component
// added by a callback was already handled by addComponent, and the flags make its turn here do
// nothing.
void Engine::syncComponents(GameObject& o) {
  auto& comps = o.components_;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (o.activeInHierarchy_) {
      if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
      }
      sendEnable(c);
    } else {
      // Routines end when the object goes inactive. componentEnabledChanged does not stop them, so
      // a component that is merely disabled keeps its routines.
      stopRoutines(c);
      sendDisable(c);
    }
  }
}

// Activity of the whole subtree is recomputed first and the callbacks follow, so a callback sees
// the final state of its relatives. Objects whose activity did not change get nothing.
void Engine::objectActiveChanged(GameObject& root, bool parentActive) {
  std::vector<GameObject*> subtree;
  collectSubtree(&root, subtree);
  std::vector<bool> before;
  before.reserve(subtree.size());
  for (GameObject* o : subtree) before.push_back(o->activeInHierarchy_);
  root.refreshActive(parentActive);
  // Handles rather than pointers, since a callback may bring about the end of an object later in
  // the list.
  std::vector<ObjectRef> changed;
  for (std::size_t i = 0; i < subtree.size(); ++i)
    if (subtree[i]->activeInHierarchy_ != before[i]) changed.emplace_back(subtree[i]);
  for (const ObjectRef& ref : changed)
    if (GameObject* o = ref.get()) syncComponents(*o);
}

void Engine::collectSubtree(GameObject* o, std::vector<GameObject*>& out) const {
  out.push_back(o);
  for (GameObject* c : o->children_) collectSubtree(c, out);
}

// Takes over the coroutine and runs it to its first wait at once. Returns 0 when nothing was
// started; a routine that finishes without waiting still gets an id, though it is not listed.
RoutineId Engine::startRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  if (!owner.object_->activeInHierarchy()) {
    Log::error("Timed routine not started: " + owner.gameObject().name() + " is inactive");
    h.destroy();
    return 0;
  }
  h.promise().engine = this;
  const RoutineId id = nextRoutine_++;
  h.resume();
  if (h.done()) {
    h.destroy();
    return id;
  }
  routines_.push_back(RoutineEntry{&owner, h, id});
  return id;
}

// Only marks the entry, because a routine may stop itself and destroying a coroutine while it runs
// is undefined. The owner must match as well as the id.
void Engine::stopRoutine(Component& owner, RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id && e.owner == &owner) e.stopped = true;
}

void Engine::stopRoutines(const Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner) e.stopped = true;
}

void Engine::resumeRoutines() {
  // Routines started during this pass lie beyond n and are first checked in the next frame. They
  // may also move the vector's storage, so the handle is copied and entries are reached by index.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].stopped) continue;
    Routine::Handle h = routines_[i].handle;
    const WaitCondition& w = h.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case WaitCondition::Kind::None: ready = true; break;
      case WaitCondition::Kind::Seconds: ready = time_ - w.began + kTimeSlack >= w.seconds; break;
      // Strictly later: a wait holding frame 5 is ready from frame 6. Updates run before this
      // pass, so an equal frame would end the wait in the frame that began it.
      case WaitCondition::Kind::Frame: ready = frame_ > w.frame; break;
      case WaitCondition::Kind::Until:
        try {
          ready = !w.until || w.until();
        } catch (const std::exception& ex) {
          Log::error(std::string("Timed routine wait failed: ") + ex.what());
          routines_[i].stopped = true;
          continue;
        }
        break;
    }
    if (!ready) continue;
    // Reset before resuming, because the routine stores its next wait while it runs.
    h.promise().wait = WaitCondition{};
    h.resume();
    if (h.done()) routines_[i].stopped = true;
  }
  cleanRoutines();
}

void Engine::cleanRoutines() {
  for (auto& e : routines_)
    if (e.stopped && e.handle) {
      // Destroying the handle also destroys the locals of the suspended coroutine. The null handle
      // then marks the entry for removal.
      e.handle.destroy();
      e.handle = nullptr;
    }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Engine::reportDataError(const std::string& message) {
  Log::error(message);
  dataErrorSeen_ = true;
}

bool Engine::templateExists(const std::string& name) const { return resources_->templateExists(name); }

Component* Engine::addComponent(GameObject& object, std::type_index type) {
  return addComponent(object, ComponentRegistry::global().of(type));
}

bool Engine::explainMissingLongLived() {
  // Without a known first scene, or when the run began there, absent objects are a real error that
  // the caller must report.
  if (firstScene_.empty() || startScene_.empty() || startScene_ == firstScene_) return false;
  if (!missingLongLivedExplained_) {
    missingLongLivedExplained_ = true;
    Log::warning("Scene '" + startScene_ + "' was started on its own: it needs the long-lived objects "
                 "(the GameManager and the others) that the app's first scene creates, so what uses them "
                 "does nothing. Start from '" + firstScene_ + "' to play it as in the game.");
  }
  return true;
}

void Engine::loadScene(const std::string& name) {
  const Logger::Scope scope(logger_);
  Log::trace("scene load requested " + name);
  sceneQueue_.push_back(name);
}

bool Engine::loadSceneNow(const std::string& name) {
  const Logger::Scope scope(logger_);
  const SceneSpec* desc = nullptr;
  try {
    // The scene is looked up before anything is destroyed, so a failure leaves the running scene
    // untouched.
    desc = &resources_->scene(name);
  } catch (const DataError& e) {
    Log::error(std::string("Scene '") + name + "' not loaded: " + e.what());
    dataErrorSeen_ = true;
    return false;
  }
  // Remembers the first scene that loads, and does so before the load, since awake callbacks may
  // already ask explainMissingLongLived.
  if (startScene_.empty()) startScene_ = name;
  applySceneLoad(*desc);
  Log::trace("scene load done " + name);
  return true;
}

void Engine::applySceneLoad(const SceneSpec& scene) {
  std::vector<GameObject*> old;
  // survivesLoads_ is read on roots alone; children share the fate of their root.
  for (GameObject* r : roots_)
    if (!r->survivesLoads_) old.push_back(r);
  destroyNow(old);
  activeScene_ = scene.name;
  std::vector<std::pair<Component*, const ComponentSpec*>> fields;
  std::vector<GameObject*> created;
  for (const auto& o : scene.objects) created.push_back(build(o, nullptr, scene.name, fields));
  // Fields are set after all roots exist, so an object may refer to one listed later in the scene.
  setFields(fields, created);
  // The scene's art, kept in a template of its own so that layout and dressing are edited
  // apart: added last, it awakes after every object it dresses.
  const std::string dressing = "dressing/" + scene.name;
  if (resources_->templateExists(dressing)) {
    try {
      std::vector<std::pair<Component*, const ComponentSpec*>> dressingFields;
      GameObject* root = build(resources_->templateSpec(dressing), nullptr, scene.name, dressingFields);
      // The dressing is its own scope: its references do not reach the scene's objects, nor theirs
      // the dressing. If it cannot be read, the scene is still activated without it.
      setFields(dressingFields, {root});
      created.push_back(root);
    } catch (const DataError& e) {
      Log::error(std::string("Scene '") + scene.name + "' loaded without its dressing: " + e.what());
      dataErrorSeen_ = true;
    }
  }
  activateNew(created);
}

// Creates the object and its descendants, inactive in effect: no callback is sent here. The
// collected pairs point into the spec, which must stay in place until setFields has used them.
GameObject* Engine::build(const ObjectSpec& desc, GameObject* parent, const std::string& scene,
                          std::vector<std::pair<Component*, const ComponentSpec*>>& fieldsToSet) {
  auto owned = std::make_unique<GameObject>(*this, desc.name);
  GameObject* o = owned.get();
  objects_.emplace(o->slot(), std::move(owned));
  o->tag_ = desc.tag;
  o->activeSelf_ = desc.active;
  o->sceneName_ = parent ? parent->sceneName_ : scene;
  // Sequences only grow, and the roots and both indexes are ordered by them. Numbering parents
  // before children makes creation order match the tree's depth-first order.
  o->sequence_ = nextSequence_++;
  o->parent_ = parent;
  if (parent)
    parent->children_.push_back(o);
  else
    roots_.push_back(o);
  o->transform_.setLocalPosition(desc.position);
  o->transform_.setLocalEulerAngles(desc.rotation);
  o->transform_.setLocalScale(desc.scale);
  indexAdd(byName_, o->name_, o);
  indexAdd(byTag_, o->tag_, o);
  // A template copy's references name objects of the copy: they resolve inside it.
  std::vector<std::pair<Component*, const ComponentSpec*>> copyFields;
  // Inside a template copy the whole subtree collects into copyFields, which are set as soon as
  // the copy is complete. The outer list does not see them, so the outer scope cannot capture a
  // name that belongs to the copy.
  auto& fields = desc.templateCopy ? copyFields : fieldsToSet;
  for (const auto& c : desc.components) {
    Component* created = attachComponent(*o, c.type->create(), *c.type);
    fields.emplace_back(created, &c);
  }
  for (const auto& child : desc.children) build(child, o, scene, fields);
  if (desc.templateCopy) setFields(copyFields, {o}, desc.copyRootName);
  return o;
}

void Engine::setFields(const std::vector<std::pair<Component*, const ComponentSpec*>>& fieldsToSet,
                       const std::vector<GameObject*>& scope, std::string_view rootAlias) {
  ScopeResolver resolver(scope, rootAlias);
  for (const auto& [component, desc] : fieldsToSet)
    for (const auto& [field, value] : desc->fields) {
      // Caught field by field, so one bad value leaves the component's other fields and the
      // remaining components unaffected.
      try {
        field->set(*component, value, resolver);
      } catch (const std::exception& e) {
        Log::error("Field " + desc->type->name + "." + field->name + " on " + component->gameObject().name() +
                   " not set: " + e.what());
      }
    }
}

// Sends the first awake and on-enable, root by root. A new object under an inactive parent stays
// silent until that parent is activated.
void Engine::activateNew(const std::vector<GameObject*>& newRoots) {
  std::vector<ObjectRef> refs(newRoots.begin(), newRoots.end());
  for (const ObjectRef& r : refs)
    if (GameObject* o = r.get()) objectActiveChanged(*o, o->parent_ ? o->parent_->activeInHierarchy_ : true);
}

// Makes the component part of the object without any callback. The type's flags decide which hook
// lists it joins; the lists are appended to, which keeps them in creation order.
Component* Engine::attachComponent(GameObject& o, std::unique_ptr<Component> c, const TypeInfo& type) {
  c->object_ = &o;
  c->type_ = &type;
  Component* raw = c.get();
  o.components_.push_back(std::move(c));
  if (!type.skipsFixedUpdate) fixedList_.push_back(raw);
  if (!type.skipsUpdate) updateList_.push_back(raw);
  if (!type.skipsLateUpdate) lateList_.push_back(raw);
  return raw;
}

// On an active object, awake and on-enable have already run when this returns, so what the caller
// sets afterwards is too late for them. On an inactive one they wait for syncComponents.
Component* Engine::addComponent(GameObject& o, const TypeInfo& type) {
  Component* c = attachComponent(o, type.create(), type);
  if (o.activeInHierarchy_) {
    c->awoken_ = true;
    c->awake();
    sendEnable(*c);
  }
  return c;
}

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
  ObjectSpec desc;
  desc.name = name;
  std::vector<std::pair<Component*, const ComponentSpec*>> none;
  GameObject* o = build(desc, parent, activeScene_, none);
  activateNew({o});
  return o;
}

GameObject* Engine::instantiate(const std::string& templateName, GameObject* parent) {
  const Logger::Scope scope(logger_);
  const ObjectSpec* desc = nullptr;
  try {
    desc = &resources_->templateSpec(templateName);
  } catch (const DataError& e) {
    Log::error(std::string("Template not instantiated: ") + e.what());
    dataErrorSeen_ = true;
    return nullptr;
  }
  std::vector<std::pair<Component*, const ComponentSpec*>> fields;
  GameObject* root = build(*desc, parent, activeScene_, fields);
  // Set before activation so that awake finds its references filled in; the scope is the new copy
  // alone.
  setFields(fields, {root});
  Log::trace("object instantiated " + templateName);
  ObjectRef ref(root);
  activateNew({root});
  // Read through the handle, because the callbacks may have led to the copy being destroyed; the
  // caller then gets null.
  return ref.get();
}

void Engine::destroy(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  std::vector<GameObject*> subtree;
  collectSubtree(object, subtree);
  // The whole subtree is marked, so a later request for one of its children is ignored; the queue
  // needs just the top object.
  for (GameObject* o : subtree) o->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
}

void Engine::destroyPending() {
  // Repeats until the queue stays empty, because an on-destroy may request more destruction, which
  // then happens in the same frame.
  while (!destroyQueue_.empty()) {
    std::vector<ObjectRef> batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<GameObject*> alive;
    for (const ObjectRef& r : batch)
      if (GameObject* o = r.get()) alive.push_back(o);
    destroyNow(alive);
  }
}

// Removes objects with their subtrees at once. The steps depend on their order: callbacks, then
// routines, then the raw pointers in lists and indexes, then memory. Until the indexes are
// cleaned, a find from an on-destroy can still return an object of the batch.
void Engine::destroyNow(std::vector<GameObject*> objects) {
  if (objects.empty()) return;
  std::vector<GameObject*> all;
  std::unordered_set<GameObject*> seen;
  for (GameObject* o : objects) {
    // A batch may name both a parent and its child; the set keeps an object from being collected,
    // and told of its end, twice.
    if (seen.count(o)) continue;
    std::vector<GameObject*> subtree;
    collectSubtree(o, subtree);
    for (GameObject* s : subtree)
      if (seen.insert(s).second) all.push_back(s);
  }
  for (GameObject* o : all) {
    o->destroyRequested_ = true;
    if (o->parent_ == nullptr || !seen.count(o->parent_)) Log::trace("object destroyed " + o->name_);
  }
  // Callbacks for every object first, memory after: an on-destroy may still look at a
  // sibling that goes in the same batch.
  // One pass over the routines for the whole batch, not one per component; again after the
  // callbacks, which may have started routines on components of the batch.
  std::unordered_set<const Component*> owners;
  for (GameObject* o : all)
    for (const auto& c : o->components_) owners.insert(c.get());
  auto stopOwned = [&] {
    for (auto& e : routines_)
      if (owners.count(e.owner)) e.stopped = true;
  };
  stopOwned();
  for (GameObject* o : all)
    for (const auto& c : o->components_) sendDisable(*c);
  // Components that were not awoken get no on-destroy, so one on an object that was never active
  // goes silently.
  for (GameObject* o : all)
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (o->components_[i]->awoken_) o->components_[i]->onDestroy();
  stopOwned();
  cleanRoutines();

  // Marking first lets each hook list drop the whole batch in a single pass. The marks are read
  // through the pointers, so this must precede the release from objects_.
  for (GameObject* o : all)
    for (const auto& c : o->components_) c->dead_ = true;
  auto isDead = [](const Component* c) { return c->dead_; };
  std::erase_if(fixedList_, isDead);
  std::erase_if(updateList_, isDead);
  std::erase_if(lateList_, isDead);
  std::erase_if(pendingStarts_, isDead);

  bool rootsGone = false;
  // Each surviving parent loses its destroyed children in one pass over its list, so
  // destroying many children of one parent is linear, not quadratic.
  std::vector<GameObject*> parentsLosingChildren;
  for (GameObject* o : all) {
    indexRemove(byName_, o->name_, o);
    indexRemove(byTag_, o->tag_, o);
    if (o->parent_ && !seen.count(o->parent_)) parentsLosingChildren.push_back(o->parent_);
    rootsGone |= o->parent_ == nullptr;
  }
  std::sort(parentsLosingChildren.begin(), parentsLosingChildren.end());
  parentsLosingChildren.erase(std::unique(parentsLosingChildren.begin(), parentsLosingChildren.end()),
                              parentsLosingChildren.end());
  for (GameObject* parent : parentsLosingChildren)
    std::erase_if(parent->children_, [&](GameObject* c) { return seen.count(c) != 0; });
  if (rootsGone) std::erase_if(roots_, [&](GameObject* r) { return r->destroyRequested_ && seen.count(r); });
  // Memory goes last and in reverse, so within a subtree collected as a whole the children are
  // freed before their parent.
  for (auto it = all.rbegin(); it != all.rend(); ++it) objects_.erase((*it)->slot());
}

// The flag goes on the root because applySceneLoad looks at roots; the scene name is changed on
// the whole subtree. An explicit destroy still removes it.
void Engine::dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  root->survivesLoads_ = true;
  std::vector<GameObject*> subtree;
  collectSubtree(root, subtree);
  for (GameObject* o : subtree) o->sceneName_ = "DontDestroyOnLoad";
}

// Keeps the bucket sorted by sequence. An object with sequence 3 renamed into a bucket holding 1
// and 5 goes between them, so lookups by name still follow creation order.
void Engine::indexAdd(Index& index, const std::string& key, GameObject* o) {
  IndexList& bucket = index[key];
  auto& list = bucket.entries;
  const IndexEntry entry{o->sequence(), o};
  // New objects come last in creation order, so this is an append but for renames.
  if (list.empty() || list.back().sequence < entry.sequence) {
    list.push_back(entry);
    return;
  }
  auto pos = std::lower_bound(list.begin(), list.end(), entry,
                              [](const IndexEntry& a, const IndexEntry& b) { return a.sequence < b.sequence; });
  // An object renamed away and back finds its own hole still there: it takes it again, so a
  // sequence is never listed twice.
  if (pos != list.end() && pos->sequence == entry.sequence) {
    if (pos->object == nullptr) --bucket.holes;
    pos->object = o;
    return;
  }
  list.insert(pos, entry);
}

void Engine::indexRemove(Index& index, const std::string& key, GameObject* o) {
  auto it = index.find(key);
  if (it == index.end()) return;
  IndexList& list = it->second;
  const IndexEntry probe{o->sequence(), o};
  auto pos = std::lower_bound(list.entries.begin(), list.entries.end(), probe,
                              [](const IndexEntry& a, const IndexEntry& b) { return a.sequence < b.sequence; });
  // Also returns when the entry is already a hole, so a repeated removal does not count it twice.
  if (pos == list.entries.end() || pos->object != o) return;
  pos->object = nullptr;
  // In a list of four, the first removal leaves a hole (2 is less than 4) and the second sweeps
  // both out. A bucket left empty is removed with its key.
  if (++list.holes * 2 < list.entries.size()) return;
  std::erase_if(list.entries, [](const IndexEntry& e) { return e.object == nullptr; });
  list.holes = 0;
  if (list.entries.empty()) index.erase(it);
}

// The object already carries its new name here, so the old one must be passed in to find the
// bucket it was filed under.
void Engine::objectRenamed(GameObject& o, const std::string& oldName) {
  indexRemove(byName_, oldName, &o);
  indexAdd(byName_, o.name_, &o);
}

void Engine::objectRetagged(GameObject& o, const std::string& oldTag) {
  indexRemove(byTag_, oldTag, &o);
  indexAdd(byTag_, o.tag_, &o);
}

void Engine::objectReparented(GameObject& o, GameObject* oldParent) {
  physics_.hierarchyChanged();
  if (!oldParent) std::erase(roots_, &o);
  if (!o.parent_) {
    // Roots stay in creation order: with roots 1, 4 and 9, a detached object with sequence 6 goes
    // between 4 and 9.
    auto pos = std::upper_bound(roots_.begin(), roots_.end(), &o,
                                [](const GameObject* a, const GameObject* b) { return a->sequence() < b->sequence(); });
    roots_.insert(pos, &o);
  } else if (!o.survivesLoads_ || o.parent_->sceneName_ != "DontDestroyOnLoad") {
    std::vector<GameObject*> subtree;
    collectSubtree(&o, subtree);
    for (GameObject* s : subtree) s->sceneName_ = o.parent_->sceneName_;
  }
  // Under a parent the flag would have no effect, but it would return if the object were detached
  // later; clearing it makes such an object go with the next scene load.
  if (o.parent_) o.survivesLoads_ = false;
  objectActiveChanged(o, o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

// Gives the earliest created match, skipping holes. With activeOnly, an inactive object does not
// hide a later active one of the same name.
GameObject* Engine::findIn(const Index& index, std::string_view key, bool activeOnly) const {
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
  for (const IndexEntry& e : it->second.entries)
    if (e.object && (!activeOnly || e.object->activeInHierarchy_)) return e.object;
  return nullptr;
}

GameObject* Engine::findPath(std::string_view path, bool activeOnly) const {
  std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return nullptr;
  auto it = byName_.find(path.substr(0, slash));
  if (it == byName_.end()) return nullptr;
  // Several roots may share the first segment's name, so the search goes on past a root that lacks
  // the child or whose child is inactive.
  for (const IndexEntry& e : it->second.entries) {
    GameObject* root = e.object;
    if (!root || root->parent_) continue;
    GameObject* o = root->findChild(path.substr(slash + 1));
    if (o && (!activeOnly || o->activeInHierarchy_)) return o;
  }
  return nullptr;
}

GameObject* Engine::find(std::string_view nameOrPath) const {
  if (GameObject* o = findIn(byName_, nameOrPath, true)) return o;
  return findPath(nameOrPath, true);
}

// Active matches, by name and then by path, come before any inactive one, so the result differs
// from find() only where find() gives null.
GameObject* Engine::findAny(std::string_view nameOrPath) const {
  if (GameObject* o = findIn(byName_, nameOrPath, true)) return o;
  if (GameObject* o = findPath(nameOrPath, true)) return o;
  if (GameObject* o = findIn(byName_, nameOrPath, false)) return o;
  return findPath(nameOrPath, false);
}

GameObject* Engine::findWithTag(std::string_view tag) const { return findIn(byTag_, tag, true); }

// Returns a copy, so the caller may destroy or retag the objects while going through it.
std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (const IndexEntry& e : it->second.entries)
    if (e.object && e.object->activeInHierarchy_) out.push_back(e.object);
  return out;
}

}  // namespace kb
