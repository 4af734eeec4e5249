// The held-key query on a real window of a private X server: keys pressed and
// let go through the XTest extension, as a player's keyboard would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/window/asynckey.h"
#include "tests/game/shell/xscreen.h"

namespace {

// Asks until the answer is true or ten seconds have passed; nothing else
// pumps the window system's events meanwhile.
bool Within10s(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end)
    if (done()) return true;
  return false;
}

bool Held(int vk) { return (plat::GetAsyncKeyState(vk) & 0x8000) != 0; }

TEST(AsyncKey, AKeyLetGoIsNotHeldAtTheNextQuestion) {
  xscreen::Server x(320, 240);
  ASSERT_TRUE(x.Ok()) << "no Xvfb";
  setenv("DISPLAY", x.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("asynckey", 0, 0, 320, 240, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ASSERT_TRUE(x.WaitForWindow("asynckey", 10));
  x.Click(160, 120);  // the pointer over the window: it has the keyboard
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  SDL_PumpEvents();

  struct Case {
    unsigned long keysym;
    int vk;
  } cases[] = {{XK_space, plat::VK_SPACE}, {XK_Escape, plat::VK_ESCAPE}, {XK_Return, plat::VK_RETURN},
               {XK_KP_Enter, plat::VK_RETURN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    EXPECT_FALSE(Held(c.vk));
    x.KeyDown(c.keysym, true);
    EXPECT_TRUE(Within10s([&] { return Held(c.vk); })) << "the press never showed";
    x.KeyDown(c.keysym, false);
    EXPECT_TRUE(Within10s([&] { return !Held(c.vk); })) << "still held after it was let go";
  }
  // The events stay queued for the message loop.
  int keyEvents = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) keyEvents += e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
  EXPECT_GE(keyEvents, 8);

  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
