/*
 * Turns viewports given as fractions of the screen into pixel rectangles and makes one of them
 * current for the device and for the layer drawing that reads pCurrentViewport.
 */
#include "Engine/sprite/spritedevice.h"
#include "Engine/view/view.h"

D3DVIEWPORT7* pCurrentViewport = &viewport;

void CreateViewport(XVIEWPORT* vp, float x, float y, float w, float h, float, float) {
  if (!vp) return;
  vp->viewport.dwX = static_cast<DWORD>(SCREEN_X * x);
  vp->viewport.dwY = static_cast<DWORD>(SCREEN_Y * y);
  vp->viewport.dwWidth = static_cast<DWORD>(SCREEN_X * w);
  vp->viewport.dwHeight = static_cast<DWORD>(SCREEN_Y * h);
  vp->viewport.dvMinZ = 0.0f;
  vp->viewport.dvMaxZ = 1.0f;
  D3DMATRIX id{};
  id._11 = id._22 = id._33 = id._44 = 1.0f;
  vp->view = id;
}

void SetViewport(XVIEWPORT* vp, DWORD clearFlags) {
  if (!vp) return;
  SetDeviceViewport(&vp->viewport);
  // This points into the caller's structure, so vp must stay alive for as long as it is current.
  pCurrentViewport = &vp->viewport;
  ClearDevice(clearFlags);
  SetViewTransform(&vp->view);
}
