/*
 * Turns SDL events into DirectInput-style keyboard and mouse devices, read either as a state
 * snapshot or as a buffered event list. FeedInputEvent hands input to the acquired devices of the
 * matching kind in g_devices: key and button changes go through Deliver, motion and wheel straight
 * to Push. Deliver holds back a release whose press is still unread, and GetDeviceData lets it in
 * once the press has been read. When events were dropped, Resync adds the changes that bring the
 * reader back to the real state. A device needs SetDataFormat and then Acquire before it takes or
 * returns input.
 */
#include "platform/window/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system/clock.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"

// The last value is the dwKind that SetDataFormat matches to the device: 1 for the keyboard, 2 for
// the mouse.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256, 1};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE), 2};

namespace {

// CreateDevice adds a device here and its destructor takes it out, so no pointer in the list
// outlives its device.
std::vector<IDirectInputDevice*> g_devices;  // alive devices, fed by events

// SDL scancodes name physical key positions, so the user's keyboard layout does not change the
// result.
const struct {
  SDL_Scancode sc;
  BYTE dik;
} kKeys[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_2, DIK_2},
    {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5},
    {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7},
    {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q},
    {SDL_SCANCODE_W, DIK_W},
    {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T},
    {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_S, DIK_S},
    {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G},
    {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J},
    {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B},
    {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
    {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1},
    {SDL_SCANCODE_F2, DIK_F2},
    {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5},
    {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7},
    {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
    {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13},
    {SDL_SCANCODE_F14, DIK_F14},
    {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA},
    {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
    {SDL_SCANCODE_LANG2, DIK_KANJI},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_MUTE, DIK_MUTE},
    {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP},
    {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS},
};

}  // namespace

namespace plat {

// Searches the table from the top. 0 means the key has no DirectInput code, and FeedInputEvent
// then drops the event.
BYTE ScancodeToDIK(int scancode) {
  for (auto& k : kKeys)
    if (k.sc == scancode) return k.dik;
  return 0;
}

void FeedInputEvent(const SDL_Event& e) {
  DWORD now = plat::TimeGetTime();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;  // DirectInput reports a held key once
      BYTE dik = ScancodeToDIK(e.key.keysym.scancode);
      if (!dik) return;
      bool down = e.type == SDL_KEYDOWN;
      for (auto* d : g_devices)
        if (d->keyboard && d->acquired) d->Deliver(dik, down ? 0x80 : 0, now);
      break;
    }
    case SDL_MOUSEMOTION:
      for (auto* d : g_devices)
        if (!d->keyboard && d->acquired) {
          // Movement adds up for GetDeviceState while the buffer gets separate events: three
          // motions of 2 read as 6 there, but as three records of 2 in GetDeviceData.
          d->mouse.lX += e.motion.xrel;
          d->mouse.lY += e.motion.yrel;
          // A negative movement is stored as its two's complement: -3 becomes 0xFFFFFFFD, which
          // the reader casts back to signed. An axis that did not move adds no event.
          if (e.motion.xrel) d->Push(DIMOFS_X, static_cast<DWORD>(e.motion.xrel), now);
          if (e.motion.yrel) d->Push(DIMOFS_Y, static_cast<DWORD>(e.motion.yrel), now);
        }
      break;
    case SDL_MOUSEWHEEL:
      for (auto* d : g_devices)
        if (!d->keyboard && d->acquired && e.wheel.y) {
          LONG z = e.wheel.y * 120;  // one notch as the wheel reports it
          d->mouse.lZ += z;
          d->Push(DIMOFS_Z, static_cast<DWORD>(z), now);
        }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Left, right and middle become buttons 0, 1 and 2, so a right click arrives at
      // DIMOFS_BUTTON0 + 1. Other buttons are ignored.
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      for (auto* d : g_devices)
        if (!d->keyboard && d->acquired) d->Deliver(DIMOFS_BUTTON0 + b, down ? 0x80 : 0, now);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Devices set to background cooperation keep their input. The others must be acquired
        // again, and until then their reads answer DIERR_INPUTLOST. Held keys and buttons are
        // cleared because a device that is not acquired gets no release events.
        for (auto* d : g_devices)
          if (d->acquired && (d->cooperative & DISCL_FOREGROUND)) {
            d->acquired = false;
            d->lost = true;
            d->ClearDeferred();
            std::memset(d->keys, 0, sizeof d->keys);
            std::memset(d->now, 0, sizeof d->now);
            std::memset(d->mouse.rgbButtons, 0, sizeof d->mouse.rgbButtons);
          }
      }
      break;
    default:
      break;
  }
}

}  // namespace plat

// Makes room by dropping the oldest event and notes the loss in overflow for the next
// GetDeviceData. With a buffer size of 0 nothing is recorded; callers update the snapshot state
// themselves. The sequence number follows the order of entry into the buffer, not the time stamp.
void IDirectInputDevice::Push(DWORD offset, DWORD data, DWORD time) {
  if (bufferSize == 0) return;
  if (events.size() >= bufferSize) {
    events.pop_front();
    overflow = true;
  }
  events.push_back({offset, data, time, sequence++});
}

