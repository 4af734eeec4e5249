// The game screens on the game's own UI script: every binding, every dialog
// created and drawn, the menu bases, the main menu and the multiplayer
// choice, the message box and the coloured text lists; screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>
#include <string>

#include "Engine/light/light.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/text/v3dtext.h"
#include "game/frame/frame.h"
#include "game/shell/shell.h"
#include "gui/framework/compiler.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/list.h"
#include "gui/framework/registry.h"
#include "gui/framework/root.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/screens/bindings.h"
#include "net/game/netquarn.h"
#include "gui/screens/characterbox.h"
#include "gui/screens/colortextlist.h"
#include "gui/screens/createmenu.h"
#include "gui/screens/escmenu.h"
#include "gui/screens/gaugebitmap.h"
#include "gui/screens/loginmenu.h"
#include "gui/screens/mainmenu.h"
#include "gui/screens/mapchooser.h"
#include "gui/screens/menubase.h"
#include "gui/screens/messagebox.h"
#include "gui/screens/optioncontrols.h"
#include "gui/screens/optionmenu.h"
#include "gui/screens/optionsound.h"
#include "gui/screens/playmessage.h"
#include "gui/screens/radarbox.h"
#include "gui/screens/roomslots.h"
#include "gui/screens/scriptconsole.h"
#include "net/game/lobby/quarnclt.h"
#include "platform/graphics/d3dconst.h"
#include "game/input/input.h"
#include "tests/gui/screens/screenfixture.h"

namespace screens_test {
namespace {

using Screens = ScreenTest;

// The window is an instance of exactly T (not of a class derived from it).
template <class T>
bool IsExactly(CGUI_Window* w) {
  return w && typeid(*w) == typeid(T);
}

// The registry after start-up, against the binding tables' own figures: the
// distinct ids under each class word, and a sample of rows from every kind of
// control, each building exactly its class (screens not built yet are bound
// as the class they will derive from, under the same name).
TEST_F(Screens, TheRegistryHoldsTheBindingTables) {
  CGUI_ClassRegistry* r = GUI_GetClassRegistry();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Types().size(), 12u);
  EXPECT_EQ(r->Bindings().size(), 389u);

  std::map<std::string, std::size_t> idsOfWord;
  for (const auto& [key, factory] : r->Bindings()) {
    const std::string word = factory->GetClassName(), id = factory->GetId();
    EXPECT_EQ(key, word + id) << "filed under another key";
    std::unique_ptr<CGUI_Window> w(factory->Create());
    ASSERT_NE(w, nullptr) << key;
    std::string reported;
    w->GetClassName(reported);
    EXPECT_EQ(reported, word) << key << " builds a window of another class word";
    idsOfWord[word]++;
  }
  EXPECT_EQ(idsOfWord, (std::map<std::string, std::size_t>{{"DIALOG", 42},
                                                           {"PUSHBUTTON", 192},
                                                           {"BITMAP", 47},
                                                           {"STATIC", 30},
                                                           {"ROTATEBUTTON", 24},
                                                           {"CUSTOM", 17},
                                                           {"LIST", 13},
                                                           {"ROTATETEXTBUTTON", 12},
                                                           {"EDIT", 6},
                                                           {"SLIDER", 6}}));

