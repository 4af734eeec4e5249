// One pass of the frame loop and one frame of device input, on a started
// engine with the real keyboard and mouse devices fed SDL events, and the
// calls into the subsystems still to come recorded.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/text/v3dtext.h"
#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "Engine/handler/eventhandler.h"
#include "game/input/input.h"
#include "game/shell/eventlib.h"
#include "game/settings/optionitem.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "net/game/netquarn.h"
#include "gui/framework/gui.h"
#include "game/shell/shell.h"
#include "platform/system/clock.h"
#include "platform/graphics/d3dconst.h"
#include "platform/window/input.h"
#include "platform/window/video.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/game/shell/recorder.h"

using recorder::calls;
using Calls = std::vector<std::string>;

namespace {

// The control manager with its default bindings, for one test.
struct ControlsWithDefaults {
  ControlsWithDefaults() {
    std::snprintf(sINIFileName, sizeof sINIFileName, "%s", "no_such_folder/velko3d.ini");
    InitOptionControls();
    AssignDefaultOptionControls();
  }
  ~ControlsWithDefaults() { ReleaseOptionControls(); }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 64, 48));
    ASSERT_NE(lpDIKeyboard, nullptr);
    ASSERT_NE(lpDIMouse, nullptr);
    lpDIMouse->Acquire();
    lpDIKeyboard->Acquire();
    bSceneActive = bSceneReleased = bSystemMenu = bConsole = bChatInputMode = bMouseCursor = 0;
    bHalt = 0;
    bInputFocus = 1;
    bV3DFrameSkip = 0;
    NET_bInitialized = 0;
    DebugMode = 0;
    dwCurrentTime = 0;
    InvalidateKeyboardState();
    std::memset(&MouseState, 0, sizeof MouseState);
    InitInputEventHandler();
    ASSERT_EQ(LoadEventHandler("eventfake.dll"), 1);
    recorder::Reset();
  }
  void TearDown() override {
    ReleaseEventHandler();
    enginetest::Stop(window);
  }

  static void KeyEvent(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    plat::FeedInputEvent(e);
  }
  static void Press(SDL_Scancode sc) {
    KeyEvent(sc, true);
    KeyEvent(sc, false);
  }
  // The window loses the keyboard focus.
  static void FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    plat::FeedInputEvent(e);
  }
  static void Motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    plat::FeedInputEvent(e);
  }
  // Runs one due frame (the clock moves on by one frame's gap).
  int Frame(DWORD advance = 34) {
    clock.Advance(advance);
    return UpdateGameFrame();
  }

  plat::FakeClock clock{100000};
  plat::ScopedClock scoped{&clock};
  HWND window = nullptr;
};

// A world handler that records its calls and finishes after `lives` frames.
class RecordingScript : public CEventHandler {
 public:
  RecordingScript(const char* name, int lives) : m_name(name), m_lives(lives) {}
  ~RecordingScript() override { calls.push_back(std::string("delete ") + m_name); }
  DWORD Handler() override {
    calls.push_back(m_name);
    return --m_lives > 0 ? 1 : 0;
  }

 private:
  const char* m_name;
  int m_lives;
};

TEST_F(FrameTest, FinishedWorldHandlersAreDeletedAndTheWalkGoesOn) {
  UpdateGameFrame();
  GlobalScriptList.AddTail(new RecordingScript("first", 1));
  GlobalScriptList.AddTail(new RecordingScript("second", 2));
  Frame();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "delete first"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "second"), 1);
  EXPECT_EQ(GlobalScriptList.GetCount(), 1);
  calls.clear();
  Frame();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "first"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "delete second"), 1);
  EXPECT_EQ(GlobalScriptList.GetCount(), 0);
}

