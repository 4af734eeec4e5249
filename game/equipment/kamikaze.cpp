/*
 * Counts down on the robot that carries it, then explodes and kills that robot. Fire starts the
 * countdown, and Update moves the item from COUNTING through EXPLODE to DYING, while a spark
 * travels along the pole to show the time left. Sparks, burst, ground mark and sounds are shown
 * everywhere, but the faster motion, the damage and the kill happen only on the server system.
 * Being disabled or stopped during the countdown leads to the explosion rather than cancelling it,
 * and only Reset brings the item back to READY.
 */
#include "game/equipment/kamikaze.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/math/boundbox.h"
#include "Engine/object/object.h"
#include "Engine/particle/particle.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/groundspot.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/damage.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"
#include "net/game/weaponkind.h"

namespace {
constexpr DWORD kExplosionFrames = 12;
constexpr int kPushFrames = 30;
constexpr float kDecalSize = 30.0f;
constexpr DWORD kDecalHold = 80, kDecalFade = 300;
constexpr DWORD kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
// Each repetition is a separate hit (in a network game a message to the
// server): a definition asking for more than this is held to it.
constexpr int kMaxRepeat = 1000;

// The first texture of a numbered 2D animation; null for a number outside
// the table or an animation without frames.
TEXTURE* FirstAnimationTexture(int number) {
  if (!pAnimate || number < 0 || number >= wAnimateCount) return nullptr;
  const ANIMATE& a = pAnimate[number];
  return a.frameCount && a.frames ? a.frames[0].tex.texture : nullptr;
}
}  // namespace

COPT_Option* NewKamikaze(_WEAPON* weapon) { return new (std::nothrow) COPT_Kamikaze(weapon); }

COPT_Kamikaze::COPT_Kamikaze(_WEAPON* weapon) : COPT_Effect(weapon, WEAPON_KIND_KAMIKAZE) {}

COPT_Kamikaze::~COPT_Kamikaze() {
  // The multiplier belongs to the robot's list, which outlives the item, so it has to be taken out
  // here. The flag tells whether the stored handle refers to a live entry.
  if (m_bMultiplier && m_pCharacter) m_pCharacter->motionFrame.Delete(m_dwMultiplier);
  DeleteParticleTail(&m_pTail);
  // Effects still showing hold models from the pool, so they are released before it is destroyed.
  ReleasePoolEffects(m_pBoomList.get(), m_pCharacter);
  m_pBoomList.reset();
  DetachOptionObject(m_pCharacter);
}

int COPT_Kamikaze::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_fDamage = static_cast<float>(params->GetInt());
  m_fRadius = params->GetFloat();
  // Zero repeats is allowed: the explosion then does no damage but still pushes characters away.
  m_nRepeat = std::clamp(params->GetInt(), 0, kMaxRepeat);
  m_nCountdown = OptionTime(params->GetInt());
  m_nDecalAnim = params->GetInt();
  m_nSparkAnim = params->GetInt();
  char boom[256], pole[256];
  params->GetString(boom, sizeof boom);
  params->GetString(pole, sizeof pole - 16);
  m_nSoundLoop = params->GetInt();
  m_nSoundBoom = params->GetInt();
  params->GetInt();
  m_pBoomList.reset(NewOptionEffectPool(boom, 1));
  OptionShowText(this, "");
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = OPT_COLOR_ACTIVE;
  m_Hud.dwTextColor = OPT_COLOR_READY;
  m_nState = READY;
  Init2DAnimate(static_cast<WORD>(m_nSparkAnim), &m_SparkAnim, 0, 0, 0);
  return LoadPoleObject(pole, static_cast<int>(side)) ? 1 : 0;
}

