// The character and weapon fields the network library's character and
// weapon ports read and drive, exported to it (it cannot see the
// character's layout).
#include "net/game/chrservices.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/collision/aabbbsp.h"
#include "Engine/math/vector.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/optionflag.h"
#include "game/world/robot.h"
#include "game/world/startpoints.h"
#include "net/game/netrecords.h"

namespace {

// The controller's type field is tested before the static_cast, which checks nothing itself. Null
// comes back for a missing character, a missing controller or one of another type, so callers need
// a single test.
CCH_Robot* Robot(CHARACTER* c) {
  return c && c->controller && c->controller->m_dwType == CCH_ROBOT ? static_cast<CCH_Robot*>(c->controller) : nullptr;
}

// The weapon kind whose concurrent handler follows the aiming mode.
constexpr int kConcurrentMachineGunKind = 17;

bool Finite(const __3DCOORD& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A hidden character is out of the arena: its box leaves the ground's tree,
// so that it stops no robot, shot or camera where it last stood. The first
// frame that moves it once it is shown again puts the box back.
void Hide(CHARACTER* c) {
  c->shown = 0;
  // A null bspNode means the box is in no tree. Clearing it after the removal lets Hide be called
  // again without taking the leaf out twice.
  if (c->bspNode) DeleteAABBBSPLeaf(c->bspNode, &c->leaf);
  c->bspNode = nullptr;
}

}  // namespace

void GetNetCharacterPose(CHARACTER* c, SNetChrPose* pose) {
  *pose = {};
  if (!c) return;
  pose->afPosition[0] = c->position.x;
  pose->afPosition[1] = c->position.y;
  pose->afPosition[2] = c->position.z;
  // Angles travel as 16 bits, negative ones in two's complement: a pitch of -10 is sent as 65526,
  // and ApplyNetCharacterPose gets -10 back through its cast to short. Motion and frame have one
  // byte each, so only values up to 255 survive the trip.
  pose->wDir1 = static_cast<WORD>(c->heading);
  pose->wDir2 = static_cast<WORD>(c->pitch);
  unsigned long motion = 0, frame = 0;
  GetCharacterMotion(c, &motion, &frame);
  pose->byMotion = static_cast<BYTE>(motion);
  pose->byFrame = static_cast<BYTE>(frame);
}

void ApplyNetCharacterPose(CHARACTER* c, const SNetChrPose* pose) {
  if (!c || !pose) return;
  // Only the position depends on canAct; the motion and the direction are applied in either case.
  // A position with a NaN or an infinity is dropped and the character stays where it is.
  if (c->canAct) {
    __3DCOORD at = {pose->afPosition[0], pose->afPosition[1], pose->afPosition[2]};
    if (Finite(at)) SetCharacterPosition(c, &at);
  }
  unsigned long motion = 0, frame = 0;
  GetCharacterMotion(c, &motion, &frame);
  // The motion is set only when its number differs. While it is the same the local motion keeps
  // running at its own frame, and the frame received is ignored instead of restarting it with each
  // pose.
  if (motion != pose->byMotion) SetCharacterMotion(c, pose->byMotion, static_cast<unsigned long>(pose->byFrame), nullptr, 1);
  c->motionMode = 1;
  int heading = static_cast<short>(pose->wDir1);
  int pitch = static_cast<short>(pose->wDir2);
  SetCharacterDirection(c, heading);
  c->pitch = pitch;
  // The controller takes the pitch first and the heading second, the reverse of the order in the
  // pose.
  if (c->aimingMode && c->controller) c->controller->Action(ROBOT_AIM, pitch, heading);
}

BYTE GetNetCharacterAction(CHARACTER* c) {
  if (!c) return 0;
  // The weapon is stored plus one so that an index of -1, no weapon, fits as 0: index 2 is sent as
  // 3, and ApplyNetCharacterAction subtracts the one again. The aiming bit is inverted, set when
  // the character does not aim.
  BYTE bits = static_cast<BYTE>((c->weaponIndex + 1) & SActionState::WEAPON_MASK);
  if (!c->aimingMode) bits |= SActionState::NO_AIMING;
  if (CCH_Robot* robot = Robot(c)) {
    if (robot->m_bJumpStarted) bits |= SActionState::SPECIAL;
    if (robot->m_bBoosters) bits |= SActionState::BOOSTER;
  }
  return bits;
}

void ApplyNetCharacterAction(CHARACTER* c, BYTE action) {
  if (!c) return;
  CCH_Robot* robot = Robot(c);
  if (robot) {
    // A jump seen on the other machine: the copy counts as jumping (the
    // computer players read it) until its jump motion ends here.
    if ((action & SActionState::SPECIAL) && !robot->m_bJumpStarted) robot->m_bJumpStarted = true;
    if (action & SActionState::BOOSTER)
      robot->BoosterOn();
    else
      robot->BoosterOff();
    // Weapon bits of 3 select index 2, and bits of 0 give -1, which passes the bound as well. The
    // bound refuses an index beyond the weapons this copy carries, and the comparison with the
    // current index avoids selecting the same weapon with every message.
    int weapon = (action & SActionState::WEAPON_MASK) - 1;
    if (weapon != c->weaponIndex && weapon < c->weapons.GetCount()) robot->Action(ROBOT_SELECT_WEAPON, weapon);
  }
  bool aiming = !(action & SActionState::NO_AIMING);
  // The mode functions and the machine gun marks below run only on a change of mode, not for each
  // action received.
  if (aiming == (c->aimingMode != 0)) return;
  if (aiming)
    SetCharacterAimmingMode(c);
  else
    SetCharacterNoAimmingMode(c);
  // A machine gun carried beside the selected weapon is active while aiming.
  for (auto* n = c->activeWeapons.GetHead(); n; n = n->next)
    if (n->value && n->value->handler && n->value->handler->GetType() == kConcurrentMachineGunKind)
      n->value->selected = aiming ? 1 : 0;
}

int GetNetCharacterMotionFrames(CHARACTER* c, int motion) {
  if (!c || motion < 0) return 0;
  // The motion argument is a number to look up, not an index into motions. A number with no usable
  // entry, or a character without motions, gives 0 frames.
  int index = GetMotionIndex(c, static_cast<unsigned short>(motion));
  if (index < 0 || index >= c->motionCount || !c->motions) return 0;
  return c->motions[index].totalLength;
}

void InitNetCharacter(CHARACTER* c, int slot, int team, const char* name, int armour, int shield) {
  if (!c) return;
  c->slot = slot;
  c->team = team;
  std::snprintf(c->name, sizeof c->name, "%s", name ? name : "");
  c->armor = armour;
  c->shield = shield;
  // The last argument leaves the flag clean, so this reset is not sent to the other machines.
  if (c->optionFlags) c->optionFlags->SetFlag(100, 0, 0);
  // The character starts hidden and outside the collision tree, and stays so until
  // SetNetCharacterShown shows it.
  Hide(c);
}

int GetNetCharacterOptionFlagUpdate(CHARACTER* c, BYTE* out) {
  // GetUpdateData is not told the size of out and may write 30 records of 3 bytes, 90 in all, so
  // the buffer size agreed with the network library is checked at compile time. Fetching the
  // update also clears the changed marks, so the caller has to send what it gets.
  static_assert(COptionFlag::kMaxUpdateSize <= NET_OPTION_FLAG_UPDATE_MAX);
  return c && c->optionFlags ? c->optionFlags->GetUpdateData(out) : 0;
}

void UpdateNetCharacterOptionFlags(CHARACTER* c, const BYTE* records, int length) {
  if (!c || !c->optionFlags) return;
  // A flag the character changed since it last sent its changes keeps its
  // new value and stays pending: what arrives may be the echo of an older
  // value, and the pending one reaches every machine after it.
  BYTE pending[COptionFlag::kMaxUpdateSize];
  // This has to come before Update, which stores the arriving values as clean and would wipe out
  // both the pending values and their marks.
  int n = c->optionFlags->GetUpdateData(pending);
  c->optionFlags->Update(records, length);
  // GetUpdateData cleared the marks, so each pending flag is written back with dirty set to 1. The
  // value is put together from its low and high byte: 0x2C and 0x01 give 44 + 256 = 300.
  for (int at = 0; at + COptionFlag::kRecordSize <= n; at += COptionFlag::kRecordSize)
    c->optionFlags->SetFlag(pending[at], pending[at + 1] | (pending[at + 2] << 8), 1);
}

const char* GetNetCharacterName(CHARACTER* c) { return c ? c->name : ""; }

void GetNetCharacterType(CHARACTER* c, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (!c) return;
  const char* file = c->fileName;
  // The type is the file name without its folders, cut at the first dot: "a/b/robot.x" gives
  // "robot". With a size of 4 only "rob" fits, as one byte is kept for the closing zero.
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') file = p + 1;
  int n = 0;
  while (file[n] && file[n] != '.' && n < size - 1) {
    out[n] = file[n];
    ++n;
  }
  out[n] = 0;
}

bool IsNetCharacterActive(CHARACTER* c) { return c && c->canAct; }

void SetNetCharacterShown(CHARACTER* c, bool shown) {
  if (!c) return;
  if (shown)
    c->shown = 1;
  else
    Hide(c);
}

void SetNetCharacterAI(CHARACTER* c, bool on) {
  if (c) c->aiMark = on ? 1 : 0;
}

bool IsNetCharacterAI(CHARACTER* c) { return c && c->aiMark != 0; }

void PlaceNetCharacter(CHARACTER* c, int point, const float* position) {
  if (!c) return;
  // A start point, 0 included, wins over a position. With a negative point and no position, or one
  // that is not finite, the character is not moved.
  if (point >= 0) {
    SetCharacterStartPosition(c, point);
  } else if (position) {
    __3DCOORD at = {position[0], position[1], position[2]};
    if (Finite(at)) SetCharacterPosition(c, &at);
  }
}

void ControlNetCharacter(CHARACTER* c) { ChangeControlCharacter(c); }

void DeleteNetCharacter(CHARACTER* c) {
  if (!c) return;
  // Control is let go first, so that pControlCharacter does not go on pointing at a deleted
  // character.
  if (pControlCharacter == c) ChangeControlCharacter(nullptr);
  DeleteCharacter(c);
}

int GetNetWeaponKind(CWeaponHandler* h) { return h ? h->GetType() : 0; }

CHARACTER* GetNetWeaponOwner(CWeaponHandler* h) { return h ? h->m_pCharacter : nullptr; }

CWeaponHandler* GetNetCharacterHandler(CHARACTER* c, int list, int i) {
  if (!c || i < 0) return nullptr;
  // List 0 means the carried weapons, and any other number the active ones.
  CList<_WEAPON*>& weapons = list == 0 ? c->weapons : c->activeWeapons;
  for (auto* n = weapons.GetHead(); n; n = n->next) {
    // Entries without a handler are not counted, so i numbers the handlers and not the list nodes:
    // in a list of an empty entry, A and B, i = 1 gives B.
    if (!n->value || !n->value->handler) continue;
    if (i-- == 0) return n->value->handler;
  }
  return nullptr;
}

bool IsNetCharacterOverheated(CHARACTER* c) { return IsCharacterOverheated(c); }

// The one place each form of arguments goes into a handler's fire action.
namespace {
__3DCOORD Point(const float* p) { return {p[0], p[1], p[2]}; }
// Zero and negative results of Fire both become -1, the value a null handler gives too, so callers
// see just 1 or -1.
int Fired(int r) { return r > 0 ? 1 : -1; }
}  // namespace

int FireNetWeaponHandler(CWeaponHandler* h, const SFireAt& fire) {
  if (!h) return -1;
  // Fire takes a pointer to a coordinate it could change, so it gets a local copy and not the
  // const record.
  __3DCOORD at = Point(fire.afPoint);
  return Fired(h->Fire(&at));
}

int FireNetWeaponHandler(CWeaponHandler* h, const SFireSalvo& fire) {
  return h ? Fired(h->Fire(fire.nCount, fire.abyTargets)) : -1;
}

int FireNetWeaponHandler(CWeaponHandler* h, const SFireValue& fire) { return h ? Fired(h->Fire(fire.nValue)) : -1; }

int FireNetWeaponHandler(CWeaponHandler* h, const SFireBare&) { return h ? Fired(h->Fire()) : -1; }

int FireNetWeaponHandler(CWeaponHandler* h, const SFireFromTo& fire) {
  if (!h) return -1;
  __3DCOORD start = Point(fire.afStart), direction = Point(fire.afDirection);
  return Fired(h->Fire(&start, &direction));
}

int FireNetWeaponHandler(CWeaponHandler* h, const SFireValueAt& fire) {
  if (!h) return -1;
  __3DCOORD at = Point(fire.afPoint);
  return Fired(h->Fire(fire.nValue, &at));
}

void* GetNetWeaponShot(CWeaponHandler* h, int back) { return h ? h->GetShot(back) : nullptr; }

void GetNetWeaponShotState(CWeaponHandler* h, void* shot, SNetShot* out) {
  *out = {};
  out->nVictimSlot = -1;
  SShotState state = {};
  // A missing handler, or a shot the handler has no state for, is reported as ended with no
  // victim, so the caller can stop following it.
  if (!h || !h->GetShotState(shot, &state)) {
    out->bEnded = true;
    return;
  }
  out->bEnded = state.ended != 0;
  // A victim whose slot is outside the table stays -1, so nVictimSlot is either -1 or a valid
  // index.
  if (state.victim && state.victim->slot >= 0 && state.victim->slot < MAX_CHARACTER_SLOT) out->nVictimSlot = state.victim->slot;
  out->bPlaced = state.placed != 0;
  std::memcpy(out->afPosition, &state.position, sizeof out->afPosition);
  std::memcpy(out->afVelocity, &state.velocity, sizeof out->afVelocity);
}

void EndNetWeaponShot(CWeaponHandler* h, void* shot, int slot) {
  if (!h) return;
  // An invalid or empty slot means no victim; the shot is ended all the same.
  CHARACTER* victim = slot >= 0 && slot < MAX_CHARACTER_SLOT ? pCharacter[slot] : nullptr;
  h->EndShot(shot, victim);
}

void PlaceNetWeaponShot(CWeaponHandler* h, void* shot, const float* position, const float* velocity) {
  if (!h) return;
  __3DCOORD p, v;
  if (position) std::memcpy(&p, position, sizeof p);
  if (velocity) std::memcpy(&v, velocity, sizeof v);
  // It is all or nothing: one bad number in either vector drops both. The null tests come first
  // because p and v are filled only when their source is given, and a missing one is passed on as
  // null.
  if ((position && !Finite(p)) || (velocity && !Finite(v))) return;
  h->PlaceShot(shot, position ? &p : nullptr, velocity ? &v : nullptr);
}
