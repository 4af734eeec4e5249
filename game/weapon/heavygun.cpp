/*
 * Fires explosive shells and carries them frame by frame until they burst. Initialize reads the
 * numbers, sounds and effects from the init block and has to succeed first, since FireAt refuses
 * to shoot without the part and its muzzle. FireAt fills one shell record, and Update then takes
 * it through Fly and Burst by its state: flying, bursting, spent. Each gun owns its records, but
 * the index of the next record and the last material sound are static and shared by all heavy
 * guns.
 */
#include "game/weapon/heavygun.h"

#include <cmath>
#include <cstdarg>
#include <new>

#include "Engine/cache/objectresource.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/sound/sound.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
#include "game/input/input.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/shotcommon.h"
#include "game/weapon/weaponkinds.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/firing.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"

using namespace weaponshot;

namespace {
// The scorch mark of a burst.
constexpr int kScorchAnimation = 76;
}  // namespace

// One index steps through the records of all heavy guns, so the successive shots of one gun need
// not land in neighbouring records.
int CWH_HeavyGun::s_nNextShell = 0;
int CWH_HeavyGun::s_nLastLeafSound = -1;

CWeaponHandler* NewHeavyGunHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_HeavyGun(weapon); }

CWH_HeavyGun::CWH_HeavyGun(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_HEAVY_GUN, EReadyRule::CONTROLLER) {
  m_nInterval = 1;
  m_nFireMotion = 2;
  SetName(0, "HEAVY GUN");
  m_bNamed = 0;
}

CWH_HeavyGun::~CWH_HeavyGun() {
  if (m_pFlash) ReleaseObjectPackage(m_pFlash, 1);
  delete m_pExplosionPool;
}

// The block holds eleven 4-byte numbers at offsets 0 to 43, the shot sounds from 44 and the text
// lines from 68.
int CWH_HeavyGun::Initialize(void* data) {
  CInitBlock b(data, GetInitDataSize());
  DWORD part = 0;
  bool ok = b.Int(0, &m_nMaxDamage) && b.Float(4, &m_fRadius) && b.Float(8, &m_fSpeed) &&
            b.Int(12, &m_nFlightFrames) && b.Int(16, &m_nInterval) && b.Float(20, &m_fHeat) &&
            b.Int(24, &m_nShellAnimation) && b.Dword(28, &part) && b.Float(32, &m_fProximity[0]) &&
            b.Float(36, &m_fProximity[1]) && b.Float(40, &m_fProximity[2]) && ReadShotSounds(b, 44, this);
  if (!ok) {
    TolvLog.WriteLog("heavy gun: init block cut short\r\n");
    return 0;
  }
  // Init2DAnimate takes the animation as a WORD, so just the low 16 bits are kept.
  m_nShellAnimation &= 0xFFFF;
  // A NaN or infinity here would spread into shell positions, the heat query or the proximity box
  // and stay there.
  for (float f : {m_fSpeed, m_fHeat, m_fProximity[0], m_fProximity[1], m_fProximity[2]})
    if (!std::isfinite(f)) {
      TolvLog.WriteLog("heavy gun: a number of the init block is not finite\r\n");
      return 0;
    }
  // Damage and push are divided by the radius.
  if (!(m_fRadius > 0) || !std::isfinite(m_fRadius)) {
    // The negated comparison refuses a NaN radius along with zero and negative ones.
    TolvLog.WriteLog("heavy gun: blast radius not above 0\r\n");
    return 0;
  }
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  if (m_nKindWords[5] > 0) m_dwSecondSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[5]));
  char lines[4][256];
  ReadShotLines(b, 68, lines, 4);
  SetName(0, lines[0]);
  m_pMuzzle = FindPointDummyByName(m_pPart->objects, lines[1]);
  if (!m_pMuzzle) return 0;
  // The flash is optional: an empty line, an invalid package or a failed load leaves m_pFlash
  // null, and the gun still works because its users test for that.
  if (lines[2][0]) {
    CPAKFile pak(0, GetEffectPAKPath(lines[2]));
    if (pak.IsPAKValid()) {
      m_pFlash = new OBJECT_PACKAGE;
      InitObjectPackage(m_pFlash);
      if (pak.LoadObjectPackage(0, m_pFlash, &EffectTexture, 0)) {
        LoadTexture(&EffectTexture, TEXTURE_COMPRESS);
        // Hidden objects keep Update from drawing the flash before the first shot.
        for (OBJECT* o = m_pFlash->objects; o; o = o->next) o->state |= OBJ_STATE_HIDDEN;
      } else {
        ReleaseObjectPackage(m_pFlash, 1);
        // Cleared so that the destructor does not release the package a second time.
        m_pFlash = nullptr;
      }
    }
  }
  m_pExplosionPool = NewEffectPool(lines[3], 15);
  for (SHELL& s : m_Shells) s.state = SHELL_FREE;
  return 1;
}

