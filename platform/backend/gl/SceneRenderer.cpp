/*
 * Draws one frame's meshes, ropes and particles. Init builds the three programs and the shared
 * buffers and must succeed before Draw. Draw uploads ropes and instances, fills the shadow map,
 * then draws opaque batches, ropes, transparent batches and particles into the scene framebuffer.
 * DrawBatches and DrawRopes serve both the shadow and the lit pass: the caller sets program,
 * framebuffer and blend state, and they add geometry, textures and attributes. Batches share one
 * instance buffer, each starting at its own first instance.
 */
#include "platform/backend/gl/SceneRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/gl/Shaders.h"

namespace platform::gl {
namespace {

// Instance attributes 3..6 (model matrix columns), 7 (colour) and 8 (texture tiling and
// offset) of the lit and shadow programs.
constexpr GLuint kModelAttribute = 3;
constexpr GLuint kColorAttribute = 7;
constexpr GLuint kUvScaleOffsetAttribute = 8;
// The lit program's main texture unit (the shadow map takes unit 0).
constexpr GLint kMainTextureUnit = 1;
// Particle instance attribute: centre and size.
constexpr GLuint kCenterAttribute = 8;

}  // namespace

bool SceneRenderer::Init(Dialect dialect, std::string& error) {
  _lit = Program::Build(kLitShader.name, kLitShader.vertex, kLitShader.fragment, dialect, error);
  if (!_lit.valid()) return false;
  _shadow = Program::Build(kShadowShader.name, kShadowShader.vertex, kShadowShader.fragment,
                           dialect, error);
  if (!_shadow.valid()) return false;
  _particle = Program::Build(kParticleShader.name, kParticleShader.vertex, kParticleShader.fragment,
                             dialect, error);
  if (!_particle.valid()) return false;
  glGenBuffers(1, &_instanceBuffer);
  _white = MakeWhiteTexture();

  MakeCornerQuad(_particleArray, _particleCorners);
  glGenBuffers(1, &_particleBuffer);
  // The attribute calls below are recorded in the vertex array bound at this point, so
  // MakeCornerQuad has to leave _particleArray bound.
  glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
  // Location 8 reads the four floats at byte 0 of a ParticleInstance (centre and size), location 9
  // the four at byte 16 (colour), both advancing once per instance.
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(kCenterAttribute + i);
    glVertexAttribPointer(kCenterAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(i * sizeof(Vec4)));
    glVertexAttribDivisor(kCenterAttribute + i, 1);
  }
  glBindVertexArray(0);
  return true;
}

SceneRenderer::~SceneRenderer() {
  MeshCache::Release(_ropes);
  const GLuint buffers[] = {_instanceBuffer, _particleCorners, _particleBuffer};
  for (GLuint buffer : buffers) {
    if (buffer) glDeleteBuffers(1, &buffer);
  }
  if (_particleArray) glDeleteVertexArrays(1, &_particleArray);
  if (_white) glDeleteTextures(1, &_white);
}

// Points the bound vertex array's instance attributes at instance `first` of the
// frame's instance buffer.
void SceneRenderer::BindInstances(std::size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // The first instance goes into the attribute offsets because GLES 3.0 draws take no base
  // instance. With first = 10, model column 2 is read from 10 * sizeof(MeshInstance) + 32.
  const std::size_t base = first * sizeof(MeshInstance);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(kModelAttribute + column);
    glVertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(base + column * sizeof(Vec4)));
    glVertexAttribDivisor(kModelAttribute + column, 1);
  }
  glEnableVertexAttribArray(kColorAttribute);
  glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
  glVertexAttribDivisor(kColorAttribute, 1);
  glEnableVertexAttribArray(kUvScaleOffsetAttribute);
  glVertexAttribPointer(
      kUvScaleOffsetAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
      reinterpret_cast<const void*>(base + offsetof(MeshInstance, uvScaleOffset)));
  glVertexAttribDivisor(kUvScaleOffsetAttribute, 1);
}

