// Control bindings: the defaults, rebinding, the settings section and the
// command word made from held keys, buttons and wheel turns.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/controls/ctrlmanager.h"
#include "game/input/input.h"
#include "game/settings/gameini.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "platform/files/profile.h"
#include "tests/Engine/archive/dvatestutil.h"

namespace {

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dvatest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::snprintf(sINIFileName, sizeof sINIFileName, "%s/velko3d.ini", dir.c_str());
    dwCurrentFrameKey = 0;
  }
  void TearDown() override {
    ReleaseOptionControls();
    ReleaseOption();
  }
  void Ini(const std::string& text) { dvatest::WriteFileBytes(sINIFileName, text); }
  std::string Get(const char* key) {
    char out[256];
    plat::GetPrivateProfileStringA("CONTROLS", key, "<none>", out, sizeof out, sINIFileName);
    return out;
  }
  std::vector<std::string> Bound(const char* command) {
    std::vector<std::string> names;
    if (SCtrlClient* c = CtrlManager->FindClient(command))
      for (auto* n = c->items.GetHead(); n; n = n->next) names.push_back(n->value->name);
    return names;
  }
  DWORD Word(std::initializer_list<int> keys, DIMOUSESTATE mouse = {}) {
    unsigned char state[256] = {};
    for (int k : keys) state[k] = 0x80;
    dwCurrentFrameKey = 0;
    CtrlManager->UpdateKeyboardState(state);
    CtrlManager->UpdateMouseState(&mouse);
    return dwCurrentFrameKey;
  }
  std::string dir;
};

using Names = std::vector<std::string>;

TEST_F(Controls, DefaultsAreWrittenWholeAndReadBack) {
  InitOptionControls();
  EXPECT_EQ(CtrlManager->Items().GetCount(), 90);
  EXPECT_EQ(CtrlManager->Clients().GetCount(), 20);
  EXPECT_EQ(CtrlManager->FindItem("0"), nullptr);  // the digit 0 cannot be bound
  EXPECT_EQ(CtrlManager->FindItem("w"), nullptr);  // names keep their letter case
  AssignDefaultOptionControls();
  iMouseSensitivity = 70;
  WriteOptionControlINI();
  EXPECT_EQ(Get("FORWARD_0"), "UP");
  EXPECT_EQ(Get("FORWARD_1"), "W");
  EXPECT_EQ(Get("FORWARD_2"), "<none>");
  EXPECT_EQ(Get("CLOSEATTACK_1"), "MOUSE3");
  EXPECT_EQ(Get("CHATWITHTEAM_0"), "]");
  EXPECT_EQ(Get("MOUSE_SENSITIVITY"), "70");

  ReleaseOptionControls();
  InitOptionControls();
  for (auto* n = CtrlManager->Clients().GetHead(); n; n = n->next) EXPECT_GT(n->value->items.GetCount(), 0) << n->value->name;
  EXPECT_EQ(Bound("FORWARD"), (Names{"UP", "W"}));
  EXPECT_EQ(Bound("JUMP"), (Names{"MOUSE2"}));
  EXPECT_EQ(iMouseSensitivity, 70);
}

TEST_F(Controls, RebindingMovesAnInputAndKeepsTheLimit) {
  InitOptionControls();
  AssignDefaultOptionControls();
  ASSERT_TRUE(CtrlManager->AssignItemToClient("LEFT", "W", 2));
  EXPECT_EQ(Bound("FORWARD"), (Names{"UP"}));
  // LEFT had LEFT and A: the third binding drops the oldest.
  EXPECT_EQ(Bound("LEFT"), (Names{"A", "W"}));
  EXPECT_FALSE(CtrlManager->AssignItemToClient("LEFT", "F13", 2));
  EXPECT_FALSE(CtrlManager->AssignItemToClient("STRAFE", "W", 2));
  EXPECT_FALSE(CtrlManager->AddItem(CTRL_KEYBOARD, "W", 17));
  EXPECT_FALSE(CtrlManager->AddClient("FIRE", 1));
  EXPECT_TRUE(CtrlManager->ClearAssignment("LEFT"));
  EXPECT_TRUE(Bound("LEFT").empty());
  EXPECT_FALSE(CtrlManager->ClearAssignment("left"));
}

