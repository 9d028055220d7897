/*
 * Ties body and collider components to the physics world: enabling registers them, disabling
 * removes them, and the describe functions expose their fields to the type registry. A body's
 * velocity lives in one of three places: in the component before it is registered, in the world's
 * entry while that has no simulated body, and then in the Bullet body itself.
 */
#include "platform/colliders.hpp"

#include "platform/engine.hpp"
#include "platform/physics/world_impl.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(Rigidbody);
KB_COMPONENT(BoxCollider);
KB_COMPONENT(SphereCollider);
KB_COMPONENT(CapsuleCollider);

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("isKinematic", &Rigidbody::isKinematic)
      .field("mass", &Rigidbody::mass)
      .field("useGravity", &Rigidbody::useGravity)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("centerOfMass", &Rigidbody::centerOfMass)
      .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
}

glm::vec3 Rigidbody::velocity() const {
  if (!entry_) return initialVelocity_;
  if (!entry_->body) return entry_->pendingVelocity;
  return physics::toGlm(entry_->body->getLinearVelocity());
}

// Picks the storage in the same order as velocity(), so an early value reads back unchanged. On a
// simulated kinematic body the call does nothing.
void Rigidbody::setVelocity(glm::vec3 v) {
  if (!entry_) {
    initialVelocity_ = v;
  } else if (!entry_->body) {
    entry_->pendingVelocity = v;
  } else if (!entry_->kinematic) {
    entry_->body->setLinearVelocity(physics::toBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, which would otherwise stay where it
    // is.
    entry_->body->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  return entry_ && entry_->body ? physics::toGlm(entry_->body->getAngularVelocity()) : glm::vec3(0);
}

void Rigidbody::addImpulse(const glm::vec3& impulse) {
  // Unlike a velocity, an impulse given before the body is simulated is lost, not stored. On a 2
  // kg body, 10 N s adds 5 m/s.
  if (!entry_ || !entry_->body || entry_->kinematic) return;
  entry_->body->applyCentralImpulse(physics::toBt(impulse));
  entry_->body->activate(true);
}

bool Rigidbody::isAwake() const { return entry_ && entry_->body && entry_->body->isActive(); }

void Rigidbody::onEnable() { engine().physics().addBody(*this); }
void Rigidbody::onDisable() { engine().physics().removeBody(*this); }

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.field("size", &BoxCollider::size);
  describeCommon(t);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.field("radius", &SphereCollider::radius);
  describeCommon(t);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
  describeCommon(t);
}

Component* Collider::attachedBody() const { return physics::findBodyComponent(gameObject()); }

void Collider::onEnable() { physicsId_ = engine().physics().add(*this); }

void Collider::onDisable() {
  engine().physics().remove(*this);
  // Cleared after the removal, so the world can still read the id while it removes this collider.
  physicsId_ = 0;
}

}  // namespace kb