int SceneRenderer::DrawBatches(const DrawList& list, bool transparent, bool seenOnly) {
  int calls = 0;
  for (const MeshBatch& batch : list.batches) {
    // Either count starts at batch.first, so the instances in view have to lie at the front of the
    // batch's range.
    const std::size_t count = seenOnly ? batch.visibleCount : batch.count;
    if (batch.transparent != transparent || count == 0) continue;
    const GpuMesh* mesh = _meshes.Get(batch.mesh);
    if (!mesh) continue;
    // A texture that failed to load draws as white, the material's colour alone.
    const GLuint texture = batch.texture.empty() ? 0 : _textures.Get(batch.texture, true);
    glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : _white);
    glBindVertexArray(mesh->vertexArray);
    // The pointers are stored in the bound vertex array, so the mesh's array must be bound first.
    // They are set again for each batch because batches of one mesh can start at different
    // instances.
    BindInstances(batch.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++calls;
  }
  return calls;
}

int SceneRenderer::DrawShadows(const DrawList& list, FrameTargets& targets) {
  const int side = targets.quality().shadowMapSize;
  glBindFramebuffer(GL_FRAMEBUFFER, targets.shadowFramebuffer());
  glViewport(0, 0, side, side);
  // Cleared even when shadows are off, so no casters of an earlier frame stay in the map. The
  // clear needs depth writes on, which Draw has set.
  glClear(GL_DEPTH_BUFFER_BIT);
  if (!list.shadows) return 0;
  glUseProgram(_shadow.id());
  glUniformMatrix4fv(_shadow.Uniform("uLightViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(list.lightViewProjection));
  // Pushes the stored depths away from the light so that lit surfaces do not shadow themselves, on
  // top of the small bias in the lit shader. Turned off again below, so the scene pass keeps true
  // depths.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  // Transparent batches cast no shadow.
  const int calls = DrawBatches(list, false, false) + DrawRopes(list, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  return calls;
}

void SceneRenderer::UseLit(const DrawList& list, const FrameTargets& targets) {
  glUseProgram(_lit.id());
  const Mat4 viewProjection = list.projection * list.view;
  glUniformMatrix4fv(_lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(_lit.Uniform("uLightViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(list.lightViewProjection));
  glUniform3fv(_lit.Uniform("uToLight"), 1, glm::value_ptr(list.toLight));
  glUniform3fv(_lit.Uniform("uLightColor"), 1, glm::value_ptr(list.lightColor));
  glUniform3fv(_lit.Uniform("uAmbient"), 1, glm::value_ptr(list.ambient));
  glUniform3fv(_lit.Uniform("uEye"), 1, glm::value_ptr(list.cameraPosition));
  glUniform3fv(_lit.Uniform("uFogColor"), 1, glm::value_ptr(Vec3(list.clearColor)));
  glUniform2f(_lit.Uniform("uFogRange"), list.fogStart, list.fogEnd);
  // At 0.8 a fully shadowed point keeps mix(1, 0, 0.8) = 0.2 of the directional light; at 0 the
  // shader skips the shadow lookup.
  glUniform1f(_lit.Uniform("uShadowStrength"), list.shadows ? 0.8f : 0.0f);
  const float texel = 1.0f / static_cast<float>(targets.quality().shadowMapSize);
  glUniform2f(_lit.Uniform("uShadowTexel"), texel, texel);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targets.shadowMap());
  glUniform1i(_lit.Uniform("uShadowMap"), 0);
  glUniform1i(_lit.Uniform("uMainTex"), kMainTextureUnit);
}

void SceneRenderer::BindRopes() {
  glBindVertexArray(_ropes.vertexArray);
  // With its array disabled, an attribute reads one constant value for every vertex. Column 2, for
  // example, becomes (0, 0, 1, 0), so the four make an identity matrix and rope positions count as
  // world positions.
  for (GLuint column = 0; column < 4; ++column) {
    glDisableVertexAttribArray(kModelAttribute + column);
    Vec4 identity(0.0f);
    identity[static_cast<int>(column)] = 1.0f;
    glVertexAttrib4fv(kModelAttribute + column, glm::value_ptr(identity));
  }
  glDisableVertexAttribArray(kColorAttribute);
  glDisableVertexAttribArray(kUvScaleOffsetAttribute);
}

int SceneRenderer::DrawRopes(const DrawList& list, bool textured) {
  // Draw skips the rope upload when there are no ranges, so _ropes may then hold an earlier
  // frame's geometry or no vertex array.
  if (list.ropeRanges.empty()) return 0;
  BindRopes();
  int calls = 0;
  // Counted in indices: the ranges lie back to back in the index buffer, in list order. Ranges of
  // 300 and 600 indices start at bytes 0 and 1200.
  std::size_t offset = 0;
  for (const RopeRange& range : list.ropeRanges) {
    // The shadow program reads neither colour nor texture coordinates, so its pass skips this.
    if (textured) {
      const GLuint texture = range.texture.empty() ? 0 : _textures.Get(range.texture, true);
      glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
      glBindTexture(GL_TEXTURE_2D, texture ? texture : _white);
      glVertexAttrib4fv(kColorAttribute, glm::value_ptr(range.color));
      glVertexAttrib4fv(kUvScaleOffsetAttribute, glm::value_ptr(range.uvScaleOffset));
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offset * sizeof(std::uint32_t)));
    offset += range.indexCount;
    ++calls;
  }
  return calls;
}

int SceneRenderer::Draw(const DrawList& list, FrameTargets& targets) {
  _meshes.ReleaseDead();
  // Both passes draw the ropes from one upload.
  if (!list.ropeRanges.empty()) {
    MeshCache::Upload(_ropes, list.ropes.positions, list.ropes.normals, list.ropes.uvs,
                      list.ropes.indices);
  }
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // Orphaning: the driver hands a fresh buffer instead of waiting for last frame's.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.instances.size() * sizeof(MeshInstance)), nullptr,
               GL_STREAM_DRAW);
  // Nothing to upload is skipped: WebGL2 reads an empty upload as "to the end of memory".
  if (!list.instances.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(list.instances.size() * sizeof(MeshInstance)),
                    list.instances.data());
  }
  // Set anew each frame, since UiRenderer::Draw leaves the depth test off. Depth writes must be on
  // before the first clear, because glClear obeys the depth mask.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  int calls = DrawShadows(list, targets);

  glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFramebuffer());
  glViewport(0, 0, targets.width(), targets.height());
  EnableSrgbWrites();
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!list.hasCamera) return calls;
  glViewport(static_cast<GLint>(list.viewport.x), static_cast<GLint>(list.viewport.y),
             static_cast<GLsizei>(list.viewport.z), static_cast<GLsizei>(list.viewport.w));
  UseLit(list, targets);

  // Only instances in view are drawn here, while the shadow pass draws whole batches, since an
  // object outside the view can still cast a shadow into it.
  calls += DrawBatches(list, false, true);
  calls += DrawRopes(list, true);

  // Blended surfaces come after the opaque ones and test against their depth without writing any,
  // so one transparent surface does not cut out another drawn later behind it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  calls += DrawBatches(list, true, true);
  if (!list.particles.empty()) {
    glUseProgram(_particle.id());
    glUniformMatrix4fv(_particle.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(list.view));
    glUniformMatrix4fv(_particle.Uniform("uProjection"), 1, GL_FALSE,
                       glm::value_ptr(list.projection));
    glBindVertexArray(_particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // Refilling the same buffer name keeps the attribute pointers set in Init valid.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.particles.size() * sizeof(ParticleInstance)),
                 list.particles.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.particles.size()));
    ++calls;
  }
  // Left off, the depth mask would make later depth clears do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  return calls;
}

}  // namespace platform::gl
