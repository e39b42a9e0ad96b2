#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/RopeTube.h"
#include "platform/core/Object.h"
#include "platform/math/Types.h"
#include "platform/render/ImageEffect.h"

namespace platform {

class Mesh;

/// One drawn copy of a mesh: its world matrix, its colour (linear light) and its main
/// texture's tiling (x, y) and offset (z, w).
struct MeshInstance {
  Mat4 model{1.0f};
  Vec4 color{1.0f};
  Vec4 uvScaleOffset{1, 1, 0, 0};
};

/// Every instance of one mesh in one render queue with one main texture, drawn with one
/// call. Instances of a
/// batch are contiguous in DrawList::instances, from `first`: the `visibleCount` in the
/// camera's view, then the rest (shadow casters only).
struct MeshBatch {
  ObjectId mesh;
  int renderQueue = 2000;
  /// The main texture's content path; empty for none (drawn as white).
  std::string texture;
  bool transparent = false;
  std::size_t first = 0;
  std::size_t count = 0;
  std::size_t visibleCount = 0;
  /// Distance of the batch's first instance from the camera (transparent batches are
  /// drawn far to near).
  float distance = 0;
};

/// One camera-facing particle: centre and size, colour (linear light).
struct ParticleInstance {
  Vec4 centerSize{0.0f};
  Vec4 color{1.0f};
};

/// One rope's share of DrawList::ropes: its index count (the ranges follow each other),
/// its colour (linear light), its main texture's content path (empty for none) and that
/// texture's tiling (x, y) and offset (z, w) over the tube's coordinates.
struct RopeRange {
  std::size_t indexCount = 0;
  Vec4 color{1.0f};
  std::string texture;
  Vec4 uvScaleOffset{1, 1, 0, 0};
};

/// What a frame draws, built on the CPU from the render module's lists before any GPU
/// work: the camera, the light, mesh batches, rope tubes, particles and image effects.
struct DrawList {
  bool hasCamera = false;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 cameraPosition{0.0f};
  /// The camera's pixel rectangle (x, y, width, height) and its clear colour (linear).
  Vec4 viewport{0.0f};
  Vec4 clearColor{0, 0, 0, 1};
  /// The distances over which the scene fades into the clear colour (no fade unless the
  /// end lies beyond the start).
  float fogStart = 0;
  float fogEnd = 0;

  /// Towards the light (unit), its colour times intensity, the ambient light (linear).
  Vec3 toLight{0, 1, 0};
  Vec3 lightColor{1.0f};
  Vec3 ambient{0.3f};
  bool shadows = false;
  Mat4 lightViewProjection{1.0f};

  std::vector<MeshInstance> instances;
  /// Opaque batches first (by queue), then transparent ones far to near.
  std::vector<MeshBatch> batches;
  /// The ropes' tubes, one mesh for all of them, drawn rope by rope; they cast shadows
  /// like the opaque batches.
  TubeGeometry ropes;
  std::vector<RopeRange> ropeRanges;
  std::vector<ParticleInstance> particles;
  /// The camera's live image effects, in the order they apply (see ImageEffect), and
  /// whether its depthTextureMode asks for the depth texture they may read.
  std::vector<Ref<ImageEffect>> imageEffects;
  bool depthTexture = false;

  /// Draw calls this list needs (batches, ropes, particle systems) beside shadows.
  int sceneDrawCalls = 0;
};

}  // namespace platform
