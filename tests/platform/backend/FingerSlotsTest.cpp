// Touches get engine finger indices as a phone gives them: the lowest free one.
#include "platform/backend/FingerSlots.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FingerSlotsTest, ANewTouchTakesTheLowestFreeIndex) {
  FingerSlots slots;
  EXPECT_EQ(slots.Press(101, 10), 0);
  EXPECT_EQ(slots.Press(102, 10), 1);
  EXPECT_EQ(slots.Press(103, 10), 2);
  EXPECT_EQ(slots.Press(102, 10), -1);  // already down
  EXPECT_EQ(slots.Release(101), 0);
  EXPECT_EQ(slots.Find(101), -1);
  EXPECT_EQ(slots.Press(104, 10), 0);  // the freed index comes back first
  EXPECT_EQ(slots.Find(103), 2);
  EXPECT_EQ(slots.Release(999), -1);
}

TEST(FingerSlotsTest, TheMouseIsFingerZeroWhileNoTouchHoldsIt) {
  FingerSlots slots;
  EXPECT_TRUE(slots.PressMouse());
  EXPECT_FALSE(slots.PressMouse());
  EXPECT_EQ(slots.Press(7, 10), 1);  // 0 is the mouse's
  slots.ReleaseMouse();
  EXPECT_EQ(slots.Press(8, 10), 0);
  EXPECT_FALSE(slots.PressMouse());  // a touch holds 0 now
  EXPECT_EQ(slots.Press(9, 2), -1);  // only two indices, both taken
}

}  // namespace
}  // namespace platform