  const struct {
    const char* word;
    const char* id;
    const std::type_info& cls;
  } sample[] = {
      {"DIALOG", "MBOX_OK", typeid(CMessageBoxDialog)},
      {"LIST", "IDC_LIST_MESSAGE2", typeid(CColorTextList)},
      {"STATIC", "IDC_STATIC_MULTIPLAYGAMEOVERMESSAGE", typeid(CPlayMessageStatic)},  // bound twice
      {"EDIT", "IDC_EDIT_COMMAND", typeid(CScriptCommandEdit)},
      {"PUSHBUTTON", "IDC_BUTTON_MAINEXIT", typeid(CMainExitButton)},
      {"ROTATETEXTBUTTON", "IDC_BUTTON_CREATEGAMETYPE", typeid(CCreateGameTypeButton)},
      {"BITMAP", "IDC_BITMAP_MAPIMAGE4", typeid(CMapImageBitmap)},
      {"CUSTOM", "IDC_CUSTOM_CHARACTERBOX", typeid(CCharacterBox)},
      {"ROTATEBUTTON", "IDC_BUTTON_LIST82", typeid(CRoomTeamButton)},
      {"DIALOG", "EXITGAME", typeid(CExitGameDialog)},  // bound twice
      {"BITMAP", "IDC_BITMAP_LOADINGAUGE", typeid(CGaugeBitmap)},
      {"CUSTOM", "IDC_CUSTOM_RADAR", typeid(CRadarBox)},
      {"SLIDER", "IDC_SLIDER_GRATEXTUREDETAIL", typeid(CGraTextureDetailSlider)},
      {"DIALOG", "OPTIONCONTROLS", typeid(COptionControlsDialog)},
      {"PUSHBUTTON", "IDC_BUTTON_CONCHATWITHTEA", typeid(CControlKeyButton)},  // bound, in no script line
      {"SLIDER", "IDC_SLIDER_SOUEFFECTVOLUME", typeid(CSouEffectVolumeSlider)},
      {"ROTATETEXTBUTTON", "IDC_BUTTON_NETDATARATE", typeid(CNetDataRateButton)},
      {"EDIT", "IDC_EDIT_LOGINPASSWORD", typeid(CLoginPasswordEdit)},
  };
  for (const auto& e : sample) {
    CGUI_WindowFactory* f = r->Find(e.word, e.id);
    ASSERT_NE(f, nullptr) << e.id;
    EXPECT_EQ(f->GetId(), e.id) << "not bound: the type answers";
    std::unique_ptr<CGUI_Window> w(r->CreateWindow(e.word, e.id));
    ASSERT_NE(w, nullptr) << e.id;
    const CGUI_Window& built = *w;
    EXPECT_TRUE(typeid(built) == e.cls) << e.word << " " << e.id << " builds " << typeid(built).name();
  }

  // Types: the drawn classes, the built-in ones for the other words.
  EXPECT_EQ(r->Find("STATIC", "")->GetId(), "");
  std::unique_ptr<CGUI_Window> asBitmap(r->CreateWindow("BITMAP", "IDC_BUTTON_MAINEXIT"));
  EXPECT_TRUE(IsExactly<CGUI_SkinBitmap>(asBitmap.get()));
  std::unique_ptr<CGUI_Window> plain(r->CreateWindow("PUSHBUTTON", "IDC_NOT_BOUND"));
  EXPECT_TRUE(IsExactly<CGUI_SkinPushButton>(plain.get()));
  std::unique_ptr<CGUI_Window> builtin(r->CreateWindow("BUTTON", "IDC_BUTTON_MAINEXIT"));
  EXPECT_TRUE(IsExactly<CGUI_Button>(builtin.get()));
  std::unique_ptr<CGUI_Window> dlg(r->CreateWindow("DIALOG", "GAMETYPEDM"));
  EXPECT_TRUE(IsExactly<CGUI_SkinDialog>(dlg.get()));
  EXPECT_EQ(r->CreateWindow("NOSUCHWORD", "X"), nullptr);
}

TEST_F(Screens, TheUiScriptHoldsEveryBoundIdUnderItsClassWord) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  // The ids bound although no script line uses them.
  const std::set<std::string> unused = {"IDC_BUTTON_GRADRIVER", "IDC_BUTTON_CONGESTURE", "IDC_BUTTON_CONCHATWITHALL",
                                        "IDC_BUTTON_CONCHATWITHTEAM", "IDC_BUTTON_CONCHATWITHTEA"};
  std::set<std::string> found;
  for (auto& [id, dialog] : GUI_State().pDialogSet->Dialogs) {
    found.insert("DIALOG" + id);
    for (CGUI_Window* c : dialog->Children()) found.insert(c->ClassNameRef() + c->IdRef());
  }
  EXPECT_EQ(GUI_State().pDialogSet->Dialogs.size(), 54u);
  std::size_t checked = 0;
  for (const auto& [key, factory] : GUI_GetClassRegistry()->Bindings()) {
    if (unused.count(factory->GetId())) continue;
    EXPECT_TRUE(found.count(key)) << factory->GetClassName() << " " << factory->GetId();
    ++checked;
  }
  EXPECT_EQ(checked, 389u - unused.size());
  // Bound classes reach the windows of the script.
  EXPECT_NE(dynamic_cast<CMainMenuDialog*>(Dialog("MAINMENU")), nullptr);
  EXPECT_NE(dynamic_cast<CColorTextList*>(Control("MBOX_OK", "IDC_LIST_MESSAGE1")), nullptr);
  EXPECT_NE(dynamic_cast<CExclusiveMenuDialog*>(Dialog("OPTIONMENU")), nullptr);
}

