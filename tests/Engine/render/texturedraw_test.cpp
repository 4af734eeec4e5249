// Textures loaded through a package from the data archive and drawn by the
// started engine, in a 16-bit display mode (4-4-4-4 and 5-6-5 textures).
#include <gtest/gtest.h>

#include "Engine/file/fileservice.h"
#include "Engine/texture/texture.h"
#include "dataarchive.h"
#include "drawutil.h"
#include "enginefixture.h"
#include "tests/Engine/bitmap/imagefiles.h"

namespace {

using namespace rendertest;

// Puts image files into a data archive, loads them through a texture package and checks the pixels
// they leave on the back surface. The archive is opened before the engine starts, and the package
// is set up after that. Teardown releases the package while the engine still runs. The test starts
// the engine a second time within the same fixture, so the package is filled only after that
// restart.
class PackageDraw : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archive.Open());
    ASSERT_TRUE(archive.Folder("texture/"));
    EngineTest::SetUp();
    InitTexturePackage(&package, "texture/");
  }
  void TearDown() override {
    ReleaseTexturePackage(&package);
    EngineTest::TearDown();
  }
  void Put(const char* name, const std::string& data) {
    ASSERT_TRUE(archive.Put(std::string("texture/") + name, data));
  }
  enginetest::DataArchive archive;
  TEXTURE_PACKAGE package;
};

TEST_F(PackageDraw, SixteenBitTexturesDrawWithTheirAlphaAndKey) {
  // Restart at 16 bits per pixel.
  DestroyVelko3D();
  COLOR = COLOR_OLD = 16;
  ASSERT_EQ(InitVelko3D(window, nullptr, "velko3d.ini"), 1);
  // An alpha mask of 0xF000 is the top four of 16 bits, so the restart did choose 4-4-4-4.
  ASSERT_EQ(TextureFormatRGBA.ddpfPixelFormat.dwRGBAlphaBitMask, 0xF000u);

  Put("glow.tga", imagefiles::Tga(4, 4, 32, [](int, int) { return 0x80F0F000u; }));
  Put("key.tga", imagefiles::Tga(
                     4, 4, 24, [](int x, int) { return x < 2 ? 0xFF00FFu : 0x00F000u; }, "ColorKey 255 0 255"));
  TEXTURE *glow = nullptr, *key = nullptr;
  RegisterNewTexture(&package, "glow.tga", &glow, 0);
  // Stored as "key.tga" but asked for in capitals: the load must find it whatever the case.
  RegisterNewTexture(&package, "KEY.TGA", &key, 0);
  ASSERT_EQ(LoadTexture(&package, 0), 1);
  ASSERT_NE(glow->surface, nullptr);
  ASSERT_NE(key->surface, nullptr);
  EXPECT_EQ(glow->alpha, 1);
  EXPECT_EQ(key->alpha, 0);

  dwBGColor = 0x000000;
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  SetTexture(glow);
  DrawRect(0, 0, 32, 48, 0xFFFFFFFF);
  SetTexture(key);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  // Each texel covers 8 pixels across, so the keyed columns 0 and 1 fill x 32 to 47. Point
  // sampling keeps their colour from mixing into the green beside them.
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  DrawRect(32, 0, 64, 48, 0xFFFFFFFF);
  EndScene();
  plat::Image img = Back();
  // 0xF0F000 at alpha 0x80 over black, through 4-bit channels: F0 becomes
  // 0xF (255) and 0x80 becomes 8 (0x88).
  EXPECT_TRUE(Near(img.At(16, 24) & 0xFFFFFF, 0x888800, 2)) << std::hex << img.At(16, 24);
  EXPECT_TRUE(Near(img.At(36, 24) & 0xFFFFFF, 0x000000, 0)) << std::hex << img.At(36, 24);  // keyed
  // Six bits hold 0xF0 as 60, and 60 * 255 / 63 is about 243, or 0xF3.
  EXPECT_TRUE(Near(img.At(60, 24) & 0xFFFFFF, 0x00F300, 4)) << std::hex << img.At(60, 24);  // 5-6-5 green
  SetTexture(nullptr);
}

}  // namespace
