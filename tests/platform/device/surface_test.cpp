/*
 * Tests pixel conversion and the DirectDraw surfaces built on it: mip chains, locking, blits,
 * colour keys and the RGBA copy made for upload. The conversion functions are tried on their own
 * first, and the later upload test then uses PixelToARGB as its reference. Surface tests share a
 * fixture that gives each of them a fresh DirectDraw object, and each test releases the surfaces
 * it makes before the fixture releases that object. Several tests read or write the surface memory
 * directly, so they depend on the pitch and on little-endian pixels.
 */
#include "platform/graphics/surface.h"

#include <gtest/gtest.h>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/devicecaps.h"

namespace {

// Each case must convert both ways, so the sample pixels hold nothing that ARGB would lose. A
// format without alpha bits reads as opaque, while a clear alpha bit in A1R5G5B5 gives alpha 0. In
// the luminance case 0x4060, the low byte 0x60 fills all three colours and the high byte 0x40 is
// the alpha.
TEST(PixelFormats, ToAndFromARGBForEveryFormatWeUse) {
  struct Case {
    DDPIXELFORMAT f;
    DWORD pixel;
    std::uint32_t argb;
  } cases[] = {
      {plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0), 0xF81F, 0xFFFF00FF},       // 5-6-5: full alpha
      {plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0), 0x7FFF, 0xFFFFFFFF},       // X1R5G5B5
      {plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000), 0x001F, 0x000000FF},  // A1R5G5B5
      {plat::MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), 0x8F00, 0x88FF0000},  // A4R4G4B4
      {plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), 0x80112233, 0x80112233},
      {plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 0x00112233, 0xFF112233},
      {plat::MakeLuminanceFormat(16, 0x00FF, 0xFF00), 0x4060, 0x40606060},
      {plat::MakeAlphaFormat(8), 0x40, 0x40FFFFFF},
  };
  for (auto& c : cases) {
    EXPECT_EQ(plat::PixelToARGB(c.f, c.pixel), c.argb) << std::hex << c.pixel;
    EXPECT_EQ(plat::ARGBToPixel(c.f, c.argb), c.pixel) << std::hex << c.argb;
  }
  // Channels widen to 8 bits over their whole range.
  EXPECT_EQ(plat::ExpandChannel(0x1F, 0x1F), 255);
  // 16 of 31 is 131.6 of 255, so 132; a bare shift left by three would give 128.
  EXPECT_EQ(plat::ExpandChannel(0x10, 0x1F), 132);
  // The channel is passed still in place under its mask, not shifted down first.
  EXPECT_EQ(plat::ExpandChannel(0x3F << 5, 0x07E0), 255);
}

class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd), DD_OK); }
  void TearDown() override { dd->Release(); }
  IDirectDrawSurface7* Make(DWORD w, DWORD h, const DDPIXELFORMAT& f, DWORD caps = DDSCAPS_OFFSCREENPLAIN,
                            DWORD mips = 0) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    // The mip count is flagged as valid only when one is asked for; with 0 the field is left out
    // of the request.
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | (mips ? DWORD(DDSD_MIPMAPCOUNT) : 0u);
    d.ddsCaps.dwCaps = caps;
    d.dwWidth = w;
    d.dwHeight = h;
    d.dwMipMapCount = mips;
    d.ddpfPixelFormat = f;
    IDirectDrawSurface7* s = nullptr;
    // An ASSERT cannot be used in a function that returns a value, so a failed creation is
    // recorded here and the caller still gets the pointer.
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }
  IDirectDraw7* dd = nullptr;
  DDPIXELFORMAT k565 = plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0);
  DDPIXELFORMAT k8888 = plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
};

