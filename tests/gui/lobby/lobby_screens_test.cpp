// The lobby screens as a player meets them, on the game's UI script, with a
// real lobby client linked to a server end in this process: log-in, the
// lobby with its lists, chat and class icons, the channel overlay, the join
// screen with a room and its players, the new-account and password forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/list.h"
#include "gui/framework/skinbitmap.h"
#include "gui/screens/joinmenu.h"
#include "gui/screens/lobbylists.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "tests/gui/screens/screenfixture.h"
#include "tests/net/lobby/lobbypeer.h"
#include "tests/net/lobby/lobbyserver.h"

namespace {

using lobbytest::Bytes;
using lobbytest::Field;
using lobbytest::Frame;
using lobbytest::operator+;

// Puts the high byte first, the order these frames use for numbers: U16(192) gives {0, 192}. The
// casts keep the low 16 bits, so a value above 65535 loses its upper part without notice.
Bytes U16(unsigned v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
// Built from two U16 halves, high half first, so U32(40) gives {0, 0, 0, 40}.
Bytes U32(unsigned v) { return U16(v >> 16) + U16(v & 0xFFFF); }

// One record of the pilot list. The widths add up to 20 + 2 + 2 + 2 + 4 + 4 + 10 = 44 bytes, so
// the three pilots sent below make a body of 132. A change of any width shifts the records that
// follow it in the frame.
Bytes Pilot(const std::string& name, unsigned wins, unsigned losses, unsigned ranking, unsigned score) {
  Bytes r = Field(name, 20) + U16(wins) + U16(losses) + Bytes{0, 0} + U32(ranking) + U32(score) + Bytes(10, 0);
  return r;
}

// Puts a real lobby client in the place of the global Clt and keeps the other end of its link in
// the test. A test works the controls, reads what the client sent with Next(), answers with
// peer.Send() and runs frames with Until() until the screen shows the answer. Client, server end
// and GUI advance in the same thread, so nothing arrives on a screen unless frames are run.
class LobbyScreens : public screens_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    // The screens reach the client through the global Clt, while this client is a member that goes
    // with the fixture. The old pointer is kept so that TearDown can put it back and no later test
    // meets a dead client.
    m_pBefore = Clt;
    Clt = &client;
    ASSERT_TRUE(client.Init(peer.Address().c_str()));
    ASSERT_TRUE(peer.Accept());
  }
  void TearDown() override {
    Clt = m_pBefore;
    ScreenTest::TearDown();
  }
  // One frame of the game: the lobby poll, then the GUI.
  void Frame1() {
    // The network goes first so that a message which has arrived is already handled when the GUI
    // updates in the same frame.
    NET_BeginFrame();
    GUI_Update();
  }
  bool Until(const std::function<bool()>& done) { return lobbytest::PollUntil([this] { Frame1(); }, done); }
  // Runs frames until the client's next frame has arrived and takes it off the link. Each call
  // consumes one frame, so a row of calls also checks the order, and an unexpected frame shows up
  // as a mismatch in the next call. That is how the tests prove that a refused action sent
  // nothing. Without data in time the result is nullopt, which equals no Bytes value and fails the
  // comparison.
  std::optional<Bytes> Next() {
    if (!Until([this] { return peer.HasData(); })) return std::nullopt;
    return peer.ReadFrame();
  }
  // The first line of the open message box, or an empty string when there is none. Waiting for an
  // empty result is therefore the way to wait for a box to close.
  std::string Box() {
    std::string line;
    if (GUI_IsDialogCreated("MBOX_OK"))
      static_cast<CGUI_List*>(Control("MBOX_OK", "IDC_LIST_MESSAGE1"))->GetLineText(0, line);
    return line;
  }
  static CGUI_List* List(const char* dialog, const char* id) { return dynamic_cast<CGUI_List*>(Control(dialog, id)); }
  // The placeholder keeps a missing control apart from one whose caption is empty.
  static std::string CaptionOf(const char* dialog, const char* id) {
    std::string text = "<no control>";
    if (CGUI_Window* w = Control(dialog, id)) w->GetCaption(text);
    return text;
  }
  void Shot(const char* name) { EXPECT_TRUE(SaveScreenshot(DrawFrame(), name)); }