int CWH_HeavyGun::FireAt(const __3DCOORD* target) {
  if (!target || !m_pPart || !m_pMuzzle || !m_pCharacter) return 0;
  SHELL& s = m_Shells[s_nNextShell];
  __3DCOORD muzzle;
  VectorTransform(&m_pMuzzle->position, &m_pPart->world, &muzzle);
  __3DCOORD dir = UnitOr({target->x - muzzle.x, target->y - muzzle.y, target->z - muzzle.z});
  s.position = muzzle;
  // Velocity is the distance of one Update, not of one second: a speed of 3 moves the shell 3
  // units per frame.
  s.velocity = {dir.x * m_fSpeed, dir.y * m_fSpeed, dir.z * m_fSpeed};
  s.state = SHELL_FLYING;
  s.steps = 0;
  s.visible = 1;
  Init2DAnimate(static_cast<WORD>(m_nShellAnimation), &s.animation, muzzle.x, muzzle.y, muzzle.z);
  if (m_pFlash) {
    // The flash takes the turn of the part, but its translation row is replaced by the muzzle
    // point.
    m_pFlash->world = m_pPart->world;
    m_pFlash->world._41 = muzzle.x, m_pFlash->world._42 = muzzle.y, m_pFlash->world._43 = muzzle.z;
    for (OBJECT* o = m_pFlash->objects; o; o = o->next) {
      ObjectAppear(o);
      ObjectDisappear(o);
    }
  }
  QueryHeat(this, m_fHeat, bServerSystem);
  // Wraps after the last record: 8 is followed by 9, and 9 by 0.
  s_nNextShell = s_nNextShell >= kShells - 1 ? 0 : s_nNextShell + 1;
  if (CheckLineOfFire(&muzzle)) {
    // Burst where it stands, facing back along the shot.
    s.burst = TurnMatrix({0, -1, 0}, dir, muzzle);
    // This state skips Fly, so the next Update bursts the shell at the muzzle without moving it.
    s.state = SHELL_BURSTING;
  }
  PlayAt(m_nKindWords[4], muzzle);
  PlayAt(m_nKindWords[5], muzzle);
  return CWeaponHandler::Fire();
}

