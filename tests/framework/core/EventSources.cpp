/*
 * Registers two event-source components for reflection, each with Component as its base and its
 * fields under their own names. The callback lists are registered with kPublic, the integer fields
 * without it, so both kinds of field are present.
 */
#include "tests/framework/core/EventSources.h"

PLATFORM_REGISTER_TYPE(framework_test::PegSource, "framework_test::PegSource") {
  using framework_test::PegSource;
  using platform::reflect::kPublic;
  type.Base<platform::Component>()
      .Field("cutCount", &PegSource::cutCount)
      .Field("onPegCut", &PegSource::onPegCut, kPublic)
      .Field("onPegRestored", &PegSource::onPegRestored, kPublic)
      .Field("onPegNamed", &PegSource::onPegNamed, kPublic);
}

PLATFORM_REGISTER_TYPE(framework_test::ShadowSource, "framework_test::ShadowSource") {
  using framework_test::ShadowSource;
  using platform::reflect::kPublic;
  type.Base<platform::Component>()
      .Field("OnGameWin", &ShadowSource::OnGameWin, kPublic)
      .Field("OnTapCount", &ShadowSource::OnTapCount)
      .Field("OnTapped", &ShadowSource::OnTapped, kPublic);
}