// Every dialog of the script is created and drawn (alone, each saved as
// build/screenshots/ui_<id>.png); each draws something (the empty chat
// overlay excepted) and is destroyed
// again. Also a second creation (members read their lists again).
TEST_F(Screens, EveryDialogIsCreatedAndDrawn) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  std::vector<std::string> ids;
  for (auto& [id, dialog] : GUI_State().pDialogSet->Dialogs) ids.push_back(id);
  for (const std::string& id : ids) {
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(GUI_CreateDialog(id.c_str())) << id << ": " << GUI_GetLastError();
      plat::Image img = DrawFrame();
      // The chat overlay shows nothing until a line or the input comes.
      if (id != "PLAYCHAT") {
        EXPECT_GT(Lit(img, 0, 0, img.width, img.height), 0) << id << " draws nothing";
      }
      if (round == 0) {
        EXPECT_TRUE(SaveScreenshot(img, "ui_" + id + ".png")) << id;
      }
      EXPECT_TRUE(GUI_DestroyDialog(id.c_str())) << id;
      EXPECT_FALSE(GUI_IsDialogCreated(id.c_str())) << id;
    }
  }
  EXPECT_EQ(bSystemMenu, 0);
  EXPECT_EQ(bMouseCursor, 0) << "every menu gave its cursor back";
}

TEST_F(Screens, MenuBasesHoldTheMenuModeWhileCreated) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  ASSERT_TRUE(GUI_NextDialog("MAINMENU"));
  EXPECT_EQ(bSystemMenu, 1);
  EXPECT_EQ(bMouseCursor, 1);
  // The first tab stop has the focus.
  EXPECT_EQ(CGUI_Root::GetFocus(), Control("MAINMENU", "IDC_BUTTON_MAINSINGLEPLAY"));
  ASSERT_TRUE(GUI_NextDialog("MULTIPLAYSELECTMENU"));
  EXPECT_EQ(bSystemMenu, 1);
  EXPECT_EQ(bMouseCursor, 1);
  // An exclusive menu is drawn alone: the menu beside it leaves no pixel in
  // the picture, which is the one the exclusive menu makes on its own.
  plat::Image menuOnly = DrawFrame();
  ASSERT_TRUE(GUI_CreateDialog("EXITGAME"));
  EXPECT_TRUE(Dialog("EXITGAME")->IsExclusive());
  plat::Image over = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(over, "exclusive_over_menu.png"));
  GUI_DestroyDialog("EXITGAME");
  EXPECT_FALSE(Dialog("EXITGAME")->IsExclusive());
  EXPECT_EQ(bSystemMenu, 0) << "a plain flag: any menu's destruction clears it";
  GUI_DestroyAllDialog();
  EXPECT_EQ(bMouseCursor, 0);
  ASSERT_TRUE(GUI_CreateDialog("EXITGAME"));
  plat::Image alone = DrawFrame();
  GUI_DestroyAllDialog();
  ASSERT_EQ(over.pixels.size(), alone.pixels.size());
  EXPECT_TRUE(over.pixels == alone.pixels) << "the menu under the exclusive one was drawn";
  EXPECT_FALSE(menuOnly.pixels == alone.pixels);
}

// The colour of a 3D square lit by the ambient light alone (a white
// material, no light on), drawn in the middle of an empty scene, as a
// preview inside a menu would be lit.
std::uint32_t AmbientLitColour() {
  IDirect3DDevice7* d = lpD3Ddevice7;
  D3DMATRIX keep[3], identity{};
  d->GetTransform(D3DTRANSFORMSTATE_WORLD, &keep[0]);
  d->GetTransform(D3DTRANSFORMSTATE_VIEW, &keep[1]);
  d->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &keep[2]);
  identity._11 = identity._22 = identity._33 = identity._44 = 1;
  const DWORD states[] = {D3DRENDERSTATE_LIGHTING, D3DRENDERSTATE_FOGENABLE, D3DRENDERSTATE_CULLMODE,
                          D3DRENDERSTATE_ALPHABLENDENABLE};
  DWORD kept[4];
  for (int i = 0; i < 4; ++i) d->GetRenderState(states[i], &kept[i]);
  D3DMATERIAL7 keptMaterial;
  d->GetMaterial(&keptMaterial);
  BeginScene();
  for (DWORD t : {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION})
    d->SetTransform(t, &identity);
  d->SetTexture(0, nullptr);
  d->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
  d->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
  d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  D3DMATERIAL7 m{};
  m.dcvAmbient = {1, 1, 1, 1};
  m.dcvDiffuse = {0, 0, 0, 1};
  d->SetMaterial(&m);
  D3DVERTEX v[4];
  const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  for (int i = 0; i < 4; ++i) v[i] = D3DVERTEX{corners[i][0], corners[i][1], 0.5f, 0, 0, -1, 0, 0};
  d->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_VERTEX, v, 4, 0);
  EndScene();
  for (int i = 0; i < 4; ++i) d->SetRenderState(states[i], kept[i]);
  d->SetMaterial(&keptMaterial);
  d->SetTransform(D3DTRANSFORMSTATE_WORLD, &keep[0]);
  d->SetTransform(D3DTRANSFORMSTATE_VIEW, &keep[1]);
  d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &keep[2]);
  plat::Image img;
  plat::ReadBackSurface(lpDDSback, img);
  return img.At(img.width / 2, img.height / 2) & 0xFFFFFF;
}

