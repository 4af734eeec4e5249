// The control options on the real input path: SDL events reach the game's
// keyboard and mouse devices, the frame's input step runs the capture, and
// the binding moves as the binding rule says.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "Engine/render/device.h"
#include "game/controls/ctrlmanager.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "gui/framework/gui.h"
#include "gui/screens/optioncontrols.h"
#include "platform/graphics/d3dconst.h"
#include "platform/window/input.h"
#include "tests/gui/options/optionsfixture.h"

namespace options_test {
namespace {

class ControlCapture : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    ASSERT_NE(lpDIKeyboard, nullptr);
    ASSERT_NE(lpDIMouse, nullptr);
    lpDIKeyboard->Acquire();
    lpDIMouse->Acquire();
    bInputFocus = 1;
    bSceneActive = 0;
    InvalidateKeyboardState();
    InitInputEventHandler();
    WriteSettings(
        "[CONTROLS]\r\nFORWARD_0=UP\r\nFORWARD_1=W\r\nRIGHTOPTION_0=E\r\nFIRE_0=MOUSE1\r\n"
        "MOUSE_SENSITIVITY=50\r\n");
    ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
    ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUCONTROLS");
    ASSERT_TRUE(GUI_IsDialogCreated("OPTIONCONTROLS"));
  }
  void TearDown() override {
    InitInputEventHandler();
    OptionsTest::TearDown();
  }

  static void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    plat::FeedInputEvent(e);
  }
  static void Press(SDL_Scancode sc) {
    Key(sc, true);
    ProcessInput();
    Key(sc, false);
    ProcessInput();
  }
  static std::string Caption(const char* id) {
    std::string text;
    Created("OPTIONCONTROLS", id)->GetCaption(text);
    return text;
  }
  // A click on the key button at a frame time; true when a capture started.
  bool StartCapture(const char* id, DWORD tick) {
    SetTick(tick);
    ClickControl("OPTIONCONTROLS", id);
    return GUI_IsDialogCreated("OPTIONCONTROLSMESSAGE");
  }
};

}  // namespace

TEST_F(ControlCapture, CaptionsShowTheBindingsAndCaptureMovesAKeyToItsNewCommand) {
  EXPECT_EQ(Caption("IDC_BUTTON_CONFORWARD"), "UP or W");
  EXPECT_EQ(Caption("IDC_BUTTON_CONRIGHTOPTION"), "E");
  EXPECT_EQ(Caption("IDC_BUTTON_CONFIRE"), "MOUSE1");

  MoveAway();
  EXPECT_TRUE(SaveScreenshot(DrawFrame(), "options_controls.png"));

  // E, bound to RIGHTOPTION, moves to FORWARD, whose oldest binding goes.
  ASSERT_TRUE(StartCapture("IDC_BUTTON_CONFORWARD", 200000));
  MoveAway();
  EXPECT_TRUE(SaveScreenshot(DrawFrame(), "options_controls_capture.png"));
  Press(SDL_SCANCODE_E);
  EXPECT_FALSE(GUI_IsDialogCreated("OPTIONCONTROLSMESSAGE"));
  EXPECT_EQ(Caption("IDC_BUTTON_CONFORWARD"), "W or E");
  EXPECT_EQ(Caption("IDC_BUTTON_CONRIGHTOPTION"), "");
  // The game drives FORWARD with E at once.
  SCtrlClient* forward = CtrlManager->FindClient("FORWARD");
  Key(SDL_SCANCODE_E, true);
  ProcessInput();
  EXPECT_NE(dwCurrentFrameKey & forward->bit, 0u);
  Key(SDL_SCANCODE_E, false);
  ProcessInput();

  // Within 500 ms of that capture a click starts none.
  EXPECT_FALSE(StartCapture("IDC_BUTTON_CONFIRE", 200400));
  // W, captured again for its own command, goes to the end.
  ASSERT_TRUE(StartCapture("IDC_BUTTON_CONFORWARD", 200600));
  Press(SDL_SCANCODE_W);
  EXPECT_EQ(Caption("IDC_BUTTON_CONFORWARD"), "E or W");

  // OK saves the bindings; the section holds them in binding order.
  ClickControl("OPTIONCONTROLS", "IDC_BUTTON_CONTROLOK");
  EXPECT_EQ(Setting("CONTROLS", "FORWARD_0"), "E");
  EXPECT_EQ(Setting("CONTROLS", "FORWARD_1"), "W");
  EXPECT_EQ(Setting("CONTROLS", "RIGHTOPTION_0"), "");
}

