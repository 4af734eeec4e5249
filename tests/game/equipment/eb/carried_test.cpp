// A robot built by the character loader with the option ids a room or a
// pilot account chose carries the items of the shipped definitions on their
// sides, and the player's keys of the sides (left Q, right E: the command
// word's option bits) use them through the control character's input pass.
#include <gtest/gtest.h>

#include "Engine/archive/dvamanager.h"
#include "game/equipment/barricade.h"
#include "game/equipment/registry.h"
#include "game/equipment/timebomb.h"
#include "game/input/input.h"
#include "game/startup/archives.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/world/loader.h"
#include "net/game/netquarn.h"
#include "tests/game/equipment/eb/ebscene.h"

namespace {

struct Carried : ebtest::Scene {
  CDVA_Manager dva;
  CHARACTER* robot = nullptr;

  void SetUp() override {
    ebtest::Scene::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dva.Open(const_cast<char*>(QUARN_GAME_DIR "/quarndata.dva"), true));
    QuarnDataDVA = &dva;
    OPT_InitOption();
    NET_bInitialized = false;
  }
  void TearDown() override {
    if (robot) {
      ChangeControlCharacter(nullptr);
      DeleteCharacter(robot);
    }
    OPT_ReleaseOption();
    QuarnDataDVA = nullptr;
    dwCurrentFrameKey = dwPreviousFrameKey = 0;
    ebtest::Scene::TearDown();
  }
  // One frame of the player's robot with these command bits held: its
  // input pass, then its own frame (which runs its items).
  void Hold(DWORD keys) {
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = keys;
    ControlCharacterInput();
    Frame({});
    ProcessCharacter(robot, 1, nullptr, nullptr);
  }
};

TEST_F(Carried, TheChosenIdsMountTheirItemsAndTheSideKeysUseThem) {
  const int bombId = static_cast<int>(OPT_GetIDByName("TIME BOMB"));
  const int wallId = static_cast<int>(OPT_GetIDByName("BARRICADE"));
  ASSERT_GT(bombId, 0);
  ASSERT_GT(wallId, 0);
  CLoadCharacter loader(1, 5, bombId, wallId);
  ASSERT_EQ(loader.Load(), 1u);
  robot = loader.m_pCharacter;
  if (!robot->optionFlags) robot->optionFlags = new COptionFlag();
  __3DCOORD start = ground.StartPoint(6);
  start.z -= 4.0f;
  SetCharacterPosition(robot, &start);
  robot->shown = 1;
  robot->team = 3;
  ChangeControlCharacter(robot);
  for (int i = 0; i < 30; ++i) Hold(0);

  auto* bomb = dynamic_cast<COPT_TimeBomb*>(GetOptionWeapon(robot, true));
  auto* wall = dynamic_cast<COPT_Barricade*>(GetOptionWeapon(robot, false));
  ASSERT_NE(bomb, nullptr) << "the left id mounts TIME BOMB";
  ASSERT_NE(wall, nullptr) << "the right id mounts BARRICADE";
  EXPECT_EQ(bomb->GetFireKey(), OPT_KEY_LEFT);
  EXPECT_EQ(wall->GetFireKey(), OPT_KEY_RIGHT);
  EXPECT_STREQ(bomb->m_Hud.szText, "6/0");
  EXPECT_STREQ(wall->m_Hud.szText, "4/0");

  // The left key held for a frame and let go throws one bomb; the right
  // item stays as it was.
  Hold(OPT_KEY_LEFT);
  Hold(0);
  EXPECT_STREQ(bomb->m_Hud.szText, "5/0");
  EXPECT_STREQ(wall->m_Hud.szText, "4/0");

  // The right key sets a barricade.
  Hold(OPT_KEY_RIGHT);
  Hold(0);
  EXPECT_STREQ(wall->m_Hud.szText, "3/0");
  EXPECT_STREQ(bomb->m_Hud.szText, "5/0");
}

}  // namespace