// A menu, system or exclusive, lights the scene full white when it is
// created (so 3D previews in menus are lit evenly) and leaves it so when it
// is destroyed: the light is not put back; the scene sets its own when it
// draws again.
TEST_F(Screens, MenuBasesLightTheSceneWhiteAndLeaveItSo) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  auto ambient = [] { return lpD3Ddevice7->renderState[D3DRENDERSTATE_AMBIENT]; };
  for (const char* id : {"MAINMENU", "EXITGAME"}) {
    SCOPED_TRACE(id);
    SetAmbientLight(0x00202020);
    ASSERT_EQ(ambient(), 0x00202020u);
    EXPECT_NEAR(static_cast<int>(AmbientLitColour() & 0xFF), 0x20, 2) << "the dim scene";
    ASSERT_TRUE(GUI_CreateDialog(id)) << GUI_GetLastError();
    EXPECT_EQ(ambient(), 0xFFFFFFFFu);
    EXPECT_EQ(AmbientLitColour(), 0xFFFFFFu);
    ASSERT_TRUE(GUI_DestroyDialog(id));
    EXPECT_EQ(ambient(), 0xFFFFFFFFu) << "destroying the menu put the light back";
    EXPECT_EQ(AmbientLitColour(), 0xFFFFFFu);
  }
}

TEST_F(Screens, MainMenuButtonsLeadWhereTheySay) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  struct Case {
    const char* button;
    const char* opens;
  } cases[] = {{"IDC_BUTTON_MAINSINGLEPLAY", "SELECTIDMENU"},
               {"IDC_BUTTON_MAINMULTIPALY", "MULTIPLAYSELECTMENU"},
               {"IDC_BUTTON_MAINOPTION", "OPTIONMENU"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(GUI_NextDialog("MAINMENU"));
    Click(Control("MAINMENU", c.button));
    EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog(c.opens)) << c.button;
    EXPECT_TRUE(GUI_IsDialogCreated(c.opens)) << c.button;
    MoveAway();
  }
  // The version static shows the program's version.
  ASSERT_TRUE(GUI_NextDialog("MAINMENU"));
  std::strcpy(QUARN_VERSION, "Ver1.000");
  GUI_NextDialog("MAINMENU");
  std::string version;
  Control("MAINMENU", "IDC_STATIC_VER")->GetCaption(version);
  EXPECT_EQ(version, "Ver1.000");
  // Credits: the main menu stays; Exit: the halt flag.
  Click(Control("MAINMENU", "IDC_BUTTON_MAINVISIT"));
  EXPECT_TRUE(GUI_IsDialogCreated("MAINMENU"));
  EXPECT_EQ(bHalt, 0);
  MoveAway();
  Click(Control("MAINMENU", "IDC_BUTTON_MAINEXIT"));
  EXPECT_EQ(bHalt, 1);
}

