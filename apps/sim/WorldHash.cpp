/*
 * Reduces the game state to a 64-bit digest so that two runs can be compared second by second.
 * HashWorldState feeds scene objects, money and rank levels into a Digest, and StateHashes records
 * the result as text. The digest depends on the order of the input, so objects and ranks have to
 * be visited in the same order in both runs.
 */
#include "apps/sim/WorldHash.h"

#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "framework/core/CoreManager.h"
#include "framework/rank/Rank.h"
#include "platform/core/Engine.h"

namespace sim {
namespace {

// FNV-1a: simple, stable across machines, and fast enough to run once per game second.
class Digest {
 public:
  void Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      _hash ^= bytes[i];
      _hash *= 0x100000001b3ULL;
    }
  }
  void Text(std::string_view text) {
    // The length goes in first, so that "ab" then "c" differs from "a" then "bc".
    const std::uint64_t size = text.size();
    Bytes(&size, sizeof size);
    Bytes(text.data(), text.size());
  }
  void Float(float value) {
    std::uint32_t bits;
    // Hashes the exact bits, so even the smallest difference shows, and 0.0 and -0.0 count as
    // different.
    std::memcpy(&bits, &value, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  template <class V>
  void Floats(const V& vector) {
    for (int i = 0; i < V::length(); ++i) Float(vector[i]);
  }
  std::uint64_t value() const { return _hash; }

 private:
  std::uint64_t _hash = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t HashWorldState() {
  Digest digest;
  platform::Engine::Current().ForEachSceneObject([&](platform::SceneObject& object) {
    digest.Text(object.name());
    const unsigned char active = object.activeInHierarchy() ? 1 : 0;
    digest.Bytes(&active, 1);
    const platform::Transform& transform = *object.transform();
    digest.Floats(transform.position());
    digest.Floats(transform.rotation());
    digest.Floats(transform.localScale());
  });
  if (auto* core = Managers::CoreManager::Instance()) digest.Float(core->GameMoney());
  for (const auto& rank : Rank::Ranks()) {
    if (!rank) continue;
    digest.Text(rank->guid);
    const int level = rank->Level();
    digest.Bytes(&level, sizeof level);
  }
  return digest.value();
}

std::string HashText(std::uint64_t hash) {
  return fmt::format("{:016x}", hash);
}

// Entry 0 belongs to second 1, so the list's size tells which second is due. With one entry and a
// frame at 4.2, seconds 2, 3 and 4 all get this frame's digest.
void StateHashes::AfterFrame() {
  const double now = platform::Engine::Current().time().time;
  // One digest even when a long frame passed several seconds: the state is the same.
  if (now < static_cast<double>(_perSecond.size() + 1)) return;
  const std::string digest = HashText(HashWorldState());
  while (now >= static_cast<double>(_perSecond.size() + 1)) _perSecond.push_back(digest);
}

nlohmann::json StateHashes::ToJson() const {
  // `final` is hashed at the moment of the call, so call this while the world is still in its end
  // state.
  return {{"final", HashText(HashWorldState())}, {"perSecond", _perSecond}};
}

}  // namespace sim
