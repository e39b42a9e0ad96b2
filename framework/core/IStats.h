#pragma once
#include <optional>
#include <string_view>

namespace Core::Interfaces {

/// A source of the statistics overlay: a block of text, or nothing when the source has
/// nothing to show. Called once per frame by the overlay, on the frame thread. The text
/// is the source's own: it stays valid until the source is asked again or destroyed.
class IStats {
 public:
  virtual ~IStats() = default;
  virtual std::optional<std::string_view> GetStats() = 0;
};

}  // namespace Core::Interfaces
