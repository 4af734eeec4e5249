// Shadows from a light rendered into a texture: the casters are drawn seen
// from the light with an orthographic projection scaled to the box they
// stand in, then the picture is copied into a shadow texture.
#include <algorithm>
#include <cmath>

#include "Engine/light/light.h"
#include "Engine/material/material.h"
#include "Engine/math/angle.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/view/view.h"
#include "platform/graphics/d3dconst.h"

D3DMATRIX ShadowProjMatrix;
IDirectDrawSurface7* lpDDSShadow = nullptr;

namespace {
// Depth range of the light's view around the box centre (at depth 0.5).
constexpr float kShadowDepth = 1000.0f;
IDirect3DDevice7* g_shadowDevice = nullptr;  // the device lpDDSShadow was made for
}  // namespace

void InitShadowFromLight(_LIGHT* light, _BOUNDBOX* box, D3DMATRIX* view, D3DMATRIX* unscaled, int exact) {
  IDirect3DDevice7* d = lpD3Ddevice7;
  if (!d || !light || !box || !view) return;
  // The work surface and the projection are made on first use (and again
  // for a new device).
  if (g_shadowDevice != d) {
    if (lpDDSShadow) lpDDSShadow->Release();
    lpDDSShadow = nullptr;
    CreateSurface(128, 128, &lpDDSShadow);
    g_shadowDevice = d;
    ShadowProjMatrix = D3DMATRIX{};
    ShadowProjMatrix._11 = ShadowProjMatrix._22 = 1;
    ShadowProjMatrix._33 = 1.0f / kShadowDepth;
    ShadowProjMatrix._43 = 0.5f;
    ShadowProjMatrix._44 = 1;
  }
  d->SetViewport(&Sviewport);
  pCurrentViewport = &Sviewport;
  d->BeginScene();
  D3DRECT r = {D3DShadowRect.left, D3DShadowRect.top, D3DShadowRect.right, D3DShadowRect.bottom};
  d->Clear(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 0.7f, 0);
  d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &ShadowProjMatrix);
  __3DCOORD c = {(box->minx + box->maxx) * 0.5f, (box->miny + box->maxy) * 0.5f, (box->minz + box->maxz) * 0.5f};
  __3DCOORD dir = {c.x - light->light.dvPosition.x, c.y - light->light.dvPosition.y, c.z - light->light.dvPosition.z};
  float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  if (len > 0) dir = {dir.x / len, dir.y / len, dir.z / len};
  const float rad = 3.14159265358979f / 180.0f;
  float pitch = GetArcSin(-dir.y) * rad;
  // The yaw from both components keeps its quadrant (a light behind the box).
  float yaw = std::atan2(dir.x, dir.z);
  __3DCOORD right = {std::cos(yaw), 0, -std::sin(yaw)};
  __3DCOORD up = {-std::sin(yaw) * dir.y, std::cos(pitch), -std::cos(yaw) * dir.y};
  D3DMATRIX v{};
  v._11 = right.x, v._21 = right.y, v._31 = right.z;
  v._12 = up.x, v._22 = up.y, v._32 = up.z;
  v._13 = dir.x, v._23 = dir.y, v._33 = dir.z;
  v._41 = -(c.x * right.x + c.y * right.y + c.z * right.z);
  v._42 = -(c.x * up.x + c.y * up.y + c.z * up.z);
  v._43 = -(c.x * dir.x + c.y * dir.y + c.z * dir.z);
  v._44 = 1;
  float h = 0, w = 0;
  if (exact) {
    for (int i = 0; i < 8; ++i) {
      __3DCOORD p = {(i & 1 ? box->maxx : box->minx) - c.x, (i & 2 ? box->maxy : box->miny) - c.y,
                     (i & 4 ? box->maxz : box->minz) - c.z};
      h = std::max(h, std::fabs(p.x * right.x + p.y * right.y + p.z * right.z));
      w = std::max(w, std::fabs(p.x * up.x + p.y * up.y + p.z * up.z));
    }
  } else {
    float dx = box->maxx - box->minx, dy = box->maxy - box->miny, dz = box->maxz - box->minz;
    h = w = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  if (unscaled) *unscaled = v;
  if (h > 0) v._11 /= h, v._21 /= h, v._31 /= h, v._41 /= h;
  if (w > 0) v._12 /= w, v._22 /= w, v._32 /= w, v._42 /= w;
  *view = v;
  d->SetTransform(D3DTRANSFORMSTATE_VIEW, view);
}

void FinishShadowFromLight(TEXTURE* target) {
  IDirect3DDevice7* d = lpD3Ddevice7;
  if (!d) return;
  d->EndScene();
  if (lpDDSShadow && lpDDSback && lpDDSShadow->BltFast(1, 1, lpDDSback, &ShadowRect, DDBLTFAST_WAIT) == DD_OK &&
      target && target->surface) {
    RECT all = {ShadowRect.left, ShadowRect.top, ShadowRect.right, ShadowRect.bottom};
    target->surface->BltFast(1, 1, lpDDSShadow, &all, DDBLTFAST_WAIT);
  }
  d->SetViewport(&viewport);
  pCurrentViewport = &viewport;
  d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &matrix1);
  d->SetTransform(D3DTRANSFORMSTATE_VIEW, &matrix2);
}

void ReleaseLightShadow() {
  if (lpDDSShadow) lpDDSShadow->Release();
  lpDDSShadow = nullptr;
  g_shadowDevice = nullptr;
}
