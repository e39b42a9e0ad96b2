#pragma once
#include "platform/backend/gl/GlApi.h"

#include "platform/backend/DrawList.h"
#include "platform/backend/gl/FrameTargets.h"
#include "platform/backend/gl/GlProgram.h"
#include "platform/backend/gl/MeshCache.h"
#include "platform/backend/gl/TextureCache.h"

namespace platform::gl {

/// Submits a DrawList's 3D part: the shadow map from the light (opaque batches and
/// ropes), then the opaque batches (one instanced call each), the ropes, the transparent
/// batches and the particles, into the frame targets' scene buffer. Frame thread, with
/// the context current.
class SceneRenderer {
 public:
  /// Builds the programs; on failure `error` names the shader and the renderer is unusable.
  bool Init(Dialect dialect, std::string& error);
  ~SceneRenderer();

  /// Draws `list` into `targets` (which must fit the view); returns the draw calls made.
  int Draw(const DrawList& list, FrameTargets& targets);

 private:
  int DrawShadows(const DrawList& list, FrameTargets& targets);
  /// One instanced call per opaque (or per transparent) batch, of its instances in view
  /// (`seenOnly`) or of all, with its main texture bound; returns the calls.
  int DrawBatches(const DrawList& list, bool transparent, bool seenOnly);
  void BindInstances(std::size_t first);
  /// Binds the rope mesh (uploaded this frame) with one identity instance; every rope
  /// range then draws with a colour and tiling set as constant attributes.
  void BindRopes();
  /// One call per rope, with its colour and (`textured`) its main texture; returns the
  /// calls.
  int DrawRopes(const DrawList& list, bool textured);
  void UseLit(const DrawList& list, const FrameTargets& targets);

  Program _lit;
  Program _shadow;
  Program _particle;
  MeshCache _meshes;
  TextureCache _textures{"Scene: material texture"};
  GLuint _white = 0;
  GpuMesh _ropes;
  GLuint _instanceBuffer = 0;
  GLuint _particleArray = 0;
  GLuint _particleCorners = 0;
  GLuint _particleBuffer = 0;
};

}  // namespace platform::gl
