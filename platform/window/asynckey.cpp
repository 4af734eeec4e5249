#include "platform/window/asynckey.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace plat {

namespace {

std::atomic<bool> g_held[3];
// Pressed since the last look at the key: a tap that went down and up
// between two looks is still seen once.
std::atomic<bool> g_pressed[3];
std::atomic<bool> g_watching{false};

int IndexOf(int vk) {
  switch (vk) {
    case VK_RETURN:
      return 0;
    case VK_ESCAPE:
      return 1;
    case VK_SPACE:
      return 2;
    default:
      return -1;
  }
}

int IndexOfScancode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 0;
    case SDL_SCANCODE_ESCAPE:
      return 1;
    case SDL_SCANCODE_SPACE:
      return 2;
    default:
      return -1;
  }
}

// Sees every key event as it enters SDL's queue, whoever takes it out.
int WatchKeyPress(void*, SDL_Event* e) {
  if (e->type == SDL_KEYDOWN && !e->key.repeat) {
    int i = IndexOfScancode(e->key.keysym.scancode);
    if (i >= 0) g_pressed[i] = true;
  }
  return 1;
}

}  // namespace

short GetAsyncKeyState(int vk) {
  int i = IndexOf(vk);
  if (i < 0) return 0;
  if (g_held[i]) return static_cast<short>(0x8000);
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  // Presses are counted from the first look on.
  if (!g_watching.exchange(true)) SDL_AddEventWatch(WatchKeyPress, nullptr);
  static const SDL_Scancode codes[3] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE};
  // SDL's key state changes only when the window system's events are
  // pumped. Pump here, so the answer is the key as it is now, not as it was
  // at the last frame that read messages: a skip key let go a second ago
  // must not still read as held (it would skip the next movie as well). The
  // pumped events stay queued for the program's message loop.
  SDL_PumpEvents();
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (!state) return 0;
  bool down = codes[i] < count && state[codes[i]];
  // Either Enter key.
  if (vk == VK_RETURN && SDL_SCANCODE_KP_ENTER < count && state[SDL_SCANCODE_KP_ENTER]) down = true;
  bool pressed = g_pressed[i].exchange(false);
  return static_cast<short>((down ? 0x8000 : 0) | (pressed ? 0x0001 : 0));
}

void ForgetKeyPresses() {
  for (auto& p : g_pressed) p = false;
}

void SetHeldKey(int vk, bool held) {
  int i = IndexOf(vk);
  if (i >= 0) g_held[i] = held;
}

}  // namespace plat