// Tells which offsets have a held state: all 256 keys, or the four mouse buttons. Axes have none,
// so they are never part of now, reported or Resync.
bool IDirectInputDevice::HasState(DWORD offset) const {
  return keyboard ? offset < 256 : offset >= DIMOFS_BUTTON0 && offset < DIMOFS_BUTTON0 + 4;
}

// Records a key or button change, or makes it wait. Take a tap of Space between two reads: the
// press enters the buffer and sets keys to 0x80, while the release goes to deferred, so
// GetDeviceState still shows the key down. After GetDeviceData has returned the press, the release
// is delivered again, clears keys and is buffered for the next read.
void IDirectInputDevice::Deliver(DWORD offset, DWORD data, DWORD time) {
  // now follows the real key even when the event has to wait; Resync relies on it.
  if (HasState(offset)) now[offset] = static_cast<BYTE>(data);
  // Once one event of a key waits, later ones of that key must wait too, or a second press would
  // overtake the first release.
  bool wait = std::any_of(deferred.begin(), deferred.end(), [&](const auto& e) { return e.dwOfs == offset; });
  if (!wait && data == 0)
    wait = std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.dwOfs == offset && e.dwData; });
  if (wait) {
    // The waiting list has the same limit as the buffer. A loss here also sets overflow, so Resync
    // makes up for it.
    if (!deferred.empty() && deferred.size() >= bufferSize) {
      deferred.pop_front();
      overflow = true;
    }
    deferred.push_back({offset, data, time, 0});
    return;
  }
  if (keyboard)
    keys[offset & 0xFF] = static_cast<BYTE>(data);
  else if (offset >= DIMOFS_BUTTON0 && offset < DIMOFS_BUTTON0 + 4)
    mouse.rgbButtons[offset - DIMOFS_BUTTON0] = static_cast<BYTE>(data);
  Push(offset, data, time);
}

// Replays the unread events over reported to find what the reader will believe after reading them,
// then appends an event for each key or button where that differs from now. For example, if the
// release of a key was dropped after its press was read, reported holds 0x80 and now holds 0, so a
// release is added.
void IDirectInputDevice::Resync() {
  // Events that waited behind an unread press are part of how things are
  // now; the buffer's own order is kept.
  deferred.clear();
  BYTE after[256];
  std::memcpy(after, reported, sizeof after);
  for (const DIDEVICEOBJECTDATA& e : events)
    if (HasState(e.dwOfs)) after[e.dwOfs] = static_cast<BYTE>(e.dwData);
  DWORD time = plat::TimeGetTime();
  for (DWORD offset = 0; offset < 256; ++offset) {
    if (!HasState(offset) || after[offset] == now[offset]) continue;
    // Added directly because Push could drop the oldest event and set overflow again. The buffer
    // may therefore exceed bufferSize until it is read.
    events.push_back({offset, now[offset], time, sequence++});
  }
  if (keyboard)
    std::memcpy(keys, now, sizeof keys);
  else
    for (DWORD b = 0; b < 4; ++b) mouse.rgbButtons[b] = now[DIMOFS_BUTTON0 + b];
}

IDirectInputDevice::~IDirectInputDevice() { std::erase(g_devices, this); }

// Keeps the pointer, not a copy, so the format must outlive its use by the device. It cannot be
// changed while the device is acquired.
HRESULT IDirectInputDevice::SetDataFormat(const DIDATAFORMAT* f) {
  if (!f || acquired) return DIERR_INVALIDPARAM;
  if ((keyboard && f->dwKind != 1) || (!keyboard && f->dwKind != 2)) return DIERR_INVALIDPARAM;
  format = f;
  return DI_OK;
}

// Exactly one flag of each pair must be given; both or neither is refused before anything is
// stored. The foreground flag decides whether losing focus takes the device away.
HRESULT IDirectInputDevice::SetCooperativeLevel(HWND w, DWORD flags) {
  if (((flags & DISCL_EXCLUSIVE) != 0) == ((flags & DISCL_NONEXCLUSIVE) != 0)) return DIERR_INVALIDPARAM;
  if (((flags & DISCL_FOREGROUND) != 0) == ((flags & DISCL_BACKGROUND) != 0)) return DIERR_INVALIDPARAM;
  window = w;
  cooperative = flags;
  return DI_OK;
}

