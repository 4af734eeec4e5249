// The room's weapon-option choosers over a small option table of the
// test's own (five or nine records): choosing a side by its arrow, the
// rules of "SINGLE", "DOUBLE" and "NONE", scrolling that wraps or stays
// put, a computer player's slot on the host, the rows' option icons; and
// the game's own option texts, which stay inside their boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Engine/text/v3dtext.h"
#include "Engine/texture/texture.h"
#include "game/equipment/registry.h"
#include "game/world/charload.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/skinbitmap.h"
#include "gui/screens/characterbox.h"
#include "gui/screens/optionbox.h"
#include "net/game/netquarn.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

// A table of n options named OPT0 .. OPT<n-1>, with icons "s<k>.tga" and no
// large pictures; installed as the program's option descriptions.
class OptionTable {
 public:
  explicit OptionTable(int n) {
    std::string text;
    for (int k = 0; k < n; ++k)
      text += "OPTION { NAME \"OPT" + std::to_string(k) + "\" DESC \"d\" ICON \"s" + std::to_string(k) +
              ".tga\" LARGEICON \"null\" PARAM { 1 } }\n";
    ok = m_reg.ReadOptionText(text.c_str()) == 1;
    // Ids 11, 12, ... so that the preview's options differ from the records.
    int id = 11;
    for (COPT_OptionDesc* d = m_reg.GetDescHead(); d; d = d->pNext) d->nId = id++;
    pOptionRegistry = &m_reg;
    GUI_InitOptionInfo();
  }
  ~OptionTable() {
    pOptionRegistry = nullptr;
    GUI_InitOptionInfo();
    m_reg.Release();
  }
  OptionTable(const OptionTable&) = delete;
  OptionTable& operator=(const OptionTable&) = delete;
  bool ok = false;

 private:
  COPT_Registry m_reg;
};

class Options : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    InitCharacterInfo();
    NET_GlobalInit();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    SGUI_ServerInfo* s = GUI_GetServerInfo();
    std::memset(s, 0, sizeof *s);
    std::strcpy(s->szMap, "foundry.gnd");
    s->nRandomOptions = 2;
    bServerSystem = 0;  // a client: the player's own slot is edited
    GUI_SetLocalClientIndex(1);
  }
  void TearDown() override {
    GUI_DestroyAllDialog();
    NET_GlobalRelease();
    bServerSystem = 0;
    ScreenTest::TearDown();
  }
  // Opens the room over a table of n options with the given option rule.
  void OpenRoom(int n, int parts) {
    table.reset();  // the old table empties the options when it goes
    table = std::make_unique<OptionTable>(n);
    ASSERT_TRUE(table->ok);
    ASSERT_EQ(GUI_GetNumAvailableOptions(), n);
    GUI_GetServerInfo()->nRandomOptions = parts;
    ASSERT_TRUE(GUI_NextDialog("ROOMMENU") && GUI_IsDialogCreated("ROOMMENU")) << GUI_GetLastError();
    GUI_GetClientInfo(GUI_GetLocalClientIndex())->byReady = 1;
  }
  static CGUI_Window* C(const std::string& id) { return Control("ROOMMENU", id.c_str()); }
  static COptionBox* Box(int n) { return dynamic_cast<COptionBox*>(C("IDC_CUSTOM_OPTIONBOX" + std::to_string(n + 1))); }
  // Hovers box n and clicks its arrow of that side.
  static void Choose(int n, bool left) {
    MoveOnto(Box(n));
    GUI_Update();
    Click(C(std::string(left ? "IDC_BUTTON_LEFTOPTIONARROW" : "IDC_BUTTON_RIGHTOPTIONARROW") + std::to_string(n + 1)));
    MoveAway();
    GUI_Update();
  }
  // The record index each box shows (-1 for an empty box).
  static std::string Shown() {
    std::string s;
    for (int n = 0; n < 7; ++n) s += std::to_string(Box(n)->pOptionInfo ? Box(n)->pOptionInfo->nIndex : -1) + " ";
    return s;
  }
  static SGUI_ClientInfo* Mine() { return GUI_GetClientInfo(GUI_GetLocalClientIndex()); }
  static float X(CGUI_Window* w) {
    float r[4];
    w->GetRegion(r);
    return r[0];
  }

  std::unique_ptr<OptionTable> table;
};

