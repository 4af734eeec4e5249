/*
 * Fills the global toss list with a made-up pointer that is stored but never followed here.
 */
#include <gtest/gtest.h>

#include "game/world/worldglobals.h"

TEST(WorldGlobals, TossListHoldsFiveHundred) {
  auto* path = reinterpret_cast<CToss*>(0x10);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(GlobalTossList.Push(path)) << i;
  EXPECT_FALSE(GlobalTossList.Push(path));
  EXPECT_EQ(GlobalTossList.GetCount(), 500);
  GlobalTossList.Clear();
}
