#pragma once
#include <string>
#include <vector>

#include "framework/rank/Rank.h"
#include "framework/rank/RankGuid.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Log.h"

/// A game value that follows a rank's level: a table of values by level, pushed once
/// at start (to the authored setterEvent only) and again on every level change of the
/// rank (to setterEvent, then to VariableChanged). Variants replace the out-of-range
/// lookup with a growth rule. Subscriptions end with the component.
template <class T>
class RankVariable : public RankGuid {
  template <class>
  friend struct ::platform::reflect::Describe;

 public:
  /// Receives each value pushed on a level change, after setterEvent.
  platform::CallbackList<T> VariableChanged;

  /// The value at the rank's current level. Before start the rank is looked up by GUID
  /// on the spot, so this may be read by components that start earlier; without a rank
  /// it is the value at level 0.
  T GetCurrentVariable() const {
    const Rank* rank = _rank ? _rank.Get() : Rank::GetRank(guid);
    return GetLevelVariable(rank ? rank->Level() : 0);
  }

  /// The table entry at `level`; past the table the base logs "Level out of range"
  /// and returns the empty value.
  virtual T GetLevelVariable(int level) const {
    if (level >= 0 && level < static_cast<int>(levelValues.size())) return levelValues[level];
    platform::Log::Error("Level out of range");
    return T{};
  }

  /// Handler of the rank's OnLevelChanged: pushes the value for `level`.
  void LevelChanged(int level) {
    setterEvent.Invoke(GetLevelVariable(level));
    if (!VariableChanged.Empty()) VariableChanged.Raise(GetLevelVariable(level));
  }

  /// Finds the rank, pushes the current value to setterEvent and follows the rank.
  /// An empty GUID logs "GUID is empty", an unknown one "Rank not found: <guid>"; the
  /// component then stays inert.
  void Start() override {
    if (guid.empty()) {
      platform::Log::Error("GUID is empty");
      return;
    }
    Rank* rank = Rank::GetRank(guid);
    if (!rank) {
      platform::Log::Error("Rank not found: " + guid);
      return;
    }
    _rank = rank;
    setterEvent.Invoke(GetLevelVariable(rank->Level()));
    Subscribe(rank->OnLevelChanged, [this](int level) { LevelChanged(level); });
  }

 protected:
  /// Values for levels 0 to n-1.
  std::vector<T> levelValues;

 private:
  platform::AuthoredEvent<T> setterEvent;
  platform::Ref<Rank> _rank;
};
