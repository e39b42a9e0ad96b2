#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Sprite.h"

namespace Game {

/// One kind of peg: its templates, what a cut pays and the chain-strength level that
/// unlocks it. Shared by every peg of the kind; the identity of the asset is the kind.
class PegData final : public platform::DataAsset {
  PLATFORM_OBJECT(PegData)
 public:
  std::string guid;
  std::string pegName;
  /// The whole peg, for level building.
  platform::Ref<platform::SceneObject> prefab;
  /// The look-alike shown while the kind is locked.
  platform::Ref<platform::SceneObject> staticPrefab;
  /// The head; carries a PegHead.
  platform::Ref<platform::SceneObject> headPrefab;
  /// Shown by the unlock popup.
  platform::Ref<platform::Sprite> icon;
  /// Text of the unlock popup.
  std::string unlockedLabel;
  /// Money per cut, before the income multiplier.
  float moneyValue = 1;
  /// Chain-strength rank level from which pegs of this kind can be cut.
  int minChainStrengthRankLevel = 0;
};

}  // namespace Game
