#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"
#include "platform/ui/rect_transform.hpp"

namespace kb {

/// Puts a screen marker over every object carrying one of `tagsToMark`. Each frame it
/// (1) makes a marker, a copy of the template `spriteObject` under `markersParent`, for
/// every active tagged object not yet tracked; (2) destroys the markers of targets that
/// have been destroyed and forgets those targets; (3) places every marker at its target's
/// projection by the main camera, as a local point of `markersParent`, shown while the
/// target is in front of the camera and hidden otherwise. A target stays tracked until it
/// is destroyed, even when deactivated or retagged.
class BlinkingMarker : public Component {
 public:
  static void describe(TypeBuilder<BlinkingMarker>& t);

  static constexpr const char* kNoMainCameraError =
      "Main Camera not found!  Make sure you have a Camera tagged as MainCamera in your scene.";
  static constexpr const char* kNotAssignedError = "Sprite Object or Markers Parent is not assigned!";

  /// A tracked target and its marker.
  struct Tracked {
    ObjectRef target;
    ObjectRef marker;
    ComponentRef<RectTransform> markerRect;
  };

  std::vector<std::string> tagsToMark;
  TemplateRef spriteObject;
  ComponentRef<RectTransform> markersParent;
  /// Target -> marker, keyed by the target's creation sequence: unique for the engine's
  /// life, so a destroyed target is still recognised after its object is gone.
  std::map<std::uint64_t, Tracked> trackedObjects;

 protected:
  void start() override;
  void update() override;

 private:
  void createMarker(GameObject& target);
};

}  // namespace kb
