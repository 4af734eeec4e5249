/*
 * Loads small BMP and TGA pictures made in memory and checks the DirectDraw surfaces that come out
 * of them. The fixture sets the global DirectDraw object and texture formats, and a test then puts
 * files under tex/, registers names in the package and runs LoadTexture, which serves the queued
 * requests. User counts rise with registrations and fall when the release queue is processed; at
 * zero the stage's surface goes. The tests without the fixture call pixel conversion and the
 * string and array helpers directly, on buffers of their own.
 */
#include "Engine/texture/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/devicecaps.h"
#include "tests/Engine/bitmap/imagefiles.h"
#include "tests/Engine/file/filetestutil.h"

namespace {

using imagefiles::Bmp;
using imagefiles::Tga;

// A DirectDraw object and the texture formats of a 32-bit display: enough to
// make texture surfaces without a window.
class Textures : public filetest::DataArchive {
 protected:
  void SetUp() override {
    filetest::DataArchive::SetUp();
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &lpDD7), DD_OK);
    UseFormats(plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),
               plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0));
    Folder("tex/");
    InitTexturePackage(&package, "tex/");
  }
  // The package goes first, while the DirectDraw object its surfaces came from still exists. The
  // global pointer is then cleared so that no later test finds a released object.
  void TearDown() override {
    ReleaseTexturePackage(&package);
    lpDD7->Release();
    lpDD7 = nullptr;
    filetest::DataArchive::TearDown();
  }
  // Surfaces take these global formats when they are loaded, so a test that wants others must call
  // this before Load. Nothing restores them afterwards; SetUp writes the 32-bit pair again for the
  // next test.
  void UseFormats(const DDPIXELFORMAT& rgba, const DDPIXELFORMAT& rgb) {
    TextureFormatRGBA.ddpfPixelFormat = rgba;
    TextureFormatRGB.ddpfPixelFormat = rgb;
    bRGBATextureFormatExist = 1;
  }
  // LoadTexture is expected to return 1 even when the file is missing or damaged, so callers must
  // look at stageSurface to learn whether a picture was read. Each call also adds one user to the
  // texture.
  TEXTURE* Load(const char* name, int reduction = 0, int stage = 0) {
    TEXTURE* t = nullptr;
    RegisterNewTexture(&package, name, &t, stage);
    EXPECT_EQ(LoadTexture(&package, reduction), 1);
    return t;
  }
  TEXTURE_PACKAGE package;
};

auto Grey = [](int, int) -> std::uint32_t { return 0x808080; };

TEST_F(Textures, NamesCompareWithoutCaseAndEachRegistrationQueuesARequest) {
  TEXTURE *a = nullptr, *b = nullptr;
  EXPECT_EQ(RegisterNewTexture(&package, "Rock.bmp", &a, 0), 0u);
  EXPECT_EQ(RegisterNewTexture(&package, "ROCK.BMP", &b, 0), 0u);
  EXPECT_EQ(a, b);
  // Both names lead to one record, which counts a user for each registration before anything is
  // loaded.
  EXPECT_EQ(a->userCount[0], 2);
  int requests = 0;
  for (TEXTURE_REQUEST* r = package.requests; r; r = r->next) ++requests;
  EXPECT_EQ(requests, 2);
  TEXTURE* c = nullptr;
  EXPECT_EQ(RegisterNewTexture(&package, "apple.bmp", &c, 1), 1u);
  ASSERT_EQ(package.textures.GetCount(), 2);
  EXPECT_EQ(package.textures.GetHead()->value, c);  // kept in name order
  EXPECT_EQ(FindTextureInPackage(&package, "APPLE.bmp"), c);
  EXPECT_EQ(FindTextureInPackage(&package, "pear.bmp"), nullptr);
}

