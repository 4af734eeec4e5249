// The timed message lines, the match counters and the in-match chat on the
// game's own UI script: timing and fade, sounds, the time line's format and
// colour, the leading frag count, the quiet-time roll of the chat list,
// where chat lines go, and the chat input's Enter and Esc.
#include <gtest/gtest.h>

#include <string>

#include "game/frame/frame.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/screens/matchcounters.h"
#include "gui/screens/playchat.h"
#include "gui/screens/playmessage.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

// Each test opens the dialogs it needs, then sets the clock with SetTick and calls DrawFrame,
// because fades, expiry and the chat roll advance while drawing. Setting the tick alone changes
// nothing on the screen.
class Match : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  }
  // Both flags are globals that outlive the dialogs, so a test that ended in a match or in chat
  // mode would otherwise pass that state on to the next one.
  void TearDown() override {
    bSceneActive = 0;
    bChatInputMode = 0;
    ScreenTest::TearDown();
  }
  // Adds one for each recorded sound equal to the id, so a test can tell a sound played once from
  // one played twice or not at all.
  static int Count(int sound) {
    int n = 0;
    for (int id : Sounds()) n += id == sound;
    return n;
  }
};

TEST_F(Match, AMessageStaysItsTimeThenFadesOutInHalfASecond) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  auto* line = dynamic_cast<CPlayMessageStatic*>(Control("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE2"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsHidden());
  SetTick(200000);
  GUI_EventMessage2("FULL SHIELD", 3000, 0xFF20C0FF);
  EXPECT_FALSE(line->IsHidden());
  EXPECT_EQ(line->CaptionRef(), "FULL SHIELD");
  // The colour is read as alpha, red, green, blue from the top byte down: 0xFF20C0FF gives a blue
  // of 0xFF and a full alpha.
  EXPECT_EQ(line->m_nB, 0xFF);
  EXPECT_EQ(Count(63002), 1);
  // Shown at 200000 for 3000 ms, the line is still opaque at exactly 203000; only a later tick
  // ends its stay.
  SetTick(203000);
  DrawFrame();
  EXPECT_EQ(line->m_nA, 0xFF) << "fades only after its time";
  // The first draw past the stay starts the fade, and the half second counts from this tick.
  SetTick(203001);
  DrawFrame();
  EXPECT_EQ(line->byFading, 1);
  // 250 of the fade's 500 ms have passed, so the alpha is 255 * 0.5 = 127.5; the tolerance of 1
  // allows for either rounding.
  SetTick(203251);
  DrawFrame();
  EXPECT_NEAR(line->m_nA, 127, 1);
  // 501 ms after the fade began at 203001, just over its length, so this draw hides the line.
  SetTick(203502);
  DrawFrame();
  EXPECT_TRUE(line->IsHidden());
}

TEST_F(Match, MessagesGoOnlyToOpenDialogsAndEmptyOnesMakeNoSound) {
  GUI_EventMessage1(const_cast<char*>("dropped"), 1000, 0xFFFFFFFF);  // HUD closed
  EXPECT_TRUE(Sounds().empty());
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  ASSERT_TRUE(GUI_CreateDialog("PLAYCHAT"));
  // An empty text still shows the line, and only its sound is left out.
  GUI_EventMessage1(const_cast<char*>(""), 0, 0xFFFFFFFF);
  auto* one = Control("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE1");
  EXPECT_FALSE(one->IsHidden());
  EXPECT_TRUE(Sounds().empty());
  // A duration of 0 means no expiry, which the draw at tick 900000 below depends on.
  GUI_EventMessage4(const_cast<char*>("Press Any Button to START"), 0, 0xFFFFFFFF);
  EXPECT_EQ(Control("PLAYCHAT", "IDC_STATIC_PLAYMESSAGE4")->CaptionRef(), "Press Any Button to START");
  EXPECT_EQ(Count(63004), 1);
  GUI_EventMessage5(const_cast<char*>("no game over"), 0, 0xFFFFFFFF);
  EXPECT_EQ(Count(63005), 0);
  // A message that never expires stays through any time.
  SetTick(900000);
  DrawFrame();
  EXPECT_FALSE(Control("PLAYCHAT", "IDC_STATIC_PLAYMESSAGE4")->IsHidden());
}