TEST_F(Screens, MultiplayerChoiceButtons) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  GUI_NextDialog("MAINMENU");
  GUI_NextDialog("MULTIPLAYSELECTMENU");
  NET_bEnableGLMaker = true;
  Click(Control("MULTIPLAYSELECTMENU", "IDC_BUTTON_MULTIPLAYSELECTSKIRMISH"));
  EXPECT_TRUE(NET_bLocalGame);
  EXPECT_FALSE(NET_bEnableGLMaker);
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("CREATEMENU"));
  MoveAway();
  GUI_PrevDialog(1, true);
  Click(Control("MULTIPLAYSELECTMENU", "IDC_BUTTON_MULTIPLAYSELECTLOCAL"));
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("SERVERMENU"));
  MoveAway();
  GUI_PrevDialog(1, true);
  // Back: the menu is popped and a fresh main menu created with a new count.
  SetTick(555000);
  Click(Control("MULTIPLAYSELECTMENU", "IDC_BUTTON_MULTIPLAYSELECTBACK"));
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("MAINMENU"));
  EXPECT_EQ(static_cast<CMainMenuDialog*>(Dialog("MAINMENU"))->dwLastActivityTick, 555000u);
  MoveAway();
  // Online: the connecting box, the connection fails (no lobby address
  // is set here), the client is closed and the main menu comes back.
  QUARN_CLT lobby;
  Clt = &lobby;
  GUI_NextDialog("MULTIPLAYSELECTMENU");
  Click(Control("MULTIPLAYSELECTMENU", "IDC_BUTTON_MULTIPLAYSELECTQUARNNET"));
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("MAINMENU"));
  EXPECT_TRUE(GUI_IsDialogCreated("MAINMENU"));
  // The lobby's failure message replaced the connecting box.
  ASSERT_TRUE(GUI_IsDialogCreated("MBOX_OK"));
  std::string line;
  static_cast<CGUI_List*>(Control("MBOX_OK", "IDC_LIST_MESSAGE1"))->GetLineText(0, line);
  EXPECT_EQ(line, "Fail to connect to Server.");
  Clt = nullptr;
}

// A lobby client whose connection is under way, in place of Clt while it
// lives: the calls are counted.
class PendingConnection : public QUARN_CLT {
 public:
  PendingConnection() : m_pBefore(Clt) { Clt = this; }
  ~PendingConnection() override { Clt = m_pBefore; }
  int SendConnect(short) override { return ++nConnects; }
  void Close() override { ++nCloses; }
  int nConnects = 0, nCloses = 0;

 private:
  QUARN_CLT* m_pBefore;
};

// While the connection is pending the box reads "CANCEL" over the choice;
// CANCEL closes the client, brings the main menu back and closes the box.
TEST_F(Screens, CancelWhileTheLobbyConnectionIsPending) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  PendingConnection client;
  GUI_NextDialog("MAINMENU");
  GUI_NextDialog("MULTIPLAYSELECTMENU");
  Click(Control("MULTIPLAYSELECTMENU", "IDC_BUTTON_MULTIPLAYSELECTQUARNNET"));
  MoveAway();
  EXPECT_EQ(client.nConnects, 1);
  EXPECT_EQ(client.nCloses, 0);
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("MULTIPLAYSELECTMENU"));
  ASSERT_TRUE(GUI_IsDialogCreated("MBOX_OK"));
  CGUI_Window* cancel = Control("MBOX_OK", "IDC_BUTTON_MESSAGEOK");
  std::string caption;
  cancel->GetCaption(caption);
  EXPECT_EQ(caption, "CANCEL");
  Click(cancel);
  MoveAway();
  EXPECT_EQ(client.nCloses, 1);
  EXPECT_EQ(GUI_GetDialogStack().Top(), Dialog("MAINMENU"));
  EXPECT_TRUE(GUI_IsDialogCreated("MAINMENU"));
  EXPECT_FALSE(GUI_IsDialogCreated("MBOX_OK"));
  // Any other answer leaves the client alone and still closes the box.
  EXPECT_TRUE(QuarnNetConnectAnswer(1));
  EXPECT_EQ(client.nCloses, 1);
}

TEST_F(Screens, MainMenuReplaysTheIntroAfterTenIdleSeconds) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  SetTick(20000);
  GUI_NextDialog("MAINMENU");
  auto step = [](DWORD tick, bool input) {
    SetTick(tick);
    bInputEvent = input;
    GUI_Update();
  };
  step(25000, true);  // input restarts the count
  step(35000, false);
  EXPECT_EQ(nMainState, 7) << "exactly 10000 ms: not yet";
  step(35001, false);
  EXPECT_EQ(nMainState, 4) << "the intro movie";
  // Outside the game loop the count follows the frames.
  nMainState = 6;
  step(90000, false);
  nMainState = 7;
  step(99999, false);
  EXPECT_EQ(nMainState, 7);
  step(100001, false);
  EXPECT_EQ(nMainState, 4);
}

