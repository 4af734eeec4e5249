/*
 * Counts the charges of an item and supplies its HUD values, pole points, stand matrices, sounds
 * and explosions. The stock runs as a cycle: the caller asks CanFire, calls Fired, keeps the
 * returned generation with the charge, and hands it to Ended, which refills the load from the
 * reserve. The other functions are free ones that work on the caller's data and on engine globals
 * such as the current frame tick. OptionExplosion combines ExplosionDamage and ExplosionPush for
 * the characters it finds in range.
 */
#include "game/equipment/optcharges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/anim2d/anim2d.h"
#include "Engine/math/boundbox.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sound/sound.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/eventscript.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/damage.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"

// ---- stock ------------------------------------------------------------------

void COPT_ChargeStock::Init(int capacity, int load) {
  // The generation is left alone here. A load above the capacity gives a negative reserve, which
  // CanFire allows for: capacity 2 and load 3 give reserve -1, so two fires pass and the third is
  // refused.
  m_nCapacity = capacity;
  m_nLoad = load;
  m_nReserve = capacity - load;
  m_nUsed = m_nLive = 0;
}

// Does not check the stock itself, so CanFire must have been asked first.
unsigned COPT_ChargeStock::Fired() {
  ++m_nUsed;
  ++m_nLive;
  return m_nGeneration;
}

void COPT_ChargeStock::Ended(unsigned generation) {
  // A charge fired before the last Reset was already forgotten there:
  // counting its end would take the live count below 0 and hand out a
  // charge the stock never had.
  if (generation != m_nGeneration) return;
  if (m_nLive > 0) --m_nLive;
  // With capacity 5 and load 2, two fires leave load 0 and reserve 3; one end then gives load 1
  // and reserve 2. Once the reserve is empty, m_nUsed stays up and the load is not refilled.
  if (m_nReserve > 0 && m_nUsed > 0) {
    --m_nReserve;
    --m_nUsed;
  }
}

int COPT_ChargeStock::AddCount(int n) {
  if (n != 0) {
    m_nReserve += n;
  } else {
    // Charges still out keep their place in the load, and the reserve grows by as many, so load
    // left plus reserve equals the capacity. Capacity 5, load 2 and one live charge give 1 + 4.
    m_nUsed = m_nLive;
    m_nReserve = m_nCapacity - m_nLoad + m_nLive;
  }
  return m_nReserve;
}

void COPT_ChargeStock::Reset() {
  // Init keeps the generation, so this step is what makes Ended ignore the charges fired earlier.
  ++m_nGeneration;
  Init(m_nCapacity, m_nLoad);
}

void COPT_ChargeStock::FormatText(char* out, int size) const {
  std::snprintf(out, static_cast<std::size_t>(size), "%d/%d", m_nLoad - m_nUsed, m_nReserve);
}

void UpdateChargeHud(SOPT_HudBlock* hud, const COPT_ChargeStock& stock, bool enabled, DWORD disableTime,
                     int disableElapsed, DWORD lastFire, int interval, float pressFill) {
  if (!enabled) {
    hud->dwIconColor = OPT_COLOR_DISABLED;
    // A disable time of 0 would divide by zero, so it shows an empty gauge.
    hud->fFill = disableTime ? 1.0f - static_cast<float>(disableElapsed) / static_cast<float>(disableTime) : 0.0f;
    return;
  }
  if (stock.Reserve() + stock.LoadLeft() <= 0) {
    hud->fFill = 0;
    hud->dwTextColor = OPT_COLOR_SECOND;
    return;
  }
  int frames = GetFrameGap(lastFire, dwV3DCurrentFrameTick);
  // A lastFire of 0 means no fire yet. At 10 frames into an interval of 40 the fill is 0.75, and
  // it sinks to 0 as the interval runs out.
  if (lastFire != 0 && frames < interval) {
    hud->dwIconColor = OPT_COLOR_SECOND;
    hud->fFill = 1.0f - static_cast<float>(frames) / static_cast<float>(interval);
  } else if (pressFill > 0.0f) {
    hud->fFill = pressFill;
    hud->dwIconColor = OPT_COLOR_ACTIVE;
  } else {
    hud->fFill = 0;
  }
  hud->dwTextColor = OPT_COLOR_READY;
}

void ShowAnimationAt(_ANIMATEEX* animation, const __3DCOORD& at) {
  animation->x = at.x, animation->y = at.y, animation->z = at.z;
  // The position is set before the animation is advanced, and nothing is drawn when
  // Process2DAnimate returns 0.
  if (Process2DAnimate(animation, 1) && animation->show) animation->show(&animation->current, at.x, at.y, at.z);
}

// ---- models, sounds, decals ----------------------------------------------------

POINT_DUMMY* FindPoleDummy(OBJECT_PACKAGE* pole, const char* name) {
  if (!pole || !pole->objects) return nullptr;
  return FindPointDummyByName(pole->objects, name);
}

