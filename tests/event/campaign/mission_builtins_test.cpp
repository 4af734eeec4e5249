// The mission built-ins that talk to the player and read the pilot's
// account and controls, the objective's text, and the ending's bracket and
// its end by Escape.
#include "Engine/render/device.h"
#include "Engine/render/scenedata.h"
#include "Engine/sprite/sprite.h"
#include "Engine/text/font.h"
#include "game/controls/ctrlmanager.h"
#include "tests/event/campaign/campaign.h"

extern BYTE Key[256];

namespace {

using evtest::Calls;
using evtest::ConsoleText;

class MissionBuiltins : public campaign::CampaignTest {
 protected:
  void SetUp() override {
    campaign::CampaignTest::SetUp();
    controls = new CCtrlManager;
    controls->AddItem(CTRL_KEYBOARD, "SPACE", 57);
    controls->AddClient("JUMP", 0x1000);
    controls->AddClient("FIRE", 0x1);
    controls->AssignItemToClient("JUMP", "SPACE", 0);
    CtrlManager = controls;
  }
  void TearDown() override {
    ClearFont(&GFontNormal);
    CtrlManager = nullptr;
    delete controls;
    campaign::CampaignTest::TearDown();
  }
  // Runs the statements in the ENTER list of a plain script.
  void Enter(const std::string& statements) {
    Calls().clear();
    evtest::Console().clear();
    ASSERT_NE(Run("NAME trial\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER " + statements +
                                     " LEAVE UPDATE\n"),
              nullptr)
        << ConsoleText();
    Pass();
  }
  CCtrlManager* controls = nullptr;
};

TEST_F(MissionBuiltins, MessagesExpandKeyReferencesInTheTeamColour) {
  struct Case {
    const char* statement;
    const char* call;
  } cases[] = {
      {R"(message("press \KEY[JUMP] to jump", "Ops", 1))", "GUI_ChatMessage FFFFD58D 'press SPACE to jump' 'Ops'"},
      // Unbound and unknown items expand to nothing; other backslashes
      // escape the character after them.
      {R"(message("[\key[FIRE]][\key[NOSUCH]][\x]", "Ops", 2))", "GUI_ChatMessage FFFFAFB7 '[][][x]' 'Ops'"},
      {R"(message("\key[JUMP", "", 0))", "GUI_ChatMessage FFFFFFFF 'SPACE' ''"},
      // An empty text drops the sender.
      {R"(message("", "Ops", 1))", "GUI_ChatMessage FFFFD58D '' (null)"},
  };
  for (const Case& c : cases) {
    Enter(c.statement);
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call}) << c.statement << "\n" << ConsoleText();
  }
  // A text longer than the expansion buffer is cut, not overrun.
  Enter("message(\"" + std::string(600, 'a') + "\", \"Ops\", 0)");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0], "GUI_ChatMessage FFFFFFFF '" + std::string(255, 'a') + "' 'Ops'");
}

TEST_F(MissionBuiltins, QueriesAnswerWithTheirDefaults) {
  struct Case {
    const char* statement;
    std::vector<std::string> console;
  } cases[] = {
      {R"(debugmsg(get_key("JUMP")))", {"SPACE"}},
      {R"(debugmsg(get_key("FIRE")))", {"not found"}},
      {R"(debugmsg(get_key("NOSUCH")))", {"ctrl item 'NOSUCH' not found", "not found"}},
      {R"(debugmsg(get_my_name()))", {"Ace"}},
      {R"(if (get_dist_from_np("Bob", "nowhere") = 999999.0) debugmsg("far"))", {"pointdummy 'nowhere' not found", "far"}},
      {R"(if (get_num_chr(1) = 0) debugmsg("none"))", {"none"}},
      {R"(if (is_obj_script_running("Bob") = false) debugmsg("idle"))", {"script of obj 'Bob' is not found", "idle"}},
      {R"(if (is_obj_script_running("si_pc_message") = false) debugmsg("idle"))",
       {"script of obj 'si_pc_message' is not found", "idle"}},
  };
  for (const Case& c : cases) {
    Enter(c.statement);
    EXPECT_EQ(evtest::Console(), c.console) << c.statement;
  }
}

TEST_F(MissionBuiltins, EnableMissionAddsOneRecordPerMission) {
  Enter(R"(enable_mission("RESCUE") enable_mission("rescue") enable_mission("MIST OF WAR"))");
  CMissionAccount* account = GetCurAccount();
  EXPECT_EQ(account->GetAchievementCount(), 2);
  ASSERT_NE(account->GetMissionAchievement("RESCUE"), nullptr);
  // A name longer than the record's field is cut to 63 characters.
  Enter("enable_mission(\"" + std::string(100, 'N') + "\")");
  ASSERT_EQ(account->GetAchievementCount(), 3);
  EXPECT_EQ(std::string(account->GetAchievement(2)->szMissionName), std::string(63, 'N'));
  // The mission's end built-ins outside a mission say so and change nothing.
  Enter("mission_success() mission_failed()");
  EXPECT_EQ(evtest::Console(),
            (std::vector<std::string>{"mission_success outside a mission", "mission_failed outside a mission"}));
}

