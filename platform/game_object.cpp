/*
 * Keeps a scene node's name, tag, active flag and place in the tree, and reports changes to the
 * Engine. The setters return early when nothing would change; otherwise they update the fields
 * first and notify the engine last, passing the old name, tag or parent along. Parent and child
 * links are plain pointers, and setParent changes both sides together.
 */
#include "platform/game_object.hpp"

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
  slot_ = engine_.slots().acquire(this);
}

GameObject::~GameObject() {
  // Component destructors run while the slot is still held and the other fields still exist.
  components_.clear();
  engine_.slots().release(slot_);
}

void GameObject::setName(std::string name) {
  if (name == name_) return;
  std::string old = std::move(name_);
  name_ = std::move(name);
  engine_.objectRenamed(*this, old);
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  engine_.objectRetagged(*this, old);
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  // A root counts as having an active parent.
  engine_.objectActiveChanged(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  // Siblings may share a name: "A/B" finds B under a second A when the first A has none.
  for (GameObject* c : children_) {
    if (c->name_ != head) continue;
    if (slash == std::string_view::npos) return c;
    if (GameObject* found = c->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the links change, since the world pose depends on the parent.
  glm::vec3 worldPos = transform_.position();
  glm::quat worldRot = transform_.rotation();
  glm::vec3 worldScale = transform_.lossyScale();
  GameObject* old = parent_;
  if (old) std::erase(old->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    glm::vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1);
    // Divides out the parent's scale and keeps its sign: world 2 under parent -4 gives 2 / 4 * -1
    // = -0.5.
    transform_.setLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale));
  } else {
    transform_.setLocalPosition(transform_.localPosition());  // new parent: new world pose
  }
  engine_.objectReparented(*this, old);
}

Component* GameObject::getComponent(std::string_view typeName) const {
  // Compares exact type names, so unlike the template a base type's name does not find a derived
  // component.
  for (const auto& c : components_)
    if (c->type().name == typeName) return c.get();
  return nullptr;
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void GameObject::refreshActive(bool parentActive) {
  // Flags for the whole subtree first, callbacks after (the engine does them), so that a
  // component's awake sees its children already active.
  activeInHierarchy_ = activeSelf_ && parentActive;
  for (GameObject* c : children_) c->refreshActive(activeInHierarchy_);
}

}  // namespace kb