  // Declared before the client, so the client is destroyed first, while its server end still
  // exists.
  lobbytest::Peer peer;
  QUARN_CLT client;

 private:
  QUARN_CLT* m_pBefore = nullptr;
};

TEST_F(LobbyScreens, LogInThenTheLobbyFillsFromTheServer) {
  GUI_NextDialog("LOGINMENU");
  ASSERT_TRUE(GUI_IsDialogCreated("LOGINMENU"));
  EXPECT_TRUE(Control("LOGINMENU", "IDC_BUTTON_LOGINCHANGE")->IsHidden());
  auto* password = dynamic_cast<CGUI_Edit*>(Control("LOGINMENU", "IDC_EDIT_LOGINPASSWORD"));
  ASSERT_NE(password, nullptr);
  EXPECT_TRUE(password->IsPasswordStyle());
  EXPECT_EQ(password->GetMaxLength(), 12);

  // An 11-character id can be typed but is refused: message 41, nothing sent.
  Control("LOGINMENU", "IDC_EDIT_LOGINID")->SetCaption("ABCDEFGHIJK");
  password->SetCaption("secret");
  Click(Control("LOGINMENU", "IDC_BUTTON_LOGINLOGIN"));
  MoveAway();
  EXPECT_EQ(Box(), "Incorrect password.");
  // The client has taken over the id although it was refused; the saved id of the next line must
  // stay untouched.
  EXPECT_STREQ(client.userId, "ABCDEFGHIJK");
  EXPECT_STRNE(NetVarText("qn_prev_login_id"), "ABCDEFGHIJK") << "a refused id is not offered again";
  GUI_CloseCurrentMessageBox();
  Control("LOGINMENU", "IDC_EDIT_LOGINID")->SetCaption("pilot");
  Shot("lobby_loginmenu.png");
  Click(Control("LOGINMENU", "IDC_BUTTON_LOGINLOGIN"));
  MoveAway();
  EXPECT_EQ(Box(), "Login now...");
  EXPECT_EQ(Next(), Bytes{0x12} + Field("pilot", 11) + Field("secret", 9)) << "the refused try sent nothing";
  // This frame follows the log-in by itself and has to be read here, or it would be taken for the
  // first request of the lobby screen below.
  EXPECT_EQ(Next(), Bytes{0x43});
  EXPECT_STREQ(NetVarText("qn_prev_login_id"), "pilot");

  // Accepted: the lobby opens and asks for the own record and both lists.
  peer.Send(Frame({0x62, 0}));
  ASSERT_TRUE(Until([] { return GUI_IsDialogCreated("QUARNNETMENU"); }));
  EXPECT_EQ(Next(), Bytes{0x43});
  EXPECT_EQ(Next(), Bytes{0x28});
  EXPECT_EQ(Next(), Bytes{0x29});
  CGUI_List* chat = List("QUARNNETMENU", "IDC_LIST_NETCHATBOX");
  // The lines present before any chat. The first message received gets index 14 and brings the
  // count to 15, which the checks below rely on.
  EXPECT_EQ(chat->GetNumLines(), 14);

  // The account information closes the "Login now..." box.
  Bytes account(56, 0);
  account[0] = 0x63;
  account[55] = 3;
  peer.Send(Frame(account));
  ASSERT_TRUE(Until([this] { return Box().empty(); }));
  peer.Send(Frame(Bytes{0x68, 2} + Field("Free Zone", 20)));
  EXPECT_EQ(Next(), Bytes{0x29}) << "a placement asks for the channel's pilots";
  // Names take 21 bytes in the list but 20 in the placement above and in the requests below. The
  // two entries make a body of 42 bytes.
  Bytes channels = Field("Arena", 21) + Field("Free Zone", 21);
  peer.Send(Frame(Bytes{0x74, 0} + U16(static_cast<unsigned>(channels.size())) + channels));
  Bytes pilots = Pilot("ace", 12, 3, 1, 900) + Pilot("ann", 4, 4, 2, 300) + Pilot("pilot", 0, 1, 3, 10);
  peer.Send(Frame(Bytes{0x76, 0} + U16(static_cast<unsigned>(pilots.size())) + pilots));
  // The last three values, 0, 1 and 10, agree with the wins, losses and score of "pilot" in the
  // list above, so the caption "0 / 1" fits both frames.
  peer.Send(Frame(Bytes{0x77} + U32(3) + U32(3) + U16(0) + U16(1) + U32(10)));
  peer.Send(Frame(Bytes{0x02, 0} + Field("ann", 11) + U16(2) + Bytes{'h', 'i'}));
  // The frames are taken in while frames of the game run, so the test waits for the chat line,
  // which was sent last, and for the three pilots before it looks at the lists.
  ASSERT_TRUE(Until([&] { return chat->GetNumLines() == 15 && TotalPlayerNum == 3; }));

  std::string line;
  chat->GetLineText(14, line);
  EXPECT_EQ(line, "ann : hi");
  CGUI_List* channelList = List("QUARNNETMENU", "IDC_LIST_NETCHANNELLIST");
  EXPECT_EQ(TotalChannelNum, 2);
  EXPECT_EQ(channelList->GetCurSel(), 1) << "the current channel's line";
  EXPECT_EQ(CaptionOf("QUARNNETMENU", "IDC_STATIC_NETID"), "pilot");
  EXPECT_EQ(CaptionOf("QUARNNETMENU", "IDC_STATIC_NETWINLOSE"), "0 / 1");
  // The icons are numbered from 01. With three pilots, 01 to 03 are shown and 04 to 10 stay
  // hidden.
  for (int i = 1; i <= 10; ++i) {
    char id[64];
    std::snprintf(id, sizeof id, "IDC_BUTTON_NETCLASSICONS%02d", i);
    EXPECT_EQ(Control("QUARNNETMENU", id)->IsHidden(), i > 3) << id;
  }
  List("QUARNNETMENU", "IDC_LIST_NETPILOTLIST")->SetCurSel(0);
  EXPECT_EQ(CaptionOf("QUARNNETMENU", "IDC_STATIC_NETID"), "ace");
  EXPECT_EQ(CaptionOf("QUARNNETMENU", "IDC_STATIC_NETWINLOSE"), "12 / 3");
  Shot("lobby_quarnnetmenu.png");

  // Choosing the current channel sends nothing; another one is asked for.
  channelList->SetCurSel(0);
  EXPECT_EQ(Next(), Bytes{0x18} + Field("Arena", 20));

  // Enter in the chat input sends the line and empties the input.
  auto* input = Control("QUARNNETMENU", "IDC_EDIT_NETCHATINPUT");
  input->SetCaption("hello");
  input->OnChar('\r');
  EXPECT_EQ(CaptionOf("QUARNNETMENU", "IDC_EDIT_NETCHATINPUT"), "");
  // After the 0x02 the length 0, 7 counts the rest of the frame: the 2, the five letters and the
  // closing zero.
  EXPECT_EQ(Next(), (Bytes{0x02, 0, 7, 2, 'h', 'e', 'l', 'l', 'o', 0}));

  Click(Control("QUARNNETMENU", "IDC_BUTTON_NETCREATECHANNEL"));
  MoveAway();
  ASSERT_TRUE(GUI_IsDialogCreated("CREATECHANNEL")) << GUI_GetLastError();
  EXPECT_TRUE(GUI_IsDialogCreated("QUARNNETMENU"));
  Control("CREATECHANNEL", "IDC_EDIT_CHANNELNAME")->SetCaption("Night");
  Shot("lobby_createchannel.png");
  Click(Control("CREATECHANNEL", "IDC_BUTTON_CHANNELCREATE"));
  MoveAway();
  EXPECT_FALSE(GUI_IsDialogCreated("CREATECHANNEL"));
  // Creating a channel sends the same 0x18 request as moving to an existing one.
  EXPECT_EQ(Next(), Bytes{0x18} + Field("Night", 20));
}

