// DirectInput-like keyboard and mouse devices, fed from SDL events. Each
// device keeps a buffer of events (DIDEVICEOBJECTDATA records with the
// DirectInput key codes and mouse offsets) sized by DIPROP_BUFFERSIZE, and a
// current state. A device must be acquired to deliver data; when the window
// loses the focus, acquired foreground devices lose their input and report
// DIERR_INPUTLOST until acquired again.
#pragma once
#include <deque>

#include "platform/graphics/comobject.h"
#include "platform/graphics/d3dtypes.h"

union SDL_Event;

// The standard data formats.
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

class IDirectInputDevice : public plat::CComObject {
 public:
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetProperty(DWORD property, const DIPROPHEADER* header);
  HRESULT GetProperty(DWORD property, DIPROPHEADER* header);
  HRESULT Acquire();
  HRESULT Unacquire();
  // Keyboard: 256 bytes, 0x80 for a key held. Mouse: DIMOUSESTATE.
  HRESULT GetDeviceState(DWORD size, void* state);
  // Takes up to *count buffered events (DIGDD_PEEK leaves them); *count
  // becomes the number delivered. DI_BUFFEROVERFLOW when events were lost:
  // the first read after the loss also brings, behind the events kept, one
  // event for each key or button whose state the reader would otherwise get
  // wrong (its releases or presses were among the lost), so a reader that
  // applies every event in order ends with the keys as they are now.
  HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags);

  // ---- our layer -----------------------------------------------------------
  bool keyboard = false;
  const DIDATAFORMAT* format = nullptr;
  HWND window = nullptr;
  DWORD cooperative = 0;
  DWORD bufferSize = 0;
  DWORD axisMode = 0;
  bool acquired = false;
  bool lost = false;
  bool overflow = false;
  std::deque<DIDEVICEOBJECTDATA> events;
  BYTE keys[256] = {};
  DIMOUSESTATE mouse{};
  DWORD sequence = 0;
  // Key and button events held back until the next read (Deliver).
  std::deque<DIDEVICEOBJECTDATA> deferred;
  // Keys and buttons as they are now (the last event of each, held back or
  // not), and as a reader that applied every event read so far has them.
  BYTE now[256] = {};
  BYTE reported[256] = {};

  void Push(DWORD offset, DWORD data, DWORD time);
  // A key or button going down (0x80) or up (0): the state and the buffer
  // take it, except that a release whose press has not been read yet waits
  // for the next GetDeviceData, with every later event of that key or button
  // behind it. So a tap shorter than a frame is seen held for one frame
  // instead of coming and going unseen between two reads.
  void Deliver(DWORD offset, DWORD data, DWORD time);
  void ClearDeferred() { deferred.clear(); }
  // Whether the offset is a key or button with a down/up state.
  bool HasState(DWORD offset) const;
  // After a loss: what waited is given up and the state is set to how the
  // keys and buttons are now; an event behind the buffered ones brings the
  // reader there wherever the buffer alone would not.
  void Resync();

 protected:
  ~IDirectInputDevice() override;
  friend class IDirectInput;
  IDirectInputDevice() = default;
};

class IDirectInput : public plat::CComObject {
 public:
  // GUID_SysKeyboard or GUID_SysMouse.
  HRESULT CreateDevice(const GUID& guid, IDirectInputDevice** out, void* outer);

 protected:
  ~IDirectInput() override;
  friend HRESULT DirectInputCreateA(HINSTANCE, DWORD, IDirectInput**, void*);
  IDirectInput() = default;
};

// The DirectInput object. Releasing it releases the devices made from it.
HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInput** out, void* outer);

namespace plat {
// Hands one SDL event to the input devices (key, mouse motion, button,
// wheel, focus changes). The program's event loop calls it for every event.
void FeedInputEvent(const SDL_Event& event);
// The DirectInput key code of an SDL scancode (0 when there is none).
BYTE ScancodeToDIK(int scancode);
}  // namespace plat
