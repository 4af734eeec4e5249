#include "Engine/render/background.h"

#include <gtest/gtest.h>

#include "Engine/anim2d/anim2d.h"
#include "Engine/camera/camera.h"
#include "Engine/texture/texture.h"
#include "drawutil.h"
#include "enginefixture.h"

namespace {

using namespace rendertest;

// One layer: a white texture over the left half of the viewport.
class Background : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitTexture(&texture);
    texture.surface = MakeTexture(1, 1, plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), {0xFFFFFFFF});
    frame.tex = {&texture, D3DBLEND_ONE, D3DBLEND_ZERO, 1.0f, 0, 0, 0, 0.5f, 1.0f, 0};
    frame.duration = 10;
    frame.start = 0;
    ANIMATE a{};
    a.frameCount = 1;
    a.frames = &frame;
    a.length = 10;
    Init2DAnimate(&a, &layer, 0, 0, 0);
    bg = {1, &layer, 1.0f / 1152, 0, 10.0f};
  }
  void TearDown() override {
    lpD3Ddevice7->SetTexture(0, nullptr);
    texture.surface->Release();
    EngineTest::TearDown();
  }
  plat::Image Draw(D3DMATRIX* view) {
    BeginScene();
    EnterBitmapRenderingMode();
    ShowBackGroundBitmap(&bg, view);
    EndScene();
    return Back();
  }
  TEXTURE texture;
  ANIMATE_FRAME frame{};
  _ANIMATEEX layer{};
  BACKGROUND bg;
};

TEST_F(Background, ScrollsWithTheCameraTurnAndWraps) {
  ViewT = 2880;  // no vertical scroll
  ViewP = 5760;  // (2880 - 5760 + 2880) mod 2880 = 0: no scroll
  plat::Image img = Draw(&matrix2);
  EXPECT_EQ(img.At(8, 24) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.At(40, 24) & 0xFFFFFF, 0u);
  // A quarter of the viewport to the left: the layer spans -16 to 16.
  ViewP = 2592;
  img = Draw(&matrix2);
  EXPECT_EQ(img.At(8, 24) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.At(20, 24) & 0xFFFFFF, 0u);
  // Beyond the wrap limit the layers are drawn once more.
  bg.wrap = 0.1f;
  img = Draw(&matrix2);
  EXPECT_EQ(img.At(20, 24) & 0xFFFFFF, 0xFFFFFFu);
  DWORD z = 0, src = 0;
  lpD3Ddevice7->GetRenderState(D3DRENDERSTATE_ZWRITEENABLE, &z);
  lpD3Ddevice7->GetRenderState(D3DRENDERSTATE_SRCBLEND, &src);
  EXPECT_EQ(z, 1u);
  EXPECT_EQ(src, DWORD(D3DBLEND_ONE));
}

TEST_F(Background, AMirrorViewScrollsByItsMatrixAndRestoresCulling) {
  D3DMATRIX mirror{};
  mirror._33 = 1;  // looking straight: no scroll
  mirror._13 = 0.5f;
  plat::Image img = Draw(&mirror);
  EXPECT_EQ(img.At(8, 24) & 0xFFFFFF, 0xFFFFFFu);
  DWORD cull = 0;
  lpD3Ddevice7->GetRenderState(D3DRENDERSTATE_CULLMODE, &cull);
  EXPECT_EQ(cull, DWORD(D3DCULL_CW));
}

}  // namespace
