#pragma once
#include <array>
#include <string_view>

namespace platform::gl {

/// The source of one program: a name for messages and the two stage bodies, written in
/// the subset that compiles both as desktop GLSL 3.30 and as GLSL ES 3.00.
struct ShaderSource {
  std::string_view name;
  std::string_view vertex;
  std::string_view fragment;
};

/// Lit meshes, instanced: one directional light, ambient light and a shadow map.
extern const ShaderSource kLitShader;
/// Depth only, instanced, from the light: fills the shadow map.
extern const ShaderSource kShadowShader;
/// Particles as camera-facing quads, instanced.
extern const ShaderSource kParticleShader;
/// UI quads in screen pixels: flat colour, a sprite, or glyph coverage.
extern const ShaderSource kUiShader;
/// A full-screen pass that copies its source image unchanged.
extern const ShaderSource kCopyShader;
/// A full-screen pass that mixes a colour into its source image by height and distance,
/// rebuilding positions from the depth texture.
extern const ShaderSource kHeightFogShader;

/// Every program the backend builds (the dialect test compiles them all).
const std::array<const ShaderSource*, 6>& AllShaders();

}  // namespace platform::gl