// Follows a room from the list to the join request. The requests are read as they come, because
// each choice of a line sends one and a frame left unread would upset the next comparison.
TEST_F(LobbyScreens, JoinShowsTheRoomAndJoinsItsHostByDottedAddress) {
  GUI_NextDialog("JOINMENU");
  ASSERT_TRUE(GUI_IsDialogCreated("JOINMENU"));
  EXPECT_EQ(client.inBattle, 1u);
  EXPECT_EQ(Next(), Bytes{0x27});

  // Enter with no room selected: message 39, nothing sent.
  Click(Control("JOINMENU", "IDC_BUTTON_JOINENTER"));
  MoveAway();
  EXPECT_EQ(Box(), "That room doesn't exist.");
  GUI_CloseCurrentMessageBox();

  // A room record is 20 + 7 + 20 + 1 = 48 bytes, and the four rooms make the 192 given in the
  // frame's length. The first byte after the name is 1 for the full room, and the address takes
  // the third to sixth bytes after the name.
  Bytes room = Field("Dusk", 20) + Bytes{0, 0, 4, 3, 2, 1, 0} + Field("arena01-1.gnd", 20) + Bytes{0};
  Bytes full = Field("Full", 20) + Bytes{1, 0, 9, 9, 9, 9, 0} + Field("", 20) + Bytes{0};
  Bytes mill = Field("Mill", 20) + Bytes{0, 0, 1, 1, 1, 1, 0} + Field("foundry.gnd", 20) + Bytes{0};
  Bytes nameless = Field("", 20) + Bytes{0, 0, 7, 7, 7, 7, 0} + Field("foundry.gnd", 20) + Bytes{0};
  peer.Send(Frame(Bytes{0x75, 0} + U16(192) + room + full + mill + nameless));
  ASSERT_TRUE(Until([] { return TotalSessionNum == 3; })) << "the full room is left out";
  // The map picture: the map's own logo, or the common one for a map
  // without a logo.
  auto picture = [&] {
    auto* b = dynamic_cast<CGUI_SkinBitmap*>(Control("JOINMENU", "IDC_BITMAP_JOINMAPIMAGE"));
    return std::string(b ? b->GetName() : "(none)");
  };
  // Line numbers count the rooms that were kept: Dusk is 0, Mill 1 and the nameless room 2. Mill
  // comes first so that going back to Dusk must replace a map's own logo with the common one.
  List("JOINMENU", "IDC_LIST_JOINGAMENAMELIST")->SetCurSel(1);
  EXPECT_EQ(Next(), Bytes{0x31} + Field("Mill", 20));
  EXPECT_EQ(picture(), "foundry.TGA");
  List("JOINMENU", "IDC_LIST_JOINGAMENAMELIST")->SetCurSel(0);
  EXPECT_EQ(Next(), Bytes{0x31} + Field("Dusk", 20));
  // The map name is shown without its ".gnd" ending.
  EXPECT_EQ(CaptionOf("JOINMENU", "IDC_STATIC_JOINMAPNAME"), "arena01-1");
  EXPECT_EQ(CaptionOf("JOINMENU", "IDC_EDIT_JOINROOMNAME"), "Dusk");
  EXPECT_EQ(picture(), "maplogo.tga");

  // A player takes 10 + 2 + 2 + 4 = 18 bytes: name, wins, losses and ranking. The 2 in the frame's
  // head is the number of players.
  Bytes players = Field("ace", 10) + U16(12) + U16(3) + U32(40) + Field("ann", 10) + U16(1) + U16(2) + U32(7);
  peer.Send(Frame(Bytes{0x81, 0, 2} + players));
  ASSERT_TRUE(Until([&] { return CaptionOf("JOINMENU", "IDC_STATIC_JOIN2PLAYERNAME") == "ann"; }));
  EXPECT_EQ(CaptionOf("JOINMENU", "IDC_STATIC_JOIN1PLAYERWL"), "  12  /  3");
  EXPECT_EQ(CaptionOf("JOINMENU", "IDC_STATIC_JOIN1PLAYERRANKING"), "40");
  Shot("lobby_joinmenu.png");

  // The room's address bytes 4, 3, 2, 1 are its host 1.2.3.4, and go back
  // to the lobby as they came.
  Click(Control("JOINMENU", "IDC_BUTTON_JOINENTER"));
  MoveAway();
  auto join = Next();
  ASSERT_TRUE(join);
  ASSERT_EQ(join->size(), 34u);
  // The address fills the last four bytes, 30 to 33, of the 34-byte request.
  EXPECT_EQ(Bytes(join->begin() + 30, join->end()), (Bytes{4, 3, 2, 1}));
  EXPECT_STREQ(client.joinAddress, "1.2.3.4");
  char text[32];
  // The text is made from the last byte to the first, so {5, 0, 0, 10} reads 10.0.0.5.
  const unsigned char bytes[4] = {5, 0, 0, 10};
  JoinAddressText(bytes, text, sizeof text);
  EXPECT_STREQ(text, "10.0.0.5");

  // A room without a name cannot be joined: message 49, nothing sent (the
  // refresh's request below is the next frame).
  List("JOINMENU", "IDC_LIST_JOINGAMENAMELIST")->SetCurSel(2);
  // Choosing the nameless room still asks for its players, with an empty name; it is ENTER that
  // refuses it.
  EXPECT_EQ(Next(), Bytes{0x31} + Field("", 20));
  Click(Control("JOINMENU", "IDC_BUTTON_JOINENTER"));
  MoveAway();
  EXPECT_EQ(Box(), "Incorrect room name.");
  GUI_CloseCurrentMessageBox();

  // A refresh within 2000 ms of the last one is refused.
  dwLastJoinRefresh = 0;
  // With the last refresh at 0, the tick of 10000 is well past the 2000 ms, so this request goes
  // out. The list is emptied before any reply has come.
  SetTick(10000);
  Click(Control("JOINMENU", "IDC_BUTTON_JOINREFRESH"));
  MoveAway();
  EXPECT_EQ(Next(), Bytes{0x27});
  EXPECT_EQ(TotalSessionNum, 0);
}