__3DCOORD PoleDummyPosition(OBJECT_PACKAGE* pole, const POINT_DUMMY* dummy) {
  // A missing pole or dummy yields the world origin, which a caller cannot tell from a real
  // position there.
  __3DCOORD out = {0, 0, 0};
  if (!pole || !dummy) return out;
  VectorTransform(&dummy->position, &pole->world, &out);
  return out;
}

void MakeStandMatrix(const __3DCOORD& normal, const __3DCOORD& position, D3DMATRIX* out) {
  *out = D3DMATRIX{};
  out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
  __3DCOORD n = normal;
  float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Without a usable normal the charge stands upright.
  if (l > 1e-6f && std::isfinite(l)) {
    n = {n.x / l, n.y / l, n.z / l};
    const __3DCOORD up = {0, 1, 0};
    MakeRotationMatrixAsVector(&up, &n, out);
  }
  // The position goes in after the rotation, so whatever the rotation call left in the fourth row
  // is replaced.
  out->_41 = position.x;
  out->_42 = position.y;
  out->_43 = position.z;
  out->_44 = 1.0f;
}

void PlayOptionSound(int id, const __3DCOORD& at) {
  if (id > 0) PlaySoundA(id, at.x, at.y, at.z);
}

// A negative play time is raised to 0 before the cast, as it would otherwise become a huge
// unsigned interval.
DWORD OptionSoundLength(int id) { return id > 0 ? static_cast<DWORD>(std::max(0, GetPlayTime(id))) : 0; }

TEXTURE* AnimationTexture(int number) {
  if (number < 0 || number >= wAnimateCount || !pAnimate) return nullptr;
  const ANIMATE& a = pAnimate[number];
  return a.frameCount > 0 && a.frames ? a.frames[0].tex.texture : nullptr;
}

void QueuePackage(OBJECT_PACKAGE* package) {
  // The hidden state is read from the package's first object and decides for the whole package.
  if (!package || (package->objects && (package->objects->state & OBJ_STATE_HIDDEN))) return;
  NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(package),
                    reinterpret_cast<std::uintptr_t>(&package->world), 0, 0, 0);
}

bool HasDisappeared(const OBJECT* object) {
  if (!object || (object->state & OBJ_STATE_HIDDEN)) return true;
  // One handler in a state other than 3 is enough to keep the object; an object without handlers
  // counts as gone.
  for (auto* n = object->handlers.GetHead(); n; n = n->next)
    if (n->value && n->value->m_nState != 3) return false;
  return true;
}

// ---- explosion -------------------------------------------------------------------

int ExplosionDamage(int damage, float radius, float distance) {
  // Damage 0 has no falloff to divide by: it hurts nobody.
  if (damage <= 0) return 0;
  // Damage 100 with radius 50 loses 0.5 per unit of distance, so a character at distance 20 takes
  // 90.
  float amount = static_cast<float>(damage) - distance * (radius / static_cast<float>(damage));
  if (!(amount > 0.0f)) return 0;
  return static_cast<int>(amount);
}

__3DCOORD ExplosionPush(const __3DCOORD& d, float radius) {
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // At the centre itself (or with no radius) there is no direction to push
  // along: the character is only lifted.
  if (!(l > 1e-4f) || !(radius > 0.0f)) return {0.0f, 1.0f, 0.0f};
  // The sideways push is 2.5 x (1 - l / radius) long: 2.5 near the centre, 0 at the radius. For d
  // = (3, 0, 4) and radius 10, l is 5 and m is 0.25, giving (0.75, 1, 1).
  float m = 2.5f / radius / l * (radius - l);
  return {m * d.x, m * d.y + 1.0f, m * d.z};
}

void OptionExplosion(CHARACTER* owner, const __3DCOORD& p, int damage, float radius, int sound) {
  CHARACTER* found[MAX_CHARACTERS_IN_RANGE];
  __3DCOORD centre = p;
  int n = GetCharacterInRange(found, &centre, radius);
  for (int i = 0; i < n; ++i) {
    CHARACTER* c = found[i];
    if (bServerSystem) {
      // Damage is measured to the character's bounding box, while the push below uses the
      // character's position.
      float distance = GetBoundBoxDistance(&c->leaf.box, &centre);
      CharacterDamage(c, ExplosionDamage(damage, radius, distance), owner, false);
    }
    __3DCOORD d = {c->position.x - p.x, c->position.y - p.y, c->position.z - p.z};
    __3DCOORD push = ExplosionPush(d, radius);
    if (!NET_bInitialized)
      AddES_Splash(c, &push, 15);
    else if (bServerSystem)
      NET_Effect_KnockBack(c, &push, 15);
  }
  // The sound and the explosion effect run on clients too; in a network game a client applies
  // neither damage nor push itself.
  PlayOptionSound(sound, p);
  if (owner) owner->eventHandlers.AddTail(new CES_BigBoom(&centre, 10));
}