TEST_F(MissionBuiltins, ObjectiveTextGoesToTheBriefingInWhite) {
  Enter(R"(text("Destroy the guards", 5))");
  EXPECT_EQ(Calls(), std::vector<std::string>{"GUI_NextString 'Destroy the guards' FFFFFFFF"});
}

TEST_F(MissionBuiltins, EscapeEndsAnEndingAndShowsTheMenuAgain) {
  ASSERT_NE(Run("NAME finale\nTYPE ending\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE\n"), nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"GUI_NextDialog (null)", "StopBGM"}));
  // It runs in the draw pass only.
  Calls().clear();
  for (int i = 0; i < 3; ++i) {
    dwV3DCurrentFrameTick += 13;
    EVT_Update(false);
    EVT_Update(true);
  }
  EXPECT_TRUE(Calls().empty());
  Key[1] = 0x80;
  dwV3DCurrentFrameTick += 13;
  EVT_Update(false);
  EXPECT_TRUE(Calls().empty());
  EVT_Update(true);
  Key[1] = 0;
  EXPECT_EQ(Calls(), (std::vector<std::string>{"StopBGM", "PlayMainBGM", "GUI_PrevDialog 1 1"}));
}

// A picture of the ending moves, grows and fades from its first rectangle
// and alpha to its second over its time, drawn in the draw pass: half-way,
// every number is half-way.
TEST_F(MissionBuiltins, AnEndingPictureMovesAndFadesBetweenItsTwoStates) {
  SCREEN_X = 800, SCREEN_Y = 600;
  ASSERT_NE(Run("NAME finale\nTYPE ending\nDESC \"\"\nSTART s1\nSTATE s1 ENTER "
                "e_bitmap(\"credits.tga\", 0.1, 0.2, 0.3, 0.4, 0, 0.5, 0.6, 0.7, 0.8, 200, 2.0) LEAVE UPDATE\n"),
            nullptr)
      << ConsoleText();
  auto frame = [](DWORD ms) {
    dwV3DCurrentFrameTick += ms;
    EVT_Update(false);
    EVT_Update(true);
  };
  frame(0);
  EXPECT_FLOAT_EQ(RectVertex2[0].sx, 0.1f * 800);
  EXPECT_FLOAT_EQ(RectVertex2[0].sy, 0.2f * 600);
  EXPECT_EQ(RectVertex2[0].color >> 24, 0u);
  frame(1000);
  EXPECT_NEAR(RectVertex2[0].sx, 0.3f * 800, 0.01f);
  EXPECT_NEAR(RectVertex2[0].sy, 0.4f * 600, 0.01f);
  EXPECT_NEAR(RectVertex2[2].sx, (0.3f + 0.5f) * 800, 0.01f);
  EXPECT_NEAR(RectVertex2[2].sy, (0.4f + 0.6f) * 600, 0.01f);
  EXPECT_EQ(RectVertex2[0].color, 100u << 24 | 0xFFFFFFu);
  frame(5000);  // past its time it stays at its second state
  EXPECT_NEAR(RectVertex2[0].sx, 0.5f * 800, 0.01f);
  EXPECT_NEAR(RectVertex2[2].sy, (0.6f + 0.8f) * 600, 0.01f);
  EXPECT_EQ(RectVertex2[0].color >> 24, 200u);
}