// CREATE from the lobby, also after a local game of the run: the room is
// named after the lobby id, the lobby client keeps to the room replies,
// and the lobby is asked for a room of 8 with the chosen type and map; a
// refusal is explained.
TEST_F(LobbyScreens, CreatingARoomAsksTheLobbyAndShowsItsRefusal) {
  // The flag is global, so its value is kept for the end of the test. Setting it to true plays the
  // part of an earlier local game, and opening CREATE must clear it.
  const bool localBefore = NET_bLocalGame;
  NET_bLocalGame = true;
  // No log-in takes place in this test, so the id is written straight into the client; the
  // proposed room name "ace's ARENA" is made from it.
  std::snprintf(client.userId, sizeof client.userId, "%s", "ace");
  GUI_NextDialog("QUARNNETMENU");
  ASSERT_TRUE(GUI_IsDialogCreated("QUARNNETMENU"));
  Click(Control("QUARNNETMENU", "IDC_BUTTON_NETCREATE"));
  MoveAway();
  ASSERT_TRUE(GUI_IsDialogCreated("CREATEMENU"));
  EXPECT_FALSE(NET_bLocalGame);
  EXPECT_EQ(CaptionOf("CREATEMENU", "IDC_EDIT_CREATEROOMNAME"), "ace's ARENA");
  EXPECT_EQ(client.inBattle, 1u);
  while (peer.HasData()) peer.ReadFrame();  // the lobby screen's own requests

  // An empty name is refused before anything is sent.
  Control("CREATEMENU", "IDC_EDIT_CREATEROOMNAME")->SetCaption("");
  Click(Control("CREATEMENU", "IDC_BUTTON_CREATECREATE"));
  MoveAway();
  EXPECT_EQ(Box(), "Please Enter room name.");
  GUI_CloseCurrentMessageBox();
  // Gives the client a few frames to send something; a look at the link right after the click
  // would prove little.
  for (int i = 0; i < 5; ++i) Frame1();
  EXPECT_FALSE(peer.HasData());

  Control("CREATEMENU", "IDC_EDIT_CREATEROOMNAME")->SetCaption("ace's ARENA");
  Click(Control("CREATEMENU", "IDC_BUTTON_CREATECREATE"));
  MoveAway();
  auto create = Next();
  // The lobby screen's list request, held while the room phase does not
  // flush, goes out first.
  for (int i = 0; i < 4 && create && (*create)[0] != 0x19; ++i) create = Next();
  // The loop above skips at most four frames and stops when none comes, so the frame must be
  // checked before it is read.
  ASSERT_TRUE(create);
  // The parts checked below are the name in bytes 1 to 20, the 8 players in byte 30, four '0'
  // characters in 31 to 34, the game type in 35 and the map in 36 to 55.
  ASSERT_EQ(create->size(), 58u);
  EXPECT_EQ((*create)[0], 0x19);
  EXPECT_EQ(Bytes(create->begin() + 1, create->begin() + 21), Field("ace's ARENA", 20));
  EXPECT_EQ((*create)[30], 8);
  EXPECT_EQ(std::string(create->begin() + 31, create->begin() + 35), "0000");
  EXPECT_EQ((*create)[35], GUI_GetServerInfo()->nMode);
  std::string map(GUI_GetServerInfo()->szMap);
  // The map goes out without its part number: "arena01-1" would be sent as "arena01". A name
  // without '-' is sent whole, since find() then returns npos and substr() takes everything.
  EXPECT_EQ(Bytes(create->begin() + 36, create->begin() + 56), Field(map.substr(0, map.find('-')), 20));
  EXPECT_EQ(Box(), "Requesting to Server...");
  Shot("lobby_createmenu.png");

  peer.Send(Frame({0x69, 1}));
  // The refusal replaces the "Requesting to Server..." text, and the CREATE screen stays open so
  // that another name can be tried.
  EXPECT_TRUE(Until([&] { return Box() == "That room name already exists."; })) << Box();
  EXPECT_TRUE(GUI_IsDialogCreated("CREATEMENU"));
  NET_bLocalGame = localBefore;
}

