// The HUD "PLAYINTERFACE" and its radar on the game's own UI script: the
// overheat colours and fill, the low-armour pulse, the item icons, the play
// mark, the armour numbers of game type 7, and where the radar puts its
// dots; a screenshot of the HUD over a controlled robot with two others on
// the radar.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "game/world/character.h"
#include "game/world/robot.h"
#include "game/weapon/gauge.h"
#include "Engine/camera/camera.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/floathelp.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/render/scenedata.h"
#include "Engine/sprite/sprite.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/root.h"
#include "gui/screens/hudstatus.h"
#include "gui/screens/playinterface.h"
#include "gui/screens/radarbox.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

unsigned long FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// One frame as the game draws it: the GUI, then the queued sprites (the
// radar's overlay and dots) over it.
plat::Image DrawGameFrame() {
  BeginScene();
  EnterBitmapRenderingMode();
  ClearFrameBitmapStack();
  GUI_Draw();
  DrawFrameBitmapStack(1);
  EndScene();
  plat::Image img;
  plat::ReadBackSurface(lpDDSback, img);
  return img;
}

// A controlled robot with its overheat gauge, for the HUD's windows.
class Hud : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    robot = new CCH_Robot(nullptr);
    own.controller = robot;
    own.armor = 100;
    own.shield = 80;
    own.slot = 0;
    own.shown = 1;
    pControlCharacter = &own;
    GUI_GetServerInfo()->nMode = 0;
  }
  void TearDown() override {
    PlayerList.RemoveAll();
    pControlCharacter = nullptr;
    ScreenTest::TearDown();
    delete robot;
  }
  CHARACTER own;
  CCH_Robot* robot = nullptr;
};

TEST(HudRules, OverheatColourTakesTheFirstRuleThatHolds) {
  const struct {
    bool insulation, overheated;
    int gauge;
    DWORD colour;
  } cases[] = {
      {false, false, 599, 0xFFFFFA9D},  // 599.9 truncated
      {false, false, 600, 0xFFFFB94B},
      {false, true, 100, 0xFFFF1E1E},
      {true, true, 1000, 0xFF52D8DE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OverheatStateColor(c.insulation, c.overheated, c.gauge, 600.0f), c.colour) << c.gauge;
}

TEST(HudRules, TheThresholdArrowSitsAtItsShareOfTheBar) {
  EXPECT_FLOAT_EQ(OverheatArrowY(0.8f, 0.1f, 600.0f), 0.84f);
  EXPECT_FLOAT_EQ(OverheatArrowY(0.8f, 0.1f, 1000.0f), 0.8f);
}

TEST(HudRules, ThePulseRunsFromHalfToFullRedThenBack) {
  SHudBlink b;
  const BYTE a[4] = {0xFF, 0x1E, 0x1E, 0xFF}, h[4] = {0xFF, 0x1E, 0x1E, 0x80};
  std::memcpy(b.abyA, a, 4);
  std::memcpy(b.abyB, h, 4);
  b.fPeriod = 1.0f;
  b.Step(1000);
  EXPECT_EQ(b.abyCurrent[3], 0x80);  // first leg starts half transparent
  b.Step(1500);
  EXPECT_EQ(b.abyCurrent[3], 0x80 + (0xFF - 0x80) / 2);
  b.Step(2100);  // 1.1 legs: the direction flips and the next leg starts 0.1 in
  EXPECT_TRUE(b.bDirection);
  EXPECT_EQ(b.abyCurrent[3], 242);  // 0xFF - 0.1 * (0xFF - 0x80), truncated
  // A period of a millisecond or less cannot stall the pulse: every step
  // flips the direction.
  b.fPeriod = 0.0f;
  const bool before = b.bDirection;
  b.Step(2101);
  EXPECT_NE(b.bDirection, before);
}

TEST_F(Hud, OpeningHidesTheItemIconsAndPlacesTheArrow) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  for (int kind : {27, 28, 29, 30, 31, 33}) {
    ASSERT_NE(GetHudItemIcon(kind), nullptr) << kind;
    EXPECT_TRUE(GetHudItemIcon(kind)->IsHidden()) << kind;
  }
  EXPECT_EQ(GetHudItemIcon(32), nullptr);
  float arrow[4], front[4];
  Control("PLAYINTERFACE", "IDC_BITMAP_OVERHEATARROW")->GetRegion(arrow);
  Control("PLAYINTERFACE", "IDC_BITMAP_OVERHEATFRONT")->GetRegion(front);
  EXPECT_FLOAT_EQ(arrow[1], front[1] + front[3] * 0.4f);
}

