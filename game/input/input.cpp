#include "game/input/input.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/timing/frameclock.h"
#include "game/controls/ctrlmanager.h"
#include "game/frame/frame.h"
#include "game/settings/optionitem.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "net/game/netquarn.h"
#include "gui/framework/gui.h"
#include "game/world/scene.h"
#include "game/shell/shell.h"
#include "platform/graphics/d3dconst.h"
#include "platform/window/window.h"

BYTE Key[256];
DIMOUSESTATE MouseState;
int bInputEvent = 0;
DWORD dwCurrentFrameKey = 0, dwPreviousFrameKey = 0;
POINT MouseCursorPos = {0, 0};
int bInputFocus = 1;
HRESULT hDIResult = DI_OK;
CList<InputEventCallback> InputEventHandlerList;

namespace {

constexpr int kBufferedEvents = 32;
constexpr int kReacquireTries = 16;
// Reads that drop the keyboard's queue, and the events each may take.
constexpr int kDropReads = 256;
constexpr DWORD kDropCount = 0xFFFFFFFF;

void Activate(bool active) {
  if (!bV3DInitialized) return;
  if (active) {
    RestoreScene();
    // Full screen covers the desktop by itself (the window is a desktop
    // full-screen window); only window mode confines the cursor.
    if (!bV3DFullScreen) ClipCursorToWindow(true);
    bInputFocus = 1;
    InvalidateKeyboardState();
    std::memset(&MouseState, 0, sizeof MouseState);
    if (lpDIKeyboard) lpDIKeyboard->Acquire();
    if (lpDIMouse) lpDIMouse->Acquire();
  } else {
    if (lpDD7) lpDD7->SetCooperativeLevel(hXWnd, DDSCL_NORMAL);
    if (lpDIKeyboard) lpDIKeyboard->Unacquire();
    if (lpDIMouse) lpDIMouse->Unacquire();
    bInputFocus = 0;
    plat::SetRelativeMouse(hWnd, false);
    ClipCursorToWindow(false);
  }
}

// Keys typed into the script console or the chat line belong to the text:
// when the text input closes, the keyboard events still queued are dropped
// and no key reads as held, so the control character, which reads the keys
// again from this frame on, does not dash, jump or switch weapons on what
// was typed. A quick typist's keys reach the device faster than frames
// read it, and each key's release waits until its press was read, so
// keys typed as text can still be arriving frames after the text was
// taken. The mouse's share of the frame's command word is kept.
void DropTypedKeys() {
  if (lpDIKeyboard) {
    // Each read lets the events that waited behind it in; a few reads
    // drain even a long line typed at once.
    for (int i = 0; i < kDropReads; ++i) {
      DWORD count = kDropCount;
      HRESULT hr = lpDIKeyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0);
      if ((hr != DI_OK && hr != DI_BUFFEROVERFLOW) || count == 0) break;
    }
  }
  InvalidateKeyboardState();
  dwCurrentFrameKey = 0;
  if (CtrlManager && !bChatInputMode) CtrlManager->UpdateMouseState(&MouseState);
}

// Re-acquires a lost device, at most 16 times while it answers input-lost.
void Reacquire(IDirectInputDevice* device) {
  for (int i = 0; i < kReacquireTries && hDIResult == DIERR_INPUTLOST; ++i) hDIResult = device->Acquire();
}

}  // namespace

