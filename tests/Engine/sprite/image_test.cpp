// Sprites, the frame-bitmap stack and a 2D animation drawn on the headless
// device and read back from the back surface.
#include <gtest/gtest.h>

#include "Engine/anim2d/anim2dtable.h"
#include "Engine/camera/camera.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/sprite.h"
#include "Engine/timing/frameclock.h"
#include "drawfixture.h"
#include "platform/system/clock.h"

namespace {

using SpriteImage = DrawTest;

TEST_F(SpriteImage, ImmediateSpriteCoversItsRectangle) {
  TEXTURE* red = Solid(0xFFFF0000);
  Begin();
  DrawFrameBitmap(red, 100, 50, 0.01f, 40, 20, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFFFF, V3DALIGN_CENTER);
  plat::Image img = End();
  EXPECT_EQ(Count(img, 0xFF0000, 80, 40, 120, 60), 40 * 20);
  EXPECT_EQ(Lit(img, 0, 0, kW, kH), 40 * 20);
}

TEST_F(SpriteImage, QueuedSpritesDrawInOrderAndTheStackEmpties) {
  TEXTURE* red = Solid(0xFFFF0000);
  TEXTURE* blue = Solid(0xFF0000FF);
  Begin();
  ClearFrameBitmapStack();
  ShowFrameBitmap(red, 10, 10, 0.5f, 30, 30, D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFFFFFF, V3DALIGN_LEFT);
  // Half transparent, tinted green: over red it gives (127, 127, 0).
  ShowFrameBitmap(Solid(0xFFFFFFFF), 25, 10, 0.5f, 30, 30, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x8000FF00,
                  V3DALIGN_LEFT);
  ShowFrameBitmap(blue, 300, 220, 0.5f, 30, 30, D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFFFFFF, V3DALIGN_RIGHT);
  DrawFrameBitmapStack(1);
  EXPECT_EQ(dwFrameBitmapCount, 0u);
  plat::Image img = End();
  EXPECT_EQ(Count(img, 0xFF0000, 10, 10, 25, 40), 15 * 30);
  std::uint32_t mixed = img.At(30, 20) & 0xFFFFFF;
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 127, 3);
  EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 128, 3);
  EXPECT_EQ(Count(img, 0x0000FF, 270, 220, 300, 240), 30 * 20);  // cut at the bottom edge
}

TEST_F(SpriteImage, AnimationShowsTheFrameOfTheClock) {
  // Frame 0 red for 2 frames, frame 1 blue for 2, at (0.25, 0.25) of the
  // screen, 0.25 x 0.25 big.
  ANIMFILE_FRAME f;
  f.duration = 2;
  f.srcBlend = D3DBLEND_ONE;
  f.dstBlend = D3DBLEND_ZERO;
  f.alpha = 1;
  f.x = f.y = 0.25f;
  f.width = f.height = 0.25f;
  Set2DAnimations({ANIMFILE_ANIM{0, {f, f}}}, nullptr, nullptr);
  pAnimate[0].frames[0].tex.texture = Solid(0xFFFF0000);
  pAnimate[0].frames[1].tex.texture = Solid(0xFF0000FF);
  // The frame clock runs on a fake timer: each due frame advances it by
  // one frame gap, as the frame loop does.
  plat::FakeClock clock(5000);
  plat::ScopedClock scoped(&clock);
  ResetFrameClock(GetRealTime());
  DWORD last = GetRealTime();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(dwFrameGap);
      ASSERT_NE(SimulateFrameRate(last, GetRealTime()), V3DFRAMERATE_NONE);
      last = GetRealTime();
    }
  };
  _ANIMATEEX a;
  Init2DAnimate(WORD(0), &a, 0, 0, 0);
  struct Case {
    int frames;  // frames to run before this picture
    std::uint32_t color;
  } cases[] = {{0, 0xFF0000}, {2, 0x0000FF}, {2, 0xFF0000}};
  for (const Case& c : cases) {
    frames(c.frames);
    ASSERT_TRUE(Process2DAnimate(&a, 1));
    Begin();
    ClearFrameBitmapStack();
    ShowFrameBitmap(&a);
    DrawFrameBitmapStack(1);
    plat::Image img = End();
    EXPECT_EQ(Count(img, c.color, 80, 60, 160, 120), 80 * 60) << dwV3DFrameCount;
    EXPECT_EQ(Lit(img, 0, 0, kW, kH), 80 * 60) << dwV3DFrameCount;
  }
  ReleaseAll2DAnimate();
}

