// The game's chat key in a network match, on the real input step and the
// real chat overlay of the game's UI script: keys reach the program on both
// of its roads (the keyboard device and the window messages the GUI
// queues), one frame of input runs, and the lines sent to the server are
// recorded. Which characters a line holds when the chat key closes or opens
// the chat input in the frame they were typed, what an Escape of that frame
// does, and that the open input is seen over the match's score table.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/render/device.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/shell/shell.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/screens/playchat.h"
#include "net/game/netquarn.h"
#include "platform/window/input.h"
#include "platform/window/winmsg.h"
#include "tests/gui/screens/screenfixture.h"

namespace {
std::vector<std::string>& Sent() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

// The chat line to the server, recorded in place of the network library's.
void Client_RequestTextMsg(char* text) { Sent().push_back(text ? text : ""); }

namespace screens_test {
namespace {

constexpr char kEnter = '\r', kEsc = '\x1b';

class ChatKey : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
    ASSERT_NE(lpDIKeyboard, nullptr);
    ASSERT_NE(lpDIMouse, nullptr);
    lpDIKeyboard->Acquire();
    lpDIMouse->Acquire();
    InvalidateKeyboardState();
    bProcessWindowMessages = true;
    NET_bInitialized = true;
    bSceneActive = 1;
    bChatInputMode = bConsole = bMouseCursor = 0;
    ASSERT_TRUE(GUI_CreateDialog("PLAYCHAT"));
    chat = FindPlayChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->pInput, nullptr);
    Sent().clear();
  }
  void TearDown() override {
    bChatInputMode = 0;
    bSceneActive = 0;
    NET_bInitialized = false;
    bProcessWindowMessages = false;
    ScreenTest::TearDown();
  }

  static void Device(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    plat::FeedInputEvent(e);
  }
  static void Message(UINT message, WPARAM w) { MainWndProc(MSG{nullptr, message, w, 0}); }

  // One frame of typing, as a player's keys arrive: each key on the
  // keyboard device, and its key-down and character as window messages
  // (Enter and Esc type 13 and 27); then the frame's input step.
  static void Frame(const std::string& keys) {
    for (char c : keys) {
      if (c == kEnter || c == kEsc) {
        const SDL_Scancode sc = c == kEnter ? SDL_SCANCODE_RETURN : SDL_SCANCODE_ESCAPE;
        Device(sc, true);
        Message(WM_KEYDOWN, static_cast<unsigned char>(c));
        Message(WM_CHAR, static_cast<unsigned char>(c));
        Device(sc, false);
      } else {
        const SDL_Scancode sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
        Device(sc, true);
        Message(WM_KEYDOWN, static_cast<unsigned>(c - 'a' + 'A'));
        Message(WM_CHAR, static_cast<unsigned char>(c));
        Device(sc, false);
      }
    }
    ProcessInput();
  }

  std::string Typed() const {
    std::string text;
    chat->pInput->GetCaption(text);
    return text;
  }

  CPlayChatDialog* chat = nullptr;
};

// The chat key's frame holds characters on both sides of its Enter: those
// before it belong to the line being closed (or to no line when the key
// opens chat), those after it to the line being opened (or to no line).
TEST_F(ChatKey, TheChatKeysFrameSplitsTheTypingAtItsEnter) {
  const struct Case {
    const char* what;
    bool open;             // chat input open before the frame
    const char* earlier;   // typed into it in an earlier frame
    const char* frame;     // the chat key's frame
    std::vector<std::string> sent;
    bool openAfter;
    const char* inputAfter;
  } cases[] = {
      {"closing Enter after the last letters", true, "he", "llo\r", {"hello"}, false, ""},
      {"a whole line in the closing frame", true, "", "gg\r", {"gg"}, false, ""},
      {"letters after the closing Enter", true, "", "gg\rxy", {"gg"}, false, ""},
      {"letters round the opening Enter", false, "", "w\rhi", {}, true, "hi"},
      {"Esc before the closing Enter", true, "no", "pe\x1b\r", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.open) {
      Frame(std::string(1, kEnter));
      ASSERT_EQ(bChatInputMode, 1);
      ASSERT_EQ(CGUI_Root::GetFocus(), chat->pInput);
      Frame(c.earlier);
      ASSERT_EQ(Typed(), c.earlier);
    }
    Sent().clear();
    Frame(c.frame);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(bChatInputMode, c.openAfter ? 1 : 0);
    EXPECT_EQ(CGUI_Root::GetFocus(), c.openAfter ? chat->pInput : nullptr);
    EXPECT_EQ(Typed(), c.inputAfter);
    EXPECT_FALSE(GUI_IsDialogCreated("MULTIPLAYESC"));
    if (bChatInputMode) Frame(std::string(1, kEsc));
    ASSERT_EQ(bChatInputMode, 0);
  }
}

// An Escape typed while the chat input is open is the chat input's (it
// leaves chat mode), also when the chat key closes chat in the same frame;
// the next Escape, with chat closed, opens the pause menu.
TEST_F(ChatKey, AnEscapeInTheFrameThatClosesChatOpensNoPauseMenu) {
  Frame(std::string(1, kEnter));
  ASSERT_EQ(bChatInputMode, 1);
  Frame("gg\r\x1b");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"gg"}));
  EXPECT_EQ(bChatInputMode, 0);
  EXPECT_FALSE(GUI_IsDialogCreated("MULTIPLAYESC"));
  Frame(std::string(1, kEsc));
  EXPECT_TRUE(GUI_IsDialogCreated("MULTIPLAYESC"));
  EXPECT_EQ(Sent().size(), 1u);
}

// The match opens on the score table, which is drawn over the chat overlay:
// the chat input that Enter opens there, and the line typed into it, stand
// in front of the table until the chat closes again.
TEST_F(ChatKey, TheOpenChatLineIsSeenOverTheScoreTable) {
  ASSERT_TRUE(GUI_CreateDialog("PLAYTAB"));
  // Near-white letters of the typed line in the input's strip, right of
  // "SAY :" where the table's panel lies.
  auto letters = [](const plat::Image& img) {
    int n = 0;
    for (int y = img.height * 700 / 1000; y < img.height * 760 / 1000; ++y)
      for (int x = img.width * 100 / 1000; x < img.width * 620 / 1000; ++x) {
        std::uint32_t p = img.At(x, y);
        n += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200;
      }
    return n;
  };
  GUI_Update();
  const int before = letters(DrawFrame());
  Frame(std::string(1, kEnter));
  Frame("hello");
  GUI_Update();
  ASSERT_EQ(Typed(), "hello");
  const plat::Image typing = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(typing, "chat_over_score_table.png"));
  EXPECT_GT(letters(typing), before + 20) << "the typed line is hidden under the table";
  Frame(std::string(1, kEnter));
  GUI_Update();
  EXPECT_EQ(Sent(), std::vector<std::string>{"hello"});
  EXPECT_FALSE(chat->IsForeground()) << "the closed chat stays over the table";
  GUI_DestroyDialog("PLAYTAB");
}

}  // namespace
}  // namespace screens_test
