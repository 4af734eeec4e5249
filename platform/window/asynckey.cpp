#include "platform/window/asynckey.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace plat {

namespace {

std::atomic<bool> g_held[3];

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

}  // namespace

short GetAsyncKeyState(int vk) {
  int i = IndexOf(vk);
  if (i < 0) return 0;
  if (g_held[i]) return static_cast<short>(0x8000);
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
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
  return down ? static_cast<short>(0x8000) : 0;
}

void SetHeldKey(int vk, bool held) {
  int i = IndexOf(vk);
  if (i >= 0) g_held[i] = held;
}

}  // namespace plat
