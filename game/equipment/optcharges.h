// What the thrown and dropped equipment kinds (bombs, barricades, mines, the
// web, the repair station) share: their stock of charges, the muzzle point
// of the pole, the placement of a landed charge, its sounds and decals, and
// the explosion of a bomb or mine.
#pragma once
#include <cstdarg>

#include "Engine/anim2d/anim2d.h"
#include "Engine/math/matrix.h"
#include "Engine/math/vector.h"
#include "game/equipment/option.h"
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT;
struct OBJECT_PACKAGE;
struct POINT_DUMMY;
struct TEXTURE;

// Fire, IsReady and QueryFire of the weapon base take their arguments as a
// bare variable list: its start is found from the function itself.
#define OPT_VA_START(args)                                                              \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wvarargs\"") \
      va_start(args, this);                                                         \
  _Pragma("GCC diagnostic pop")

// Type bits of the collision leaf of a landed mine or a stuck web strand:
// robots moving run into it (and its handlers hear of the touch); shots
// and thrown things pass.
constexpr DWORD OPT_TOUCH_LEAF_BITS = 0x1;

// The most charges one item may hold; a definition asking for more is
// refused (each charge is a model copy made when the item is created).
constexpr int OPT_MAX_CHARGES = 100;

// The stock of a bomb, barricade or mine item: capacity charges in all, at
// most load of them out in the arena at once. A charge that ends refills
// the load from the reserve.
class COPT_ChargeStock {
 public:
  // Reserve = capacity - load; nothing used or live.
  void Init(int capacity, int load);
  // A fire is allowed: load left and charges left in all.
  bool CanFire() const { return m_nLoad - m_nUsed > 0 && m_nReserve + m_nLoad - m_nUsed > 0; }
  // One charge fired; the generation it belongs to.
  unsigned Fired();
  // A charge fired in that generation ended. Charges fired before the last
  // Reset no longer count: their end changes nothing.
  void Ended(unsigned generation);
  // n != 0 adds n to the reserve; n = 0 (magazine) fills the stock up to
  // capacity again, counting the charges still out. The new reserve.
  int AddCount(int n);
  // Back to the state of Init; charges still out belong to the past.
  void Reset();
  // "%d/%d": load left and reserve.
  void FormatText(char* out, int size) const;

  int Capacity() const { return m_nCapacity; }
  int Load() const { return m_nLoad; }
  int Reserve() const { return m_nReserve; }
  int Used() const { return m_nUsed; }
  int Live() const { return m_nLive; }
  // Load left: how many may be fired before a charge ends.
  int LoadLeft() const { return m_nLoad - m_nUsed; }

 private:
  int m_nCapacity = 0, m_nLoad = 0, m_nReserve = 0, m_nUsed = 0, m_nLive = 0;
  unsigned m_nGeneration = 0;
};

// The HUD of a stock kind, every frame. Disabled (E.M.P.): dull red icon,
// fill 1 - elapsed / disable time. With charges left: deep blue and
// 1 - frames / interval within the fire interval after a fire; else the
// press fill (orange) when pressFill is above 0, else fill 0; text light
// blue. The icon colour is left as it was in the other cases. No charges
// left: fill 0, deep blue text.
void UpdateChargeHud(SOPT_HudBlock* hud, const COPT_ChargeStock& stock, bool enabled, DWORD disableTime,
                     int disableElapsed, DWORD lastFire, int interval, float pressFill);

// Runs one frame of a 2D animation (looped) and shows it at the point.
void ShowAnimationAt(_ANIMATEEX* animation, const __3DCOORD& at);

// The point dummy "name" of the first object of the pole; null when absent.
POINT_DUMMY* FindPoleDummy(OBJECT_PACKAGE* pole, const char* name);
// The dummy's position in world space through the pole's world matrix.
__3DCOORD PoleDummyPosition(OBJECT_PACKAGE* pole, const POINT_DUMMY* dummy);
// A matrix turning the up axis to normal, placed at position.
void MakeStandMatrix(const __3DCOORD& normal, const __3DCOORD& position, D3DMATRIX* out);
// Plays the sound at the point; ids of 0 or less are no sound.
void PlayOptionSound(int id, const __3DCOORD& at);
// The repeat interval of a looping sound: the length of its sample (0 for
// no sound).
DWORD OptionSoundLength(int id);
// The first texture of 2D animation number; null outside the table.
TEXTURE* AnimationTexture(int number);
// Queues the package for drawing with its world matrix.
void QueuePackage(OBJECT_PACKAGE* package);
// True when an object told to disappear has finished doing so: it is
// hidden, or none of its handlers is still shown or leaving.
bool HasDisappeared(const OBJECT* object);

// A bomb or mine explodes at p: every character within radius takes damage
// - distance x (radius / damage) where this machine decides (the owner and
// team-mates too) and is knocked away; the sound plays and a 10-frame
// explosion goes to the owner's event handlers.
void OptionExplosion(CHARACTER* owner, const __3DCOORD& p, int damage, float radius, int sound);
// The knock-back push of a character whose centre is d away from the
// explosion: 2.5 / radius / |d| x (radius - |d|) along d, lifted by 1.
__3DCOORD ExplosionPush(const __3DCOORD& d, float radius);
// The damage at distance from the centre; never below 0.
int ExplosionDamage(int damage, float radius, float distance);