TEST_F(Surfaces, MipChainHalvesDownToOnePixelAndCountsReferences) {
  // Nine levels are asked for, but the chain ends at 1x1 after five. A side that has reached 1
  // stays there while the other goes on halving.
  IDirectDrawSurface7* top = Make(16, 4, k565, DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX, 9);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->LevelCount(), 5u);  // 16x4, 8x2, 4x1, 2x1, 1x1
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
  IDirectDrawSurface7* s = top;
  DWORD w[5], h[5];
  // The loop releases every level it visits, the top included. This extra reference pays for that,
  // so top is still valid for its own Release at the end.
  s->AddRef();
  for (int i = 0; i < 5; ++i) {
    w[i] = s->width, h[i] = s->height;
    IDirectDrawSurface7* next = nullptr;
    HRESULT hr = s->GetAttachedSurface(&caps, &next);
    // The four upper levels each hand out the next one with a reference; the fifth has nothing
    // attached, and next stays null as the loop ends.
    EXPECT_EQ(hr == DD_OK, i < 4);
    s->Release();
    s = next;
  }
  EXPECT_EQ(w[2], 4u);
  EXPECT_EQ(h[2], 1u);
  EXPECT_EQ(w[4], 1u);
  top->Release();
}

TEST_F(Surfaces, LockChecksItsRectangleAndPitch) {
  IDirectDrawSurface7* s = Make(5, 3, k565);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
  EXPECT_EQ(d.lPitch, 12);  // 10 bytes, rounded up to 4
  DDSURFACEDESC2 again{};
  EXPECT_EQ(s->Lock(nullptr, &again, 0, nullptr), DDERR_SURFACEBUSY);
  s->Unlock(nullptr);
  // The right edge 6 lies past the width of 5. The lock that follows succeeds, so a refused one
  // must not leave the surface locked.
  RECT outside = {3, 0, 6, 2};
  EXPECT_EQ(s->Lock(&outside, &d, 0, nullptr), DDERR_INVALIDPARAMS);
  RECT inside = {1, 2, 5, 3};
  ASSERT_EQ(s->Lock(&inside, &d, 0, nullptr), DD_OK);
  *static_cast<WORD*>(d.lpSurface) = 0x1234;
  s->Unlock(nullptr);
  // The locked pointer starts at the rectangle's corner, x 1 and y 2: two rows of 12 bytes plus
  // one 2-byte pixel is byte 26. The low byte of 0x1234 comes first.
  EXPECT_EQ(s->memory[2 * 12 + 2], 0x34);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  s->Release();
}