// Sends each form first with a mistake and then corrected. The next frame read is the corrected
// one, which shows that the check came before the sending.
TEST_F(LobbyScreens, NewAccountAndPasswordFormsCheckBeforeSending) {
  GUI_NextDialog("NEWIDMENU");
  ASSERT_TRUE(GUI_IsDialogCreated("NEWIDMENU"));
  int year = 0;
  dynamic_cast<CGUI_Edit*>(Control("NEWIDMENU", "IDC_EDIT_BIRTHDAY_YEAR"))->GetValue(&year);
  EXPECT_EQ(year, 1990);
  Control("NEWIDMENU", "IDC_EDIT_NEWIDID")->SetCaption("rookie");
  Control("NEWIDMENU", "IDC_EDIT_NEWIDPASSWORD")->SetCaption("abc");
  Control("NEWIDMENU", "IDC_EDIT_NEWIDVERIFY")->SetCaption("abd");
  Control("NEWIDMENU", "IDC_EDIT_BIRTHDAY_EMAIL1")->SetCaption("rookie");
  Control("NEWIDMENU", "IDC_EDIT_BIRTHDAY_EMAIL2")->SetCaption("example.org");
  Click(Control("NEWIDMENU", "IDC_BUTTON_NEWIDLOGIN"));
  MoveAway();
  EXPECT_EQ(Box(), "Password mismatched.");
  GUI_CloseCurrentMessageBox();
  // The birthday goes out as two digits each for year, month and day, so 2003 with the form's
  // untouched month and day becomes "030101". The two e-mail inputs are joined with '@'.
  dynamic_cast<CGUI_Edit*>(Control("NEWIDMENU", "IDC_EDIT_BIRTHDAY_YEAR"))->SetValue(2003);
  Control("NEWIDMENU", "IDC_EDIT_NEWIDVERIFY")->SetCaption("abc");
  Shot("lobby_newidmenu.png");
  Click(Control("NEWIDMENU", "IDC_BUTTON_NEWIDLOGIN"));
  MoveAway();
  EXPECT_EQ(Next(), Bytes{0x14} + Field("rookie", 11) + Field("abc", 9) + Field("030101", 7) +
                        Field("rookie@example.org", 65))
      << "the mismatched try sent nothing";
  // Created: the client logs in with the new account by itself.
  peer.Send(Frame({0x64, 0}));
  // Nothing was clicked since the account was created; the client uses the id and password it has
  // just registered.
  EXPECT_EQ(Next(), Bytes{0x12} + Field("rookie", 11) + Field("abc", 9));
  EXPECT_EQ(Box(), "New account is created.");
  GUI_CloseCurrentMessageBox();

  GUI_NextDialog("CHANGEPASSMENU");
  ASSERT_TRUE(GUI_IsDialogCreated("CHANGEPASSMENU"));
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSID")->SetCaption("");
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSPASSWORD")->SetCaption("abc");
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSNEWPASS")->SetCaption("xyz");
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSVERIFY")->SetCaption("xyz");
  Click(Control("CHANGEPASSMENU", "IDC_BUTTON_CHANGEPASSLOGIN"));
  MoveAway();
  EXPECT_EQ(Box(), "Please Enter ID.");
  GUI_CloseCurrentMessageBox();
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSID")->SetCaption("rookie");
  Shot("lobby_changepassmenu.png");
  Click(Control("CHANGEPASSMENU", "IDC_BUTTON_CHANGEPASSLOGIN"));
  MoveAway();
  // The old password comes before the new one, each in 9 bytes.
  EXPECT_EQ(Next(), Bytes{0x16} + Field("rookie", 11) + Field("abc", 9) + Field("xyz", 9));
  peer.Send(Frame({0x66, 0}));
  // The log-in after the change must carry "xyz"; the old "abc" would no longer fit the account.
  EXPECT_EQ(Next(), Bytes{0x12} + Field("rookie", 11) + Field("xyz", 9));
}

}  // namespace

