/*
 * Creates and deletes the shared effect pools that the effect scripts borrow object groups from.
 * InitEffectList has to run before any effect is started, and ReleaseEffectList after the last one
 * is gone, because an effect returns its group to the pool when it is destroyed.
 */
#include "game/effect/effectpools.h"

#include "Engine/cache/objectresource.h"
#include "Engine/log/tolvlog.h"
#include "Engine/texture/texture.h"
#include "game/world/charload.h"

CObjectList* pBigBoomList = nullptr;
CObjectList* pBoomWaveList = nullptr;
CObjectList* pLandShockList = nullptr;
CObjectList* pBladeShockList = nullptr;
CObjectList* pEMPList = nullptr;
CObjectList* pRespawnEffectList = nullptr;
CObjectList* pItemEffectList = nullptr;

namespace {

CObjectList* MakePool(const char* file, int copies) {
  auto* pool = new CObjectList(GetEffectPAKPath(file), &EffectTexture, copies);
  // An empty pool still works: every effect on it ends at its first step.
  if (!pool->IsValid()) TolvLog.WriteLog("Cannot load effect %s\r\n", file);
  return pool;
}

// Takes the pointer by reference so that the global itself is cleared; releasing twice, or
// releasing a pool never made, does nothing.
void DeletePool(CObjectList*& pool) {
  delete pool;
  pool = nullptr;
}

}  // namespace

// The pointers are overwritten without deleting what they held, so a new call has to follow
// ReleaseEffectList.
DWORD InitEffectList() {
  pBigBoomList = MakePool("BigBoom.pak", 24);
  pBoomWaveList = MakePool("BoomWave.pak", 16);
  pLandShockList = MakePool("LandShock.pak", 16);
  pBladeShockList = MakePool("All-Blade-Hit.pak", 16);
  pRespawnEffectList = MakePool("Respawn.pak", 16);
  pItemEffectList = MakePool("ItemEffect.pak", 16);
  return 1;
}

DWORD ReleaseEffectList() {
  DeletePool(pBigBoomList);
  DeletePool(pBoomWaveList);
  DeletePool(pLandShockList);
  DeletePool(pBladeShockList);
  DeletePool(pEMPList);
  DeletePool(pRespawnEffectList);
  DeletePool(pItemEffectList);
  return 0;
}