TEST_F(FrameTest, FrameStepsRunInOrderOnlyWhenAFrameIsDue) {
  GlobalScriptList.AddTail(new RecordingScript("GlobalScript", 1000));
  // The first pass takes the current time as its start: no frame is due.
  EXPECT_EQ(UpdateGameFrame(), 1);
  EXPECT_EQ(dwCurrentTime, 100000u);
  EXPECT_TRUE(calls.empty());

  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(calls, (Calls{"NET_BeginFrame", "Server_Frame", "GUI_Update", "Client_Read", "UpdateEventScript 0",
                          "GlobalScript", "Client_Write", "RenderScene", "GUI_Draw", "UpdateEventScript 1",
                          "NET_EndFrame"}));
  EXPECT_EQ(dwPreviousTime, 100000u);
  EXPECT_EQ(dwCurrentTime, 100034u);

  // With a scene, the characters are processed and the controlled one takes
  // input unless the mouse cursor (or a menu, the console, chat) is active.
  bSceneActive = 1;
  calls.clear();
  Frame();
  EXPECT_EQ(calls, (Calls{"NET_BeginFrame", "Server_Frame", "GUI_Update", "Client_Read", "ControlCharacterInput",
                          "UpdateEventScript 0", "ProcessAllCharacters", "GlobalScript", "Client_Write",
                          "RenderScene", "GUI_Draw", "UpdateEventScript 1", "NET_EndFrame"}));
  bMouseCursor = 1;
  calls.clear();
  Frame();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ControlCharacterInput"), 0);
  delete GlobalScriptList.GetHead()->value;
  GlobalScriptList.RemoveAll();
}

TEST_F(FrameTest, NetworkResultsAndHaltEndOrSkipThePass) {
  UpdateGameFrame();
  struct Case {
    const char* what;
    int begin, server, read, write, end, halt;
    int result;
    const char* lastCall;
  } cases[] = {
      {"begin fails", -1, 0, 0, 0, 0, 0, 0, "NET_BeginFrame"},
      {"begin skips", 0, 0, 0, 0, 0, 0, 1, "NET_BeginFrame"},
      {"server fails: game released", 1, -1, 0, 0, 0, 0, 1, "NET_Release"},
      {"read fails", 1, 0, -1, 0, 0, 0, 0, "Client_Read"},
      {"write fails", 1, 0, 0, -1, 0, 0, 0, "Client_Write"},
      {"end fails", 1, 0, 0, 0, -1, 0, 0, "NET_EndFrame"},
      {"halt", 1, 0, 0, 0, 0, 1, 0, "NET_EndFrame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder::Reset();
    recorder::netBeginFrame = c.begin;
    recorder::serverFrame = c.server;
    recorder::clientRead = c.read;
    recorder::clientWrite = c.write;
    recorder::netEndFrame = c.end;
    bHalt = c.halt;
    EXPECT_EQ(Frame(), c.result);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), c.lastCall);
  }
  bHalt = 0;
}

TEST_F(FrameTest, LateOrReleasedFramesDrawNothing) {
  UpdateGameFrame();
  bV3DFrameSkip = 1;
  Frame(300);  // far behind: late
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RenderScene"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ClearRenderStuff"), 1);

  // A requested scene release: nothing drawn, then the scene is released.
  recorder::Reset();
  bSceneReleased = 1;
  Frame();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RenderScene"), 0);
  auto clear = std::find(calls.begin(), calls.end(), "ClearRenderStuff");
  auto release = std::find(calls.begin(), calls.end(), "ReleaseSceneAtOnce");
  auto end = std::find(calls.begin(), calls.end(), "NET_EndFrame");
  EXPECT_TRUE(clear < release && release < end);
  bSceneReleased = 0;
}

// The overlay's lines; the controlled character's three lines only with a
// scene and a controlled character, between the handler and toss counts.
TEST_F(FrameTest, DebugOverlayShowsTheControlledCharacterOnlyInAScene) {
  auto lines = [] {
    CDebugTextList list;
    BuildDebugInfo(&list, 1000);
    std::vector<std::string> out;
    for (int i = 0; i < list.GetLineCount(); ++i) out.emplace_back(list.GetLine(i));
    return out;
  };
  recorder::debugCharacter = true;
  recorder::debugClip = 0x1000010;
  recorder::debugPosition = {1.5f, -2.0f, 30.25f};
  recorder::debugScripts = 3;
  bSceneActive = 1;
  std::vector<std::string> shown = lines();
  ASSERT_EQ(shown.size(), 11u);
  EXPECT_EQ(shown[0], "Target FPS : 30");
  EXPECT_EQ(shown[5], "GlobalScriptCount : 0");
  EXPECT_EQ(shown[6], "Clip state : 1000010");
  EXPECT_EQ(shown[7], "Position :  1.50 -2.00 30.25");
  EXPECT_EQ(shown[8], "Character Script Count : 3");
  EXPECT_EQ(shown[9].rfind("LeftTossCount : ", 0), 0u) << shown[9];

  bSceneActive = 0;
  shown = lines();
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[6].rfind("LeftTossCount : ", 0), 0u) << shown[6];
  bSceneActive = 1;
  recorder::debugCharacter = false;
  EXPECT_EQ(lines().size(), 8u);
  bSceneActive = 0;
}

