// A generated robot drawn whole by the engine: its packages from the object
// cache with their textures, lit by one directional and one point light,
// the transparent visor and glows from the alpha stack. The picture is saved
// in build/screenshots/.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/cache/objectresource.h"
#include "Engine/camera/camera.h"
#include "Engine/light/light.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/texture/texture.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/gldevice.h"
#include "platform/window/video.h"
#include "tests/Engine/archive/dvatestutil.h"
#include "tests/Engine/render/enginefixture.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/pack.h"
#include "tests/pngfile.h"

namespace {

class RobotImage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dvatest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::vector<GeneratedFile> files;
    GenerateModels(files);
    std::string error;
    ASSERT_TRUE(PackArchive(dir + "/models.dva", files, &error)) << error;
    ASSERT_TRUE(dva.Open((dir + "/models.dva").c_str(), true));
    InitV3DFileService(const_cast<char*>("data/"), &dva);
    dwBGColor = 0x202020;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 160, 120));
    InitTexturePackage(&textures, "texture/char/");
    PAK_OBJECTS pak = PAKObjectResource.GetResource(&entry, nullptr, "geom/character/scout.pak", &textures);
    ASSERT_EQ(pak.count, 9);  // the blades on the arms too
    robot = pak;
  }
  void TearDown() override {
    DeleteAlphaStack();
    ReleaseLightAll();
    if (entry) PAKObjectResource.ReleaseResource(entry);
    ReleaseTexturePackage(&textures);
    enginetest::Stop(window);
    InitV3DFileService(const_cast<char*>(""), nullptr);
    dva.Close();
    dwBGColor = 0;
  }
  plat::Image Draw(bool alpha) {
    __3DCOORD eye = {0.6f, 1.5f, -3.2f}, at = {0, 1.2f, 0}, up = {0, 1, 0};
    SetCameraLookAt(&eye, &at, &up);
    BeginScene();
    for (WORD i = 0; i < robot.count; ++i) {
      lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &robot.packages[i].world);
      DrawObjectPackage(&robot.packages[i], 0);
    }
    if (alpha) DrawAlphaStack(1);
    DeleteAlphaStack();
    EndScene();
    plat::Image img;
    plat::ReadBackSurface(lpDDSback, img);
    return img;
  }
  static int Red(const plat::Image& img, int x, int y) { return (img.At(x, y) >> 16) & 0xFF; }
  std::string dir;
  CDVA_Manager dva;
  HWND window = nullptr;
  TEXTURE_PACKAGE textures;
  CObjectResource::Entry* entry = nullptr;
  PAK_OBJECTS robot;
};

TEST_F(RobotImage, LitByTheSunAndALampWithItsTransparentPartsLast) {
  CreateAmbientLight(0x20, 0x20, 0x20);
  D3DLIGHT7 sun{};
  sun.dltType = D3DLIGHT_DIRECTIONAL;
  sun.dcvDiffuse = {0.8f, 0.8f, 0.8f, 1};
  sun.dvDirection = {0.4f, -0.6f, 0.7f};
  sun.dvRange = 1000;
  CreateLight(&sun);
  // The default material of the generated parts does not glow: only light
  // makes them bright.
  plat::Image sunOnly = Draw(true);
  D3DLIGHT7 lamp{};
  lamp.dltType = D3DLIGHT_POINT;
  lamp.dcvDiffuse = {1, 0.2f, 0.1f, 1};
  lamp.dvPosition = {0, 1.2f, -1.5f};
  lamp.dvRange = 20;
  CreateLight(&lamp);
  plat::Image lit = Draw(true);
  plat::Image opaqueOnly = Draw(false);
  ASSERT_TRUE(testpng::WriteRgb(lit.width, lit.height, [&](int x, int y) { return lit.At(x, y); },
                                std::string(QUARN_SCREENSHOT_DIR) + "/objects_robot_lit.png"));
  // The body covers the middle of the screen and is no longer background.
  EXPECT_NE(lit.At(80, 60) & 0xFFFFFF, 0x202020u);
  // The red lamp in front adds red to the body's front.
  EXPECT_GT(Red(lit, 80, 60), Red(sunOnly, 80, 60) + 8);
  // The body is opaque: drawn before the alpha stack, writing depth.
  EXPECT_EQ(opaqueOnly.At(80, 60), lit.At(80, 60));
  // The visor and glows come only from the alpha stack.
  int differing = 0;
  for (int y = 0; y < lit.height; ++y)
    for (int x = 0; x < lit.width; ++x) differing += lit.At(x, y) != opaqueOnly.At(x, y);
  EXPECT_GT(differing, 0);
}

}  // namespace
