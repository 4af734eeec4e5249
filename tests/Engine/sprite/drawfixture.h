// A started engine on a hidden 320 x 240 window (SDL's offscreen driver), with
// helpers to make textures in memory and to read the back surface.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "platform/graphics/d3dconst.h"
#include "platform/window/video.h"
#include "tests/Engine/render/enginefixture.h"

class DrawTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 240;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, kW, kH));
    SetBackGround(0, 0, 0);
  }
  void TearDown() override {
    for (TEXTURE* t : textures) {
      ReallocateTexture(t);
      delete t;
    }
    enginetest::Stop(window);
  }
  // A solid w x h texture of one colour (0xAARRGGBB).
  TEXTURE* Solid(std::uint32_t argb, DWORD w = 8, DWORD h = 8) {
    std::vector<BYTE> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = argb & 0xFF;
      px[i + 1] = (argb >> 8) & 0xFF;
      px[i + 2] = (argb >> 16) & 0xFF;
      px[i + 3] = argb >> 24;
    }
    V3DBITMAP level{1, w, h, px.data()};
    TEXTURE* t = new TEXTURE;
    InitTexture(t);
    EXPECT_EQ(AllocateTexture(0, t, 1, &level, 0, 0), 1);
    textures.push_back(t);
    return t;
  }
  void Begin() {
    BeginScene();
    EnterBitmapRenderingMode();
  }
  plat::Image End() {
    EndScene();
    plat::Image img;
    EXPECT_TRUE(plat::ReadBackSurface(lpDDSback, img));
    return img;
  }
  // Pixels of exactly this colour (alpha ignored) in [x0, x1) x [y0, y1).
  static int Count(const plat::Image& img, std::uint32_t rgb, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) n += (img.At(x, y) & 0xFFFFFF) == rgb;
    return n;
  }
  // Pixels that are not black.
  static int Lit(const plat::Image& img, int x0, int y0, int x1, int y1) {
    return (std::min(x1, img.width) - std::max(x0, 0)) * (std::min(y1, img.height) - std::max(y0, 0)) -
           Count(img, 0, x0, y0, x1, y1);
  }
  HWND window = nullptr;
  std::vector<TEXTURE*> textures;
};
