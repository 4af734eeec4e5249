// What the character and weapon ports use of the game program: reading a
// character's pose and action bits into a record and driving a character
// from one, binding a freshly loaded character to its slot, and the weapon
// handlers of a character with their fire actions. The network library
// cannot see the character's layout, so the program exports these.
#pragma once

#include "net/game/firedata.h"
#include "platform/system/types.h"

struct CHARACTER;
class CWeaponHandler;

// A character's place, facing and motion as a character record carries
// them: the two facing angles are heading and pitch in engine units.
struct SNetChrPose {
  float afPosition[3];
  WORD wDir1;
  WORD wDir2;
  BYTE byMotion;
  BYTE byFrame;
};

// Position, heading, pitch, motion number and frame of the character.
void GetNetCharacterPose(CHARACTER* character, SNetChrPose* pose);
// Moves a character the network drives: its position, its motion when the
// record shows another one (motion mode 1), and unless it is in its
// non-aiming mode the two angles as its aim.
void ApplyNetCharacterPose(CHARACTER* character, const SNetChrPose* pose);
// The action bits of the character (weapon index, aiming, special state,
// booster); and driving the character from them.
BYTE GetNetCharacterAction(CHARACTER* character);
void ApplyNetCharacterAction(CHARACTER* character, BYTE action);
// Frames of one motion of the character (0 when it has no such motion).
int GetNetCharacterMotionFrames(CHARACTER* character, int motion);
// Gives a loaded character its slot, team, name and gauges, clears its
// option flag 100 and hides it until it spawns.
void InitNetCharacter(CHARACTER* character, int slot, int team, const char* name, int armour, int shield);
// The character's name, and its type: the file name of its robot without
// folders and from the first dot on ("scout" for "char/scout.chr").
const char* GetNetCharacterName(CHARACTER* character);
void GetNetCharacterType(CHARACTER* character, char* out, int size);
bool IsNetCharacterActive(CHARACTER* character);
void SetNetCharacterShown(CHARACTER* character, bool shown);
// The AI flag: non-zero lets the character's AI machine run.
void SetNetCharacterAI(CHARACTER* character, bool on);
// Whether the character's AI machine drives it (its AI flag is on).
bool IsNetCharacterAI(CHARACTER* character);
// Places the character at a start point of the ground, or (point -1) at
// the position.
void PlaceNetCharacter(CHARACTER* character, int point, const float* position);
// The local player takes control of the character.
void ControlNetCharacter(CHARACTER* character);
// Releases the character and takes it out of the scene.
void DeleteNetCharacter(CHARACTER* character);

// ---- Option flags ----
// The most bytes of option-flag records one character has pending (its 30
// flags, 3 bytes each: u8 id, u16 value little-endian).
constexpr int NET_OPTION_FLAG_UPDATE_MAX = 90;
// Writes the character's changed option flags as records into out (room
// for NET_OPTION_FLAG_UPDATE_MAX bytes) and clears their change marks: the
// byte count, 0 when nothing changed or there is no character.
int GetNetCharacterOptionFlagUpdate(CHARACTER* character, BYTE* out);
// Applies option-flag records to the character as unchanged flags, so they
// are not sent on again; a trailing partial record is ignored.
void UpdateNetCharacterOptionFlags(CHARACTER* character, const BYTE* records, int length);

// ---- Weapons ----
// The kind a handler reports, and the character that carries it.
int GetNetWeaponKind(CWeaponHandler* handler);
CHARACTER* GetNetWeaponOwner(CWeaponHandler* handler);
// The i-th handler of one of the character's weapon lists (0 the gun list,
// 1 the equipment list); null past the end.
CWeaponHandler* GetNetCharacterHandler(CHARACTER* character, int list, int i);
bool IsNetCharacterOverheated(CHARACTER* character);
// Calls the handler's fire action with the arguments of the record, one
// entry point for each form of arguments (firedata.h): 1 when it fired, -1
// when there is no handler or it refused.
int FireNetWeaponHandler(CWeaponHandler* handler, const SFireAt& fire);
int FireNetWeaponHandler(CWeaponHandler* handler, const SFireSalvo& fire);
int FireNetWeaponHandler(CWeaponHandler* handler, const SFireValue& fire);
int FireNetWeaponHandler(CWeaponHandler* handler, const SFireBare& fire);
int FireNetWeaponHandler(CWeaponHandler* handler, const SFireFromTo& fire);
int FireNetWeaponHandler(CWeaponHandler* handler, const SFireValueAt& fire);

// ---- Projectiles ----
// A projectile a weapon handler made (missile, grenade, rocket), an object
// an equipment item placed in the arena or the effect it runs
// (NET_IsTrackedKind), as the weapon ports follow it.
struct SNetShot {
  bool bEnded;       // exploded or gone
  int nVictimSlot;   // the slot of the character it ended on, else -1
  bool bPlaced;      // position and velocity are valid (it has left the tube)
  float afPosition[3];
  float afVelocity[3];
};
// The back-th newest projectile the handler still holds (0 the newest);
// null past the end, or for a kind without projectiles.
void* GetNetWeaponShot(CWeaponHandler* handler, int back);
// The projectile's state; a projectile the handler no longer holds reads as
// ended on nothing.
void GetNetWeaponShotState(CWeaponHandler* handler, void* shot, SNetShot* out);
// Ends a projectile of this process now; slot >= 0: it reached the character
// of that slot. Nothing for one that has ended already.
void EndNetWeaponShot(CWeaponHandler* handler, void* shot, int slot);
// Moves a flying projectile of this process to the point with the velocity
// (null keeps the one it has).
void PlaceNetWeaponShot(CWeaponHandler* handler, void* shot, const float* position, const float* velocity);