LRESULT MainWndProc(const MSG& msg) {
  if (!bProcessWindowMessages) return plat::DefWindowProc(msg);
  switch (msg.message) {
    case WM_DESTROY:
    case WM_CLOSE:
      plat::PostQuitMessage(0);
      bHalt = 1;
      return 0;
    case WM_MOVE:
      if (!bV3DFullScreen) {
        SCREEN_LEFT = static_cast<WORD>(std::max<int>(0, static_cast<std::int16_t>(LOWORD(msg.lParam))));
        SCREEN_TOP = static_cast<WORD>(std::max<int>(0, static_cast<std::int16_t>(HIWORD(msg.lParam))));
        ClipCursorToWindow(true);
      }
      return 0;
    case WM_ACTIVATE:
      Activate(LOWORD(msg.wParam) != WA_INACTIVE);
      return 0;
    case WM_PAINT:
    case WM_SETCURSOR:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_IME_SETCONTEXT:
      return 0;
    case WM_KEYDOWN:
      GUI_KeyDown(static_cast<unsigned>(msg.wParam));
      return 0;
    case WM_CHAR:
      GUI_Char(static_cast<unsigned>(msg.wParam & 0xFF));
      return 0;
    case WM_IME_COMPOSITION:
      if (msg.lParam & GCS_RESULTSTR) {
        GUI_CompositionChar(0, 0);
        plat::DefWindowProc(msg);  // delivers the result as characters
      } else {
        WORD c = LOWORD(msg.wParam);
        GUI_CompositionChar(static_cast<BYTE>(c >> 8), static_cast<BYTE>(c & 0xFF));
      }
      return 0;
    case WM_LBUTTONDOWN:
      GUI_LButtonDown();
      return 0;
    case WM_LBUTTONUP:
      GUI_LButtonUp();
      return 0;
    case WM_EXITSIZEMOVE:
      if (!bV3DFullScreen) {
        RECT rect{};
        GetWindowPlacementRect(&rect);
        plat::MoveWindow(hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
      }
      return 0;
    default:
      return plat::DefWindowProc(msg);
  }
}

void InvalidateKeyboardState() { std::memset(Key, 0, sizeof Key); }

void InitInputEventHandler() { InputEventHandlerList.RemoveAll(); }

void AddInputEventHandler(InputEventCallback callback) { InputEventHandlerList.AddTail(callback); }

void UpdateInputEventHandler(BYTE* keys, DIMOUSESTATE* mouse) {
  // Callbacks that are done are removed after the walk, never during it.
  CList<InputEventCallback> finished;
  InputEventCallback callback = nullptr;
  InputEventHandlerList.Begin();
  while (InputEventHandlerList.Next(&callback))
    if (callback && !callback(keys, mouse)) finished.AddTail(callback);
  for (auto* n = finished.GetHead(); n; n = n->next) InputEventHandlerList.Remove(n->value);
}

void ReleaseInputEventHandler() {}

void ProcessInput() {
  BYTE pressed[256] = {};
  dwPreviousFrameKey = dwCurrentFrameKey;
  bInputEvent = 0;
  dwCurrentFrameKey = 0;
  MouseState.lX = MouseState.lY = MouseState.lZ = 0;

  DIDEVICEOBJECTDATA data[kBufferedEvents];
  DWORD count = kBufferedEvents;
  hDIResult =
      lpDIKeyboard ? lpDIKeyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0) : DIERR_NOTACQUIRED;
  if (hDIResult != DI_OK && hDIResult != DI_BUFFEROVERFLOW) {
    if (lpDIKeyboard) Reacquire(lpDIKeyboard);
    InvalidateKeyboardState();
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    BYTE code = static_cast<BYTE>(data[i].dwOfs);
    Key[code] = static_cast<BYTE>(data[i].dwData);
    if (Key[code]) pressed[code] = 1;
    bInputEvent = 1;
  }

  count = kBufferedEvents;
  hDIResult = lpDIMouse ? lpDIMouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0) : DIERR_NOTACQUIRED;
  if (hDIResult != DI_OK && hDIResult != DI_BUFFEROVERFLOW) {
    if (lpDIMouse) Reacquire(lpDIMouse);
    std::memset(&MouseState, 0, sizeof MouseState);
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    LONG value = static_cast<LONG>(data[i].dwData);
    switch (data[i].dwOfs) {
      case DIMOFS_X:
        MouseState.lX = value;
        break;
      case DIMOFS_Y:
        MouseState.lY = value;
        break;
      case DIMOFS_Z:
        MouseState.lZ = value;
        break;
      case DIMOFS_BUTTON0:
      case DIMOFS_BUTTON1:
      case DIMOFS_BUTTON2:
        MouseState.rgbButtons[data[i].dwOfs - DIMOFS_BUTTON0] = static_cast<BYTE>(data[i].dwData);
        break;
      default:
        break;
    }
    bInputEvent = 1;
  }

  UpdateInputEventHandler(Key, &MouseState);

  // The keys of this frame were typed while the chat input was open: an
  // Escape among them went to the chat input (Esc there leaves chat mode),
  // even when the chat key below closes chat mode in this same frame, so
  // it does not open the pause menu as well.
  const bool chatting = bChatInputMode != 0;
  if (NET_bInitialized && bSceneActive && !bConsole && !bSystemMenu && pressed[DIK_RETURN]) {
    if (bChatInputMode) {
      GUI_LeaveChatMode();
      DropTypedKeys();
    } else {
      GUI_EnterChatMode();
    }
    Key[DIK_RETURN] = 0;
  }

  if (!bChatInputMode) {
    if (CtrlManager) {
      CtrlManager->UpdateKeyboardState(Key);
      CtrlManager->UpdateMouseState(&MouseState);
    }
  }

  if (pressed[DIK_ESCAPE]) {
    if (bSceneActive) {
      if (bConsole) {
        bConsole = 0;
        GUI_DestroyDialog("SCRIPTCONSOLE");
        DropTypedKeys();
      } else if (!bChatInputMode && !chatting && !bSystemMenu) {
        GUI_NextDialog(NET_bInitialized ? "MULTIPLAYESC" : "SINGLEPLAYESC");
      }
    } else if (bConsole) {
      bConsole = 0;
      GUI_DestroyDialog("SCRIPTCONSOLE");
      DropTypedKeys();
    }
  }

  if (!bChatInputMode) {
    if (DebugMode && !bConsole) {
      if (Key[DIK_GRAVE] & KEY_HELD) {
        bConsole = 1;
        GUI_CreateDialog("SCRIPTCONSOLE");
      }
      if (Key[DIK_ADD] & KEY_HELD) SetFrameRate(static_cast<DWORD>(++FPS));
      if (Key[DIK_SUBTRACT] & KEY_HELD) SetFrameRate(static_cast<DWORD>(--FPS));
    }
    if (NET_bInitialized && !bSystemMenu) {
      static const BYTE kMacroKeys[12] = {DIK_F1,     DIK_F1 + 1, DIK_F1 + 2, DIK_F1 + 3, DIK_F1 + 4, DIK_F1 + 5,
                                          DIK_F1 + 6, DIK_F1 + 7, DIK_F1 + 8, DIK_F10,    DIK_F11,    DIK_F12};
      for (int i = 0; i < 12; ++i) {
        if (!(Key[kMacroKeys[i]] & KEY_HELD)) continue;
        char name[16];
        std::snprintf(name, sizeof name, "macro%d", i);
        COptionItem* item = OptionMacroManager ? OptionMacroManager->FindItem(name) : nullptr;
        if (item) Client_RequestTextMsg(reinterpret_cast<char*>(item->GetValue()));
        Key[kMacroKeys[i]] = 0;
      }
    }
  }

  // The cursor in render pixels: the present pass shows the back surface
  // scaled into a letterboxed rectangle of the window, and the cursor is
  // mapped back through the same rectangle.
  // The mouse turns the robot while the control character reads it (the
  // same condition as the frame's control input): its own motion then,
  // without the screen's edge; else it is the menus' pointer.
  plat::SetRelativeMouse(hWnd, bInputFocus && bSceneActive && !bSystemMenu && !bConsole && !bMouseCursor &&
                                   !bChatInputMode);
  MouseCursorPos = plat::GetCursorPosOnPicture(hWnd, SCREEN_X, SCREEN_Y);
  if (bMouseCursor)
    GUI_MouseMove(static_cast<float>(MouseCursorPos.x) / SCREEN_X, static_cast<float>(MouseCursorPos.y) / SCREEN_Y);

  GUI_Update();
}
