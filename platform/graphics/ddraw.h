// The DirectDraw-like object: driver enumeration, display modes, cooperative
// level and surface creation, over our window layer. Display modes come from
// the fixed list of devicecaps.h; full screen is desktop full screen with the
// back surface scaled, so every listed mode can be "set".
#pragma once
#include "platform/graphics/comobject.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/graphics/surface.h"

class IDirect3D7;

class IDirectDraw7 : public plat::CComObject {
 public:
  using EnumModesCallback = HRESULT (*)(DDSURFACEDESC2* desc, void* context);

  HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags);
  HRESULT RestoreDisplayMode();
  HRESULT GetDisplayMode(DDSURFACEDESC2* desc);
  HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context, EnumModesCallback callback);
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
  HRESULT FlipToGDISurface();
  // IID_IDirect3D7.
  HRESULT QueryInterface(const GUID& iid, void** out);

  // ---- our layer -----------------------------------------------------------
  HWND window = nullptr;
  DWORD cooperativeFlags = 0;
  DWORD modeWidth = 0, modeHeight = 0, modeBits = 32;  // the display's mode
  bool modeSet = false;
  DWORD driverCaps = 0;

 protected:
  ~IDirectDraw7() override;
  friend HRESULT DirectDrawCreateEx(GUID*, IDirectDraw7**);
  IDirectDraw7() = default;
};

using LPDDENUMCALLBACKEXA = int (*)(GUID* guid, char* description, char* name, void* context, void* monitor);

// Calls back once per driver of the list (the primary driver with a null GUID).
HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags);
// A DirectDraw object on a driver (null: the primary driver).
HRESULT DirectDrawCreateEx(GUID* guid, IDirectDraw7** out);

namespace plat {
// The DirectDraw object alive, if any (the device layer reads its window).
IDirectDraw7* CurrentDirectDraw();
}  // namespace plat
