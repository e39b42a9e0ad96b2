#pragma once
#include <optional>
#include <string>

namespace Core::Interfaces {

/// A source of the statistics overlay: a block of text, or nothing when the source has
/// nothing to show. Called once per frame by the overlay, on the frame thread.
class IStats {
 public:
  virtual ~IStats() = default;
  virtual std::optional<std::string> GetStats() = 0;
};

}  // namespace Core::Interfaces