TEST_F(Hud, ItemStateShowsFillsAndColoursTheIcon) {
  GUI_SetItemState(29, 1, 1);  // before the first opening of this library run
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  CGaugeBitmap* icon = GetHudItemIcon(29);
  ASSERT_NE(icon, nullptr);
  GUI_SetItemState(29, 1, 1);
  EXPECT_FALSE(icon->IsHidden());
  GUI_SetItemState(29, 2, FloatBits(0.25f));
  EXPECT_FLOAT_EQ(icon->fFill, 0.75f);
  GUI_SetItemState(29, 3, 0xFF00FF00);
  EXPECT_EQ(icon->dwFillColor, 0xFF00FF00u);
  GUI_SetItemState(29, 9, 0);  // other modes change nothing
  GUI_SetItemState(32, 1, 1);  // a kind without an icon
  EXPECT_FLOAT_EQ(icon->fFill, 0.75f);
  GUI_SetItemState(29, 1, 0);
  EXPECT_TRUE(icon->IsHidden());
}

TEST_F(Hud, PlayMarkKeepsItsColourWhenClearedAndShowsTheNextPicture) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  CPlayInterfaceDialog* hud = GetHudDialog();
  ASSERT_NE(hud, nullptr);
  GUI_SetPlayMark(const_cast<char*>("headmark.tga"), 0xFF102030);
  GUI_SetPlayMark(nullptr, 0xFFFFFFFF);
  EXPECT_EQ(hud->szPlayMark[0], 0);
  EXPECT_EQ(hud->dwPlayMarkColor, 0xFF102030u);
  GUI_SetPlayMark(const_cast<char*>("headmark.tga"), 0x80C0D0E0);
  GUI_Update();
  ASSERT_NE(hud->pPlayMark, nullptr);
  EXPECT_STREQ(hud->pPlayMark->GetName(), "headmark.tga");
  EXPECT_NE(hud->pPlayMark->GetTexture(), nullptr);
  EXPECT_EQ(hud->pPlayMark->GetColor(), 0x80C0D0E0u);
  std::string longName(300, 'a');
  GUI_SetPlayMark(longName.data(), 0);
  EXPECT_EQ(std::strlen(hud->szPlayMark), 255u);
}

TEST_F(Hud, GameTypeSevenHidesTheArmourAndShieldNumbers) {
  for (int mode : {7, 6}) {
    GUI_GetServerInfo()->nMode = mode;
    ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
    for (const char* id :
         {"IDC_STATIC_ARMORPOINT", "IDC_STATIC_ARMOR", "IDC_STATIC_SHIELDPOINT", "IDC_STATIC_SHIELD"})
      EXPECT_EQ(Control("PLAYINTERFACE", id)->IsHidden(), mode == 7) << id << " in mode " << mode;
    GUI_DestroyDialog("PLAYINTERFACE");
  }
}