// Tests the coming step before moving, so that a fast shell cannot pass through a thin surface.
// The line test gives t as a fraction of the step: with a velocity of length 4, a t of 0.25 stops
// the shell after 1 unit.
void CWH_HeavyGun::Fly(SHELL& s) {
  ++s.steps;
  float t = 1.0f;
  _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &s.position, &s.velocity, 1.0f, &t, &m_pCharacter->leaf, 4);
  // Set on each line test, so a miss clears it to -1. A burst set off by the proximity box or by
  // the end of the flight therefore plays no material sound.
  s_nLastLeafSound = leaf ? GetBSPMtlSoundIndex(leaf) : -1;
  if (!leaf) {
    __3DCOORD c = {s.position.x + s.velocity.x, s.position.y + s.velocity.y, s.position.z + s.velocity.z};
    // The proximity values are full widths around the point one step ahead: 6 reaches 3 units to
    // either side.
    _BOUNDBOX box = {c.x - m_fProximity[0] * 0.5f, c.x + m_fProximity[0] * 0.5f, c.y - m_fProximity[1] * 0.5f,
                     c.y + m_fProximity[1] * 0.5f, c.z - m_fProximity[2] * 0.5f, c.z + m_fProximity[2] * 0.5f};
    DWORD found = GetCustomCollisionList(m_Collisions, pGroundBSP, &box, &m_pCharacter->leaf, 4, 100);
    // Just the first entry of the list is looked at, and it counts only when it belongs to a
    // character.
    if (found && LeafCharacter(m_Collisions[0].node)) leaf = m_Collisions[0].node;
    t = 1.0f;
  }
  if (leaf) {
    if (IsLeafVisible(leaf)) {
      if (pGroundSpot)
        pGroundSpot->AddSpot(&s.position, &s.velocity, m_fRadius, FirstFrameTexture(kScorchAnimation), 60, 30,
                             CGroundSpot::SPOT_BULLET, nullptr, 5, 6);
      // On a ground face the effect is turned by the face normal, otherwise by the flight
      // direction. The translation stays zero because Burst writes it.
      s.burst = IsGroundFace(leaf) ? TurnMatrix({0, 1, 0}, LeafNormal(leaf), {0, 0, 0})
                                   : TurnMatrix({0, -1, 0}, UnitOr(s.velocity), {0, 0, 0});
    } else {
      // Unseen: the burst effect is scaled to nothing.
      s.burst = D3DMATRIX{};
      // With the other rows zero, each point of the effect falls onto the translation that Burst
      // fills in.
      s.burst._44 = 1.0f;
    }
    s.state = SHELL_BURSTING;
  }
  s.position = {s.position.x + t * s.velocity.x, s.position.y + t * s.velocity.y, s.position.z + t * s.velocity.z};
  s.animation.x = s.position.x, s.animation.y = s.position.y, s.animation.z = s.position.z;
  if (s.visible) Show2DAnimate(&s.animation);
  // The state test keeps a shell that hit something on its last frame from losing the orientation
  // chosen above. A limit of 0 bursts the shell on its first step.
  if (s.steps >= m_nFlightFrames && s.state == SHELL_FLYING) {
    s.burst = TurnMatrix({0, -1, 0}, UnitOr(s.velocity), {0, 0, 0});
    s.state = SHELL_BURSTING;
  }
}

void CWH_HeavyGun::Burst(SHELL& s) {
  __3DCOORD p = s.position;
  s.burst._41 = p.x, s.burst._42 = p.y, s.burst._43 = p.z;
  if (m_pExplosionPool) m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(m_pExplosionPool, &s.burst, 1, nullptr));
  if (s_nLastLeafSound >= 0 && s_nLastLeafSound < 4) PlayAt(m_nKindWords[s_nLastLeafSound], p);
  CHARACTER* near[MAX_CHARACTERS_IN_RANGE];
  int count = GetCharacterInRange(near, &p, m_fRadius);
  for (int i = 0; i < count; ++i) {
    CHARACTER* c = near[i];
    __3DCOORD d = {c->position.x - p.x, c->position.y - p.y, c->position.z - p.z};
    float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Damage falls linearly with distance: with a radius of 10 and a maximum of 50, a character 4
    // units away takes 6 * 50 / 10 = 30. It is dealt only where bServerSystem is set, while the
    // push below is applied regardless.
    if (bServerSystem)
      CharacterDamage(c, static_cast<int>(std::fabs(m_fRadius - dist) * static_cast<float>(m_nMaxDamage) / m_fRadius),
                      m_pCharacter, 0);
    // The push strength falls the same way from 2.5 at the centre: at 4 of 10 units it is 6 * 2.5
    // / 10 = 1.5.
    KnockBack(c, BlastPush(d, (m_fRadius - dist) * 2.5f / m_fRadius, dist), 15);
  }
  // Update passes over a spent record until FireAt fills it again.
  s.state = SHELL_SPENT;
}

int CWH_HeavyGun::Update() {
  if (m_pFlash && m_pFlash->objects && !(m_pFlash->objects->state & OBJ_STATE_HIDDEN))
    QueueGroup(m_pFlash, 1);
  for (SHELL& s : m_Shells) {
    if (s.state == SHELL_FLYING) Fly(s);
    // A separate test rather than an else, so a shell that hits in Fly bursts in the same frame,
    // before another shell's line test overwrites the shared sound index.
    if (s.state == SHELL_BURSTING) Burst(s);
  }
  return 1;
}
