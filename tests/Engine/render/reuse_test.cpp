// Frames that repeat most of the picture on the back surface: drawn only
// where they changed (or not at all), they must leave the very picture a
// whole frame draws.
#include <gtest/gtest.h>

#include <set>

#include "drawutil.h"
#include "enginefixture.h"
#include "platform/graphics/glbridge.h"

namespace {

using namespace rendertest;
using Reuse = EngineTest;

const DDPIXELFORMAT kReuseARGB = plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);

// What a frame of the sequence shows.
struct Scene {
  IDirectDrawSurface7* background = nullptr;  // blended over the whole screen
  IDirectDrawSurface7* text = nullptr;        // a keyed plain surface copied onto the back surface
};

void FillRect(IDirectDrawSurface7* s, const RECT& r, std::uint32_t argb) {
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = plat::ARGBToPixel(s->format, argb);
  RECT to = r;
  ASSERT_EQ(s->Blt(&to, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
}

// Frame i: two pulses that change every other frame, a quad that moves once,
// text copied between two scenes (its content changes once), a texture
// written once, and a frame that draws one quad more.
void DrawFrame(const Scene& s, int i) {
  if (i == 6) {
    DDSURFACEDESC2 l{};
    l.dwSize = sizeof l;
    ASSERT_EQ(s.background->Lock(nullptr, &l, 0, nullptr), DD_OK);
    *static_cast<DWORD*>(l.lpSurface) = 0xFF20C040;
    s.background->Unlock(nullptr);
  }
  if (i == 4) FillRect(s.text, RECT{0, 0, 8, 4}, 0xFF00FFFF);
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  lpD3Ddevice7->SetTexture(0, s.background);
  DrawRect(0, 0, 64, 48, 0xC0FFFFFF);
  lpD3Ddevice7->SetTexture(0, nullptr);
  const DWORD pulse = 0x80000000u | static_cast<DWORD>((i / 2) * 40) << 16 | 0x30;
  DrawRect(4, 4, 20, 12, pulse);
  // A second pulse far from the first: two parts, each drawn on its own.
  DrawRect(50, 38, 62, 46, pulse ^ 0x00FFFF00);
  const float x = i < 5 ? 40.0f : 44.0f;
  DrawRect(x, 4, x + 8, 10, 0xFFFF8000);
  if (i == 8) DrawRect(2, 40, 6, 44, 0xFF0000FF);
  EndRendering();
  RECT to = {30, 30, 38, 34};
  ASSERT_EQ(lpDDSback->Blt(&to, s.text, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  BeginRendering();
  DrawRect(34, 32, 50, 36, 0x8000FF00);
  EndScene();
}

::testing::AssertionResult SamePicture(const plat::Image& a, const plat::Image& b) {
  if (a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << a.At(x, y)
                                             << ", a whole frame draws " << b.At(x, y);
  return ::testing::AssertionSuccess();
}

TEST_F(Reuse, FramesDrawnInPartOrNotAtAllShowWhatWholeFramesShow) {
  Scene s;
  s.background = MakeTexture(2, 2, kReuseARGB, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  ASSERT_NE(s.background, nullptr);
  DDSURFACEDESC2 d = SurfaceDesc(8, 4, DDSCAPS_OFFSCREENPLAIN);
  ASSERT_EQ(lpDD7->CreateSurface(&d, &s.text, nullptr), DD_OK);
  DDCOLORKEY black = {0, 0};
  s.text->SetColorKey(DDCKEY_SRCBLT, &black);
  ASSERT_NO_FATAL_FAILURE(FillRect(s.text, RECT{0, 0, 8, 4}, 0));
  ASSERT_NO_FATAL_FAILURE(FillRect(s.text, RECT{2, 1, 6, 3}, 0xFFFFFF00));
  dwBGColor = 0x102030;
  std::set<plat::FrameDrawn> seen;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(s, i));
    const plat::FrameDrawn drawn = plat::LastFrameDrawn();
    seen.insert(drawn);
    plat::Image kept = Back(), shown, onWindow;
    ASSERT_TRUE(plat::ReadBackPresented(shown));
    // The window, drawn only where the frame changed, shows it too.
    const bool windowRead = plat::ReadBackWindow(onWindow);
    // The same frame again, drawn whole.
    plat::gl::DrawWholeFrames(1);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(s, i));
    EXPECT_EQ(plat::LastFrameDrawn(), plat::FrameDrawn::kWhole);
    plat::Image whole = Back();
    EXPECT_TRUE(SamePicture(kept, whole)) << "frame drawn " << static_cast<int>(drawn);
    EXPECT_TRUE(SamePicture(shown, whole)) << "frame drawn " << static_cast<int>(drawn);
    if (windowRead) EXPECT_TRUE(SamePicture(onWindow, whole)) << "window, frame drawn " << static_cast<int>(drawn);
  }
  // Both shortcuts were taken: the pulse alone changed (a part), and frames
  // repeated the one before them (nothing drawn).
  EXPECT_TRUE(seen.count(plat::FrameDrawn::kPart));
  EXPECT_TRUE(seen.count(plat::FrameDrawn::kNone));
  s.text->Release();
  s.background->Release();
}

}  // namespace