TEST_F(Textures, MipChainLengthsFromAutomaticLevelsAndFiles) {
  Put("tex/auto.bmp", Bmp(256, 256, Grey));                      // BMP: 5 automatic levels
  Put("tex/none.tga", Tga(256, 256, 24, Grey, "AutoMipmap 0"));  // only what was read
  Put("tex/two.tga", Tga(64, 64, 24, Grey, "AutoMipmap 0 NextMipmap two1.tga"));
  Put("tex/two1.tga", Tga(32, 32, 24, Grey, "AutoMipmap 0"));
  Put("tex/small.tga", Tga(8, 8, 24, Grey, "AutoMipmap 9"));  // 8 x 8 ends at 4 x 4
  // The level count includes the top one: auto.bmp has 256 plus the generated 128, 64, 32, 16 and
  // 8, which makes 6. small.tga asks for 9 more but gets only the 4 x 4 one.
  struct Case {
    const char* name;
    DWORD levels, width;
  } cases[] = {{"auto.bmp", 6, 256}, {"none.tga", 1, 256}, {"two.tga", 2, 64}, {"small.tga", 2, 8}};
  for (auto& c : cases) {
    TEXTURE* t = Load(c.name);
    ASSERT_NE(t->stageSurface[0], nullptr) << c.name;
    EXPECT_EQ(t->stageSurface[0]->LevelCount(), c.levels) << c.name;
    EXPECT_EQ(t->width, c.width) << c.name;
    EXPECT_EQ(t->surface, t->stageSurface[0]);
    EXPECT_EQ(t->stageLoaded[0], 1);
  }
}

// An unreduced picture is converted straight from the file's pixels, and the
// generated levels are made from them: with 2 x 2 blocks of one colour, each
// texel of level 1 is the level-0 texel of its block, and level 0 holds the
// file's colours, row for row.
TEST_F(Textures, GeneratedLevelsOfAnUnreducedPictureComeFromItsPixels) {
  // Integer division gives both pixels of a pair the same value: (4, 2) and (5, 3) both have red 2
  // * 40 = 80 and blue 1 * 60 = 60, so 0xFF50003C.
  auto block = [](int x, int y) { return 0xFF000000u | (static_cast<std::uint32_t>(x / 2 * 40) << 16) | (y / 2 * 60); };
  Put("tex/blocks.tga", Tga(16, 16, 32, block, "AutoMipmap 1"));
  TEXTURE* t = Load("blocks.tga");
  IDirectDrawSurface7* top = t->stageSurface[0];
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->nextLevel, nullptr);
  IDirectDrawSurface7* next = top->nextLevel;
  ASSERT_EQ(next->width, 8u);
  DWORD bytes = plat::BytesPerPixel(top->format);
  // Rows are found by the pitch, which may be larger than width times bytes. Converting to ARGB
  // keeps the comparison independent of the surface format.
  auto texel = [bytes](IDirectDrawSurface7* s, DWORD x, DWORD y) {
    return plat::PixelToARGB(s->format, plat::ReadPixel(s->memory.data() + y * s->pitch, x, bytes));
  };
  for (DWORD y = 0; y < 16; ++y)
    for (DWORD x = 0; x < 16; ++x) {
      // The expected colour makes the same trip into the surface format and back, so precision the
      // format drops is missing on both sides.
      std::uint32_t want = plat::PixelToARGB(top->format, plat::ARGBToPixel(top->format, block(x, y)));
      ASSERT_EQ(texel(top, x, y), want) << x << "," << y;
    }
  for (DWORD y = 0; y < 8; ++y)
    for (DWORD x = 0; x < 8; ++x) ASSERT_EQ(texel(next, x, y), texel(top, 2 * x, 2 * y)) << x << "," << y;
}

TEST_F(Textures, ReductionHalvesTheLongerSideFirstButNeverTargets) {
  Put("tex/wide.tga", Tga(256, 128, 24, Grey, ""));
  Put("tex/tall.tga", Tga(128, 256, 24, Grey, ""));
  // Same size and pixels as wide.tga, so it is the name that exempts it; three halvings would
  // otherwise leave 64 x 64.
  Put("tex/target01.tga", Tga(256, 128, 24, Grey, ""));
  // Two halvings would take 8 x 4 through 4 x 4 to a side of 2. The width is expected to stay 8,
  // so the first step is not taken on its own.
  Put("tex/tiny.tga", Tga(8, 4, 24, Grey, ""));
  EXPECT_EQ(Load("wide.tga", 1)->stageSurface[0]->width, 128u);
  EXPECT_EQ(Load("tall.tga", 1)->stageSurface[0]->height, 128u);
  // Looked up rather than loaded again, which would add a user. The width was 128 in the file, so
  // this shows that only the height was halved.
  TEXTURE* tall = FindTextureInPackage(&package, "tall.tga");
  EXPECT_EQ(tall->stageSurface[0]->width, 128u);
  EXPECT_EQ(Load("target01.tga", 3)->stageSurface[0]->width, 256u);
  // No halving keeps both sides at 4 or more: no reduction at all.
  EXPECT_EQ(Load("tiny.tga", 2)->stageSurface[0]->width, 8u);
}