TEST_F(Controls, ReadingStopsAtTheFirstUnknownNameAndKeepsHandMadeDoubles) {
  Ini("[CONTROLS]\r\nFORWARD_0=UPP\r\nFORWARD_1=W\r\nLEFT_0=A\r\nLEFT_1=NULL\r\nLEFT_2=B\r\n"
      "FIRE_0=MOUSE1\r\nJUMP_0=MOUSE1\r\nDASH_0=WHEELUP\r\nGESTURE_0=WHEELDOWN\r\n");
  InitOptionControls();
  EXPECT_TRUE(Bound("FORWARD").empty());
  EXPECT_EQ(Bound("LEFT"), (Names{"A"}));
  DIMOUSESTATE mouse{};
  mouse.rgbButtons[0] = 0x80;
  // One input bound twice by hand fires both commands.
  EXPECT_EQ(Word({}, mouse), 0x80u | 0x20000u);
  EXPECT_EQ(iMouseSensitivity, 50);
}

TEST_F(Controls, CommandWordFromHeldInputs) {
  InitOptionControls();
  AssignDefaultOptionControls();
  DIMOUSESTATE none{}, wheelUp{}, wheelDown{}, buttons{};
  wheelUp.lZ = 120;
  wheelDown.lZ = -120;
  buttons.rgbButtons[1] = 0x80;
  buttons.rgbButtons[2] = 0x80;
  CtrlManager->AssignItemToClient("DASH", "WHEELUP", 0);
  CtrlManager->AssignItemToClient("GESTURE", "WHEELDOWN", 0);
  struct Case {
    std::initializer_list<int> keys;
    DIMOUSESTATE mouse;
    DWORD word;
  } cases[] = {
      {{}, none, 0},
      {{200}, none, 0x100},                 // UP: FORWARD
      {{200, 17}, none, 0x100},             // UP and W: one bit
      {{30, 32}, none, 0x400 | 0x800},      // A and D
      {{16, 18, 4}, none, 0x20 | 0x10 | 0x2000000},
      {{42}, buttons, 0x40 | 0x20000},      // LEFT SHIFT, MOUSE2, MOUSE3
      {{}, wheelUp, 0x10000},
      {{}, wheelDown, 0x400000},
      {{1, 59, 11}, none, 0},               // Escape, F1 and the digit 0 are not inputs
  };
  for (const Case& c : cases) EXPECT_EQ(Word(c.keys, c.mouse), c.word) << std::hex << c.word;
}

TEST_F(Controls, FirstHeldInputForCapture) {
  InitOptionControls();
  unsigned char keys[256] = {};
  EXPECT_EQ(CtrlManager->GetFirstItem(keys), nullptr);
  keys[208] = keys[16] = 0x80;  // DOWN and Q: Q was registered first
  EXPECT_STREQ(CtrlManager->GetFirstItem(keys), "Q");
  DIMOUSESTATE mouse{};
  EXPECT_EQ(CtrlManager->GetFirstItem(&mouse), nullptr);
  mouse.lZ = -1;
  EXPECT_STREQ(CtrlManager->GetFirstItem(&mouse), "WHEELDOWN");
  mouse.rgbButtons[2] = 0x80;
  EXPECT_STREQ(CtrlManager->GetFirstItem(&mouse), "MOUSE3");
}

// A section holding only the mouse keys (written by an earlier version) gives
// the player no keys: the next start assigns the default bindings and keeps
// the mouse settings. A command the player left unbound stays unbound.
TEST_F(Controls, SectionWithoutBindingsIsRepairedAtStart) {
  bV3DFullScreen = 1;
  Ini("[CONTROLS]\r\nMOUSE_SENSITIVITY=80\r\nMOUSE_INVERT_H=1\r\nMOUSE_INVERT_V=0\r\n");
  ReadGameINI();
  WriteGameINI();
  EXPECT_EQ(Get("FORWARD_0"), "UP");
  EXPECT_EQ(Get("FIRE_0"), "MOUSE1");
  EXPECT_EQ(Get("MOUSE_SENSITIVITY"), "80");
  EXPECT_EQ(Get("MOUSE_INVERT_H"), "1");
  ReleaseOption();

  plat::WritePrivateProfileStringA("CONTROLS", "FORWARD_0", nullptr, sINIFileName);
  plat::WritePrivateProfileStringA("CONTROLS", "FORWARD_1", nullptr, sINIFileName);
  ReadGameINI();
  WriteGameINI();
  EXPECT_TRUE(Bound("FORWARD").empty());
  EXPECT_EQ(Get("FORWARD_0"), "<none>");
  EXPECT_EQ(Bound("LEFT"), (Names{"LEFT", "A"}));
}

}  // namespace
