#include "platform/colliders.hpp"

#include "platform/engine.hpp"

namespace kb {

KB_COMPONENT(Rigidbody);
KB_COMPONENT(BoxCollider);
KB_COMPONENT(SphereCollider);
KB_COMPONENT(CapsuleCollider);

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("isKinematic", &Rigidbody::isKinematic).field("mass", &Rigidbody::mass).field("useGravity", &Rigidbody::useGravity);
}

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

PhysicsBody* Collider::attachedBody() const {
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* body = o->getComponent<PhysicsBody>()) return body;
  return nullptr;
}

void Collider::onEnable() { physicsId_ = engine().physics().add(*this); }

void Collider::onDisable() {
  engine().physics().remove(*this);
  physicsId_ = 0;
}

}  // namespace kb