TEST_F(SpriteImage, TiledSpriteWrapsItsTexture) {
  // A texture red on the left half, blue on the right, drawn with uMax 2:
  // two tiles across.
  std::vector<BYTE> px(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      BYTE* p = &px[(y * 8 + x) * 4];
      p[0] = x < 4 ? 0 : 255, p[1] = 0, p[2] = x < 4 ? 255 : 0, p[3] = 255;
    }
  V3DBITMAP level{1, 8, 8, px.data()};
  TEXTURE* t = new TEXTURE;
  InitTexture(t);
  ASSERT_EQ(AllocateTexture(0, t, 1, &level, 0, 0), 1);
  textures.push_back(t);
  Begin();
  DrawFrameBitmap(t, 0, 0, 0.01f, 160, 40, D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFFFFFF, V3DALIGN_LEFT, 2.0f, 1.0f);
  plat::Image img = End();
  EXPECT_EQ(img.At(10, 20) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(img.At(70, 20) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(img.At(90, 20) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(img.At(150, 20) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(RectVertex2[1].tu, 1.0f);  // the template is put back
  DWORD address = 0;
  lpD3Ddevice7->GetTextureStageState(0, D3DTSS_ADDRESS, &address);
  EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_CLAMP)) << "clamp after a tiled draw";
  // Untiled (uMax = vMax = 1.0), the addressing mode is left as it was.
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  DrawFrameBitmap(t, 0, 0, 0.01f, 16, 16, D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFFFFFF, V3DALIGN_LEFT, 1.0f, 1.0f);
  lpD3Ddevice7->GetTextureStageState(0, D3DTSS_ADDRESS, &address);
  EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_WRAP));
}

}  // namespace

namespace {

int AlphaCount() {
  int n = 0;
  for (_ALPHA_STACK* e = pAlphaStack; e; e = e->next) ++n;
  return n;
}

TEST_F(SpriteImage, SceneTexturesQueueBehindTheOpaqueSceneOrNothingBehindTheCamera) {
  SetCameraToWorld(0, 0, 0, 5760, 5760, 5760);  // at the origin, looking along +z
  SetWorldMatrix(&EMatrix);
  __2DTEXTURE glow{Solid(0xFFFFFFFF), D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0.5f, 0, 0, 0, 2, 2, 0};
  Show2DTexture(&glow, 0, 0, 10);
  Show2DTexture(&glow, 0, 0, -10);     // behind the camera
  Show2DTexture(&glow, 0, 0, 0.001f);  // too close
  ASSERT_EQ(AlphaCount(), 1);
  EXPECT_EQ(pAlphaStack->type, 0x2001);
  EXPECT_NEAR(pAlphaStack->depth, 10.0f, 0.2f);
  auto* v = reinterpret_cast<V3DTLVERTEX*>(pAlphaStack->c);
  EXPECT_NEAR((v[0].sx + v[2].sx) / 2, kW / 2.0f, 0.01f);  // around the projected centre
  EXPECT_EQ(v[0].color, 0x7FFFFFFFu);
  Show2DTexture(&glow, 0, 0, 20);  // farther: goes first
  EXPECT_NEAR(pAlphaStack->depth, 20.0f, 0.4f);
  // Upright planes: the opaque one is drawn at once, a blended one queued.
  __2DTEXTURE wall{glow.texture, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 0, 0, 0, 2, 2, 0};
  ShowPlaneObject(&wall, 0, 0, 10);
  EXPECT_EQ(AlphaCount(), 2);
  ShowPlaneObject(&glow, 0, 0, 10);
  Show2DTiltTexture(&glow, 0, 0, 10);
  EXPECT_EQ(AlphaCount(), 4);
  DeleteAlphaStack();
  EXPECT_EQ(pAlphaStack, nullptr);
}

}  // namespace