TEST_F(FrameTest, KeysKeepTheirLastEventAndMouseAxesTheirLastValue) {
  KeyEvent(SDL_SCANCODE_A, true);
  Motion(3, 1);
  Motion(5, -2);
  ProcessInput();
  EXPECT_EQ(Key[DIK_A], 0x80);
  EXPECT_EQ(bInputEvent, 1);
  EXPECT_EQ(MouseState.lX, 5);  // not the sum
  EXPECT_EQ(MouseState.lY, -2);

  // No events: the key stays down, the axes are cleared.
  ProcessInput();
  EXPECT_EQ(Key[DIK_A], 0x80);
  EXPECT_EQ(bInputEvent, 0);
  EXPECT_EQ(MouseState.lX, 0);
  KeyEvent(SDL_SCANCODE_A, false);
  ProcessInput();
  EXPECT_EQ(Key[DIK_A], 0);
}

TEST_F(FrameTest, LostKeyboardClearsTheKeysAndDropsTheFrame) {
  KeyEvent(SDL_SCANCODE_B, true);
  ProcessInput();
  ASSERT_EQ(Key[DIK_B], 0x80);
  FocusLost();
  calls.clear();
  ProcessInput();
  EXPECT_EQ(Key[DIK_B], 0);
  EXPECT_TRUE(calls.empty());  // no GUI update in a dropped frame
  // Re-acquired: the next frame reads again.
  KeyEvent(SDL_SCANCODE_C, true);
  ProcessInput();
  EXPECT_EQ(Key[DIK_C], 0x80);
}

int g_onceCalls = 0, g_keepCalls = 0;
bool Once(BYTE*, DIMOUSESTATE*) {
  ++g_onceCalls;
  return false;
}
bool Keep(BYTE*, DIMOUSESTATE*) {
  ++g_keepCalls;
  return true;
}

TEST_F(FrameTest, InputCallbackThatIsDoneIsCalledOnce) {
  g_onceCalls = g_keepCalls = 0;
  AddInputEventHandler(Once);
  AddInputEventHandler(Keep);
  for (int i = 0; i < 3; ++i) ProcessInput();
  EXPECT_EQ(g_onceCalls, 1);
  EXPECT_EQ(g_keepCalls, 3);
  EXPECT_EQ(InputEventHandlerList.GetCount(), 1);
}

TEST_F(FrameTest, EscapeClosesTheConsoleFirstThenOpensTheEscapeMenu) {
  bSceneActive = 1;
  bConsole = 1;
  Press(SDL_SCANCODE_ESCAPE);
  ProcessInput();
  EXPECT_EQ(bConsole, 0);
  EXPECT_EQ(calls, (Calls{"GUI_DestroyDialog SCRIPTCONSOLE", "GUI_Update"}));
  calls.clear();
  Press(SDL_SCANCODE_ESCAPE);
  ProcessInput();
  EXPECT_EQ(calls, (Calls{"GUI_NextDialog SINGLEPLAYESC", "GUI_Update"}));
  calls.clear();
  NET_bInitialized = 1;
  Press(SDL_SCANCODE_ESCAPE);
  ProcessInput();
  EXPECT_EQ(calls, (Calls{"GUI_NextDialog MULTIPLAYESC", "GUI_Update"}));
  NET_bInitialized = 0;
}

