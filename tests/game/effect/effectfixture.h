// Test set-up for the effects: a frame to draw into (angle tables, identity
// view, the vertex scratch the sprite and particle code transform through),
// a frame clock to step, and a small 2D animation table.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/render/scenedata.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/timing/frameclock.h"

namespace effecttest {

class EffectFrame : public ::testing::Test {
 public:
  // One simulated frame later.
  static void NextFrame() { dwV3DCurrentFrameTick += dwFrameGap; }

 protected:
  void SetUp() override {
    if (!sin_ptr) sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE);
    if (!cos_ptr) cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE);
    if (!asin_ptr) asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
    InitializeMatrix(&matrix1);
    InitializeMatrix(&matrix2);
    SCREEN_X = 800, SCREEN_Y = 600;
    viewport.dwWidth = 800, viewport.dwHeight = 600;
    pIvertex = &m_In;
    pOvertex = &m_Out;
    ResetFrameClock(1000);
  }
  void TearDown() override {
    DeleteAlphaStack();
    ClearPrimitiveQueue();
    if (pAnimate == m_Anims.data()) {
      pAnimate = nullptr;
      wAnimateCount = 0;
    }
    pIvertex = nullptr;
    pOvertex = nullptr;
  }
  // A table of count animations, each of frames frames of one frame each.
  void InstallAnimations(int count, int frames) {
    m_Frames.assign(static_cast<size_t>(frames), ANIMATE_FRAME{});
    for (int i = 0; i < frames; ++i) {
      m_Frames[i].duration = 1;
      m_Frames[i].start = i;
      m_Frames[i].tex.alpha = 1;
      m_Frames[i].tex.width = m_Frames[i].tex.height = 1;
    }
    ANIMATE a{};
    a.frameCount = static_cast<WORD>(frames);
    a.frames = m_Frames.data();
    a.length = frames;
    m_Anims.assign(static_cast<size_t>(count), a);
    pAnimate = m_Anims.data();
    wAnimateCount = static_cast<WORD>(count);
  }

 private:
  V3DVERTEX m_In{};
  V3DTLVERTEX m_Out{};
  std::vector<ANIMATE_FRAME> m_Frames;
  std::vector<ANIMATE> m_Anims;
};

}  // namespace effecttest