TEST_F(Surfaces, BltCopiesConvertsStretchesAndSkipsTheSourceKey) {
  IDirectDrawSurface7* src = Make(2, 1, k565);
  IDirectDrawSurface7* dst = Make(4, 2, k8888);
  reinterpret_cast<WORD*>(src->memory.data())[0] = 0xF800;  // red
  reinterpret_cast<WORD*>(src->memory.data())[1] = 0x001F;  // blue: the key
  DDCOLORKEY key = {0x001F, 0x001F};
  src->SetColorKey(DDCKEY_SRCBLT, &key);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0xFF00FF00;
  ASSERT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  // Null rectangles mean whole surfaces, so 2x1 stretches to 4x2 and each source pixel covers a
  // 2x2 block: red on columns 0 and 1, the keyed blue on 2 and 3.
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
  auto px = [&](int x, int y) { return reinterpret_cast<DWORD*>(dst->memory.data() + y * dst->pitch)[x]; };
  EXPECT_EQ(px(0, 0), 0xFFFF0000u);
  EXPECT_EQ(px(1, 1), 0xFFFF0000u);
  EXPECT_EQ(px(2, 0), 0xFF00FF00u);  // keyed: the fill stays
  // Without the key flag the key colour is copied; BltFast places 1:1.
  ASSERT_EQ(dst->BltFast(2, 1, src, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
  // Source pixel 1 lands at x 2 + 1 = 3, now blue with full alpha since 5-6-5 has none.
  EXPECT_EQ(px(3, 1), 0xFF0000FFu);
  EXPECT_EQ(dst->BltFast(3, 1, src, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_INVALIDPARAMS);  // would run off the edge
  src->Release();
  dst->Release();
}

TEST_F(Surfaces, UploadPixelsAreEachPixelWidenedAndKeyedOnItsColour) {
  // Every 16-bit value once, in each 16-bit layout; and 8-bit luminance and
  // alpha, where a byte holds one value.
  struct Case {
    DDPIXELFORMAT f;
    DWORD w, h;
  } cases[] = {
      {k565, 256, 256},
      {plat::MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), 256, 256},
      {plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000), 256, 256},
      {plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0), 256, 256},
      {plat::MakeLuminanceFormat(16, 0x00FF, 0xFF00), 256, 256},
      {plat::MakeAlphaFormat(8), 16, 16},
  };
  for (const auto& c : cases) {
    IDirectDrawSurface7* s = Make(c.w, c.h, c.f);
    ASSERT_NE(s, nullptr);
    DWORD bytes = plat::BytesPerPixel(c.f);
    for (DWORD i = 0; i < c.w * c.h; ++i) {
      BYTE* p = s->memory.data() + (i / c.w) * s->pitch + (i % c.w) * bytes;
      // The pixel's index is its value, stored low byte first: 256x256 pixels cover all 65536
      // values, and 16x16 cover all 256 of a byte.
      for (DWORD b = 0; b < bytes; ++b) p[b] = static_cast<BYTE>(i >> (8 * b));
    }
    // The key is a range of colours; the alpha bits do not take part.
    DDCOLORKEY key = {0x0010, 0x0013};
    s->SetColorKey(DDCKEY_SRCBLT, &key);
    std::vector<BYTE> rgba;
    plat::SurfaceToRGBA(s, rgba);
    // The output rows are packed at four bytes a pixel, whatever the surface's pitch.
    ASSERT_EQ(rgba.size(), std::size_t{c.w} * c.h * 4);
    DWORD cmask = plat::ColorMask(c.f);
    for (DWORD i = 0; i < c.w * c.h; ++i) {
      std::uint32_t argb = plat::PixelToARGB(c.f, i);
      // Both ends of the key are included. In 4-4-4-4, for example, 0xF012 is keyed just as 0x0012
      // is, because the top four bits are masked off.
      bool keyed = (i & cmask) >= (0x10u & cmask) && (i & cmask) <= (0x13u & cmask);
      const BYTE* o = &rgba[i * 4];
      ASSERT_EQ(o[0], (argb >> 16) & 0xFF) << std::hex << c.f.dwRBitMask << " pixel " << i;
      ASSERT_EQ(o[1], (argb >> 8) & 0xFF) << std::hex << c.f.dwRBitMask << " pixel " << i;
      ASSERT_EQ(o[2], argb & 0xFF) << std::hex << c.f.dwRBitMask << " pixel " << i;
      // A keyed pixel loses only its alpha; the three checks above expect its colour unchanged.
      ASSERT_EQ(o[3], keyed ? 0u : argb >> 24) << std::hex << c.f.dwRBitMask << " pixel " << i;
    }
    s->Release();
  }
}

TEST_F(Surfaces, DisplayModesAndRefusals) {
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 16, 0, 0), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(800, 601, 16, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 24, 0, 0), DDERR_INVALIDMODE);
  DDSURFACEDESC2 d{};
  // Still the 800x600 mode: the two refused requests must not have replaced it.
  dd->GetDisplayMode(&d);
  EXPECT_EQ(d.dwWidth, 800u);
  EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 16u);
  // Oversized or empty surfaces are refused.
  DDSURFACEDESC2 big{};
  big.dwSize = sizeof big;
  big.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  big.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  big.dwWidth = 100000;
  big.dwHeight = 10;
  IDirectDrawSurface7* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&big, &s, nullptr), DDERR_INVALIDPARAMS);
  big.dwWidth = 0;
  EXPECT_EQ(dd->CreateSurface(&big, &s, nullptr), DDERR_INVALIDPARAMS);
}

}  // namespace