// "DOUBLE": one box per side; a third box taking the left side gives the
// first one's choice up (it slides back) and the left field follows. (A
// chosen box slides over half of its neighbour, so the boxes used here are
// not neighbours.)
TEST_F(Options, DoubleKeepsOneChoicePerSide) {
  OpenRoom(9, 2);
  const float x0 = X(Box(0));
  Choose(0, true);
  ASSERT_TRUE(Box(0)->bSelected);
  EXPECT_FLOAT_EQ(X(Box(0)), x0 - 0.048f);  // slid toward its side
  EXPECT_EQ(Mine()->byReady, 0);            // a client's change withdraws ready
  Choose(3, false);
  EXPECT_TRUE(Box(0)->bSelected);
  EXPECT_TRUE(Box(3)->bSelected);
  EXPECT_EQ(Mine()->nLeftOptionId, 1);
  EXPECT_EQ(Mine()->nRightOptionId, 4);
  Choose(5, true);
  EXPECT_FALSE(Box(0)->bSelected);
  EXPECT_FLOAT_EQ(X(Box(0)), x0);
  EXPECT_TRUE(Box(3)->bSelected);
  EXPECT_TRUE(Box(5)->bSelected);
  EXPECT_EQ(Mine()->nLeftOptionId, 6);
  EXPECT_EQ(Mine()->nRightOptionId, 4);
  // The preview gets the records' ids (11 + index), not the choice values.
  auto* preview = dynamic_cast<CCharacterBox*>(C("IDC_CUSTOM_CHARACTERBOX"));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->nLeftOptionID, 16);
  EXPECT_EQ(preview->nRightOptionID, 14);
}

// "SINGLE": a left choice replaces the right one (right field -1); giving
// the only choice up leaves the left side random (0) and the right none.
// The preview robot carries what the record holds: the given-up side's
// option leaves it (the match mounts one option).
TEST_F(Options, SingleAllowsOneChoiceOnEitherSide) {
  OpenRoom(9, 1);
  auto* preview = dynamic_cast<CCharacterBox*>(C("IDC_CUSTOM_CHARACTERBOX"));
  ASSERT_NE(preview, nullptr);
  Choose(3, false);
  EXPECT_EQ(Mine()->nRightOptionId, 4);
  EXPECT_EQ(preview->nRightOptionID, 14);
  Choose(0, true);
  EXPECT_FALSE(Box(3)->bSelected);
  EXPECT_TRUE(Box(0)->bSelected);
  EXPECT_EQ(Mine()->nLeftOptionId, 1);
  EXPECT_EQ(Mine()->nRightOptionId, -1);
  EXPECT_EQ(preview->nLeftOptionID, 11);
  EXPECT_EQ(preview->nRightOptionID, 0) << "the given-up right option is still on the preview";
  // A chosen box clicked again gives its choice up.
  Click(Box(0));
  EXPECT_FALSE(Box(0)->bSelected);
  EXPECT_EQ(Mine()->nLeftOptionId, 0);
  EXPECT_EQ(Mine()->nRightOptionId, -1);
  EXPECT_EQ(preview->nLeftOptionID, 0);
  EXPECT_EQ(preview->nRightOptionID, 0);
}