// A fade that starts from a transparent text still ends with the line
// hidden instead of drawing an invisible line for ever.
TEST_F(Match, AFadeFromNoAlphaEnds) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  auto* line = dynamic_cast<CPlayMessageStatic*>(Control("PLAYINTERFACE", "IDC_STATIC_PLAYMESSAGE3"));
  SetTick(100000);
  // The top byte is 0, so the text has no alpha to lose. Its stay of 10 ms ends after tick 100010,
  // and the draw at 100011 starts the fade.
  GUI_EventMessage3(const_cast<char*>("rule"), 10, 0x00FFFFFF);
  SetTick(100011);
  DrawFrame();
  // 589 ms into the fade, well past its 500 ms.
  SetTick(100600);
  DrawFrame();
  EXPECT_TRUE(line->IsHidden());
}

TEST(MatchCounters, TimeLeftIsFormattedAndColoured) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{3725, "01:02:05"}, {60, "00:01:00"}, {61, "00:01:01"}, {0, "00:00:00"}};
  // 3725 seconds are 1 * 3600 + 2 * 60 + 5, hence 01:02:05.
  for (const auto& c : cases) EXPECT_EQ(FormatRemainingTime(c.seconds), c.text);
  // The limit is in minutes and the elapsed time in milliseconds: 10 minutes are 600 s, and 600.4
  // s elapsed still count as 0 left. The result turns negative only a whole second past the limit,
  // at 601000.
  EXPECT_EQ(RemainingSeconds(10, 600400), 0);
  EXPECT_LT(RemainingSeconds(10, 601000), 0);
  const short kills[8] = {1, 0, 5, 0, 5, 9, 0, 0};
  const bool used[8] = {true, true, true, true, true, false, false, false};
  EXPECT_EQ(LeadingFragSlot(kills, used), 2);  // the tie keeps the lower slot; slot 5 is unused
  const bool none[8] = {};
  // With no slot in use the result is -1, which must not be used as an index.
  EXPECT_EQ(LeadingFragSlot(kills, none), -1);
}

TEST_F(Match, TimerMessagesDriveTheTimeLine) {
  GUI_TimerMessage(3, 100);  // HUD closed: nothing
  ASSERT_TRUE(GUI_CreateDialog("PLAYINTERFACE"));
  auto* time = dynamic_cast<CPlayTimeLimitStatic*>(Control("PLAYINTERFACE", "IDC_STATIC_PLAYTIMELIMIT"));
  ASSERT_NE(time, nullptr);
  GUI_TimerMessage(3, 60);
  EXPECT_EQ(time->CaptionRef(), "00:01:00");
  // Green drops to 30 at 60 seconds left; at 61 it is back at 255, so the colour follows each
  // message and does not stick.
  EXPECT_EQ(time->m_nG, 30);
  GUI_TimerMessage(3, 61);
  EXPECT_EQ(time->m_nG, 255);
  // A negative time is ignored, and the caption keeps the 61 seconds set just before.
  GUI_TimerMessage(3, -5);
  EXPECT_EQ(time->CaptionRef(), "00:01:01");
  GUI_TimerMessage(2, 0);
  EXPECT_EQ(time->CaptionRef(), "TIME OVER");
  GUI_TimerMessage(1, 0);
  EXPECT_EQ(time->CaptionRef(), "TIME UNLIMITED");
}