TEST_F(Textures, ReducedPixelsAreBoxFilterAverages) {
  BYTE px[4 * 2 * 3];
  // Pixel i is a grey of i * 10, which makes the rows 0 10 20 30 and 40 50 60 70.
  for (int i = 0; i < 8; ++i) px[i * 3] = px[i * 3 + 1] = px[i * 3 + 2] = static_cast<BYTE>(i * 10);
  DWORD w = 4, h = 2;
  // The sizes are passed by address and come back reduced, so they must be set again before the
  // next call. The returned buffer belongs to the caller, who frees it with delete[].
  BYTE* out = CompressTexture(px, 0, 1, &w, &h);  // the width goes first
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 2u);
  EXPECT_EQ(out[0], 5);       // (0 + 10) / 2
  EXPECT_EQ(out[3 * 3], 65);  // (60 + 70) / 2
  delete[] out;
  w = 4, h = 2;
  // The first step gives 2 x 2; with the sides equal, the second halves the height, so each result
  // texel averages a 2 x 2 block.
  out = CompressTexture(px, 0, 2, &w, &h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(out[0], 25);  // (0 + 10 + 40 + 50) / 4
  delete[] out;
  // With alpha, channels apart, and a fifth column that no block takes:
  // texel (1, 0) channel 2 is (22 + 32 + 72 + 82) / 4.
  BYTE rgba[5 * 2 * 4];
  // The channel number is added to each value, so mixing up channels would change the averages.
  // The second row starts at i = 5, which puts pixels 2, 3, 7 and 8 in the block of texel (1, 0).
  for (int i = 0; i < 10; ++i)
    for (int c = 0; c < 4; ++c) rgba[i * 4 + c] = static_cast<BYTE>(i * 10 + c);
  w = 5, h = 2;
  out = CompressTexture(rgba, 1, 2, &w, &h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(out[1 * 4 + 2], 52);
  EXPECT_EQ(out[0 * 4 + 3], 33);  // (3 + 13 + 53 + 63) / 4
  delete[] out;
}

TEST_F(Textures, TheReleaseQueueActsOncePerFrame) {
  Put("tex/a.bmp", Bmp(8, 8, Grey));
  TEXTURE* t = nullptr;
  RegisterNewTexture(&package, "a.bmp", &t, 0);
  RegisterNewTexture(&package, "a.bmp", &t, 0);
  LoadTexture(&package, 0);
  ASSERT_NE(t->stageSurface[0], nullptr);
  // A release is only queued here; ProcessReleasedTexture lowers the count and frees the surface
  // once it reaches 0. The TEXTURE record itself outlives its surface, which is why t can still be
  // read below.
  ReleaseTexture(t, 0);
  EXPECT_EQ(t->userCount[0], 2);  // nothing until the frame's processing
  ProcessReleasedTexture();
  EXPECT_EQ(t->userCount[0], 1);
  EXPECT_NE(t->stageSurface[0], nullptr);
  ReleaseTexture(t, 0);
  ProcessReleasedTexture();
  EXPECT_EQ(t->userCount[0], 0);
  EXPECT_EQ(t->stageSurface[0], nullptr);
  EXPECT_EQ(t->stageLoaded[0], 0);
  // Two users giving it back in one frame free it in that frame.
  RegisterNewTexture(&package, "a.bmp", &t, 0);
  RegisterNewTexture(&package, "a.bmp", &t, 0);
  LoadTexture(&package, 0);
  ReleaseTexture(t, 0);
  ReleaseTexture(t, 0);
  ProcessReleasedTexture();
  EXPECT_EQ(t->stageSurface[0], nullptr);
  // The queue must end empty, or the next frame would apply the same releases again.
  EXPECT_EQ(nReleaseTextureCount, 0);
}

TEST_F(Textures, MoreReleasesThanTheQueueHoldsAreAppliedEarly) {
  Put("tex/a.bmp", Bmp(8, 8, Grey));
  TEXTURE* t = nullptr;
  // The number has to stay above V3D_RELEASE_QUEUE_SIZE for the early processing to be reached. A
  // final count of exactly 0 shows that no release was lost when the queue filled up.
  for (int i = 0; i < 1100; ++i) RegisterNewTexture(&package, "a.bmp", &t, 0);
  LoadTexture(&package, 0);
  for (int i = 0; i < 1100; ++i) ReleaseTexture(t, 0);
  EXPECT_LE(nReleaseTextureCount, V3D_RELEASE_QUEUE_SIZE);
  ProcessReleasedTexture();
  EXPECT_EQ(t->userCount[0], 0);
  EXPECT_EQ(t->stageSurface[0], nullptr);
}

TEST_F(Textures, MissingOrDamagedFilesLeaveTheStageEmpty) {
  // A 4 x 4 picture of 24 bits needs 48 bytes for its pixels alone, so 30 bytes cut it short.
  Put("tex/bad.tga", Tga(4, 4, 24, Grey).substr(0, 30));
  for (const char* name : {"missing.bmp", "bad.tga", "noextension"}) {
    TEXTURE* t = Load(name);
    EXPECT_EQ(t->stageSurface[0], nullptr) << name;
    EXPECT_EQ(t->stageLoaded[0], 0) << name;
    EXPECT_EQ(t->surface, nullptr) << name;
  }
}

TEST_F(Textures, AMipChainNamingItselfEnds) {
  // Each level names the same file as its successor, so only the size limit ends the chain: 64,
  // 32, 16, 8 and 4 make five levels.
  Put("tex/loop.tga", Tga(64, 64, 24, Grey, "AutoMipmap 0 NextMipmap loop.tga"));
  TEXTURE* t = Load("loop.tga");
  ASSERT_NE(t->surface, nullptr);
  // Levels stop at the size the chain allows (64 down to 4).
  EXPECT_EQ(t->surface->LevelCount(), 5u);
}

TEST_F(Textures, ColourKeyIsPackedIntoTheSurfaceFormat) {
  UseFormats(plat::MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
             plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0));
  Put("tex/key.tga", Tga(4, 4, 24, Grey, "ColorKey 255 0 255"));
  TEXTURE* t = Load("key.tga");
  ASSERT_NE(t->surface, nullptr);
  EXPECT_EQ(t->alpha, 0);
  EXPECT_EQ(t->colorKey, 1);
  EXPECT_TRUE(t->surface->hasSrcKey);
  // In 5-6-5, red 255 becomes 31 << 11 = 0xF800, green stays 0 and blue becomes 31 = 0x1F,
  // together 0xF81F.
  EXPECT_EQ(t->surface->srcKey.dwColorSpaceLowValue, 0xF81Fu);
  EXPECT_EQ(t->surface->format.dwGBitMask, 0x07E0u);
  // A 32-bit file with alpha goes into the RGBA format.
  Put("tex/alpha.tga", Tga(4, 4, 32, [](int, int) { return 0x80FF0000u; }));
  TEXTURE* a = Load("alpha.tga");
  EXPECT_EQ(a->alpha, 1);
  EXPECT_EQ(a->surface->format.dwRGBAlphaBitMask, 0xF000u);
}

