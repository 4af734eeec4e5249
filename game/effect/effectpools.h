// The effect pools: ready copies of the explosion, shock, respawn and
// item-effect object groups that scripts and weapons borrow, show and give
// back. Each is null before InitEffectList and after ReleaseEffectList.
#pragma once
#include "platform/system/types.h"

class CObjectList;

extern CObjectList* pBigBoomList;        // "BigBoom.pak", 24 copies
extern CObjectList* pBoomWaveList;       // "BoomWave.pak", 16
extern CObjectList* pLandShockList;      // "LandShock.pak", 16
extern CObjectList* pBladeShockList;     // "All-Blade-Hit.pak", 16
extern CObjectList* pEMPList;            // never made; released when set
extern CObjectList* pRespawnEffectList;  // "Respawn.pak", 16
extern CObjectList* pItemEffectList;     // "ItemEffect.pak", 16

// Makes the six pools from "geom/effect/" with their textures in
// EffectTexture. A pool whose file does not load is made empty (it lends
// nothing). Returns 1.
DWORD InitEffectList();
// Deletes every pool that is set and clears the pointers. Returns 0.
DWORD ReleaseEffectList();