TEST_F(Hud, NumbersFollowTheRobotAndPulseBelowThirtyArmour) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  auto* armour = dynamic_cast<CArmorPointStatic*>(Control("PLAYINTERFACE", "IDC_STATIC_ARMORPOINT"));
  auto* shield = dynamic_cast<CShieldPointStatic*>(Control("PLAYINTERFACE", "IDC_STATIC_SHIELDPOINT"));
  auto* weapon = Control("PLAYINTERFACE", "IDC_STATIC_WEAPONNAME");
  ASSERT_NE(armour, nullptr);
  ASSERT_NE(shield, nullptr);
  own.armor = 30;
  DrawFrame();
  EXPECT_EQ(armour->CaptionRef(), "30");
  EXPECT_EQ(shield->CaptionRef(), "80");
  EXPECT_EQ(weapon->CaptionRef(), "NONE");
  EXPECT_FALSE(HudBlink().bBlinking);
  const int normalShieldBlue = shield->m_nB;
  own.armor = 29;
  DrawFrame();
  EXPECT_TRUE(HudBlink().bBlinking);
  EXPECT_EQ(armour->m_nA, 0x80);
  EXPECT_EQ(armour->m_nG, 0x1E);
  // The shield number at full shield pulses with the armour number.
  EXPECT_EQ(shield->m_nB, 0x1E);
  own.armor = 30;
  DrawFrame();
  EXPECT_FALSE(HudBlink().bBlinking);
  EXPECT_EQ(shield->m_nB, normalShieldBlue);
  robot->GetGauge()->SetGauge(1000.0f, 1);
  DrawFrame();
  EXPECT_EQ(weapon->CaptionRef(), "OVERHEAT");
  auto* bar = dynamic_cast<COverheatFrontBitmap*>(Control("PLAYINTERFACE", "IDC_BITMAP_OVERHEATFRONT"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->fFill, 1.0f);
  EXPECT_EQ(bar->dwFillColor, 0xFFFF1E1Eu);
}

TEST(RadarRules, DotsLandInRangeAndTurnWithTheHeading) {
  build_sqrt_table();  // as the engine's start does
  const float w = 100, cx = 500, cy = 300;
  float x, y;
  ASSERT_TRUE(RadarDotPosition(399.9f, 0, 400, cx, cy, w, 1, 0, &x, &y));
  EXPECT_NEAR(x - cx, 0.4f * w * 0.99975f, 1e-3f);
  EXPECT_FALSE(RadarDotPosition(400, 0, 400, cx, cy, w, 1, 0, &x, &y));
  EXPECT_FALSE(RadarDotPosition(0, 0, 0, cx, cy, w, 1, 0, &x, &y));  // range 0 shows nothing
  ASSERT_TRUE(RadarDotPosition(0, 100, 400, cx, cy, w, 1, 0, &x, &y));
  EXPECT_LT(y, cy);  // +z is up
  EXPECT_FLOAT_EQ(x, cx);
  ASSERT_TRUE(RadarDotPosition(100, 0, 400, cx, cy, w, 0, 1, &x, &y));
  EXPECT_GT(y, cy);  // turned a quarter: +x now points down
  // Any heading reads inside the engine's tables.
  EXPECT_EQ(RadarHeadingIndex(2880), 0);
  EXPECT_EQ(RadarHeadingIndex(-1), 2879);
  EXPECT_EQ(RadarHeadingIndex(100000), 100000 % 2880);
}

TEST_F(Hud, RadarStateKeepsRangeAndMarksAndIgnoresSlotsBeyondItsMarks) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  CRadarBox* radar = GetRadarBox();
  ASSERT_NE(radar, nullptr);
  radar->fRange = CRadarBox::DEFAULT_RANGE;
  GUI_SetRadarState(2, FloatBits(2.0f));
  EXPECT_FLOAT_EQ(radar->fRange, 800.0f);
  GUI_DestroyDialog("PLAYINTERFACE");
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  EXPECT_FLOAT_EQ(radar->fRange, 800.0f);  // the next match keeps it

  CHARACTER enemy, far;
  enemy.slot = 5;
  enemy.shown = 1;
  enemy.team = 2;
  far.slot = 700;
  far.shown = 1;
  EXPECT_TRUE(radar->IsShown(&enemy, &own));
  GUI_SetRadarState(3, reinterpret_cast<unsigned long>(&enemy));
  EXPECT_FALSE(radar->IsShown(&enemy, &own));
  GUI_SetRadarState(4, reinterpret_cast<unsigned long>(&enemy));
  EXPECT_TRUE(radar->IsShown(&enemy, &own));
  GUI_SetRadarState(3, reinterpret_cast<unsigned long>(&far));  // no mark for slot 700
  EXPECT_TRUE(radar->IsShown(&far, &own));
  GUI_SetRadarState(3, 0);  // no character: nothing
  EXPECT_FALSE(radar->IsShown(&own, &own));
  enemy.npc = 1;
  EXPECT_FALSE(radar->IsShown(&enemy, &own));
  GUI_SetRadarState(1, 1);
  EXPECT_EQ(radar->dwFlags & 1, 1u);
  GUI_SetRadarState(1, 0);
  EXPECT_EQ(radar->dwFlags & 1, 0u);
}

