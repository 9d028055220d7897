#pragma once
#include <glm/glm.hpp>

#include "platform/render/render_frame.hpp"

namespace kb {

/// Side of the spot light's square shadow map at a graphics quality: none at 1 (the
/// blocky lowest setting shows no shadow worth its cost), 512 at 2, 1024 at 3 and 4 and
/// while the game has chosen none (0).
int shadowMapSize(int graphicsQuality);

/// The light's view and projection for its shadow map: from its position along its
/// direction, a square frustum whose opening is the spot's full cone (at most 150 degrees;
/// a wider cone is shadowed only inside that) from a near plane close to the lamp out to
/// its range. `tanHalfAngle`, when given, receives the tangent of half that opening.
glm::mat4 spotShadowViewProjection(const LightItem& light, float* tanHalfAngle = nullptr);

/// The index of the light that casts shadows this frame: the first spot light in the
/// frame's order (the one whose reach the camera is nearest) that asks for them and gives
/// any light; -1 when none does.
int chooseShadowLight(const std::vector<LightItem>& lights);

}  // namespace kb