TEST_F(FrameTest, EnterTogglesChatInANetworkGameAndIsHiddenFromTheControls) {
  constexpr DWORD kChatWithAll = 0x800000, kForward = 0x100;
  ControlsWithDefaults controls;
  // Outside a network game Enter is an ordinary binding.
  KeyEvent(SDL_SCANCODE_RETURN, true);
  ProcessInput();
  EXPECT_EQ(dwCurrentFrameKey, kChatWithAll);
  KeyEvent(SDL_SCANCODE_RETURN, false);
  ProcessInput();

  NET_bInitialized = 1;
  bSceneActive = 1;
  recorder::Reset();
  KeyEvent(SDL_SCANCODE_RETURN, true);
  KeyEvent(SDL_SCANCODE_W, true);
  ProcessInput();
  EXPECT_EQ(calls.front(), "GUI_EnterChatMode");
  EXPECT_EQ(Key[DIK_RETURN], 0);
  EXPECT_EQ(dwCurrentFrameKey, kForward);  // the controls did not see Enter
  // In chat mode the controls see nothing: the command word stays 0.
  bChatInputMode = 1;
  recorder::Reset();
  KeyEvent(SDL_SCANCODE_RETURN, false);
  Press(SDL_SCANCODE_RETURN);
  ProcessInput();
  EXPECT_EQ(calls.front(), "GUI_LeaveChatMode");
  EXPECT_EQ(dwCurrentFrameKey, 0u);
  EXPECT_EQ(dwPreviousFrameKey, kForward);
  bChatInputMode = 0;
  NET_bInitialized = 0;
}

TEST_F(FrameTest, DebugKeysRepeatWhileHeldAndOnlyInDebugMode) {
  SetFrameRate(30);
  KeyEvent(SDL_SCANCODE_KP_PLUS, true);
  ProcessInput();
  EXPECT_EQ(FPS, 30);
  DebugMode = 1;
  ProcessInput();
  ProcessInput();
  EXPECT_EQ(FPS, 32);
  KeyEvent(SDL_SCANCODE_KP_PLUS, false);
  KeyEvent(SDL_SCANCODE_GRAVE, true);
  calls.clear();
  ProcessInput();
  EXPECT_EQ(bConsole, 1);
  EXPECT_EQ(calls.front(), "GUI_CreateDialog SCRIPTCONSOLE");
  DebugMode = 0;
  bConsole = 0;
  SetFrameRate(30);
}

// F1..F12 send the chat texts macro0..macro11 in a network game: once per
// key-down, never while chatting, a system menu is up or outside a network game.
TEST_F(FrameTest, MacroKeySendsItsTextOncePerPress) {
  std::snprintf(sINIFileName, sizeof sINIFileName, "%s", "no_such_folder/velko3d.ini");
  InitOptionMacro();
  OptionMacroManager->UpdateItem("macro0", reinterpret_cast<unsigned long>("hello"));
  OptionMacroManager->UpdateItem("macro9", reinterpret_cast<unsigned long>("ten"));
  OptionMacroManager->UpdateItem("macro11", reinterpret_cast<unsigned long>("bye"));
  auto sent = [] {
    Calls texts;
    for (const std::string& c : calls)
      if (c.rfind("Client_RequestTextMsg", 0) == 0) texts.push_back(c);
    calls.clear();
    return texts;
  };
  NET_bInitialized = 1;
  KeyEvent(SDL_SCANCODE_F1, true);
  ProcessInput();
  ProcessInput();  // still held: no new key-down
  EXPECT_EQ(sent(), (Calls{"Client_RequestTextMsg hello"}));
  KeyEvent(SDL_SCANCODE_F1, false);
  KeyEvent(SDL_SCANCODE_F1, true);
  KeyEvent(SDL_SCANCODE_F10, true);
  KeyEvent(SDL_SCANCODE_F12, true);
  ProcessInput();
  EXPECT_EQ(sent(), (Calls{"Client_RequestTextMsg hello", "Client_RequestTextMsg ten", "Client_RequestTextMsg bye"}));

  struct Off {
    int net, chat, menu;
  } offs[] = {{1, 1, 0}, {1, 0, 1}, {0, 0, 0}};
  for (const Off& o : offs) {
    NET_bInitialized = o.net;
    bChatInputMode = o.chat;
    bSystemMenu = o.menu;
    KeyEvent(SDL_SCANCODE_F1, false);
    KeyEvent(SDL_SCANCODE_F1, true);
    ProcessInput();
    EXPECT_EQ(sent(), Calls{}) << o.net << o.chat << o.menu;
  }
  NET_bInitialized = false;
  bChatInputMode = bSystemMenu = 0;
  ReleaseOptionMacro();
}

}  // namespace