// Source bytes come in the order B, G, R, A. In the first row each channel keeps its high four
// bits, so A 7, R 5, G 3 and B 1 give 0x7531. Without alpha, the spare byte of a 32-bit pixel is
// written as 0.
TEST(TextureConversion, EveryRowOfThePixelTable) {
  struct Case {
    DDPIXELFORMAT f;
    int alpha;
    DWORD want;  // for B 0x12, G 0x34, R 0x56, A 0x78
  } cases[] = {
      {plat::MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), 1, 0x7531},
      {plat::MakeRGBFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F), 1, 0x5317},
      {plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0), 0, (0x56 >> 3) << 11 | (0x34 >> 2) << 5 | 0x12 >> 3},
      {plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0), 0, (0x56 >> 3) << 10 | (0x34 >> 3) << 5 | 0x12 >> 3},
      {plat::MakeRGBFormat(24, 0xFF0000, 0xFF00, 0xFF, 0), 0, 0x563412},
      {plat::MakeRGBFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF), 1, 0x56341278},
      {plat::MakeRGBFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0), 0, 0x56341200},
      {plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), 1, 0x78563412},
      {plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 0, 0x00563412},
  };
  for (auto& c : cases) {
    BYTE src[8] = {0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78};
    BYTE dst[16];
    std::memset(dst, 0xEE, sizeof dst);
    DDSURFACEDESC2 d{};
    d.dwWidth = 1;
    d.dwHeight = 1;
    d.lPitch = 8;
    d.lpSurface = dst;
    d.ddpfPixelFormat = c.f;
    ConvertBitmapToD3DSurface(1, 1, src, c.alpha, &d);
    DWORD bytes = c.f.dwRGBBitCount / 8, got = 0;
    // The pixel is put together lowest byte first, as it lies in memory. The byte after it must
    // keep its 0xEE filling, since one pixel was converted.
    for (DWORD i = 0; i < bytes; ++i) got |= DWORD(dst[i]) << (8 * i);
    EXPECT_EQ(got, c.want) << std::hex << c.want;
    EXPECT_EQ(dst[bytes], 0xEE);
  }
}