TEST(RadarRules, TheJamSoundStartsAgainTwentyMillisecondsBeforeItEnds) {
  EXPECT_TRUE(JamSoundDue(5000, 0, 1000));
  EXPECT_FALSE(JamSoundDue(5979, 5000, 1000));
  EXPECT_FALSE(JamSoundDue(5980, 5000, 1000));
  EXPECT_TRUE(JamSoundDue(5981, 5000, 1000));
}

TEST_F(Hud, JammedRadarPlaysItsSoundAndDrawsNoDots) {
  CHARACTER enemy;
  enemy.slot = 3, enemy.shown = 1, enemy.team = own.team + 1, enemy.position = {100, 0, 0};
  PlayerList.AddTail(&enemy);
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  GUI_SetRadarState(1, 1);
  Sounds().clear();
  SetTick(400000);
  BeginScene();
  EnterBitmapRenderingMode();
  ClearFrameBitmapStack();
  GUI_Draw();
  EXPECT_EQ(dwFrameBitmapCount, 1u) << "only the turning overlay is queued, no dot";
  ClearFrameBitmapStack();
  EndScene();
  int plays = 0;
  for (int id : Sounds()) plays += id == 70040;
  EXPECT_EQ(plays, 1);
  GUI_SetRadarState(1, 0);
}

// The HUD over a controlled robot, an ally ahead and an enemy to the right
// on the radar, with an item icon and a low-armour number.
TEST_F(Hud, Screenshot) {
  CHARACTER ally, enemy;
  ally.slot = 1, ally.shown = 1, ally.team = own.team, ally.position = {0, 0, 150};
  enemy.slot = 2, enemy.shown = 1, enemy.team = own.team + 1, enemy.position = {200, 0, -50};
  PlayerList.AddTail(&own);
  PlayerList.AddTail(&ally);
  PlayerList.AddTail(&enemy);
  ViewP = 0;
  own.armor = 25;
  robot->GetGauge()->SetGauge(700.0f, 0);
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  GetRadarBox()->fRange = CRadarBox::DEFAULT_RANGE;
  GUI_SetRadarState(1, 0);
  GUI_SetItemState(28, 1, 1);
  GUI_SetItemState(28, 3, 0xFF40FF40);
  GUI_SetItemState(28, 2, FloatBits(0.3f));
  GUI_Update();
  plat::Image img = DrawGameFrame();
  EXPECT_TRUE(SaveScreenshot(img, "hud_radar.png"));
  // The radar's disc is drawn around its centre, and the two dots: the
  // ally above the centre in amber, the enemy right of it in red.
  CGUI_Window* radar = Control("PLAYINTERFACE", "IDC_CUSTOM_RADAR");
  float r[4];
  radar->GetRegion(r);
  const int cx = static_cast<int>(r[0] * 800), cy = static_cast<int>(r[1] * 600), w = static_cast<int>(r[2] * 800);
  EXPECT_GT(Lit(img, cx - w / 2, cy - w / 2, cx + w / 2, cy + w / 2), w * w / 3);
  const int dotAllyY = cy - static_cast<int>(0.4f * w * 150 / 400);
  const std::uint32_t ally_ = Mean(img, cx - 2, dotAllyY - 2, cx + 3, dotAllyY + 3);
  EXPECT_GT(ally_ >> 16 & 0xFF, 200u) << std::hex << ally_;
  EXPECT_GT(ally_ >> 8 & 0xFF, 120u) << std::hex << ally_;
  const int dotEnemyX = cx + static_cast<int>(0.4f * w * 200 / 400), dotEnemyY = cy + static_cast<int>(0.4f * w * 50 / 400);
  const std::uint32_t foe = Mean(img, dotEnemyX - 2, dotEnemyY - 2, dotEnemyX + 3, dotEnemyY + 3);
  EXPECT_GT(foe >> 16 & 0xFF, 120u) << std::hex << foe;
  EXPECT_LT(foe >> 8 & 0xFF, (foe >> 16 & 0xFF) / 2) << std::hex << foe;  // red, not amber
}

}  // namespace
}  // namespace screens_test
