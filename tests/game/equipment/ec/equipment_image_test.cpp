// What a player sees of the equipment: a robot in the generated arena with
// an M.D.FIELD on its left pole, drawn by the scene pass before and while
// the field is up. The pictures are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Engine/camera/camera.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/mdfield.h"
#include "game/equipment/optkinds.h"
#include "game/frame/frame.h"
#include "game/world/character.h"
#include "game/world/camera.h"
#include "game/world/charweapon.h"
#include "game/world/ground.h"
#include "game/world/loader.h"
#include "game/world/scene.h"
#include "game/world/startpoints.h"
#include "game/world/worldglobals.h"
#include "platform/graphics/gldevice.h"
#include "platform/window/video.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/game/equipment/ec/ecfixture.h"
#include "tests/game/world/worldfixture.h"
#include "tests/pngfile.h"

namespace {

// Draws one robot through the scene pass twice from the same camera, with its M.D.FIELD idle and
// then running, and compares the two pictures pixel by pixel. The fixture brings up the engine,
// the data archive and the texture packages, and takes them down again after the test. The test
// puts the robot into the loaded ground, builds the weapon and its handler by hand, and then works
// through Frame, which moves the global frame ticks, processes the characters, draws and reads the
// back surface.
constexpr WORD kW = 320, kH = 240;

class EquipmentImage : public ::testing::Test {
 protected:
  // The wrapper around Start matters: a fatal failure inside a helper only leaves that helper, so
  // without it SetUp would carry on with no engine.
  void SetUp() override {
    dwBGColor = 0x102030;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, kW, kH));
    data.emplace();
    ASSERT_TRUE(data->Ok());
    InitTexturePackage(&GNDTexture, "texture/ground/");
    InitTexturePackage(&CharTexture, "texture/char/");
    InitTexturePackage(&OptionTexture, "texture/option/");
    InitTexturePackage(&EffectTexture, "texture/effect/");
    InitTexturePackage(&ItemTexture, "texture/item/");
    bServerSystem = 1;
  }
  // Undoes SetUp from the scene down to the window. GoogleTest runs it even when SetUp failed
  // fatally, so the archive may not exist yet; resetting an empty optional does nothing.
  void TearDown() override {
    ReleaseSceneAtOnce();
    ClearCharacterTable();
    ProcessReleasedTexture();
    for (TEXTURE_PACKAGE* p : {&GNDTexture, &CharTexture, &OptionTexture, &EffectTexture, &ItemTexture})
      ReleaseTexturePackage(p);
    data.reset();
    enginetest::Stop(window);
    dwBGColor = 0;
  }
  // The previous tick takes over the current one before the clock moves, so a jump the caller
  // added to the current tick does not show up as one long frame.
  plat::Image Frame(__3DCOORD eye, __3DCOORD at) {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += dwFrameGap;
    ProcessAllCharacters();
    __3DCOORD up = {0, 1, 0};
    SetCameraLookAt(&eye, &at, &up);
    BeginScene();
    RenderScene(0, &matrix2);
    EndScene();
    plat::Image img;
    plat::ReadBackSurface(lpDDSback, img);
    return img;
  }
  // Counts exact mismatches without a tolerance; both images must cover kW by kH.
  static int Differing(const plat::Image& a, const plat::Image& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  }
  static void Save(const plat::Image& img, const char* name) {
    std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
    EXPECT_TRUE(testpng::WriteRgb(img.width, img.height, [&](int x, int y) { return img.At(x, y); },
                                  std::string(QUARN_SCREENSHOT_DIR) + "/" + name));
  }

  // Optional so that SetUp can create it after the engine starts and TearDown can destroy it
  // before the engine stops.
  std::optional<worldtest::DataArchive> data;
  HWND window = nullptr;
};

}  // namespace

TEST_F(EquipmentImage, TheDefenceFieldIsSeenAroundTheRobot) {
  CLoadGround ground(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(ground.Load(), 1u);
  CLoadCharacter robot(1, -1, -1, -1);
  ASSERT_EQ(robot.Load(), 1u);
  CHARACTER* c = robot.m_pCharacter;
  ASSERT_NE(SetCharacterStartPosition(c, 4), nullptr);
  ChangeControlCharacter(c);
  bSceneActive = 1;
  SetFrameRate(30);
  auto* w = new _WEAPON;
  w->owner = c;
  w->flags = WEAPON_KEY_LEFT_OPTION;
  auto* field = static_cast<COPT_MDField*>(NewMDField(w));
  ASSERT_NE(field, nullptr);
  w->handler = field;
  COPT_ParamList* params = ectest::MDFieldParams();
  EXPECT_EQ(field->LoadParam(params, 0), 1);
  delete params;
  c->activeWeapons.AddTail(w);
  LoadTexture(&CharTexture, 0);
  LoadTexture(&OptionTexture, 0);
  LoadTexture(&EffectTexture, 0);
  // This loop does not move the frame ticks itself, unlike Frame.
  for (int i = 0; i < 40; ++i) ProcessAllCharacters();

  __3DCOORD at = {c->position.x, c->position.y + 1.2f, c->position.z};
  __3DCOORD behind = {at.x + 2.0f, at.y + 2.0f, at.z - 7.0f};
  plat::Image before = Frame(behind, at);
  Save(before, "equipment_mdfield_pole.png");
  dwV3DCurrentFrameTick += 1000;  // past the recovery
  ASSERT_EQ(field->QueryFire(0), 1);
  ASSERT_EQ(field->Fire(0), 1);
  // This picture is dropped: the frame lets the use take effect, so the state can be checked
  // before the one that is saved.
  Frame(behind, at);
  ASSERT_EQ(field->State(), COPT_MDField::RUNNING);
  plat::Image up = Frame(behind, at);
  Save(up, "equipment_mdfield_up.png");
  // The limit is 320 * 240 / 50 = 1536 pixels, two percent of the picture.
  EXPECT_GT(Differing(before, up), kW * kH / 50) << "the field surrounds the robot";
}
