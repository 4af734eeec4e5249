// The scene pass on a started engine: the generated Foundry loaded by its
// ground loader, a robot by the character loader at a start point, a few
// frames of processing, then RenderScene seen from behind the robot and
// from above. The pictures are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Engine/camera/camera.h"
#include "Engine/container/list.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "game/world/character.h"
#include "game/world/ground.h"
#include "game/world/loader.h"
#include "game/world/scene.h"
#include "game/world/camera.h"
#include "game/world/startpoints.h"
#include "game/world/worldglobals.h"
#include "platform/graphics/gldevice.h"
#include "platform/window/video.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/game/world/worldfixture.h"
#include "tests/pngfile.h"

namespace {

constexpr WORD kW = 320, kH = 240;

class SceneImage : public ::testing::Test {
 protected:
  // The archive opens after the engine started, so that it uses the
  // engine's angle tables rather than making its own.
  void SetUp() override {
    dwBGColor = 0x102030;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, kW, kH));
    data.emplace();
    ASSERT_TRUE(data->Ok());
    InitTexturePackage(&GNDTexture, "texture/ground/");
    InitTexturePackage(&CharTexture, "texture/char/");
    InitTexturePackage(&ItemTexture, "texture/item/");
  }
  void TearDown() override {
    ReleaseSceneAtOnce();
    ClearCharacterTable();
    ProcessReleasedTexture();
    ReleaseTexturePackage(&GNDTexture);
    ReleaseTexturePackage(&CharTexture);
    ReleaseTexturePackage(&ItemTexture);
    data.reset();
    enginetest::Stop(window);
    dwBGColor = 0;
  }
  plat::Image Frame(__3DCOORD eye, __3DCOORD at, __3DCOORD up) {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += 33;
    SetCameraLookAt(&eye, &at, &up);
    BeginScene();
    RenderScene(0, &matrix2);
    EndScene();
    plat::Image img;
    plat::ReadBackSurface(lpDDSback, img);
    return img;
  }
  static int Differing(const plat::Image& a, const plat::Image& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  }
  static int NotBackground(const plat::Image& a) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += (a.At(x, y) & 0xFFFFFF) != (dwBGColor & 0xFFFFFF);
    return n;
  }
  static void Save(const plat::Image& img, const char* name) {
    std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
    EXPECT_TRUE(testpng::WriteRgb(img.width, img.height, [&](int x, int y) { return img.At(x, y); },
                                  std::string(QUARN_SCREENSHOT_DIR) + "/" + name));
  }

  std::optional<worldtest::DataArchive> data;
  HWND window = nullptr;
};

}  // namespace

TEST_F(SceneImage, TheRobotStandsInTheDrawnArena) {
  CLoadGround ground(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(ground.Load(), 1u);
  CLoadCharacter robot(1, -1, -1, -1);
  ASSERT_EQ(robot.Load(), 1u);
  CHARACTER* c = robot.m_pCharacter;
  LoadTexture(&CharTexture, 0);
  LoadTexture(&ItemTexture, 0);
  ASSERT_NE(SetCharacterStartPosition(c, 4), nullptr);
  ChangeControlCharacter(c);
  bSceneActive = 1;
  // It drops onto the floor by the north wall.
  for (int i = 0; i < 40; ++i) ProcessAllCharacters();
  EXPECT_NEAR(c->position.y, 0, 0.1f);

  __3DCOORD at = {c->position.x, c->position.y + 1.2f, c->position.z}, up = {0, 1, 0};
  __3DCOORD behind = {at.x, at.y + 2.0f, at.z - 7.0f};
  plat::Image chase = Frame(behind, at, up);
  Save(chase, "arena_robot_chase.png");
  EXPECT_GT(dwShowGroundObjectCount, 0u);
  EXPECT_EQ(c->lastDrawn, dwV3DCurrentFrameTick) << "the robot was drawn";
  EXPECT_GT(NotBackground(chase), kW * kH * 9 / 10) << "floor and walls fill the view";
  // The same view without the robot differs where it stands.
  c->shown = 0;
  plat::Image empty = Frame(behind, at, up);
  c->shown = 1;
  EXPECT_GT(Differing(chase, empty), kW * kH / 50);

  __3DCOORD above = {0, 70, -1}, centre = {0, 0, 0}, north = {0, 0, 1};
  plat::Image top = Frame(above, centre, north);
  Save(top, "arena_robot_above.png");
  EXPECT_GT(NotBackground(top), kW * kH / 2);
  c->shown = 0;
  EXPECT_GT(Differing(top, Frame(above, centre, north)), 0) << "the robot is seen from above too";
}
