#include "platform/backend/gl/Shaders.h"

namespace platform::gl {

// Instance attributes: the model matrix in four columns (locations 3..6), the linear
// colour (7) and the main texture's tiling and offset (8); the matrix's inverse
// transpose keeps normals right under uneven scale. Untextured batches sample white.
const ShaderSource kLitShader{"lit", R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvScaleOffset;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightSpace;
out vec3 vWorld;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vUv = aUv * aUvScaleOffset.xy + aUvScaleOffset.zw;
  vColor = aColor;
  vLightSpace = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)",
                              R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightSpace;
in vec3 vWorld;
uniform sampler2D uMainTex;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 oColor;
float Lit() {
  vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
  // Beyond the shadow map nothing is known to cast: lit.
  if (uShadowStrength <= 0.0 || p.z >= 1.0 || any(lessThan(p.xy, vec2(0.0))) ||
      any(greaterThan(p.xy, vec2(1.0)))) {
    return 1.0;
  }
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - 0.002));
    }
  }
  return mix(1.0, sum / 9.0, uShadowStrength);
}
// Linear up to the knee, then a soft shoulder towards 1: a surface lit to about 1 (the
// ambient and the sun summed on the ground) keeps its authored colour, a brighter one
// eases into white instead of clipping to it, channel by channel.
vec3 ToneMap(vec3 c) {
  const float knee = 0.8;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uToLight), 0.0) * Lit();
  // The sky lights what faces up more than what faces down.
  float sky = 0.75 + 0.25 * n.y;
  vec4 albedo = texture(uMainTex, vUv) * vColor;
  vec3 color = ToneMap(albedo.rgb * (uAmbient * sky + uLightColor * diffuse));
  // Far away the scene melts into the sky colour: a horizon, not an edge.
  float fog = uFogRange.y > uFogRange.x
                  ? smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uEye))
                  : 0.0;
  oColor = vec4(mix(color, uFogColor, fog), albedo.a);
}
)"};

const ShaderSource kShadowShader{"shadow", R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)",
                                 R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)"};

// Corner of the quad (location 0) in -0.5..0.5; the particle's centre and size (8) and
// linear colour (9) per instance. The quad is spread in view space so it faces the eye.
const ShaderSource kParticleShader{"particle", R"(
layout(location = 0) in vec2 aCorner;
layout(location = 8) in vec4 aCenterSize;
layout(location = 9) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 center = uView * vec4(aCenterSize.xyz, 1.0);
  center.xy += aCorner * aCenterSize.w;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uProjection * center;
}
)",
                                   R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
  float fade = clamp(1.0 - length(vCorner) * 2.0, 0.0, 1.0);
  oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.0, 0.35, fade));
}
)"};

// uMode: 0 flat colour (the texture is white), 1 a colour texture, 2 glyph coverage in
// the red channel.
const ShaderSource kUiShader{"ui", R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uViewSize * 2.0 - 1.0, 0.0, 1.0);
}
)",
                             R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
layout(location = 0) out vec4 oColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  if (uMode == 2) texel = vec4(1.0, 1.0, 1.0, texel.r);
  oColor = texel * vColor;
}
)"};

// Full-screen passes draw the corner quad over the whole target; vUv runs 0..1.
constexpr std::string_view kFullScreenVertex = R"(
layout(location = 0) in vec2 aCorner;
out vec2 vUv;
void main() {
  vUv = aCorner + 0.5;
  gl_Position = vec4(aCorner * 2.0, 0.0, 1.0);
}
)";

const ShaderSource kCopyShader{"copy", kFullScreenVertex, R"(
in vec2 vUv;
uniform sampler2D uMainTex;
layout(location = 0) out vec4 oColor;
void main() {
  oColor = texture(uMainTex, vUv);
}
)"};

// Rebuilds each pixel's world position from depth and mixes the fog colour into the
// image by the distance travelled through the fog below uFogHeight. The eye is where the
// inverse view-projection sends clip space's point at infinity along z; an orthographic
// view has none, so its distances are measured from the near plane.
const ShaderSource kHeightFogShader{"heightFog", kFullScreenVertex, R"(
in vec2 vUv;
uniform sampler2D uMainTex;
uniform sampler2D uDepth;
uniform mat4 uInverseViewProjection;
uniform vec4 uFogColor;
uniform float uFogHeight;
uniform float uFogDensity;
layout(location = 0) out vec4 oColor;
vec3 WorldAt(float depth) {
  vec4 world = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  return world.xyz / world.w;
}
void main() {
  vec4 image = texture(uMainTex, vUv);
  vec3 p = WorldAt(texture(uDepth, vUv).r);
  vec4 eye = uInverseViewProjection * vec4(0.0, 0.0, -1.0, 0.0);
  vec3 from = abs(eye.w) > 1e-5 ? eye.xyz / eye.w : WorldAt(0.0);
  float distance = length(p - from);
  float below = clamp((uFogHeight - p.y) / max(uFogHeight, 0.001), 0.0, 1.0);
  float amount = clamp(1.0 - exp(-uFogDensity * distance * below), 0.0, 1.0);
  oColor = vec4(mix(image.rgb, uFogColor.rgb, amount * uFogColor.a), image.a);
}
)"};

const std::array<const ShaderSource*, 6>& AllShaders() {
  static const std::array<const ShaderSource*, 6> all = {
      &kLitShader, &kShadowShader, &kParticleShader, &kUiShader, &kCopyShader, &kHeightFogShader};
  return all;
}

}  // namespace platform::gl
