// The mirror pass: each visible mirror plane's reflection is drawn by the
// caller's scene callback from the mirrored camera and copied into the
// plane's texture.
#include "Engine/camera/camera.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/view/view.h"
#include "platform/graphics/d3dconst.h"

void RenderMirrors(D3DMATRIX* view, void (*callback)(int mode, D3DMATRIX* view)) {
  IDirect3DDevice7* d = lpD3Ddevice7;
  if (!d || !view || !callback) return;
  d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  d->SetViewport(&Mviewport);
  pCurrentViewport = &Mviewport;
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  for (_PLANE_LIST* e = pPlaneList; e; e = e->next) {
    D3DVERTEX point{};
    point.x = e->plane.px, point.y = e->plane.py, point.z = e->plane.pz;
    __3DCOORD normal = {e->plane.nx, e->plane.ny, e->plane.nz};
    if (!IsFaceVisible(view, &point, &normal)) continue;
    D3DRECT r = {D3DMirrorRect.left, D3DMirrorRect.top, D3DMirrorRect.right, D3DMirrorRect.bottom};
    d->Clear(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    __3DCOORD camera = Camera;
    D3DMATRIX mirrorView;
    MakeMirrorCamera(&e->plane, view, &mirrorView);
    d->BeginScene();
    d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    d->SetTransform(D3DTRANSFORMSTATE_WORLD, &matrix3);
    callback(1, &mirrorView);
    d->EndScene();
    Camera = camera;
    // The back surface's mirror rectangle straight into the plane's texture
    // (no intermediate mirror surface is needed on this device).
    IDirectDrawSurface7* target = e->texture.stageSurface[0] ? e->texture.stageSurface[0] : e->texture.surface;
    if (!target || !lpDDSback || target->BltFast(0, 0, lpDDSback, &MirrorRect, DDBLTFAST_WAIT) != DD_OK) return;
  }
  d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  d->SetViewport(&viewport);
  pCurrentViewport = &viewport;
  d->SetTransform(D3DTRANSFORMSTATE_VIEW, &matrix2);
}
