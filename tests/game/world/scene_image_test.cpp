// The scene pass on a started engine: the generated Foundry loaded by its
// ground loader, a robot by the character loader at a start point, a few
// frames of processing, then RenderScene seen from behind the robot and
// from above. The pictures are saved in build/screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <cstring>
#include <optional>
#include <string>

#include "Engine/camera/camera.h"
#include "Engine/container/list.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/text/font.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/frame/frame.h"
#include "game/objhandler/factory.h"
#include "game/world/charmotion.h"
#include "game/input/input.h"
#include "game/world/character.h"
#include "game/world/ground.h"
#include "game/world/loader.h"
#include "game/world/scene.h"
#include "game/world/camera.h"
#include "game/world/startpoints.h"
#include "game/world/worldglobals.h"
#include "net/game/msgservices.h"
#include "net/game/netquarn.h"
#include "net/game/rules/gamerule.h"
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


namespace {

// The ground package whose object has that name, or null.
OBJECT_PACKAGE* GroundPackage(const char* name) {
  for (DWORD i = 0; i < dwGObjectCount; ++i)
    for (OBJECT* o = aGObject[i].objects; o; o = o->next)
      if (std::string(o->name) == name) return &aGObject[i];
  return nullptr;
}

}  // namespace

// The moving ground objects work as the scene runs them: their handlers act
// while they are drawn, and a touch starts them. A robot dropped onto the
// lift stands on it and rides up to the west platform's height; a robot
// walking into the door stops at it, the door slides aside and the robot
// walks through.
TEST_F(SceneImage, TheLiftCarriesTheRobotAndTheDoorSlidesOpen) {
  InstallObjectHandlerFactory();
  CLoadGround ground(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(ground.Load(), 1u);
  CLoadCharacter robot(1, -1, -1, -1);
  ASSERT_EQ(robot.Load(), 1u);
  CHARACTER* c = robot.m_pCharacter;
  LoadTexture(&CharTexture, 0);
  LoadTexture(&ItemTexture, 0);
  ChangeControlCharacter(c);
  bSceneActive = 1;
  bServerSystem = 1;
  OBJECT_PACKAGE* lift = GroundPackage("lift");
  OBJECT_PACKAGE* door = GroundPackage("door");
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(door, nullptr);
  const __3DCOORD up = {0, 1, 0};

  __3DCOORD drop = {-32, 1, 12.5f};
  SetCharacterPosition(c, &drop);
  float highest = 0;
  for (int i = 0; i < 90; ++i) {
    ProcessAllCharacters();
    __3DCOORD at = {-32, c->position.y + 1, 12.5f}, eye = {-32, c->position.y + 5, 2};
    Frame(eye, at, up);
    // Never below the lift's top while it carries the robot.
    EXPECT_GE(c->position.y, lift->world._42 + 0.2f - 0.05f) << "frame " << i;
    highest = std::max(highest, c->position.y);
  }
  EXPECT_FLOAT_EQ(lift->world._42, 2.8f) << "risen to its top";
  EXPECT_NEAR(highest, 3.0f, 0.1f) << "the robot stands on it at the platform's height";
  EXPECT_NEAR(c->position.x, -32, 0.01f);
  __3DCOORD at = {-32, 3, 12.5f}, eye = {-26, 7, 4};
  Save(Frame(eye, at, up), "arena_lift_up.png");

  // North of the door, facing it (-z, the walk's forward at this pan).
  __3DCOORD north = {-22, 0.5f, 22};
  SetCharacterPosition(c, &north);
  for (int i = 0; i < 20; ++i) {
    ProcessAllCharacters();
    Frame({-22, 3, 28}, {-22, 1, 18}, up);
  }
  ViewP = 7200;
  ViewT = 5760;
  float nearest = c->position.z;
  for (int i = 0; i < 150 && c->position.z > 17; ++i) {
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = 0x100;
    ControlCharacterInput();
    ProcessAllCharacters();
    Frame({-22, 3, 28}, {-22, 1, 18}, up);
    if (door->world._41 == 0) {
      EXPECT_GT(c->position.z, 18.5f) << "the closed door stops the robot";
    }
    nearest = std::min(nearest, c->position.z);
  }
  dwPreviousFrameKey = dwCurrentFrameKey = 0;
  EXPECT_GT(door->world._41, 1.0f) << "the door slid aside";
  EXPECT_LT(nearest, 17.0f) << "and the robot walked through";
  Save(Frame({-22, 3, 28}, {-22, 1, 18}, up), "arena_door_open.png");
  bServerSystem = 0;
}

// The waypoint graph for debugging: boxes at the dummies, with the link
// switch lines and boxes along the links, and the names of the dummies and
// links drawn where they are.
TEST_F(SceneImage, TheWaypointGraphShowsItsNames) {
  CLoadGround ground(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(ground.Load(), 1u);
  TEXTURE_PACKAGE fonts;
  InitTexturePackage(&fonts, "texture/interface/");
  ASSERT_EQ(LoadFont("gfont_normal.dat", 0, &GFontNormal, &fonts), 1);
  DefaultFont = &GFontNormal;
  bSceneActive = 1;
  const __3DCOORD above = {0, 40, -20}, centre = {0, 0, 5}, north = {0, 0, 1};
  plat::Image plain = Frame(above, centre, north);
  ShowPointDummy = ShowPointDummyLink = true;
  plat::Image named = Frame(above, centre, north);
  Save(named, "arena_waypoints.png");
  // The same graph with every name emptied.
  std::vector<std::pair<char*, std::string>> names;
  for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next) {
    POINT_DUMMY* d = n->value;
    if (d->name) {
      names.push_back({d->name, d->name});
      d->name[0] = 0;
    }
    for (int i = 0; i < d->linkCount; ++i) {
      if (!d->links[i]) continue;
      names.push_back({d->links[i]->name, d->links[i]->name});
      d->links[i]->name[0] = 0;
    }
  }
  plat::Image unnamed = Frame(above, centre, north);
  for (auto& [p, text] : names) std::strcpy(p, text.c_str());
  ShowPointDummy = ShowPointDummyLink = false;
  EXPECT_GT(Differing(unnamed, plain), kW * kH / 200) << "boxes and lines";
  EXPECT_GT(Differing(named, unnamed), kW * kH / 200) << "the names";
  DefaultFont = nullptr;
  ClearFont(&GFontNormal);
  UnloadTexture(&fonts);
  ReleaseTexturePackage(&fonts);
}

namespace {

// A network mode's client rule that notes the slots it was asked to draw
// its overlay for.
class CDecorationRecorder : public CNetGameRuleClient {
 public:
  int CompareRankDataItem(SNetRankDataItem*, SNetRankDataItem*) override { return 0; }
  bool UseTeamColor() override { return false; }
  bool GetRankData(SNetRankData*) override { return false; }
  bool DrawCharacterDecoration(int id) override {
    drawn.push_back(id);
    return true;
  }
  std::vector<int> drawn;
};

}  // namespace

// In a network game the mode's overlay (name label, marks) is drawn over
// every other robot in view, once a frame, with its slot; never over the
// player's own robot, and not outside a network game. No say-mark
// texture is loaded here: the overlay does not depend on it.
TEST_F(SceneImage, TheNetworkModeDrawsItsOverlayOverEveryOtherRobotInView) {
  CLoadGround ground(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(ground.Load(), 1u);
  CLoadCharacter mine(1, -1, -1, -1), other(1, -1, -1, -1);
  ASSERT_EQ(mine.Load(), 1u);
  ASSERT_EQ(other.Load(), 1u);
  CHARACTER* own = mine.m_pCharacter;
  CHARACTER* seen = other.m_pCharacter;
  ASSERT_NE(SetCharacterStartPosition(own, 4), nullptr);
  ASSERT_NE(SetCharacterStartPosition(seen, 4), nullptr);
  own->slot = 0;
  seen->slot = 5;
  seen->shown = 1;
  ChangeControlCharacter(own);
  bSceneActive = 1;
  for (int i = 0; i < 5; ++i) ProcessAllCharacters();
  bool shown = ShowInterface;
  ShowInterface = true;
  __3DCOORD at = {seen->position.x, seen->position.y + 1.2f, seen->position.z}, up = {0, 1, 0};
  __3DCOORD behind = {at.x, at.y + 2.0f, at.z - 7.0f};

  CDecorationRecorder rule;
  CNetGameRuleClient* before = NET_GR_client;
  NET_GR_client = &rule;
  Frame(behind, at, up);
  EXPECT_TRUE(rule.drawn.empty()) << "no network game runs";
  NET_bInitialized = true;
  Frame(behind, at, up);
  NET_bInitialized = false;
  NET_GR_client = before;
  ShowInterface = shown;
  ASSERT_EQ(seen->lastDrawn, dwV3DCurrentFrameTick);
  EXPECT_EQ(rule.drawn, std::vector<int>{5});
}

// What a joined machine does with the host's item messages: the item a
// robot picked leaves the arena (its leaf goes, so nobody touches it
// again) and comes back when it respawns; a number the arena has no item
// for changes nothing.
TEST_F(SceneImage, AnItemPickedOnTheHostLeavesTheArenaAndComesBack) {
  InstallObjectHandlerFactory();
  CLoadGround ground(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(ground.Load(), 1u);
  CLoadCharacter robot(1, -1, -1, -1);
  ASSERT_EQ(robot.Load(), 1u);
  ASSERT_GE(dwItemCount, 1u);
  ASSERT_NE(aItemObject[0].objects, nullptr);
  ASSERT_FALSE(aItemObject[0].objects->handlers.GetCount() == 0);
  CObjectHandler* item = aItemObject[0].objects->handlers.GetHead()->value;
  // Shown as the arena's first frame shows it.
  ObjectAppear(aItemObject[0].objects);
  ASSERT_EQ(item->m_nState, 1);
  PickNetItem(0, robot.m_pCharacter);
  EXPECT_EQ(item->m_nState, 3);
  EXPECT_EQ(aItemObject[0].treeParent, nullptr) << "out of the drawn arena";
  RespawnNetItem(0);
  EXPECT_EQ(item->m_nState, 1);
  EXPECT_NE(aItemObject[0].treeParent, nullptr);
  PickNetItem(200, robot.m_pCharacter);
  RespawnNetItem(-1);
  EXPECT_EQ(item->m_nState, 1);
}