HRESULT IDirectInputDevice::SetProperty(DWORD property, const DIPROPHEADER* h) {
  // The size check comes before the cast, since the value is read from the larger DIPROPDWORD that
  // begins with this header.
  if (!h || h->dwSize < sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
  DWORD v = reinterpret_cast<const DIPROPDWORD*>(h)->dwData;
  if (property == DIPROP_BUFFERSIZE) {
    if (acquired) return DIERR_INVALIDPARAM;
    // Larger requests are cut without an error: 5000 gives 1024, and GetProperty then reports
    // 1024.
    bufferSize = std::min<DWORD>(v, 1024);
    while (events.size() > bufferSize) events.pop_front();
    return DI_OK;
  }
  if (property == DIPROP_AXISMODE && !keyboard) {
    if (acquired || v > DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
    axisMode = v;
    return DI_OK;
  }
  return DIERR_INVALIDPARAM;
}

HRESULT IDirectInputDevice::GetProperty(DWORD property, DIPROPHEADER* h) {
  if (!h || h->dwSize < sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
  auto* p = reinterpret_cast<DIPROPDWORD*>(h);
  if (property == DIPROP_BUFFERSIZE) return p->dwData = bufferSize, DI_OK;
  if (property == DIPROP_AXISMODE && !keyboard) return p->dwData = axisMode, DI_OK;
  return DIERR_INVALIDPARAM;
}

// Drops events and movement left from an earlier acquisition, so the reader sees only what arrives
// from now on. Also ends the lost state set when focus went away.
HRESULT IDirectInputDevice::Acquire() {
  if (!format) return DIERR_INVALIDPARAM;
  if (acquired) return DI_NOEFFECT;
  acquired = true;
  lost = false;
  events.clear();
  deferred.clear();
  overflow = false;
  std::memset(&mouse, 0, sizeof mouse);
  std::memset(reported, 0, sizeof reported);  // the reader starts from nothing held
  return DI_OK;
}

// Leaves lost alone, so reads after a plain Unacquire answer DIERR_NOTACQUIRED.
HRESULT IDirectInputDevice::Unacquire() {
  if (!acquired) return DI_NOEFFECT;
  acquired = false;
  return DI_OK;
}

HRESULT IDirectInputDevice::GetDeviceState(DWORD size, void* state) {
  if (!state) return DIERR_INVALIDPARAM;
  if (!acquired) return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
  if (keyboard) {
    if (size != 256) return DIERR_INVALIDPARAM;
    std::memcpy(state, keys, 256);
  } else {
    if (size != sizeof(DIMOUSESTATE)) return DIERR_INVALIDPARAM;
    std::memcpy(state, &mouse, sizeof mouse);
    // Only the axes restart from zero; buttons keep their state. In the other axis mode the sums
    // run on from Acquire.
    if (axisMode == DIPROPAXISMODE_REL) mouse.lX = mouse.lY = mouse.lZ = 0;  // relative: since the last read
  }
  return DI_OK;
}

// Copies up to *count of the oldest events and, unless peeking, removes them. A null data with a
// large count empties the buffer without copying. A peek changes nothing and leaves the overflow
// mark for the next real read.
HRESULT IDirectInputDevice::GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) {
  if (!count || recordSize != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
  if (!acquired) {
    *count = 0;
    return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
  }
  // Must run before the count is taken, as it can add events.
  if (overflow && !(flags & DIGDD_PEEK)) Resync();
  DWORD n = std::min<DWORD>(*count, static_cast<DWORD>(events.size()));
  if (data)
    for (DWORD i = 0; i < n; ++i) data[i] = events[i];
  *count = n;
  if (flags & DIGDD_PEEK) return overflow ? DI_BUFFEROVERFLOW : DI_OK;
  // reported tracks what the reader has been told, which is the starting point for Resync.
  for (DWORD i = 0; i < n; ++i)
    if (HasState(events[i].dwOfs)) reported[events[i].dwOfs] = static_cast<BYTE>(events[i].dwData);
  events.erase(events.begin(), events.begin() + n);
  // Saved before the replay below, which can fill the buffer and set overflow anew for the next
  // call.
  bool lostSome = overflow;
  overflow = false;
  // The presses are read: what waited behind them comes in now, for the
  // next read, each again behind any press of its own key still unread.
  std::deque<DIDEVICEOBJECTDATA> waiting;
  // Emptied first, because Deliver may put events back into deferred during the loop. Replayed
  // events keep their original time stamps.
  waiting.swap(deferred);
  for (const DIDEVICEOBJECTDATA& e : waiting) Deliver(e.dwOfs, e.dwData, e.dwTimeStamp);
  return lostSome ? DI_BUFFEROVERFLOW : DI_OK;
}

IDirectInput::~IDirectInput() {
  // Devices made from this object go with it.
  std::vector<IDirectInputDevice*> mine = g_devices;
  // Each device's destructor erases itself from g_devices, so the loop runs over a copy and the
  // list is cleared beforehand.
  g_devices.clear();
  for (auto* d : mine) delete d;
}

HRESULT IDirectInput::CreateDevice(const GUID& guid, IDirectInputDevice** out, void*) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  // Only the system keyboard and mouse exist; any other GUID leaves *out null.
  if (guid != GUID_SysKeyboard && guid != GUID_SysMouse) return DIERR_INVALIDPARAM;
  auto* d = new IDirectInputDevice();
  d->keyboard = guid == GUID_SysKeyboard;
  d->AddRef();  // one reference stays with the DirectInput object
  g_devices.push_back(d);
  *out = d;
  return DI_OK;
}

HRESULT DirectInputCreateA(HINSTANCE, DWORD version, IDirectInput** out, void*) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  // Versions up to 0x0800 are accepted, so 0x0700 passes and 0x0801 fails with *out null.
  if (version > 0x0800) return DIERR_INVALIDPARAM;
  *out = new IDirectInput();
  return DI_OK;
}
