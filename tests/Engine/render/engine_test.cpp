#include "Engine/render/engine.h"

#include <gtest/gtest.h>

#include "Engine/math/angle.h"
#include "enginefixture.h"
#include "platform/d3dconst.h"

namespace {

using EngineStart = EngineTest;

TEST_F(EngineStart, ClearColourReadsBack) {
  SetBackGround(1.0f, 0.5f, 0.0f);
  BeginScene();
  EndScene();
  plat::Image img;
  ASSERT_TRUE(plat::ReadBackSurface(lpDDSback, img));
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 48);
  EXPECT_EQ(img.At(0, 0) & 0xFFFFFF, 0xFF7F00u);
  EXPECT_EQ(img.At(63, 47) & 0xFFFFFF, 0xFF7F00u);
  EXPECT_NE(sin_ptr, nullptr);
  EXPECT_EQ(bV3DInitialized, 1);
}

}  // namespace