namespace {

// The screens with the lobby client on the test lobby server, which checks
// every frame: a new account logs in by itself, and a password change logs
// in again with the new password.
class LobbyServerScreens : public screens_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    // Checked before the client is started, so that a server that did not come up is reported with
    // its own output rather than as a failed connection.
    ASSERT_GT(server.Port(), 0) << server.Output();
    m_pBefore = Clt;
    Clt = &client;
    ASSERT_TRUE(client.Init(server.Address().c_str()));
  }
  void TearDown() override {
    Clt = m_pBefore;
    ScreenTest::TearDown();
  }
  bool Until(const std::function<bool()>& done) {
    return lobbytest::PollUntil(
        [] {
          NET_BeginFrame();
          GUI_Update();
        },
        done, 60);
  }

  // Starts with the account "one", so "rookie" is new when the test registers it. As it is
  // declared before the client, it outlives the client's link.
  lobbytest::LobbyServer server{{"--account", "one:pw1"}};
  QUARN_CLT client;

 private:
  QUARN_CLT* m_pBefore = nullptr;
};

// Here the server makes the replies, so the test waits for screens and for lines in the server's
// output instead of comparing bytes.
TEST_F(LobbyServerScreens, NewAccountThenPasswordChangeLogInEachTime) {
  GUI_NextDialog("NEWIDMENU");
  Control("NEWIDMENU", "IDC_EDIT_NEWIDID")->SetCaption("rookie");
  Control("NEWIDMENU", "IDC_EDIT_NEWIDPASSWORD")->SetCaption("abc");
  Control("NEWIDMENU", "IDC_EDIT_NEWIDVERIFY")->SetCaption("abc");
  Control("NEWIDMENU", "IDC_EDIT_BIRTHDAY_EMAIL1")->SetCaption("rookie");
  Control("NEWIDMENU", "IDC_EDIT_BIRTHDAY_EMAIL2")->SetCaption("example.org");
  Click(Control("NEWIDMENU", "IDC_BUTTON_NEWIDLOGIN"));
  MoveAway();
  ASSERT_TRUE(Until([] { return GUI_IsDialogCreated("QUARNNETMENU"); })) << server.Output();
  EXPECT_EQ(server.Count("NEWID rookie"), 1);
  // The form's button was clicked once, so this log-in was made by the client itself after the
  // account was created.
  EXPECT_EQ(server.Count("LOGIN rookie"), 1);
  ASSERT_TRUE(Until([] { return TotalPlayerNum == 1; }));
  // Clears the message box of the first half before the next form is used.
  GUI_CloseCurrentMessageBox();

  GUI_NextDialog("CHANGEPASSMENU");
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSID")->SetCaption("rookie");
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSPASSWORD")->SetCaption("abc");
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSNEWPASS")->SetCaption("xyz");
  Control("CHANGEPASSMENU", "IDC_EDIT_CHANGEPASSVERIFY")->SetCaption("xyz");
  Click(Control("CHANGEPASSMENU", "IDC_BUTTON_CHANGEPASSLOGIN"));
  MoveAway();
  // The first log-in is still counted, so 2 means that the password change has brought exactly one
  // more.
  ASSERT_TRUE(Until([this] { return server.Count("LOGIN rookie") == 2; })) << server.Output();
  EXPECT_EQ(server.Count("CHGPW rookie"), 1);
  ASSERT_TRUE(Until([] { return GUI_IsDialogCreated("QUARNNETMENU"); }));
  EXPECT_EQ(server.Errors(), "");
}

}  // namespace
