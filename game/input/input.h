// Game input: the main window's events (handed to the GUI's input queue and
// used to follow the window's activation) and the per-frame polling of the
// buffered keyboard and mouse devices into the key and mouse state.
#pragma once
#include "Engine/container/list.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/window/point.h"
#include "platform/window/winmsg.h"

// The bit of a key's byte in Key[] (and of a mouse button's byte) that is
// set while it is held.
constexpr BYTE KEY_HELD = 0x80;
extern BYTE Key[256];
extern DIMOUSESTATE MouseState;
extern int bInputEvent;
extern DWORD dwCurrentFrameKey, dwPreviousFrameKey;
extern POINT MouseCursorPos;
extern int bInputFocus;
// The last result of a device call.
extern HRESULT hDIResult;

using InputEventCallback = bool (*)(BYTE* keys, DIMOUSESTATE* mouse);
extern CList<InputEventCallback> InputEventHandlerList;

// The window procedure of the main window.
LRESULT MainWndProc(const MSG& msg);
void ProcessInput();
void InvalidateKeyboardState();
void InitInputEventHandler();
void AddInputEventHandler(InputEventCallback callback);
void UpdateInputEventHandler(BYTE* keys, DIMOUSESTATE* mouse);
void ReleaseInputEventHandler();
