// The game window destroyed from outside (another program destroying the X
// window, as `xdotool windowclose` does). The X library's own answer to a
// request on a window that is gone is to print the error and end the
// process on the spot, from inside whatever drawing call met it. Instead
// the errors that name the game window are taken as the window being gone:
// one line on the terminal says so, and the message loop gets a quit
// request, so the program shuts down in order. Errors about anything else
// go on to the handler that was there before.
#pragma once

struct SDL_Window;

namespace plat {

// Starts watching the X errors for `window` (no effect unless SDL drives it
// through X11). One window at a time; a later call replaces the earlier.
void WatchWindowErrors(SDL_Window* window);
// Stops naming the window: its errors no longer count (called before the
// program destroys it itself).
void ForgetWindowErrors(SDL_Window* window);
// After the window was lost: waits for the answers to the requests made
// so far, so their errors reach the watch (called once the window is
// destroyed, before the video subsystem closes the display).
void SettleWindowErrors();
// True once an X error showed the watched window gone; the first call after
// that also returns true in *first.
bool GameWindowLost(bool* first = nullptr);

}  // namespace plat
