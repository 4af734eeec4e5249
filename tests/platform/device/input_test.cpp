#include "platform/window/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
  Key(SDL_SCANCODE_A, false);  // its press is not read yet: the release waits
  BYTE state[256];
  ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
  EXPECT_EQ(state[DIK_A], 0x80);
  EXPECT_EQ(state[DIK_RETURN], 0x80);
  n = 32;
  ASSERT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(data[0].dwOfs, DIK_A);
  EXPECT_EQ(data[0].dwData, 0x80u);
  EXPECT_EQ(data[1].dwOfs, DIK_RETURN);
  EXPECT_LT(data[0].dwSequence, data[1].dwSequence);
  n = 32;
  ASSERT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(data[0].dwOfs, DIK_A);
  EXPECT_EQ(data[0].dwData, 0u);
  EXPECT_GT(data[0].dwSequence, data[1].dwSequence);
  ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
  EXPECT_EQ(state[DIK_A], 0);
  n = 32;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  EXPECT_EQ(n, 0u);
}

// Taps that begin and end between two reads (a frame) are each seen held by
// one read: the releases, and whatever follows them on the same key or
// button, wait for the read after it.
TEST_F(Input, TapsBetweenTwoReadsAreEachSeenByARead) {
  keyboard->Acquire();
  mouse->Acquire();
  // Reads: "<offset><+ or ->" of each event delivered, one string a read.
  auto reads = [](IDirectInputDevice* d, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      DIDEVICEOBJECTDATA data[32];
      DWORD n = 32;
      std::string read;
      EXPECT_EQ(d->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
      for (DWORD k = 0; k < n; ++k) read += std::to_string(data[k].dwOfs) + (data[k].dwData ? "+" : "-") + " ";
      out.push_back(read);
    }
    return out;
  };
  using Reads = std::vector<std::string>;

  // Two taps of one key and one of another in the same frame.
  Key(SDL_SCANCODE_E, true);
  Key(SDL_SCANCODE_E, false);
  Key(SDL_SCANCODE_Q, true);
  Key(SDL_SCANCODE_E, true);
  Key(SDL_SCANCODE_E, false);
  Key(SDL_SCANCODE_Q, false);
  // A peek leaves everything where it was.
  DWORD n = 32;
  DIDEVICEOBJECTDATA peek[32];
  EXPECT_EQ(keyboard->GetDeviceData(sizeof peek[0], peek, &n, DIGDD_PEEK), DI_OK);
  EXPECT_EQ(n, 2u);
  const std::string e = std::to_string(DIK_E), q = std::to_string(DIK_Q);
  EXPECT_EQ(reads(keyboard, 4), (Reads{e + "+ " + q + "+ ", e + "- " + e + "+ " + q + "- ", e + "- ", ""}));

  // A press read in one frame and let go in the next is not held back.
  Key(SDL_SCANCODE_W, true);
  EXPECT_EQ(reads(keyboard, 1), Reads{std::to_string(DIK_W) + "+ "});
  Key(SDL_SCANCODE_W, false);
  EXPECT_EQ(reads(keyboard, 1), Reads{std::to_string(DIK_W) + "- "});

  // A click of a mouse button within one frame; motion is never held back.
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_MIDDLE;
  plat::FeedInputEvent(b);
  b.type = SDL_MOUSEBUTTONUP;
  plat::FeedInputEvent(b);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.xrel = 3;
  plat::FeedInputEvent(m);
  DIMOUSESTATE state{};
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.rgbButtons[2], 0x80);
  const std::string b2 = std::to_string(DIMOFS_BUTTON2), x = std::to_string(DIMOFS_X);
  EXPECT_EQ(reads(mouse, 3), (Reads{b2 + "+ " + x + "+ ", b2 + "- ", ""}));
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.rgbButtons[2], 0);

  // Losing the device drops what waited.
  Key(SDL_SCANCODE_R, true);
  Key(SDL_SCANCODE_R, false);
  keyboard->Unacquire();
  keyboard->Acquire();
  EXPECT_EQ(reads(keyboard, 2), (Reads{"", ""}));
}