// Where the player may not choose, hovering opens no arrows and a click on
// the box changes nothing: the rule "NONE", and the host editing a
// computer player's slot.
TEST_F(Options, NoArrowsWhereThePlayerMayNotChoose) {
  struct Case {
    const char* name;
    int parts, host, slot;
    bool arrows;
  };
  const Case cases[] = {
      {"client, NONE", 0, 0, 1, false},
      {"host, computer player's slot", 2, 1, 3, false},
      {"host, own slot", 2, 1, 0, true},
      {"client, DOUBLE", 2, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bServerSystem = c.host;
    GUI_SetLocalClientIndex(c.slot);
    OpenRoom(5, c.parts);
    MoveOnto(Box(0));
    GUI_Update();
    EXPECT_EQ(C("IDC_BUTTON_LEFTOPTIONARROW1")->IsHitTest(), c.arrows);
    EXPECT_EQ(C("IDC_BUTTON_RIGHTOPTIONARROW1")->IsHitTest(), c.arrows);
    const int left = Mine()->nLeftOptionId;
    Click(Box(0));
    EXPECT_FALSE(Box(0)->bSelected);
    EXPECT_EQ(Mine()->nLeftOptionId, left);
    MoveAway();
    GUI_Update();
    GUI_DestroyAllDialog();
  }
}

// Five records: the window never moves, boxes 6 and 7 stay empty and take
// no mouse. Nine: it wraps both ways, and a choice scrolled out of view and
// back is marked again and kept.
TEST_F(Options, ScrollingWrapsOnlyWithMoreThanSevenRecords) {
  OpenRoom(5, 2);
  EXPECT_EQ(Shown(), "0 1 2 3 4 -1 -1 ");
  EXPECT_FALSE(Box(5)->IsHitTest());
  EXPECT_FALSE(Box(6)->IsHitTest());
  for (const char* button : {"IDC_BUTTON_OPTIONDOWN", "IDC_BUTTON_OPTIONUP", "IDC_BUTTON_OPTIONUP"}) {
    Click(C(button));
    EXPECT_EQ(GetOptionScroll(), 0) << button;
    EXPECT_EQ(Shown(), "0 1 2 3 4 -1 -1 ") << button;
  }
  GUI_DestroyAllDialog();

  OpenRoom(9, 2);
  Choose(2, true);
  ASSERT_EQ(Mine()->nLeftOptionId, 3);
  Click(C("IDC_BUTTON_OPTIONDOWN"));
  Click(C("IDC_BUTTON_OPTIONDOWN"));
  EXPECT_EQ(Shown(), "2 3 4 5 6 7 8 ");
  EXPECT_TRUE(Box(0)->bSelected);  // record 2 in the first box
  Click(C("IDC_BUTTON_OPTIONDOWN"));
  EXPECT_EQ(Shown(), "3 4 5 6 7 8 0 ");
  EXPECT_EQ(Mine()->nLeftOptionId, 3);  // out of view, still chosen
  for (int i = 0; i < 4; ++i) Click(C("IDC_BUTTON_OPTIONUP"));
  EXPECT_EQ(GetOptionScroll(), 8);
  EXPECT_EQ(Shown(), "8 0 1 2 3 4 5 ");
  EXPECT_TRUE(Box(3)->bSelected);  // record 2 in view again, marked again
  EXPECT_EQ(Mine()->nLeftOptionId, 3);
}

// A row's icon follows its slot's value: none for -1, the random picture for
// 0, the record's small icon otherwise; it reloads only on a change.
TEST_F(Options, RowIconsFollowTheSlotsChoice) {
  OpenRoom(5, 2);
  auto* icon = dynamic_cast<CPlayerOptionIconBitmap*>(C("IDC_BITMAP_ROPTION3"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->nSlot, 2);
  EXPECT_FALSE(icon->bLeftSide);
  struct Case {
    int value;
    const char* picture;  // the end of the texture's path; null for none
  };
  for (const Case& c : {Case{0, "icon_random_s.tga"}, Case{3, "s2.tga"}, Case{-1, nullptr}, Case{5, "s4.tga"}}) {
    SCOPED_TRACE(c.value);
    GUI_GetClientInfo(2)->nRightOptionId = c.value;
    DrawFrame();
    EXPECT_EQ(icon->nShownValue, c.value);
    TEXTURE* t = icon->GetTexture();
    if (!c.picture) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    const std::string name = t->name;
    EXPECT_EQ(name.substr(name.size() - std::strlen(c.picture)), c.picture) << name;
  }
}

// The game's own option file, in every box: each description fits its
// region inside the box, and each "n. NAME" ends before the next box begins
// (the longest name may reach into the gap between the boxes), so the texts
// of neighbouring boxes never run into each other.
TEST_F(Options, TheGameOptionsTextsStayInsideTheirBoxes) {
  COPT_Registry reg;  // reads the game's option file from the data archive
  ASSERT_NE(reg.GetDescHead(), nullptr);
  pOptionRegistry = &reg;
  GUI_InitOptionInfo();
  const int n = GUI_GetNumOptions();
  EXPECT_GE(n, 16);
  GUI_GetServerInfo()->nRandomOptions = 2;
  ASSERT_TRUE(GUI_NextDialog("ROOMMENU")) << GUI_GetLastError();
  const float step = X(Box(1)) - X(Box(0));  // from one box's left edge to the next one's
  for (int b = 0; b < 7; ++b) {
    COptionBox* box = Box(b);
    ASSERT_NE(box, nullptr);
    if (b < 6) {
      EXPECT_FLOAT_EQ(X(Box(b + 1)) - X(box), step);
    }
    for (int k = 0; k < n; ++k) {
      box->SetOption(GUI_GetOptionInfo(k));
      for (CGUI_SkinStatic* text : {&box->NameText, &box->DescText}) {
        float r[4];  // relative to the box
        text->GetRegion(r);
        int w = 0, h = 0;
        ASSERT_NE(text->GetText(), nullptr);
        text->GetText()->GetTextMetric(&w, &h);
        std::string caption;
        text->GetCaption(caption);
        EXPECT_GT(w, 0);
        const float room = text == &box->DescText ? r[2] : step - r[0];
        EXPECT_LE(w, static_cast<int>(room * 800)) << "box " << b + 1 << ": " << caption;
      }
    }
  }
  // The first seven records as a player sees them.
  ScrollOptionBoxes(0, false);
  EXPECT_TRUE(SaveScreenshot(DrawFrame(), "room_options.png"));
  GUI_DestroyAllDialog();
  pOptionRegistry = nullptr;
  GUI_InitOptionInfo();
}

}  // namespace
}  // namespace screens_test
