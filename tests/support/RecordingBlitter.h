#pragma once
#include <vector>

#include "platform/render/ImageEffect.h"

namespace platform::testutil {

/// An ImageBlitter that draws nothing and records every blit asked of it, in order.
class RecordingBlitter final : public ImageBlitter {
 public:
  struct Call {
    int source;
    int destination;
    const Material* material;
  };
  void Blit(const RenderImage& source, const RenderImage& destination,
            const Material* material) override {
    calls.push_back({source.id, destination.id, material});
  }
  std::vector<Call> calls;
};

}  // namespace platform::testutil