bool g_bAnswerResult = true;
std::vector<unsigned long> g_Answers;
bool RecordAnswer(unsigned long answer) {
  g_Answers.push_back(answer);
  return g_bAnswerResult;
}

// Callbacks that open a follow-up box and return true.
bool OpenSameLayout(unsigned long) {
  char text[] = "again";
  GUI_MessageBox(text, nullptr, 1, nullptr);
  return true;
}
bool OpenOtherLayout(unsigned long) {
  char text[] = "other";
  GUI_MessageBox(text, nullptr, 4, nullptr);
  return true;
}

TEST_F(Screens, MessageBoxesAnswerThroughTheirCallbacks) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  g_Answers.clear();
  char text[] = "Please Enter ID.";
  struct Case {
    unsigned long type;
    const char* layout;
    const char* button;
    const char* caption;
    unsigned long answer;
  } cases[] = {{1, "MBOX_OK", "IDC_BUTTON_MESSAGEOK", "O K", 1},
               {2, "MBOX_OK", "IDC_BUTTON_MESSAGEOK", "CANCEL", 2},
               {3, "MBOX_OK", "IDC_BUTTON_MESSAGEOK", "O K", 1},
               {0x1004, "MESSAGEBOX2", "IDC_BUTTON_MESSAGEYES", nullptr, 1},
               {0x1004, "MESSAGEBOX2", "IDC_BUTTON_MESSAGENO", nullptr, 2}};
  for (const Case& c : cases) {
    g_Answers.clear();
    ASSERT_TRUE(GUI_MessageBox(text, nullptr, c.type, RecordAnswer));
    ASSERT_TRUE(GUI_IsDialogCreated(c.layout));
    EXPECT_EQ(Dialog(c.layout)->IsExclusive(), (c.type & 0x1000) != 0);
    if (c.caption) {
      std::string caption;
      Control(c.layout, c.button)->GetCaption(caption);
      EXPECT_EQ(caption, c.caption);
    }
    Click(Control(c.layout, c.button));
    EXPECT_EQ(g_Answers, std::vector<unsigned long>({c.answer})) << c.type;
    EXPECT_FALSE(GUI_IsDialogCreated(c.layout));
    MoveAway();
  }
  EXPECT_TRUE(GUI_CloseCurrentMessageBox());
  EXPECT_FALSE(GUI_CloseCurrentMessageBox());

  // A false answer keeps the box; no callback closes on any button.
  g_bAnswerResult = false;
  GUI_MessageBox(text, nullptr, 2, RecordAnswer);
  Click(Control("MBOX_OK", "IDC_BUTTON_MESSAGEOK"));
  EXPECT_TRUE(GUI_IsDialogCreated("MBOX_OK"));
  g_bAnswerResult = true;
  MoveAway();
  GUI_MessageBox(text, nullptr, 1, nullptr);
  Click(Control("MBOX_OK", "IDC_BUTTON_MESSAGEOK"));
  EXPECT_FALSE(GUI_IsDialogCreated("MBOX_OK"));
  MoveAway();

  // Type 0: five blanks and no mouse; only code closes it. A new box closes
  // the old one without its callback.
  g_Answers.clear();
  GUI_MessageBox(text, nullptr, 0, RecordAnswer);
  CGUI_Window* ok = Control("MBOX_OK", "IDC_BUTTON_MESSAGEOK");
  std::string caption;
  ok->GetCaption(caption);
  EXPECT_EQ(caption, "     ");
  EXPECT_FALSE(ok->IsHitTest());
  GUI_MessageBox(text, nullptr, 4, RecordAnswer);
  EXPECT_FALSE(GUI_IsDialogCreated("MBOX_OK"));
  EXPECT_TRUE(GUI_IsDialogCreated("MESSAGEBOX2"));
  EXPECT_TRUE(g_Answers.empty());
  EXPECT_TRUE(GUI_CloseCurrentMessageBox());
  EXPECT_FALSE(GUI_IsDialogCreated("MESSAGEBOX2"));

  // A follow-up box in the same layout is closed by the click that opened
  // it; one in the other layout stays.
  GUI_MessageBox(text, nullptr, 1, OpenSameLayout);
  Click(Control("MBOX_OK", "IDC_BUTTON_MESSAGEOK"));
  MoveAway();
  EXPECT_FALSE(GUI_IsDialogCreated("MBOX_OK"));
  GUI_MessageBox(text, nullptr, 1, OpenOtherLayout);
  Click(Control("MBOX_OK", "IDC_BUTTON_MESSAGEOK"));
  MoveAway();
  EXPECT_FALSE(GUI_IsDialogCreated("MBOX_OK"));
  EXPECT_TRUE(GUI_IsDialogCreated("MESSAGEBOX2"));
  std::string line;
  static_cast<CGUI_List*>(Control("MESSAGEBOX2", "IDC_LIST_MESSAGE2"))->GetLineText(0, line);
  EXPECT_EQ(line, "other");
  EXPECT_TRUE(GUI_CloseCurrentMessageBox());
}

