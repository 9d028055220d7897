/*
 * Derives world placement by walking up the parent chain on each call; only local values are
 * stored, so moving a parent needs no update of its children. World setters convert into the
 * parent's frame and end in the local setters, which bump the version and may notify physics. The
 * static helpers convert between Euler degrees, directions and quaternions.
 */
#include "platform/transform.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace kb {

const Transform* Transform::parentTransform() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localToWorld() const {
  // The rightmost factor acts first: a point is scaled, then rotated, then moved.
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  const Transform* p = parentTransform();
  return p ? p->localToWorld() * local : local;
}

glm::vec3 Transform::position() const {
  const Transform* p = parentTransform();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  const Transform* p = parentTransform();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parentTransform();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1));
}

// Needs a non-zero scale on each axis up the chain, or the matrix has no inverse.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1));
}

void Transform::setPosition(const glm::vec3& world) {
  const Transform* p = parentTransform();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const glm::quat& world) {
  const Transform* p = parentTransform();
  // World is parent times local, so the parent's inverse goes on the left: parent 90 about Y and
  // world 120 give local 30.
  setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;  // looking at itself: keep the rotation
  setRotation(lookRotation(dir, worldUp));
}

void Transform::reportToPhysics() {
  // Set before the call, so further changes stay silent until rearmPhysicsReport.
  physicsReported_ = true;
  owner_.engine().physics().transformChanged(owner_);
}

unsigned Transform::version() const {
  const Transform* p = parentTransform();
  return p ? version_ + p->version() * 31u : version_;
}

glm::quat Transform::fromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

namespace {

double wrapDegrees(double d) {
  d = std::fmod(d, 360.0);
  // fmod keeps the sign: -90 arrives here as -90 and leaves as 270.
  if (d < 0) d += 360.0;
  // Values a hair under 360 come from rounding and mean 0.
  if (d >= 360.0 - 1e-4) d = 0;
  // Snap to a whole degree within rounding noise so [0, 90, 0] reads back exactly.
  double whole = std::round(d);
  if (std::abs(d - whole) < 1e-4) d = whole;
  return d == 0 ? 0.0 : d;  // never "-0"
}

}  // namespace

glm::vec3 Transform::toEuler(const glm::quat& rotation) {
  glm::dmat3 m = glm::mat3_cast(glm::dquat(rotation));
  // glm matrices are column-major: m[col][row]. With R = Ry * Rx * Rz,
  // R(1,2) = -sin x, R(0,2) = sin y cos x, R(2,2) = cos y cos x, R(1,0) = cos x sin z, R(1,1) = cos x cos z.
  double r12 = m[2][1];
  double x, y, z;
  // Within about 0.026 degrees of x = 90 or -90, cos x nearly vanishes and both atan2 calls would
  // work on rounding noise.
  if (std::abs(r12) < 0.9999999) {
    x = std::asin(-r12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = r12 < 0 ? M_PI / 2 : -M_PI / 2;
    // Here Y and Z turn about the same axis, so z is fixed at 0 and y takes the whole turn: (90,
    // 50, 20) reads back as (90, 30, 0), the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return glm::vec3(static_cast<float>(wrapDegrees(glm::degrees(x))),
                   static_cast<float>(wrapDegrees(glm::degrees(y))),
                   static_cast<float>(wrapDegrees(glm::degrees(z))));
}

glm::quat Transform::lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  // `forward` must not be zero, since its length divides here; lookAt returns early for that case.
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);  // forward parallel to up
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  // The columns are where X, Y and Z end up; they are orthonormal with r x u = f, as quat_cast
  // needs.
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace kb