TEST(TextureConversion, ASourceLargerThanTheSurfaceIsClipped) {
  BYTE src[8 * 8 * 3];
  std::memset(src, 0x40, sizeof src);
  // Four rows of 16 bytes, then four guard bytes that must survive. Byte 62 is the red of the last
  // pixel and byte 63 its unused byte, written as 0.
  BYTE dst[4 * 4 * 4 + 4];
  std::memset(dst, 0xEE, sizeof dst);
  DDSURFACEDESC2 d{};
  d.dwWidth = 4;
  d.dwHeight = 4;
  d.lPitch = 16;
  d.lpSurface = dst;
  d.ddpfPixelFormat = plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
  ConvertBitmapToD3DSurface(8, 8, src, 0, &d);
  EXPECT_EQ(dst[63], 0x00);
  EXPECT_EQ(dst[62], 0x40);
  EXPECT_EQ(dst[64], 0xEE);
}

TEST(TextureUtilities, StringsAndBits) {
  char* copy = nullptr;
  EXPECT_EQ(CopyStringToLPTSTR("abc", &copy), 3);
  EXPECT_STREQ(copy, "abc");
  delete[] copy;
  // The result counts the terminator, 4 + 1, while CopyStringToLPTSTR returns the bare length.
  // Both hand over a buffer to be freed with delete[].
  EXPECT_EQ(ReadString(const_cast<char*>("abcd"), &copy), 5);
  delete[] copy;
  char s[] = "texture/ground/";
  EXPECT_STREQ(RightString(s, 7), "ground/");
  EXPECT_EQ(BitSetCount(0xF0F0), 8);
  // Two double-byte characters then one: boundaries at 0, 2, 4.
  const char text[] =
      "\xB0\xA1\xB0\xA1"
      "a";
  EXPECT_EQ(IsValidString(text, 2), 1);
  EXPECT_EQ(IsValidString(text, 3), 0);
  EXPECT_EQ(IsValidString(text, 4), 1);
  EXPECT_EQ(FloatAbs(-2.5f), 2.5f);
  void** rows = nullptr;
  Create2DArray(&rows, 3, 4, 8);
  // The last element of 3 rows by 4 elements of 8 bytes, so the write touches the far end of the
  // array. Release2DArray needs the same row count again.
  static_cast<double*>(rows[2])[3] = 1.0;
  Release2DArray(rows, 3);
}

}  // namespace
