/*
 * Keeps a map from tagged objects to their on-screen markers and brings it up to date every frame.
 * update() first adds and drops entries, then moves the markers, so a marker made in this frame is
 * also placed in it. The map holds references that are checked for null before use, since either
 * object may be destroyed elsewhere.
 */
#include "story/blinking_marker.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/camera.hpp"

namespace kb {

KB_COMPONENT(BlinkingMarker);

void BlinkingMarker::describe(TypeBuilder<BlinkingMarker>& t) {
  t.field("tagsToMark", &BlinkingMarker::tagsToMark)
      .field("spriteObject", &BlinkingMarker::spriteObject)
      .field("markersParent", &BlinkingMarker::markersParent);
}

void BlinkingMarker::start() {
  if (!Camera::main(engine())) Log::error(kNoMainCameraError);
}

void BlinkingMarker::update() {
  Engine& e = engine();
  // A target for which createMarker() gave up is not in the map, so it is tried again next frame.
  for (const std::string& tag : tagsToMark)
    for (GameObject* target : e.findAllWithTag(tag))
      if (!trackedObjects.contains(target->sequence())) createMarker(*target);

  // Keys are collected first because erasing inside the range-for would invalidate its iterator.
  std::vector<std::uint64_t> gone;
  for (auto& [key, entry] : trackedObjects) {
    if (entry.target) continue;
    if (GameObject* marker = entry.marker.get()) e.destroy(marker);
    gone.push_back(key);
  }
  for (std::uint64_t key : gone) trackedObjects.erase(key);

  const Camera* camera = Camera::main(e);
  // Without a camera the markers keep their last position and visibility.
  if (!camera) {
    Log::error(kNoMainCameraError);
    return;
  }
  const RectTransform* layer = markersParent.get();
  for (auto& [key, entry] : trackedObjects) {
    GameObject* target = entry.target.get();
    GameObject* marker = entry.marker.get();
    if (!target || !marker) continue;
    const glm::vec3 screen = camera->worldToScreenPoint(target->transform().position());
    if (screen.z > 0) {
      glm::vec2 local{0};
      if (layer) layer->screenPointToLocalPoint({screen.x, screen.y}, local);
      if (RectTransform* rect = entry.markerRect.get()) rect->anchoredPosition = local;
      marker->setActive(true);
    } else {
      marker->setActive(false);
    }
  }
}

void BlinkingMarker::createMarker(GameObject& target) {
  RectTransform* layer = markersParent.get();
  if (spriteObject.empty() || !layer) {
    Log::error(kNotAssignedError);
    return;
  }
  if (!Camera::main(engine())) {
    Log::error(kNoMainCameraError);
    return;
  }
  GameObject* marker = engine().instantiate(spriteObject.name, &layer->gameObject());
  if (!marker) return;
  marker->setActive(true);
  auto* rect = marker->getComponent<RectTransform>();
  if (!rect) Log::warning("Marker template '" + spriteObject.name + "' has no RectTransform: its marker stays unplaced");
  // A null rect is stored too: update() then skips the placing but still shows and hides the
  // marker.
  trackedObjects.emplace(target.sequence(), Tracked{ObjectRef(&target), ObjectRef(marker), ComponentRef<RectTransform>(rect)});
}

}  // namespace kb