int COPT_Kamikaze::Fire(...) {
  if (!IsReady(0)) return 0;
  m_dwStart = dwV3DCurrentFrameTick;
  m_nState = COUNTING;
  // Update reads m_nRemaining for the HUD and the spark before it recalculates it, so the full
  // countdown must be in place for the first frame.
  m_nRemaining = m_nCountdown;
  if (bServerSystem && m_pCharacter) {
    // The new multiplier joins those already in the list, and the robot's rate is then worked out
    // again from all of them before it is published in the option flags.
    m_dwMultiplier = m_pCharacter->motionFrame.Add_Tail(2.0f);
    m_bMultiplier = true;
    m_pCharacter->motionRate = m_pCharacter->motionFrame.GetMotionRate();
    if (m_pCharacter->optionFlags)
      m_pCharacter->optionFlags->SetFlag(OPTFLAG_MOTION_RATE, static_cast<unsigned long>(m_pCharacter->motionRate),
                                         1);
  }
  m_dwLoopStamp = 0;
  BeginEffect();
  return 1;
}

void COPT_Kamikaze::PlaceSpark() {
  // The points in world space, in list order (numbers 5 down to 1); those
  // the pole lacks are left out.
  __3DCOORD p[5];
  int n = 0;
  for (int i = 5; i >= 1 && m_pPoleModel; --i) {
    char name[32];
    std::snprintf(name, sizeof name, "muzzle%d", i);
    // n advances only when the point exists, so the found points lie next to each other in p
    // without gaps.
    if (OptionPolePoint(m_pPoleModel, name, &p[n])) ++n;
  }
  if (n == 0) {
    if (m_pCharacter) m_Spark = m_pCharacter->position;
    return;
  }
  // The spark runs from the end of the list to its start as time passes. With countdown 100 and 71
  // left, f is 70/100 * 5 = 3.5 and k is 3, so on a full pole it lies halfway between p[2] and
  // p[3], which are muzzle3 and muzzle2. Below 1 it rests on p[0], muzzle5. The clamps keep k a
  // valid index into five points.
  float f = m_nCountdown > 0 ? static_cast<float>(m_nRemaining - 1) / static_cast<float>(m_nCountdown) * 5 : 0;
  if (f < 0) f = 0;
  int k = static_cast<int>(f);
  if (k > 4) k = 4;
  if (k == 0) {
    m_Spark = p[0];
    return;
  }
  if (k >= n) {  // a pole with fewer points: the spark waits at the last
    m_Spark = p[n - 1];
    return;
  }
  float a = static_cast<float>(k + 1) - f, b = f - static_cast<float>(k);
  const __3DCOORD& u = p[k - 1];
  const __3DCOORD& v = p[k];
  m_Spark = {u.x * a + v.x * b, u.y * a + v.y * b, u.z * a + v.z * b};
}

void COPT_Kamikaze::Explode() {
  CHARACTER* owner = m_pCharacter;
  if (!owner) return;
  // Copied once so that the burst, the mark and the damage all share one centre.
  __3DCOORD at = owner->position;
  D3DMATRIX m = {};
  m._11 = m._22 = m._33 = m._44 = 1;
  m._41 = at.x, m._42 = at.y, m._43 = at.z;
  if (m_pBoomList)
    if (auto* e = new (std::nothrow) COPT_PoolEffect(m_pBoomList.get(), &m, kExplosionFrames, nullptr))
      GlobalScriptList.AddTail(e);
  if (pGroundSpot)
    if (TEXTURE* t = FirstAnimationTexture(m_nDecalAnim)) {
      const __3DCOORD down = {0, -1, 0};
      pGroundSpot->AddSpot(&at, &down, kDecalSize, t, kDecalHold, kDecalFade, CGroundSpot::SPOT_EXPLOSION, nullptr,
                           kBlendSrcAlpha, kBlendInvSrcAlpha);
    }
  if (m_nSoundBoom > 0) PlayCharacterSound(owner, m_nSoundBoom);
  // Clients stop here, with just the visible part done. The radius test also protects the division
  // below from zero and rejects a radius that is not a number.
  if (!bServerSystem || !(m_fRadius > 0)) return;
  CHARACTER* found[MAX_CHARACTERS_IN_RANGE];
  int n = GetCharacterInRange(found, &at, m_fRadius);
  for (int i = 0; i < n; ++i) {
    CHARACTER* c = found[i];
    if (c == owner) continue;
    // Damage falls in a straight line with the distance from the character's box to the centre.
    // With radius 40, damage 200 and distance 10 it is 0.75 * 200 = 150, and with m_nRepeat 3 that
    // hit lands three times. The owner is left out because the DYING state kills it.
    float d = GetBoundBoxDistance(&c->leaf.box, &at);
    int damage = OptionTruncate((1.0f - d / m_fRadius) * m_fDamage);
    for (int r = 0; r < m_nRepeat; ++r) CharacterDamage(c, damage, owner, false);
  }
  // A separate pass, so every distance above is measured before any push begins.
  for (int i = 0; i < n; ++i)
    if (found[i] != owner) OptionKnockBack(found[i], &at, m_fRadius, kPushFrames);
}