namespace {

MSG Message(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return MSG{nullptr, message, wParam, lParam}; }

void DrainMessages() {
  MSG msg;
  while (plat::PeekMessage(&msg)) {
  }
}

TEST_F(FrameTest, ClosingTheWindowHaltsAndPostsQuit) {
  DrainMessages();
  bProcessWindowMessages = false;
  MainWndProc(Message(WM_CLOSE));
  EXPECT_EQ(bHalt, 0);  // messages go to the default handling only
  bProcessWindowMessages = true;
  MainWndProc(Message(WM_CLOSE));
  EXPECT_EQ(bHalt, 1);
  MSG msg{};
  ASSERT_TRUE(plat::PeekMessage(&msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  bHalt = 0;
  bProcessWindowMessages = false;
}

// The window system's events reach the window procedure as messages: a
// closed window, typed text (one character per CP949 byte) and the left
// button, which the GUI's queue receives.
TEST_F(FrameTest, WindowEventsBecomeMessagesForTheGui) {
  DrainMessages();
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "a\xEA\xB0\x80");  // "a" and a Hangul syllable
  SDL_PushEvent(&text);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&click);
  std::vector<std::pair<UINT, WPARAM>> got;
  MSG msg;
  while (plat::PeekMessage(&msg)) got.emplace_back(msg.message, msg.wParam);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{
                     {WM_CLOSE, 0}, {WM_CHAR, 'a'}, {WM_CHAR, 0xB0}, {WM_CHAR, 0xA1}, {WM_LBUTTONDOWN, 0}}));

  bProcessWindowMessages = true;
  MainWndProc(Message(WM_CHAR, 0xB0));
  MainWndProc(Message(WM_IME_COMPOSITION, 0xB0A1));
  MainWndProc(Message(WM_IME_COMPOSITION, 0, GCS_RESULTSTR));
  MainWndProc(Message(WM_LBUTTONDOWN));
  MainWndProc(Message(WM_LBUTTONUP));
  EXPECT_EQ(calls, (Calls{"GUI_Char 176", "GUI_CompositionChar 176 161", "GUI_CompositionChar 0 0", "GUI_LButtonDown",
                          "GUI_LButtonUp"}));
  bProcessWindowMessages = false;
}

TEST_F(FrameTest, ActivationStartsInputFromZero) {
  bProcessWindowMessages = true;
  KeyEvent(SDL_SCANCODE_D, true);
  Motion(0, 0);
  MouseState.rgbButtons[0] = 0x80;
  ProcessInput();
  ASSERT_EQ(Key[DIK_D], 0x80);

  FocusLost();
  MainWndProc(Message(WM_ACTIVATE, WA_INACTIVE));
  EXPECT_EQ(bInputFocus, 0);
  EXPECT_FALSE(lpDIKeyboard->acquired);
  EXPECT_FALSE(lpDIMouse->acquired);

  MainWndProc(Message(WM_ACTIVATE, WA_ACTIVE));
  EXPECT_EQ(bInputFocus, 1);
  EXPECT_TRUE(lpDIKeyboard->acquired);
  EXPECT_TRUE(lpDIMouse->acquired);
  EXPECT_EQ(Key[DIK_D], 0);
  EXPECT_EQ(MouseState.rgbButtons[0], 0);
  bProcessWindowMessages = false;
}

}  // namespace