TEST_F(Match, QuietChatRollsUpOneLinePerSecondThenEmpties) {
  bSceneActive = 1;
  ASSERT_TRUE(GUI_CreateDialog("PLAYCHAT"));
  CPlayChatDialog* chat = FindPlayChat();
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(chat->pChatList, nullptr);
  // Taken from the list itself, as the number of blank lines needed to push the message out of
  // view depends on its height.
  const int visible = chat->pChatList->GetNumVisibleLines();
  ASSERT_GT(visible, 0);
  SetTick(300000);
  GUI_ChatMessage(0xFFFFFFFF, const_cast<char*>("hello"), const_cast<char*>("ACE"));
  EXPECT_EQ(Count(60010), 1);
  ASSERT_EQ(chat->pChatList->GetNumLines(), 1);
  std::string line;
  chat->pChatList->GetLineText(0, line);
  EXPECT_EQ(line, "ACE : hello");
  // Exactly five seconds of quiet is not yet enough to start the roll.
  SetTick(305000);
  DrawFrame();
  EXPECT_EQ(chat->pChatList->GetNumLines(), 1);
  // Each step lands 1 ms past another full second and adds one blank line. With 4 visible lines
  // the list would hold 5 at tick 309001, the message having left the view, and be emptied at
  // 310001.
  for (int k = 1; k <= visible; ++k) {
    SetTick(305000 + 1000 * k + 1);
    DrawFrame();
    DrawFrame();  // one blank line per second, not per frame
    EXPECT_EQ(chat->pChatList->GetNumLines(), 1 + k) << k;
  }
  SetTick(305000 + 1000 * (visible + 1) + 1);
  DrawFrame();
  EXPECT_EQ(chat->pChatList->GetNumLines(), 0);
}

// A flood of chat lines keeps only the newest ones.
TEST_F(Match, TheChatListHasABound) {
  bSceneActive = 1;
  ASSERT_TRUE(GUI_CreateDialog("PLAYCHAT"));
  CPlayChatDialog* chat = FindPlayChat();
  // Sends 50 lines more than the bound, so the oldest 50 must go and the last index holds the
  // newest line. The temporary string lives until the call returns.
  for (int i = 0; i < CPlayChatDialog::MAX_LINES + 50; ++i)
    GUI_ChatMessage(0xFFFFFFFF, const_cast<char*>(("line " + std::to_string(i)).c_str()), nullptr);
  ASSERT_EQ(chat->pChatList->GetNumLines(), CPlayChatDialog::MAX_LINES);
  std::string last;
  chat->pChatList->GetLineText(CPlayChatDialog::MAX_LINES - 1, last);
  EXPECT_EQ(last, "line " + std::to_string(CPlayChatDialog::MAX_LINES + 49));
}

TEST_F(Match, ChatLinesAreRoutedOnceByWhatIsOpen) {
  // In a match with the overlay closed: dropped, not sent to the console.
  bSceneActive = 1;
  // The console is open so that a line wrongly sent there would raise its count.
  ASSERT_TRUE(GUI_CreateDialog("SCRIPTCONSOLE"));
  auto* console = dynamic_cast<CGUI_List*>(Control("SCRIPTCONSOLE", "IDC_LIST_MESSAGE"));
  ASSERT_NE(console, nullptr);
  // Later counts are compared with this one, so lines already in the console do not matter.
  const int before = console->GetNumLines();
  GUI_ChatMessage(0xFFFFFFFF, const_cast<char*>("lost"), nullptr);
  EXPECT_EQ(console->GetNumLines(), before);
  EXPECT_EQ(Count(60010), 0);
  // Outside a match with no room open: the console, text only.
  bSceneActive = 0;
  GUI_ChatMessage(0xFFFFFFFF, const_cast<char*>("to the console"), const_cast<char*>("ACE"));
  ASSERT_EQ(console->GetNumLines(), before + 1);
  std::string line;
  console->GetLineText(before, line);
  EXPECT_NE(line.find("to the console"), std::string::npos);
  EXPECT_EQ(line.find("ACE"), std::string::npos);
  // The room's chat list when the room is open; nothing to the console.
  ASSERT_TRUE(GUI_CreateDialog("ROOMMENU"));
  auto* room = dynamic_cast<CGUI_List*>(Control("ROOMMENU", "IDC_LIST_ROOMCHATBOX"));
  ASSERT_NE(room, nullptr);
  // With both the room and the console open the room takes the line, and the overlay's sound 60010
  // stays silent.
  GUI_ChatMessage(0xFFFFFFFF, const_cast<char*>("in the room"), const_cast<char*>("ACE"));
  ASSERT_EQ(room->GetNumLines(), 1);
  EXPECT_EQ(console->GetNumLines(), before + 1);
  EXPECT_EQ(Count(60010), 0);
}