TEST_F(Screens, LongMessagesShowTheirLastRowsAndTheArrows) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  char text[] = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
  GUI_MessageBox(text, nullptr, 1, nullptr);
  auto* list = static_cast<CGUI_List*>(Control("MBOX_OK", "IDC_LIST_MESSAGE1"));
  EXPECT_EQ(list->GetNumLines(), 10);
  EXPECT_EQ(list->GetTopLine(), 3);
  CGUI_Window* up = Control("MBOX_OK", "IDC_BUTTON_MESSAGEUP");
  EXPECT_FALSE(up->IsHidden());
  Click(up);
  EXPECT_EQ(list->GetTopLine(), 2) << "one row up per click";
  MoveAway();
  char shortText[] = "short";
  GUI_MessageBox(shortText, nullptr, 1, nullptr);
  EXPECT_EQ(list->GetNumLines(), 1);
  EXPECT_TRUE(up->IsHidden());
  EXPECT_FALSE(up->IsHitTest());
}

TEST_F(Screens, WrappedLinesBreakAtLineEndsWidthAndDoubleByteCharacters) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  ASSERT_TRUE(GUI_CreateDialog("MBOX_OK"));
  auto* list = static_cast<CColorTextList*>(Control("MBOX_OK", "IDC_LIST_MESSAGE1"));
  auto lines = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < list->GetNumLines(); ++i) {
      std::string s;
      list->GetLineText(i, s);
      out.push_back(s);
    }
    list->ResetContent();
    return out;
  };
  AddWrappedListLine("", "BOB", 0xFF00FF00, list, false);
  EXPECT_TRUE(lines().empty());
  AddWrappedListLine("a\r\nb\nc", nullptr, 0xFF00FF00, list, false);
  unsigned colour = 0;
  list->GetLineData(0, &colour);
  EXPECT_EQ(colour, 0xFF00FF00u);
  EXPECT_EQ(lines(), std::vector<std::string>({"a", "b", "c"}));
  AddWrappedListLine("a\rb", nullptr, 0xFFFFFFFF, list, false);
  EXPECT_EQ(lines(), std::vector<std::string>({"a", "b"}));
  // A long text: each row fits, the sender heads the first row and the
  // others are indented under it; nothing is lost.
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  AddWrappedListLine(words.c_str(), "BOB", 0xFFFFFFFF, list, true);
  std::vector<std::string> rows = lines();
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("BOB : ", 0), 0u);
  EXPECT_EQ(rows[1].rfind("    : ", 0), 0u);
  std::string joined;
  for (const std::string& r : rows) joined += r.substr(6);
  EXPECT_EQ(joined, words);
  // Double-byte characters stay whole.
  std::string hangul;
  for (int i = 0; i < 60; ++i) hangul += "\xB0\xA1";
  AddWrappedListLine(hangul.c_str(), nullptr, 0xFFFFFFFF, list, false);
  for (const std::string& r : lines()) EXPECT_EQ(r.size() % 2, 0u) << r.size();
  // The cut: a row ends at the first byte at which the text taken is wider
  // than the list; a cut fewer than five bytes after a blank goes back to it.
  float region[4];
  list->GetRegion(region);
  CV3DText* font = list->LineStatic().GetText();
  auto width = [&](const char* t, int n) {
    int w = 0, h = 0;
    std::string copy(t, static_cast<std::size_t>(n));
    font->GetTextMetric(copy.data(), n, &w, &h);
    return static_cast<float>(w) / 800.0f;
  };
  const char* word = "ABCDEFGHIJKL";
  const float between[4] = {region[0], region[1], (width(word, 8) + width(word, 9)) / 2, region[3]};
  list->SetRegion(between);
  AddWrappedListLine(word, nullptr, 0xFFFFFFFF, list, false);
  EXPECT_EQ(lines(), std::vector<std::string>({"ABCDEFGHI", "JKL"}));
  AddWrappedListLine("ABCDEF GHIJKLMN", nullptr, 0xFFFFFFFF, list, false);
  EXPECT_EQ(lines(), std::vector<std::string>({"ABCDEF", " GHIJKLMN"}));
  list->SetRegion(region);
  // A list too narrow for one character still moves on.
  const float narrow[4] = {region[0], region[1], 0.001f, region[3]};
  list->SetRegion(narrow);
  AddWrappedListLine("abc", "SENDERNAME", 0xFFFFFFFF, list, false);
  EXPECT_EQ(lines().size(), 3u);
  list->SetRegion(region);
}