// A tap shorter than a frame, through SDL's own queue and the message pump:
// the keyboard device gives its press in one read and its release in the
// next, so a key read by its held state (the console's grave key) acts on a
// tap as a key read by "pressed this frame" (Escape) does.
TEST_F(FrameTest, AKeyTappedBetweenTwoPollsIsHeldForOneFrame) {
  DrainMessages();
  auto push = [](SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  auto peek = [] {
    DIDEVICEOBJECTDATA data[8];
    DWORD count = 8;
    EXPECT_EQ(lpDIKeyboard->GetDeviceData(sizeof data[0], data, &count, DIGDD_PEEK), DI_OK);
    std::vector<std::pair<DWORD, DWORD>> got;
    for (DWORD i = 0; i < count; ++i) got.emplace_back(data[i].dwOfs, data[i].dwData);
    return got;
  };
  using Events = std::vector<std::pair<DWORD, DWORD>>;
  bSceneActive = 1;
  bConsole = 0;
  DebugMode = 1;

  push(SDL_SCANCODE_GRAVE, true);
  push(SDL_SCANCODE_GRAVE, false);
  DrainMessages();
  EXPECT_EQ(peek(), (Events{{DIK_GRAVE, 0x80}}));
  calls.clear();
  ProcessInput();
  EXPECT_EQ(bConsole, 1);
  EXPECT_EQ(calls, (Calls{"GUI_CreateDialog SCRIPTCONSOLE", "GUI_Update"}));
  EXPECT_EQ(peek(), (Events{{DIK_GRAVE, 0}}));
  ProcessInput();
  EXPECT_EQ(Key[DIK_GRAVE], 0);

  push(SDL_SCANCODE_ESCAPE, true);
  push(SDL_SCANCODE_ESCAPE, false);
  DrainMessages();
  calls.clear();
  ProcessInput();
  EXPECT_EQ(bConsole, 0);
  EXPECT_EQ(calls, (Calls{"GUI_DestroyDialog SCRIPTCONSOLE", "GUI_Update"}));
  calls.clear();
  ProcessInput();  // the release: nothing more happens
  EXPECT_EQ(calls, Calls{"GUI_Update"});
  EXPECT_EQ(Key[DIK_ESCAPE], 0);
  DebugMode = 0;
  bConsole = 0;
}

// A line typed into the console or the chat line faster than frames read
// the keyboard (each key's release waits until its press was read, so a key
// typed twice arrives over three frames) stays with the text: when the text
// input closes, no typed key reads as held, in that frame or the next, and
// nothing of them reaches the command word the control character reads;
// a key pressed afterwards reads as usual.
TEST_F(FrameTest, KeysTypedAsTextDoNotReachTheControlsWhenTheTextInputCloses) {
  constexpr DWORD kForward = 0x100;
  ControlsWithDefaults controls;
  const SDL_Scancode typed[] = {SDL_SCANCODE_S, SDL_SCANCODE_SPACE, SDL_SCANCODE_1,
                                SDL_SCANCODE_S, SDL_SCANCODE_SPACE, SDL_SCANCODE_2};
  struct Case {
    const char* what;
    bool chat;
  } cases[] = {{"console closed by Escape", false}, {"chat line left by Enter", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bSceneActive = 1;
    NET_bInitialized = c.chat ? 1 : 0;
    bConsole = c.chat ? 0 : 1;
    bChatInputMode = c.chat ? 1 : 0;
    for (SDL_Scancode sc : typed) Press(sc);
    Press(c.chat ? SDL_SCANCODE_RETURN : SDL_SCANCODE_ESCAPE);
    ProcessInput();
    if (c.chat) {
      EXPECT_EQ(calls.front(), "GUI_LeaveChatMode");
      bChatInputMode = 0;  // as the chat screen does
    } else {
      EXPECT_EQ(bConsole, 0);
    }
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame);
      for (BYTE key : {DIK_S, DIK_SPACE, DIK_1, DIK_2}) EXPECT_EQ(Key[key], 0) << int(key);
      EXPECT_EQ(dwCurrentFrameKey, 0u);
      ProcessInput();
    }
    KeyEvent(SDL_SCANCODE_W, true);
    ProcessInput();
    EXPECT_EQ(dwCurrentFrameKey, kForward);
    KeyEvent(SDL_SCANCODE_W, false);
    ProcessInput();
    recorder::Reset();
  }
  NET_bInitialized = 0;
}