// GUI_Char only queues a character; GUI_Update delivers the queue in order, so each check comes
// after an update.
TEST_F(Match, ChatInputEnterKeepsChatModeAndEscLeavesIt) {
  bSceneActive = 1;
  ASSERT_TRUE(GUI_CreateDialog("PLAYCHAT"));
  CPlayChatDialog* chat = FindPlayChat();
  ASSERT_NE(chat->pInput, nullptr);
  EXPECT_EQ(chat->pInput->GetMaxLength(), 54);
  GUI_EnterChatMode();
  EXPECT_EQ(bChatInputMode, 1);
  EXPECT_EQ(CGUI_Root::GetFocus(), chat->pInput);
  EXPECT_FALSE(Control("PLAYCHAT", "IDC_STATIC_PLAYCHATINPUTMARK")->IsHidden());
  GUI_Char(13);  // empty: nothing sent, chat mode stays
  GUI_Update();
  EXPECT_EQ(bChatInputMode, 1);
  for (char c : std::string("gg")) GUI_Char(c);
  GUI_Update();
  std::string text;
  chat->pInput->GetCaption(text);
  EXPECT_EQ(text, "gg");
  // Enter empties the input but leaves chat mode on, ready for another line.
  GUI_Char(13);
  GUI_Update();
  chat->pInput->GetCaption(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(bChatInputMode, 1);
  // The letters and the Esc arrive in one update: Esc discards the text typed before it, drops the
  // focus and hides the input mark.
  for (char c : std::string("bye")) GUI_Char(c);
  GUI_Char(27);
  GUI_Update();
  chat->pInput->GetCaption(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(bChatInputMode, 0);
  EXPECT_EQ(CGUI_Root::GetFocus(), nullptr);
  EXPECT_TRUE(Control("PLAYCHAT", "IDC_STATIC_PLAYCHATINPUTMARK")->IsHidden());
}

TEST_F(Match, ChatScreenshot) {
  bSceneActive = 1;
  ASSERT_TRUE(GUI_CreateDialog("PLAYCHAT"));
  GUI_ChatMessage(0xFFFFFFFF, const_cast<char*>("ready when you are"), const_cast<char*>("ACE"));
  // A null name gives a line without the "ACE : " kind of prefix.
  GUI_ChatMessage(0xFFFFBD1E, const_cast<char*>("The match starts."), nullptr);
  GUI_EnterChatMode();
  for (char c : std::string("on my way")) GUI_Char(c);
  GUI_Update();
  plat::Image img = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(img, "hud_chat.png"));
  int list[4];
  PixelRect(Control("PLAYCHAT", "IDC_LIST_PLAYCHATBOX"), list);
  // Only the top 40 pixels of the list are counted, where the two lines stand.
  EXPECT_GT(Lit(img, list[0], list[1], list[2], list[1] + 40), 100);
  int input[4];
  PixelRect(Control("PLAYCHAT", "IDC_EDIT_PLAYCHATINPUT"), input);
  EXPECT_GT(Lit(img, input[0], input[1], input[2], input[3]), 30);
}

}  // namespace
}  // namespace screens_test
