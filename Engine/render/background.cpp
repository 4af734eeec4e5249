/*
 * Draws a stack of animated 2D layers as screen-space quads, shifted according to the camera
 * angles or, for a mirror, the entries of its view matrix. ShowBackGroundBitmap works out the
 * shift in viewport sizes, advances the layers and hands their current frames to DrawLayer. Depth
 * writing is off meanwhile, so the background leaves no depth behind, and the blend factors are
 * set to opaque at the end.
 */
#include "Engine/render/background.h"

#include "Engine/anim2d/anim2d.h"
#include "Engine/camera/camera.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/view/view.h"
#include "platform/graphics/d3dconst.h"

namespace {

void DrawLayer(const __2DTEXTURE& f, float vpw, float vph, float ox, float oy) {
  // Alpha goes into the top byte, so it has to stay within 0 to 1: 0.5 becomes 127, while a value
  // above 1 would overflow the byte and wrap.
  DWORD colour = 0x00FFFFFF | (static_cast<DWORD>(f.alpha * 255) << 24);
  // Positions and sizes are fractions of the viewport: x = 0.25 on 800 pixels starts at 200.
  float x0 = vpw * f.x + ox, y0 = vph * f.y + oy;
  float x1 = x0 + f.width * vpw, y1 = y0 + f.height * vph;
  D3DTLVERTEX v[4] = {{x0, y0, 0, 1, colour, 0, 0, 0},
                      {x1, y0, 0, 1, colour, 0, 1, 0},
                      {x0, y1, 0, 1, colour, 0, 0, 1},
                      {x1, y1, 0, 1, colour, 0, 1, 1}};
  SetTexture(f.texture);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, f.srcBlend);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, f.dstBlend);
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
}

}  // namespace

void ShowBackGroundBitmap(BACKGROUND* bg, D3DMATRIX* view) {
  if (!bg || !view || !lpD3Ddevice7) return;
  // The test is on the address, so even an equal copy of matrix2 counts as a mirror view.
  bool mirror = view != &matrix2;
  float sx, sy;
  if (!mirror) {
    // Brings the angle into 0 to 2879: ViewP = 0 gives 0, and ViewP = 3000 gives -120, then 2760.
    int a = 2880 - ViewP;
    if (a < 0) a += 2880;
    a %= 2880;
    sx = static_cast<float>(a) * bg->hScroll;
    sy = static_cast<float>(2880 - ViewT) * bg->vScroll;
  } else {
    sx = (1 - view->_33) * 720;
    if (view->_13 <= 0) sx += 1440;
    sx *= bg->hScroll;
    sy = bg->vScroll * view->_12 * -720;
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  }
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  const D3DVIEWPORT7* vp = pCurrentViewport ? pCurrentViewport : &viewport;
  float vpw = static_cast<float>(vp->dwWidth), vph = static_cast<float>(vp->dwHeight);
  // Cutting to whole pixels makes the shift move in whole steps: -266.6 becomes -266.
  float ox = static_cast<float>(static_cast<int>(-(vpw * sx)));
  float oy = static_cast<float>(static_cast<int>(-(vph * sy)));
  for (WORD i = 0; i < bg->layerCount; ++i) {
    Process2DAnimate(&bg->layers[i], 1);
    DrawLayer(bg->layers[i].current, vpw, vph, ox, oy);
  }
  if (sx > bg->wrap) {
    ox = static_cast<float>(static_cast<int>(bg->wrap - sx + 1)) * vpw;
    // The second copy redraws the current frames without Process2DAnimate, so an animation
    // advances once per call.
    for (WORD i = 0; i < bg->layerCount; ++i) DrawLayer(bg->layers[i].current, vpw, vph, ox, oy);
  }
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  if (mirror) lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
}