// The leftmost pixel in the rectangle whose colour is at least `level` in
// each channel, or -1.
int LeftmostBright(const plat::Image& img, const int r[4], int level) {
  for (int x = r[0]; x < r[2]; ++x)
    for (int y = r[1]; y < r[3]; ++y) {
      std::uint32_t c = img.At(x, y);
      if (static_cast<int>((c >> 16) & 0xFF) >= level && static_cast<int>((c >> 8) & 0xFF) >= level &&
          static_cast<int>(c & 0xFF) >= level)
        return x;
    }
  return -1;
}

// A message that needs two lines: every line keeps off the frame of the box
// it is written in. (The second line begins with the blank it was cut at, as
// the wrapping rule of the coloured lists has it.)
TEST_F(Screens, AWrappedMessageKeepsOffTheFrameOfItsBox) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  char text[] = "Some changes will be applied in the next game. Restart right now?";
  GUI_MessageBox(text, nullptr, 0x1004, nullptr);
  ASSERT_TRUE(GUI_IsDialogCreated("MESSAGEBOX2"));
  auto* list = static_cast<CGUI_List*>(Control("MESSAGEBOX2", "IDC_LIST_MESSAGE2"));
  ASSERT_EQ(list->GetNumLines(), 2);
  std::string second;
  list->GetLineText(1, second);
  EXPECT_EQ(second, " right now?");
  plat::Image shot = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(shot, "message_box_wrapped.png"));
  int back[4];
  PixelRect(Control("MESSAGEBOX2", "IDC_BITMAP_LISTBACK"), back);
  // The frame of the list's back picture is 3 of its 128 texels on each side.
  const int frame = (back[2] - back[0]) * 3 / 128 + 1;
  int left = LeftmostBright(shot, back, 190);
  ASSERT_GE(left, 0) << "no text drawn";
  EXPECT_GE(left, back[0] + frame + 3) << "the text touches the frame at x " << back[0] + frame;
  GUI_CloseCurrentMessageBox();
}

TEST_F(Screens, ScreenshotsOfTheMainMenuAndAMessageBox) {
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
  std::strcpy(QUARN_VERSION, "Ver1.000");
  ASSERT_TRUE(GUI_NextDialog("MAINMENU"));
  auto* single = static_cast<CGUI_SkinPushButton*>(Control("MAINMENU", "IDC_BUTTON_MAINSINGLEPLAY"));
  MoveOnto(single);
  plat::Image menu = DrawFrame();
  int r[4];
  PixelRect(single, r);
  // The hovered button is lit; the background is not black anywhere.
  EXPECT_GT(Lit(menu, r[0], r[1], r[2], r[3]), (r[2] - r[0]) * (r[3] - r[1]) * 9 / 10);
  EXPECT_EQ(Lit(menu, 0, 0, 800, 600), 800 * 600) << "the backdrop covers the screen";
  EXPECT_TRUE(SaveScreenshot(menu, "main_menu.png"));
  MoveAway();
  char text[] = "Connecting to Server...";
  GUI_MessageBox(text, nullptr, 2, nullptr);
  plat::Image box = DrawFrame();
  // The text shows in white inside the box's list.
  int l[4];
  PixelRect(Control("MBOX_OK", "IDC_LIST_MESSAGE1"), l);
  int white = 0;
  for (int y = l[1]; y < l[3]; ++y)
    for (int x = l[0]; x < l[2]; ++x) white += (box.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(white, 60);
  // The dimmed menu behind the box is darker than the undimmed one.
  EXPECT_LT(Mean(box, 0, 0, 100, 100) & 0xFF, Mean(menu, 0, 0, 100, 100) & 0xFF);
  EXPECT_TRUE(SaveScreenshot(box, "message_box.png"));
}

}  // namespace
}  // namespace screens_test
