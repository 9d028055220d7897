/*
 * Registers the rendering components and binds their members to named fields and properties. The
 * light type, shadow and fog choices are kept as the strings they were given and turned into enums
 * on each call. An unrecognised string falls back to a default there, and a matching "known"
 * method tells such a fallback from a real choice of that default.
 */
#include "platform/render/billboard.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MeshRenderer);
KB_COMPONENT(Light);
KB_COMPONENT(Billboard);
KB_COMPONENT(RenderSettings);

// `enabled` is bound through a getter and a setter, while the other entries point straight at
// members.
void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("tiling", &MeshRenderer::tiling)
      .field("emission", &MeshRenderer::emission)
      .field("isStatic", &MeshRenderer::isStatic)
      .property("enabled", &MeshRenderer::rendererEnabled, &MeshRenderer::setRendererEnabled);
}

void Light::describe(TypeBuilder<Light>& t) {
  t.field("lightType", &Light::lightType)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("shadows", &Light::shadows)
      .property("enabled", &Light::lightEnabled, &Light::setLightEnabled);
}

// The comparison is exact, case included, so "Spot" and an empty string both give Point.
Light::Kind Light::kind() const {
  if (lightType == "directional") return Kind::Directional;
  if (lightType == "spot") return Kind::Spot;
  return Kind::Point;
}

// kind() returns Point both for "point" and for a misspelling, so only this tells them apart. A
// new light type has to be added in both places.
bool Light::typeKnown() const { return lightType == "directional" || lightType == "point" || lightType == "spot"; }

// An unknown name reads as None, so a misspelling costs the shadows but not the light.
Light::Shadows Light::shadowMode() const {
  if (shadows == "hard") return Shadows::Hard;
  if (shadows == "soft") return Shadows::Soft;
  return Shadows::None;
}

bool Light::shadowsKnown() const { return shadows == "none" || shadows == "hard" || shadows == "soft"; }

void Billboard::describe(TypeBuilder<Billboard>& t) {
  t.field("texture", &Billboard::texture)
      .field("color", &Billboard::color)
      .field("size", &Billboard::size)
      .field("upright", &Billboard::upright)
      .property("enabled", &Billboard::billboardEnabled, &Billboard::setBillboardEnabled);
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
  t.field("backgroundColor", &RenderSettings::backgroundColor)
      .field("ambientColor", &RenderSettings::ambientColor)
      .field("fog", &RenderSettings::fog)
      .field("fogColor", &RenderSettings::fogColor)
      .field("fogMode", &RenderSettings::fogMode)
      .field("fogDensity", &RenderSettings::fogDensity)
      .field("fogStartDistance", &RenderSettings::fogStartDistance)
      .field("fogEndDistance", &RenderSettings::fogEndDistance);
}

// "linear" needs no test of its own, as it shares the fallback.
RenderSettings::FogMode RenderSettings::mode() const {
  if (fogMode == "exponential") return FogMode::Exponential;
  if (fogMode == "exponentialSquared") return FogMode::ExponentialSquared;
  return FogMode::Linear;
}

// Keep this list in step with mode(), or a mode that works would count as unknown.
bool RenderSettings::fogModeKnown() const {
  return fogMode == "linear" || fogMode == "exponential" || fogMode == "exponentialSquared";
}

}  // namespace kb