int COPT_Kamikaze::Update() {
  UpdateDisable();
  if (IsEnabled()) {
    if (m_nState == COUNTING) {
      // The remaining time can be negative, and the HUD must not show that. With 2500 left the
      // number is 2 and the bar stands at 0.5.
      int left = m_nRemaining > 0 ? m_nRemaining : 0;
      OptionShowNumber(this, left / 1000);
      m_Hud.fFill = static_cast<float>(left % 1000) * 0.001f;
    } else {
      OptionShowText(this, "");
    }
  } else {
    OptionShowText(this, "er");
    // Switched off during the countdown, the charge goes off at once.
    if (m_nState == COUNTING) m_nState = EXPLODE;
  }
  // One state runs per Update. A countdown that expires in the switch explodes in the next frame,
  // but one ended by the disable above explodes in this one.
  switch (m_nState) {
    case COUNTING: {
      PlaceSpark();
      // The sparks need the world matrix of one of the robot's parts, so the map, the object list
      // and the index are all checked first. The direction is that matrix's z axis cut to a tenth.
      if (m_pCharacter && m_pCharacter->partMap && m_pCharacter->objects) {
        int index = m_pCharacter->partMap[1];
        if (index >= 0 && index < m_pCharacter->objectCount) {
          const D3DMATRIX& w = m_pCharacter->objects[index]->world;
          __3DCOORD dir = {w._31 * 0.1f, w._32 * 0.1f, w._33 * 0.1f};
          Process2DAnimate(&m_SparkAnim, 1);
          // Each spark fades over ten frames.
          ShowParticleTail(&m_pTail, &m_Spark, &dir, 0.1f, -0.1f, 1, &m_SparkAnim.current);
        }
      }
      // Worked out afresh from the start time, so skipped frames do not lengthen the countdown.
      // The unsigned sum is read as signed: start 1000, countdown 300 and tick 1310 give -10,
      // which ends it.
      m_nRemaining = static_cast<int>(m_dwStart + static_cast<DWORD>(m_nCountdown) - dwV3DCurrentFrameTick);
      OptionRepeatSound(&m_dwLoopStamp, m_nSoundLoop, m_pCharacter);
      if (m_nRemaining < 1) m_nState = EXPLODE;
      break;
    }
    case EXPLODE:
      Explode();
      DeleteParticleTail(&m_pTail);
      m_nState = DYING;
      break;
    case DYING:
      // Repeats in each Update until Reset changes the state.
      if (bServerSystem && m_pCharacter) KillCharacter(m_pCharacter, m_pCharacter);
      break;
    default:
      break;
  }
  return 1;
}

int COPT_Kamikaze::Reset() {
  OptionShowText(this, "");
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = OPT_COLOR_ACTIVE;
  m_Hud.dwTextColor = OPT_COLOR_READY;
  // Leaving DYING matters here, as the respawned robot would otherwise be killed again on the next
  // Update.
  m_nState = READY;
  m_dwStart = 0;
  // The respawn that resets the item deletes every multiplier of the robot.
  m_bMultiplier = false;
  DeleteParticleTail(&m_pTail);
  return COPT_Option::Reset();
}

bool COPT_Kamikaze::EffectRunning() const { return m_nState == COUNTING; }

// Update does the explosion itself when it next reaches its switch.
void COPT_Kamikaze::StopEffect() {
  m_nState = EXPLODE;
}
