// The main window's messages, as the game's window procedure and message pump
// see them: SDL's events become window messages with the Windows numbers and
// parameters, so game/ never sees an SDL event.
#pragma once
#include <cstdint>

#include "platform/graphics/d3dtypes.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Message numbers, as Windows numbers them.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;          // lParam: client top-left on the desktop (x low, y high word)
constexpr UINT WM_ACTIVATE = 0x0006;      // low word of wParam: 0 inactive, 1 active
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;       // wParam: virtual-key code
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;          // wParam: one CP949 byte
constexpr UINT WM_IME_COMPOSITION = 0x010F;  // wParam: lead byte << 8 | trail byte; lParam: GCS_ flags
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_IME_SETCONTEXT = 0x0281;

// The composition's result string is ready (lParam of WM_IME_COMPOSITION).
constexpr LPARAM GCS_RESULTSTR = 0x0800;
constexpr WORD WA_INACTIVE = 0, WA_ACTIVE = 1;

inline WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) | (low & 0xFFFF));
}

namespace plat {

// Takes the next message without waiting; false when none is queued. Every
// SDL event is handed to the input devices (FeedInputEvent) as it is taken;
// typed text becomes one WM_CHAR per CP949 byte, a quit request (the window
// system's or SIGINT/SIGTERM) WM_QUIT.
bool PeekMessage(MSG* msg);
// Keyboard, mouse-move or mouse-button input is waiting in the queue.
bool InputWaiting();
// Waits until a message is queued or `timeoutMs` milliseconds have passed,
// without taking the message; true when one is queued. A quit request ends
// the wait too.
bool WaitForMessage(unsigned timeoutMs);
// Queues WM_QUIT; the pump then ends the main loop.
void PostQuitMessage(int exitCode);
// Queues a message for the pump (tests script input with it).
void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What the system does with a message its window procedure does not handle.
// Nothing needs doing here: moves, sizes and IME results are done by SDL.
LRESULT DefWindowProc(const MSG& msg);

}  // namespace plat
