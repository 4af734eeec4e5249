// The reference for the start-up benchmark: a bare SDL2 + OpenGL window's
// first presented frame. SDL video, a window and GL context made as the game
// makes them, one clear and the first swap; then the moment is written to
// standard output as "first_frame <monotonic ns>". Linked with SDL2 and
// OpenGL only.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_DisplayMode mode{};
  SDL_GetDesktopDisplayMode(0, &mode);
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, mode.w, mode.h, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!w) return 1;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) return 1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  glFinish();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::printf("first_frame %lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
  std::fflush(stdout);
  _exit(0);
}
