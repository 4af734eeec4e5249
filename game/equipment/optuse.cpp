/*
 * Collects helpers shared by equipment kinds. The input step and the knock-back choose between
 * acting locally and going through the network library, depending on NET_bInitialized. Fill, stock
 * and number helpers bound their results, so extreme values stay in range. Lasting state belongs
 * to the caller, which passes in its sound timers and effect pools and must release a pool's
 * effects before freeing the pool.
 */
#include "game/equipment/optuse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Engine/cache/objectresource.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/sound/sound.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/equipment/option.h"
#include "game/input/input.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charsound.h"
#include "game/world/worldglobals.h"

int OptionUseWhileHeld(COPT_Option* item) {
  if (!item || !(dwCurrentFrameKey & item->GetFireKey())) return 0;
  if (!item->QueryFire(0)) return 0;
  if (NET_bInitialized)
    NET_FireNoData(item);
  else
    item->Fire(0);
  return 1;
}

bool OptionControllerReady(CWeaponHandler* item) {
  if (!item || !item->m_pController) return true;
  return item->m_pController->IsReady(OPT_CONTROLLER_READY) != 0;
}

float OptionClampFill(float fill) {
  // Written as a negated test so that NaN, which fails the comparison, also gives 0.
  if (!(fill > 0)) return 0;
  return fill > 1 ? 1 : fill;
}

void OptionShowDisabled(COPT_Option* item) {
  int elapsed = 0;
  DWORD time = item->GetDisableTime(&elapsed);
  item->m_Hud.dwIconColor = OPT_COLOR_DISABLED;
  // With 1500 of 2000 elapsed the fill is 0.25; a time of 0 skips the division.
  item->m_Hud.fFill = time ? OptionClampFill(1.0f - static_cast<float>(elapsed) / static_cast<float>(time)) : 0.0f;
}

int COPT_Stock::Add(int n) {
  // n is clamped before it is added, so the intermediate sum stays within 131070 either way. With
  // extra at 65000, adding 1000 gives 65535.
  if (n)
    extra = n > 0 ? std::min(extra + std::min(n, kMax), kMax) : std::max(extra + std::max(n, -kMax), -kMax);
  else
    used = extra = 0;
  return extra;
}

void OptionShowNumber(COPT_Option* item, int n) {
  std::snprintf(item->m_Hud.szText, sizeof item->m_Hud.szText, "%d", n);
}

void OptionShowText(COPT_Option* item, const char* text) {
  std::snprintf(item->m_Hud.szText, sizeof item->m_Hud.szText, "%s", text ? text : "");
}

bool OptionIsFinite(const __3DCOORD* v) {
  return v && std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
}

void OptionPlaySound(int id, const __3DCOORD* p) {
  if (id > 0 && p) PlaySoundA(id, p->x, p->y, p->z);
}

namespace {
// Stamps the time whenever it returns true, so call it only when the sound is about to play. The
// unsigned subtraction survives a wrapping tick: a stamp of 0xFFFFFFFB and a tick of 5 are 10
// apart.
bool DueToRepeat(DWORD* stamp, int id) {
  if (!stamp || id <= 0) return false;
  DWORD now = dwV3DCurrentFrameTick;
  if (*stamp && now - *stamp < static_cast<DWORD>(GetPlayTime(id))) return false;
  // A stamp of 0 means the timer is clear; a clock reading of 0 is moved on
  // by one so that the sound does not play again on the next frame.
  *stamp = now ? now : 1;
  return true;
}
}  // namespace

void OptionRepeatSound(DWORD* stamp, int id, const __3DCOORD* position) {
  if (DueToRepeat(stamp, id)) OptionPlaySound(id, position);
}

void OptionRepeatSound(DWORD* stamp, int id, CHARACTER* at) {
  // The character is tested first; otherwise a missing one would still start the timer.
  if (at && DueToRepeat(stamp, id)) PlayCharacterSound(at, id);
}

namespace {
POINT_DUMMY* PolePoint(OBJECT_PACKAGE* pole, const char* name) {
  if (!pole || !pole->objects || !name) return nullptr;
  return FindPointDummyByName(pole->objects, name);
}
}  // namespace

bool OptionPolePoint(OBJECT_PACKAGE* pole, const char* name, __3DCOORD* out) {
  POINT_DUMMY* d = PolePoint(pole, name);
  if (!d || !out) return false;
  VectorTransform(&d->position, &pole->world, out);
  return true;
}

bool HasOptionPolePoint(OBJECT_PACKAGE* pole, const char* name) { return PolePoint(pole, name) != nullptr; }

__3DCOORD OptionKnockBackPush(const __3DCOORD* position, const __3DCOORD* centre, float radius) {
  __3DCOORD d = {position->x - centre->x, position->y - centre->y, position->z - centre->z};
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(l > 1e-6f) || !(radius > 0)) return {0, 1.0f, 0};
  // Without the upward 1.0 the push has the length 2.5 x (1 - l / radius): radius 10 and distance
  // 4 give m = 0.375 and a length of 1.5. Beyond the radius m turns negative and points inward, so
  // the position has to lie within it.
  float m = (radius - l) * 2.5f / radius / l;
  return {m * d.x, m * d.y + 1.0f, m * d.z};
}

void OptionKnockBack(CHARACTER* victim, const __3DCOORD* centre, float radius, int frames) {
  if (!victim || !centre) return;
  __3DCOORD push = OptionKnockBackPush(&victim->position, centre, radius);
  if (!NET_bInitialized)
    AddES_Splash(victim, &push, frames);
  else if (bServerSystem)
    NET_Effect_KnockBack(victim, &push, static_cast<unsigned char>(frames));
}

CObjectList* NewOptionEffectPool(const char* name, int count) {
  if (!name || !*name) return nullptr;
  return new (std::nothrow) CObjectList(GetEffectPAKPath(name), &EffectTexture, count);
}

namespace {
void ReleasePoolEffectsIn(CList<CEventHandler*>* list, CObjectList* pool) {
  // Matches are gathered first, since destroying a script during the walk could remove the node
  // the loop stands on.
  std::vector<CEventHandler*> found;
  for (auto* n = list->GetHead(); n; n = n->next)
    if (auto* e = dynamic_cast<COPT_PoolEffect*>(n->value); e && e->Pool() == pool) found.push_back(e);
  for (CEventHandler* h : found) DestroyEventScript(list, h);
}
}  // namespace

void ReleasePoolEffects(CObjectList* pool, CHARACTER* owner) {
  if (!pool) return;
  ReleasePoolEffectsIn(&GlobalScriptList, pool);
  if (owner) ReleasePoolEffectsIn(&owner->eventHandlers, pool);
}

int OptionTruncate(float value) {
  if (!(value == value)) return 0;
  // 2147483520 is the largest float below 2^31, so a value that passes both tests converts without
  // overflow.
  if (value >= 2147483520.0f) return 2147483520;
  if (value <= -2147483520.0f) return -2147483520;
  return static_cast<int>(value);
}

// Twice the upper bound 1073741823 is 2147483646, one below the int maximum.
int OptionTime(int value) { return value < 0 ? 0 : (value > 0x3FFFFFFF ? 0x3FFFFFFF : value); }
