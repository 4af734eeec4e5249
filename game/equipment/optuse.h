// What the kinds that act on their own robot, on an area or on the other
// item share: the use-while-held input step, the robot controller's
// readiness test, the HUD of a disabled item, a stock of charges that the
// EXTENSION item can raise, repeating loop sounds, pole points in world
// space and the knock-back of an explosion.
#pragma once
#include "Engine/math/vector.h"
#include "game/effect/eventscript.h"
#include "game/equipment/option.h"
#include "game/world/robot.h"
#include "platform/system/types.h"

class COPT_Option;
class CWeaponHandler;
class CObjectList;
struct CHARACTER;
struct OBJECT_PACKAGE;

// The robot controller's action code that asks whether equipment may be used.
constexpr int OPT_CONTROLLER_READY = ROBOT_WEAPON_READY;

// The input step of the items used while their key is held: on every frame
// in which the item's key is down and QueryFire (0) succeeds, the use goes
// to the network library in a network game (which has the deciding machine
// call Fire), else Fire (0) runs here. 1 when a use was made.
int OptionUseWhileHeld(COPT_Option* item);

// Whether the owner's robot controller allows a use now; an item whose
// owner has no controller is not held back.
bool OptionControllerReady(CWeaponHandler* item);

// The HUD of an item switched off by an E.M.P. hit: the dull-red icon and a
// fill that runs from 1 down to 0 over the disable time.
void OptionShowDisabled(COPT_Option* item);

// A fill value clamped to 0..1.
float OptionClampFill(float fill);

// Charges of the kinds with a stock: capacity from the definition, extra
// charges that the EXTENSION item adds, and the charges used.
struct COPT_Stock {
  int capacity = 0;
  int extra = 0;
  int used = 0;
  // Stock counts stay within 0..kMax, so no sum of them can overflow
  // whatever the definition file says.
  static constexpr int kMax = 65535;
  static int Capacity(int n) { return n < 0 ? 0 : (n > kMax ? kMax : n); }
  int Available() const { return capacity + extra - used; }
  // n not 0 adds n extra charges; n = 0 fills the stock again (used and
  // extra 0). The extra charges.
  int Add(int n);
};

// Writes the number into the item's HUD text ("%d").
void OptionShowNumber(COPT_Option* item, int n);
// Writes a word into the item's HUD text (cut to fit).
void OptionShowText(COPT_Option* item, const char* text);

// A sound that repeats at the length of its sample while something runs:
// plays id at the position (or at the character) when the stamp is 0 or the
// sample length has passed since the stamp, and stamps the time. A stamp of
// 0 is a cleared timer; ids of 0 or less play nothing.
void OptionRepeatSound(DWORD* stamp, int id, const __3DCOORD* position);
void OptionRepeatSound(DWORD* stamp, int id, CHARACTER* at);

// Whether all three coordinates are numbers (not infinite, not NaN).
bool OptionIsFinite(const __3DCOORD* v);

// A sound at a position; ids of 0 or less play nothing.
void OptionPlaySound(int id, const __3DCOORD* position);

// The point dummy of that name on the first object of the package, in the
// package's world space: false (out untouched) without package, object or
// point.
bool OptionPolePoint(OBJECT_PACKAGE* pole, const char* name, __3DCOORD* out);
bool HasOptionPolePoint(OBJECT_PACKAGE* pole, const char* name);

// The knock-back an explosion of that radius at centre gives a character
// (push = m x d plus 1.0 upward, m = (radius - |d|) x 2.5 / radius / |d|):
// alone the character is pushed here, in a network game only the deciding
// machine sends it. A character standing exactly at the centre has no
// direction to be thrown in and is pushed straight up.
void OptionKnockBack(CHARACTER* victim, const __3DCOORD* centre, float radius, int frames);
__3DCOORD OptionKnockBackPush(const __3DCOORD* position, const __3DCOORD* centre, float radius);

// A pool of count copies of an effect model from the effect folder; null
// when the name is empty.
CObjectList* NewOptionEffectPool(const char* name, int count);

// A CES_MatrixEffect shown from an item's own pool. Items free their pools
// when they are destroyed, so an effect of theirs still running must end
// first (ReleasePoolEffects).

class COPT_PoolEffect : public CES_MatrixEffect {
 public:
  using CES_MatrixEffect::CES_MatrixEffect;
  CObjectList* Pool() const { return m_pPool; }
};
// Ends and deletes every COPT_PoolEffect of the pool in GlobalScriptList
// and in the owner's event-handler list.
void ReleasePoolEffects(CObjectList* pool, CHARACTER* owner);

// Starts reading the arguments of a kind's Fire (...) or QueryFire, whose
// slots take no named argument before the list.
#define OPT_VA_START(ap)                                   \
  _Pragma("GCC diagnostic push")                           \
  _Pragma("GCC diagnostic ignored \"-Wvarargs\"")          \
  __builtin_va_start(ap, 0);                               \
  _Pragma("GCC diagnostic pop")

// A decimal truncated to an integer as the definition's numbers are, held
// within the range of int (NaN gives 0) so that no value read from a file
// turns into an undefined conversion.
int OptionTruncate(float value);

// A duration from the definition (frames or ms) held within 0..2^30 - 1,
// so that a sum of two never overflows.
int OptionTime(int value);
