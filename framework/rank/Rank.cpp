/*
 * Keeps the upgrade level in the preference store, not in a member, so each query reads the stored
 * value and feeds it to the price curve. OnCreate and OnDestroy maintain the static registry that
 * GetRank searches.
 */
#include "framework/rank/Rank.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

PLATFORM_REGISTER_TYPE(Rank, "Rank") {
  using platform::reflect::kPublicAuthored;
  type.Base<platform::Component>()
      .Field("guid", &Rank::guid, kPublicAuthored)
      .Field("name", &Rank::name, kPublicAuthored)
      .Field("price", &Rank::price, kPublicAuthored)
      .Field("OnLevelChanged", &Rank::OnLevelChanged, platform::reflect::kPublic)
      .Operation("BuyNextLevel", &Rank::BuyNextLevel);
}

std::vector<platform::Ref<Rank>>& Rank::Ranks() {
  static std::vector<platform::Ref<Rank>> ranks;
  return ranks;
}

Rank* Rank::GetRank(std::string_view guid) {
  for (const platform::Ref<Rank>& entry : Ranks()) {
    Rank* rank = entry.Get();
    if (rank && rank->guid == guid) return rank;
  }
  return nullptr;
}

int Rank::Level() const {
  // The clamp applies on reading only: a stored -3 reads as 0, and the next purchase then stores
  // 1.
  return std::max(platform::Prefs::GetInt(LevelKey(), 0), 0);
}

void Rank::Level(int value) {
  platform::Prefs::SetInt(LevelKey(), value);
}

bool Rank::IsMaxLevel() const {
  return price.IsMaxLevel(Level());
}

float Rank::GetNextLevelPrice() const {
  return price.CalculateVariable(Level());
}

bool Rank::CanAffordNextLevel(float money) const {
  // The top-level test must come first. If the stored level is above the top, say 7 with a maximum
  // of 5, the curve returns -1, which even a balance of 0 would cover.
  return !IsMaxLevel() && money >= GetNextLevelPrice();
}

void Rank::BuyNextLevel() {
  if (IsMaxLevel()) {
    platform::Log::Error("Max level reached");
    return;
  }
  const int level = Level() + 1;
  // Stored before the event is raised, so a listener that calls Level() or GetNextLevelPrice()
  // already sees the new level.
  Level(level);
  OnLevelChanged.Raise(level);
}

float Rank::CalculateLevelPrice(int level) const {
  return price.CalculateVariable(level);
}

void Rank::OnCreate() {
  auto& ranks = Ranks();
  // Entries of ranks destroyed with an earlier engine read empty; drop them here.
  std::erase_if(ranks, [](const platform::Ref<Rank>& entry) { return !entry; });
  ranks.emplace_back(this);
}

void Rank::OnDestroy() {
  // Empty references are swept out along with this rank's own entry.
  std::erase_if(Ranks(),
                [this](const platform::Ref<Rank>& entry) { return !entry || entry.Get() == this; });
}
