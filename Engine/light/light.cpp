/*
 * Keeps the scene's lights in a list that mirrors the numbered lights of the Direct3D device. The
 * list owns its entries, and an entry's index is its number in device calls. Without a device the
 * list still changes and the light calls are skipped.
 */
#include "Engine/light/light.h"

#include "Engine/math/matrixops.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "platform/graphics/d3dconst.h"

CList<_LIGHT*> V3DLightList;
DWORD AmbientLight = 0;

LIGHT_NODE* CreateLight(D3DLIGHT7* d) {
  _LIGHT* l = new _LIGHT{};
  LIGHT_NODE* last = V3DLightList.GetTail();
  // Numbers follow the tail, not the count, so gaps stay: with 0, 1, 2 and 1 deleted, the next
  // light gets 3.
  l->index = last ? last->value->index + 1 : 0;
  l->light = *d;
  l->light.dvAttenuation0 = 0;
  // A range of 0 gives an infinite term, as callers always give a range.
  l->light.dvAttenuation1 = 30.0f / d->dvRange;
  // With only the linear term left, a range of 60 gives 0.5 and a divisor of 30 at distance 60.
  l->light.dvAttenuation2 = 0;
  InitializeMatrix(&l->matrix);
  if (lpD3Ddevice7) {
    lpD3Ddevice7->SetLight(static_cast<DWORD>(l->index), &l->light);
    lpD3Ddevice7->LightEnable(static_cast<DWORD>(l->index), TRUE);
  }
  return V3DLightList.AddTail(l);
}

int DeleteLight(LIGHT_NODE* node) {
  if (!node) return 1;
  if (lpD3Ddevice7) lpD3Ddevice7->LightEnable(static_cast<DWORD>(node->value->index), FALSE);
  delete node->value;
  V3DLightList.RemoveNode(node);
  return 1;
}

void ReleaseLightAll() {
  for (auto* n = V3DLightList.GetHead(); n; n = n->next) {
    if (lpD3Ddevice7) lpD3Ddevice7->LightEnable(static_cast<DWORD>(n->value->index), FALSE);
    // The node must outlive its value here so that n->next can still be read.
    delete n->value;
  }
  V3DLightList.RemoveAll();
}

void SetLight(_LIGHT* l) {
  if (lpD3Ddevice7 && l) lpD3Ddevice7->SetLight(static_cast<DWORD>(l->index), &l->light);
}

void EnableAllLight() {
  if (!lpD3Ddevice7) return;
  for (auto* n = V3DLightList.GetHead(); n; n = n->next)
    lpD3Ddevice7->LightEnable(static_cast<DWORD>(n->value->index), TRUE);
}

void DisableAllLight() {
  if (!lpD3Ddevice7) return;
  for (auto* n = V3DLightList.GetHead(); n; n = n->next)
    lpD3Ddevice7->LightEnable(static_cast<DWORD>(n->value->index), FALSE);
}

void CreateAmbientLight(DWORD r, DWORD g, DWORD b) {
  // Nothing is masked, so each part must be 0 to 255: (255, 128, 0) packs to 0xFF8000.
  AmbientLight = (r << 16) | (g << 8) | b;
  SetAmbientLight(AmbientLight);
}

void SetAmbientLight(DWORD colour) {
  if (!lpD3Ddevice7 || lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_AMBIENT, colour) != D3D_OK)
    V3DError(1, "Cannot set amibient light");
}