// The briefing's pictures are queued for the frame during the logic pass:
// `bitmap` where its rectangle says, `bitmapex` moving and growing to its
// second rectangle over its time, `bitmapalpha` also fading, its alpha byte
// truncated; a time of 0 keeps the first state.
TEST_F(MissionBuiltins, BriefingPicturesAreQueuedWithTheirRectanglesAndAlphas) {
  SCREEN_X = 800, SCREEN_Y = 600;
  struct Step {
    DWORD ms;  // after the previous step
    float x, y, w, h;
    DWORD alpha;
  };
  struct Case {
    const char* call;
    std::vector<Step> steps;
  } cases[] = {
      {R"(bitmap("p.tga", 0.125, 0.25, 0.375, 0.5))",
       {{0, 0.125f, 0.25f, 0.375f, 0.5f, 255}, {5000, 0.125f, 0.25f, 0.375f, 0.5f, 255}}},
      {R"(bitmapex("p.tga", 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0, 2.0))",
       {{0, 0.125f, 0.25f, 0.375f, 0.5f, 255},
        {1000, 0.375f, 0.5f, 0.625f, 0.75f, 255},
        {1000, 0.625f, 0.75f, 0.875f, 1.0f, 255},
        {3000, 0.625f, 0.75f, 0.875f, 1.0f, 255}}},
      // Fading in over 1 s: half-way the byte is 127 (127.5 truncated).
      {R"(bitmapalpha("p.tga", 0.125, 0.25, 0.375, 0.5, 0.0, 0.625, 0.75, 0.875, 1.0, 1.0, 1.0))",
       {{0, 0.125f, 0.25f, 0.375f, 0.5f, 0},
        {500, 0.375f, 0.5f, 0.625f, 0.75f, 127},
        {500, 0.625f, 0.75f, 0.875f, 1.0f, 255},
        {1000, 0.625f, 0.75f, 0.875f, 1.0f, 255}}},
      // Fading out: a quarter of the way, 0.75 x 255 = 191.25.
      {R"(bitmapalpha("p.tga", 0.0, 0.0, 0.5, 0.5, 1.0, 0.0, 0.0, 0.5, 0.5, 0.0, 2.0))",
       {{0, 0, 0, 0.5f, 0.5f, 255}, {500, 0, 0, 0.5f, 0.5f, 191}, {1500, 0, 0, 0.5f, 0.5f, 0}}},
      {R"(bitmapex("p.tga", 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0, 0.0))",
       {{0, 0.125f, 0.25f, 0.375f, 0.5f, 255}, {1000, 0.125f, 0.25f, 0.375f, 0.5f, 255}}},
  };
  for (const Case& c : cases) {
    EVT_Release();
    EVT_Initialize();
    dwV3DCurrentFrameTick = 1000;
    ASSERT_NE(Run(std::string("NAME trial\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER ") + c.call +
                  " LEAVE UPDATE\n"),
              nullptr)
        << ConsoleText();
    for (const Step& s : c.steps) {
      SCOPED_TRACE(std::string(c.call) + " +" + std::to_string(s.ms) + " ms");
      ClearFrameBitmapStack();
      Pass(s.ms);
      ASSERT_EQ(dwFrameBitmapCount, 1u);
      const _BITMAP_STACK& e = aFrameBitmapStack[0];
      EXPECT_NE(e.texture, nullptr);
      EXPECT_EQ(e.srcBlend, 5u);
      EXPECT_EQ(e.destBlend, 6u);
      EXPECT_FLOAT_EQ(e.vertex[0].sz, 0.01f);
      EXPECT_FLOAT_EQ(e.vertex[0].sx, s.x * 800);
      EXPECT_FLOAT_EQ(e.vertex[0].sy, s.y * 600);
      EXPECT_FLOAT_EQ(e.vertex[2].sx, (s.x + s.w) * 800);
      EXPECT_FLOAT_EQ(e.vertex[2].sy, (s.y + s.h) * 600);
      EXPECT_EQ(e.vertex[0].color, s.alpha << 24 | 0xFFFFFFu);
    }
  }
  ClearFrameBitmapStack();
}

// An ending's text is drawn in the draw pass at its place, in its colour
// with its alpha (100.5 half-way, truncated), and at its character size,
// moving and fading from its first state to its second over its time; past
// it, it stays there.
TEST_F(MissionBuiltins, AnEndingTextMovesAndFadesBetweenItsTwoStates) {
  SCREEN_X = 800, SCREEN_Y = 600;
  // One glyph of 20 x 30 pixels at size 1.
  FONTCHAR& a = GFontNormal.glyph[static_cast<unsigned char>('A')];
  a.code = 'A';
  a.width = 20;
  a.height = 30;
  ASSERT_NE(Run("NAME finale\nTYPE ending\nDESC \"\"\nSTART s1\nSTATE s1 ENTER "
                "e_text(\"AA\", 255, 128, 1, 0.5, 0.25, 0.125, 0.25, 0, 0.625, 0.75, 201, 2.0) LEAVE UPDATE\n"),
            nullptr)
      << ConsoleText();
  struct Step {
    DWORD ms;
    float x, y;  // pixels
    DWORD alpha;
  } steps[] = {{0, 100, 150, 0}, {1000, 300, 300, 100}, {4000, 500, 450, 201}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ms);
    std::fill(TextVertices, TextVertices + 8, V3DTLVERTEX{});
    dwV3DCurrentFrameTick += s.ms;
    EVT_Update(false);
    EVT_Update(true);
    // Two glyphs 10 pixels wide and 7.5 high, side by side.
    EXPECT_FLOAT_EQ(TextVertices[0].sx, s.x);
    EXPECT_FLOAT_EQ(TextVertices[0].sy, s.y);
    EXPECT_FLOAT_EQ(TextVertices[2].sx, s.x + 10);
    EXPECT_FLOAT_EQ(TextVertices[2].sy, s.y + 7.5f);
    EXPECT_FLOAT_EQ(TextVertices[6].sx, s.x + 20);
    EXPECT_EQ(TextVertices[0].color, s.alpha << 24 | 0xFF8001u);
  }
}

}  // namespace
