#pragma once
#include <vector>

#include "framework/core/CoreManager.h"
#include "framework/core/LevelManager.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace UI {

class UIManager;

/// A panel of the UI tree: shows its uiObjects while active and hides them while
/// not, and carries its subUIElements along. Initialize (once, by the UI manager, a
/// parent element or itself at start) activates its own scene object and hides its
/// UI objects; SetActive then shows or hides, children first. Activate and Deactivate
/// go through the virtual SetActive, so an override runs for every show and hide.
class UIElement : public platform::Component {
  PLATFORM_OBJECT(UIElement)
 public:
  /// UI objects shown while active and hidden while not.
  std::vector<platform::Ref<platform::RectTransform>> uiObjects;
  /// Child elements, initialized with this one and shown or hidden with it.
  std::vector<platform::Ref<UIElement>> subUIElements;
  bool initOnStart = false;
  bool activateOnStart = false;
  /// Whether this element shows when its parent element shows.
  bool activateWithParent = true;

  /// The state last applied by SetActive.
  bool IsActive() const { return isActive; }

  /// One-time set-up: finds the managers, activates the own scene object, initializes
  /// the sub-elements, hides the UI objects. A second call logs an error and does
  /// nothing.
  virtual void Initialize();
  void Activate() { SetActive(true); }
  void Deactivate() { SetActive(false); }
  /// Shows or hides the sub-elements (on showing, those with activateWithParent),
  /// then the UI objects, and stores the state; refused with an error before
  /// Initialize.
  virtual void SetActive(bool activate);
  /// Puts the tree in its shipped state: own objects active, UI objects hidden, for
  /// every element down the tree. The run-time flags are left alone.
  virtual void PrepareForBuild();

  void Start() override;

 protected:
  bool isInitialized = false;
  bool isActive = false;
  platform::Ref<Managers::LevelManager> _levelManager;
  platform::Ref<UIManager> _uiManager;
  platform::Ref<Managers::CoreManager> CoreManager;
};

}  // namespace UI