TEST_F(ControlCapture, EscCancelsWithoutChangeAndAMouseButtonBinds) {
  ASSERT_TRUE(StartCapture("IDC_BUTTON_CONJUMP", 300000));
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(GUI_IsDialogCreated("OPTIONCONTROLSMESSAGE"));
  EXPECT_FALSE(GUI_IsDialogCreated("SINGLEPLAYESC"));
  EXPECT_EQ(Caption("IDC_BUTTON_CONJUMP"), "");
  EXPECT_EQ(pCapturingKeyButton, nullptr);

  // Right after a cancelled capture a click starts one.
  ASSERT_TRUE(StartCapture("IDC_BUTTON_CONJUMP", 300010));
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  plat::FeedInputEvent(e);
  ProcessInput();
  e.type = SDL_MOUSEBUTTONUP;
  plat::FeedInputEvent(e);
  ProcessInput();
  EXPECT_EQ(Caption("IDC_BUTTON_CONJUMP"), "MOUSE1");
  EXPECT_EQ(Caption("IDC_BUTTON_CONFIRE"), "");

  // Closing without OK puts the saved bindings back.
  ClickControl("OPTIONCONTROLS", "IDC_BUTTON_CONTROLCANCEL");
  EXPECT_EQ(CtrlManager->FindClient("JUMP")->items.GetCount(), 0);
  ASSERT_EQ(CtrlManager->FindClient("FIRE")->items.GetCount(), 1);
  EXPECT_STREQ(CtrlManager->FindClient("FIRE")->items.GetHead()->value->name, "MOUSE1");
}

// A quick tap goes down and up between two frames: it is bound all the same,
// a key as well as a mouse button.
TEST_F(ControlCapture, ATapWithinOneFrameIsBound) {
  ASSERT_TRUE(StartCapture("IDC_BUTTON_CONJUMP", 400000));
  Key(SDL_SCANCODE_E, true);
  Key(SDL_SCANCODE_E, false);
  ProcessInput();
  EXPECT_FALSE(GUI_IsDialogCreated("OPTIONCONTROLSMESSAGE"));
  EXPECT_EQ(Caption("IDC_BUTTON_CONJUMP"), "E");
  ProcessInput();  // the release follows in the next frame
  EXPECT_EQ(::Key[DIK_E], 0);

  ASSERT_TRUE(StartCapture("IDC_BUTTON_CONDASH", 401000));
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  plat::FeedInputEvent(e);
  e.type = SDL_MOUSEBUTTONUP;
  plat::FeedInputEvent(e);
  ProcessInput();
  EXPECT_EQ(Caption("IDC_BUTTON_CONDASH"), "MOUSE2");
  ProcessInput();
}

TEST_F(ControlCapture, DefaultShowsTheDefaultBindingsAndOkSavesThem) {
  ClickControl("OPTIONCONTROLS", "IDC_BUTTON_CONTROLDEFAULT");
  EXPECT_EQ(Caption("IDC_BUTTON_CONFORWARD"), "UP or W");
  EXPECT_EQ(Caption("IDC_BUTTON_CONCLOSEATTACK"), "LEFT SHIFT or MOUSE3");
  EXPECT_EQ(Setting("CONTROLS", "RIGHTOPTION_0"), "E");  // nothing written yet
  ClickControl("OPTIONCONTROLS", "IDC_BUTTON_CONTROLOK");
  EXPECT_EQ(Setting("CONTROLS", "CLOSEATTACK_1"), "MOUSE3");
  EXPECT_EQ(Setting("CONTROLS", "MOUSE_SENSITIVITY"), "50");
}

// Every caption stays inside its key button, the longest default ("LEFT SHIFT
// or MOUSE3") included: no caption-coloured pixel on or beside a button's
// border.
TEST_F(ControlCapture, EveryDefaultCaptionFitsItsKeyButton) {
  ClickControl("OPTIONCONTROLS", "IDC_BUTTON_CONTROLDEFAULT");
  ASSERT_EQ(Caption("IDC_BUTTON_CONCLOSEATTACK"), "LEFT SHIFT or MOUSE3");
  MoveAway();
  plat::Image shot = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(shot, "options_controls_default.png"));
  auto captionColoured = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, shot.height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, shot.width); ++x) {
        std::uint32_t c = shot.At(x, y);
        n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 170;
      }
    return n;
  };
  ASSERT_FALSE(KeyButtonList.empty());
  for (CControlKeyButton* button : KeyButtonList) {
    std::string text;
    button->GetCaption(text);
    int r[4];
    PixelRect(button, r);
    EXPECT_GT(captionColoured(r[0], r[1], r[2], r[3]), 0) << text << " not drawn in its box";
    // The box's border is the outer 4 pixels: the text keeps off it too.
    EXPECT_EQ(captionColoured(r[0] - 24, r[1], r[0] + 4, r[3]) + captionColoured(r[2] - 4, r[1], r[2] + 24, r[3]), 0)
        << "\"" << text << "\" runs over its box";
  }
}

TEST(ControlCommands, KeyButtonIdsNameTheirCommandsExactly) {
  EXPECT_STREQ(GetControlCommandOfId("IDC_BUTTON_CONSHOWSCORES"), "SHOWSCORE");
  EXPECT_STREQ(GetControlCommandOfId("IDC_BUTTON_CONCHATWITHTEAM"), "CHATWITHTEAM");
  EXPECT_EQ(GetControlCommandOfId("IDC_BUTTON_CONCHATWITHTEA"), nullptr);
  EXPECT_EQ(GetControlCommandOfId("idc_button_conforward"), nullptr);
}

}  // namespace options_test
