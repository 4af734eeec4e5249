// The game's window and its OpenGL context, over SDL2. Headless runs use SDL's
// offscreen video driver, which still gives a real OpenGL context.
#pragma once
#include <string>

#include "platform/graphics/d3dtypes.h"

namespace plat {

// Starts SDL's video subsystem once (offscreen when QUARN_HEADLESS is set and
// no driver was chosen). False when no video driver works.
bool VideoInit();
// Why the video start or the last window creation failed.
const std::string& VideoError();
// Gives up one use; the subsystem itself stays up (see VideoShutdown).
void VideoQuit();
// The program's end: destroys the OpenGL context and stops the video
// subsystem, which closes the display connection. The graphics driver ends
// its worker threads with it, so none of them is still running while the
// process exits (the leak check at exit stops every thread of the process).
// Libraries loaded by then stay loaded to the end of the process.
void VideoShutdown();

// The main window: a normal window of width x height, or a desktop full-screen
// window (the back surface is scaled onto it). Hidden until ShowGameWindow.
HWND CreateGameWindow(const char* title, int width, int height, bool fullScreen);
void DestroyGameWindow(HWND window);
void ShowGameWindow(HWND window);
// Switches between window mode (width x height) and desktop full screen.
bool SetGameWindowMode(HWND window, int width, int height, bool fullScreen);
// Size of the window's drawable area in pixels.
void GetWindowDrawableSize(HWND window, int* width, int* height);

// The OpenGL context (compatibility profile) of a window, made current.
// Created at the first call; one context at a time.
bool MakeGLContextCurrent(HWND window);
// Destroys the context; every GL object made in it is gone.
void DestroyGLContext();
// A number that changes each time a context is created; GL objects remember
// it so that they are deleted only in the context that made them.
unsigned GLContextSerial();
bool HasGLContext();
HWND GLContextWindow();

}  // namespace plat