TEST_F(Input, ThirtyTwoEventsAndAnOverflowReport) {
  keyboard->Acquire();
  // Forty keys pressed (the letters, the digits, F1 to F4).
  std::vector<SDL_Scancode> keys;
  for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; ++sc) keys.push_back(static_cast<SDL_Scancode>(sc));
  for (int sc = SDL_SCANCODE_F1; sc <= SDL_SCANCODE_F4; ++sc) keys.push_back(static_cast<SDL_Scancode>(sc));
  ASSERT_EQ(keys.size(), 40u);
  for (SDL_Scancode sc : keys) Key(sc, true);
  DIDEVICEOBJECTDATA data[64];
  DWORD n = 4;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, DIGDD_PEEK), DI_BUFFEROVERFLOW);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(data[0].dwOfs, plat::ScancodeToDIK(keys[8]));  // the oldest 8 were dropped
  n = 64;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_BUFFEROVERFLOW);
  // The 32 kept in their order, then the 8 dropped presses again: the keys
  // are still held.
  ASSERT_EQ(n, 40u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(data[i].dwOfs, plat::ScancodeToDIK(keys[8 + i])) << i;
  std::vector<DWORD> restored, dropped;
  for (int i = 32; i < 40; ++i) {
    restored.push_back(data[i].dwOfs);
    EXPECT_EQ(data[i].dwData, 0x80u);
  }
  for (int i = 0; i < 8; ++i) dropped.push_back(plat::ScancodeToDIK(keys[i]));
  std::sort(restored.begin(), restored.end());
  std::sort(dropped.begin(), dropped.end());
  EXPECT_EQ(restored, dropped);
  n = 64;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof data[0], data, &n, 0), DI_OK);
  EXPECT_EQ(n, 0u);
  // A wrong record size is refused rather than overrun.
  n = 1;
  EXPECT_EQ(keyboard->GetDeviceData(8, data, &n, 0), DIERR_INVALIDPARAM);
}

// A reader that applies each read's events in order, as the game does with
// 32 records a frame, to its own key table.
struct Reader {
  BYTE state[256] = {};
  std::vector<DWORD> pressed;  // offsets of the down events, in order
  int reads = 0;
  void ReadAll(IDirectInputDevice* d) {
    for (;;) {
      DIDEVICEOBJECTDATA data[32];
      DWORD n = 32;
      HRESULT r = d->GetDeviceData(sizeof data[0], data, &n, 0);
      ASSERT_TRUE(r == DI_OK || r == DI_BUFFEROVERFLOW);
      if (n == 0) return;
      ++reads;
      for (DWORD i = 0; i < n; ++i) {
        ASSERT_LT(data[i].dwOfs, 256u);
        state[data[i].dwOfs] = static_cast<BYTE>(data[i].dwData);
        if (data[i].dwData) pressed.push_back(data[i].dwOfs);
      }
    }
  }
};

// More events between two reads than the buffer holds: no key or button
// stays down in the reader's table once it is let go, what is held stays
// held, and the last press (here Escape, after a long typed line) still
// comes through.
TEST_F(Input, AfterAnOverflowNoKeyOrButtonStaysDown) {
  keyboard->Acquire();
  mouse->Acquire();
  Reader r;
  Key(SDL_SCANCODE_GRAVE, true);
  Key(SDL_SCANCODE_LSHIFT, true);
  r.ReadAll(keyboard);
  ASSERT_EQ(r.state[DIK_GRAVE], 0x80);
  r.pressed.clear();
  // The grave let go, then a line of 45 taps typed at once, then Escape.
  Key(SDL_SCANCODE_GRAVE, false);
  for (int i = 0; i < 45; ++i) {
    SDL_Scancode sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i % 26);
    Key(sc, true);
    Key(sc, false);
  }
  Key(SDL_SCANCODE_ESCAPE, true);
  r.ReadAll(keyboard);
  BYTE now[256];
  ASSERT_EQ(keyboard->GetDeviceState(sizeof now, now), DI_OK);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(r.state[k], now[k]) << "key " << k;
  EXPECT_EQ(r.state[DIK_GRAVE], 0);
  EXPECT_EQ(r.state[DIK_A], 0);
  EXPECT_EQ(r.state[DIK_LSHIFT], 0x80);
  EXPECT_EQ(r.state[DIK_ESCAPE], 0x80);
  ASSERT_FALSE(r.pressed.empty());
  EXPECT_EQ(std::count(r.pressed.begin(), r.pressed.end(), DWORD{DIK_ESCAPE}), 1);
  EXPECT_EQ(std::count(r.pressed.begin(), r.pressed.end(), DWORD{DIK_LSHIFT}), 0);  // held all along: no second press
  // The presses kept are the latest, in the order typed.
  std::vector<DWORD> letters;
  for (DWORD k : r.pressed)
    if (k != DIK_ESCAPE) letters.push_back(k);
  ASSERT_GE(letters.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(letters[letters.size() - 1 - i], plat::ScancodeToDIK(SDL_SCANCODE_A + (44 - i) % 26)) << i;

  // A button let go behind a stream of motion.
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  plat::FeedInputEvent(b);
  Reader m;
  m.ReadAll(mouse);
  ASSERT_EQ(m.state[DIMOFS_BUTTON1], 0x80);
  b.type = SDL_MOUSEBUTTONUP;
  plat::FeedInputEvent(b);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 1;
  for (int i = 0; i < 40; ++i) plat::FeedInputEvent(motion);
  m.ReadAll(mouse);
  EXPECT_EQ(m.state[DIMOFS_BUTTON1], 0);
  DIMOUSESTATE ms;
  ASSERT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DI_OK);
  EXPECT_EQ(ms.rgbButtons[1], 0);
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
