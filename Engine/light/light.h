// The scene's Direct3D lights in one list, and the ambient colour.
#pragma once
#include "Engine/container/list.h"
#include "platform/graphics/d3dtypes.h"

struct _LIGHT {
  int index;  // the device's light number
  D3DLIGHT7 light;
  D3DMATRIX matrix;
};

using LIGHT_NODE = CList<_LIGHT*>::Node;

extern CList<_LIGHT*> V3DLightList;
extern DWORD AmbientLight;

// A new light under the last light's index + 1 (0 for the first), with
// attenuation (0, 30 / range, 0); given to the device and enabled. Returns
// its list node.
LIGHT_NODE* CreateLight(D3DLIGHT7* description);
// Disables, frees and unlists the light; 1.
int DeleteLight(LIGHT_NODE* node);
// Disables and frees every light; the list becomes empty.
void ReleaseLightAll();
void SetLight(_LIGHT* light);
void EnableAllLight();
void DisableAllLight();
void CreateAmbientLight(DWORD r, DWORD g, DWORD b);
void SetAmbientLight(DWORD colour);
