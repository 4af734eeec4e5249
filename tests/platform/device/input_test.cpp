#include "platform/window/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"

namespace {

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &di, nullptr), DI_OK);
    ASSERT_EQ(di->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(di->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    DIPROPDWORD p{};
    p.diph.dwSize = sizeof p;
    p.diph.dwHeaderSize = sizeof p.diph;
    p.dwData = 32;
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &p.diph), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &p.diph), DI_OK);
    p.dwData = DIPROPAXISMODE_REL;
    ASSERT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &p.diph), DI_OK);
  }
  // The devices go with the DirectInput object.
  void TearDown() override { di->Release(); }

  static void Key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    plat::FeedInputEvent(e);
  }
  static void Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    plat::FeedInputEvent(e);
  }

  IDirectInput* di = nullptr;
  IDirectInputDevice* keyboard = nullptr;
  IDirectInputDevice* mouse = nullptr;
};

TEST_F(Input, KeysAreBufferedOnlyWhileAcquired) {
  DIDEVICEOBJECTDATA data[32];
  DWORD n = 32;
  Key(SDL_SCANCODE_A, true);
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DIERR_NOTACQUIRED);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_A, true, true);  // auto-repeat is not a new press
  Key(SDL_SCANCODE_RETURN, true);
  Key(SDL_SCANCODE_A, false);
  BYTE state[256];
  ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
  EXPECT_EQ(state[DIK_A], 0);
  EXPECT_EQ(state[DIK_RETURN], 0x80);
  n = 32;
  ASSERT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(data[0].dwOfs, DIK_A);
  EXPECT_EQ(data[0].dwData, 0x80u);
  EXPECT_EQ(data[1].dwOfs, DIK_RETURN);
  EXPECT_EQ(data[2].dwOfs, DIK_A);
  EXPECT_EQ(data[2].dwData, 0u);
  EXPECT_LT(data[0].dwSequence, data[2].dwSequence);
  n = 32;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  EXPECT_EQ(n, 0u);
}

TEST_F(Input, ThirtyTwoEventsAndAnOverflowReport) {
  keyboard->Acquire();
  for (int i = 0; i < 20; ++i) {
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
  }
  DIDEVICEOBJECTDATA data[64];
  DWORD n = 4;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, DIGDD_PEEK), DI_BUFFEROVERFLOW);
  EXPECT_EQ(n, 4u);
  n = 64;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_BUFFEROVERFLOW);
  EXPECT_EQ(n, 32u);  // the oldest 8 were dropped
  EXPECT_EQ(data[31].dwData, 0u);
  n = 64;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  EXPECT_EQ(n, 0u);
  // A wrong record size is refused rather than overrun.
  n = 1;
  EXPECT_EQ(keyboard->GetDeviceData(8, data, &n, 0), DIERR_INVALIDPARAM);
}

TEST_F(Input, LosingTheFocusLosesTheInputUntilAcquiredAgain) {
  keyboard->Acquire();
  mouse->Acquire();
  Key(SDL_SCANCODE_W, true);
  Focus(false);
  DIDEVICEOBJECTDATA data[32];
  DWORD n = 32;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DIERR_INPUTLOST);
  BYTE state[256];
  EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state), DIERR_INPUTLOST);
  DIMOUSESTATE ms;
  EXPECT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DIERR_INPUTLOST);
  EXPECT_EQ(keyboard->Acquire(), DI_OK);
  ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
  EXPECT_EQ(state[DIK_W], 0);  // held keys are forgotten with the focus
  n = 32;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(keyboard->Unacquire(), DI_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
}

TEST_F(Input, MouseMotionButtonsAndWheel) {
  mouse->Acquire();
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = -3;
  e.motion.yrel = 5;
  plat::FeedInputEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  plat::FeedInputEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -1;
  plat::FeedInputEvent(e);
  DIDEVICEOBJECTDATA data[32];
  DWORD n = 32;
  ASSERT_EQ(mouse->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(data[0].dwOfs, DIMOFS_X);
  EXPECT_EQ(static_cast<LONG>(data[0].dwData), -3);
  EXPECT_EQ(data[1].dwOfs, DIMOFS_Y);
  EXPECT_EQ(data[2].dwOfs, DIMOFS_BUTTON1);
  EXPECT_EQ(data[2].dwData, 0x80u);
  EXPECT_EQ(data[3].dwOfs, DIMOFS_Z);
  EXPECT_EQ(static_cast<LONG>(data[3].dwData), -120);
  DIMOUSESTATE ms;
  ASSERT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DI_OK);
  EXPECT_EQ(ms.lX, -3);
  EXPECT_EQ(ms.rgbButtons[1], 0x80);
  ASSERT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DI_OK);
  EXPECT_EQ(ms.lX, 0);  // relative axes count from the last read
}

TEST(InputKeys, ScancodesMapToDirectInputCodes) {
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_ESCAPE), DIK_ESCAPE);
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_Z), DIK_Z);
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_F12), DIK_F12);
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_KP_ENTER), DIK_NUMPADENTER);
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_RALT), DIK_RMENU);
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_UP), DIK_UP);
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_DELETE), DIK_DELETE);
  EXPECT_EQ(plat::ScancodeToDIK(SDL_SCANCODE_UNKNOWN), 0);
}

}  // namespace
