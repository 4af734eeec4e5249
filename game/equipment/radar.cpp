/*
 * Runs a passive item from Update: it spins a dish model up and down and sets the owner's HUD
 * radar range once the spin-up is complete. LoadParam must come first, as it supplies the spin-up
 * length, the sounds and the pole model. Update turns the result of IsEnabled into changes of
 * m_nState, then adds m_nSpeed to m_nAngle and rotates the dish. Without a dish the states, sounds
 * and HUD run just the same.
 */
#include "game/equipment/radar.h"

#include <cstring>
#include <new>

#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "gui/framework/gui.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/charweapon.h"
#include "game/world/chrobjects.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"
#include "net/game/weaponkind.h"

namespace {
constexpr int kTurn = 2880;  // engine angle units of one turn
// GUI_SetRadarState mode 2: the radar range, as the bits of a float that
// the HUD multiplies by 400.
constexpr unsigned long kRadarRange = 2;
constexpr float kRangeFactor = 2.0f;
}  // namespace

COPT_Option* NewRadar(_WEAPON* weapon) { return new (std::nothrow) COPT_Radar(weapon); }

COPT_Radar::COPT_Radar(_WEAPON* weapon) : COPT_Option(weapon, WEAPON_KIND_RADAR) {}

COPT_Radar::~COPT_Radar() { DetachOptionObject(m_pCharacter); }

bool COPT_Radar::OwnerIsControlled() const { return m_pCharacter && m_pCharacter == pControlCharacter; }

// The base attaches the pole first, because the dish comes from the same resource: package 1 is
// linked to the owner's body at the body position plus the pivot position. A missing pivot or
// body, or a dish already held, gives 0 while the pole stays attached.
int COPT_Radar::AttachOptionObject(CHARACTER* owner, const char* fileName, int side) {
  if (!COPT_Option::AttachOptionObject(owner, fileName, side)) return 0;
  if (!m_pPoleResource || m_pPoleResource->value.count < 2 || m_pDish) return 0;
  POINT_DUMMY* pivot = m_pPoleModel->objects ? FindPointDummyByName(m_pPoleModel->objects, "OPTION_PIVOT") : nullptr;
  OBJECT_PACKAGE* body = GetCharacterObject(owner, 1);
  if (!pivot || !body) return 0;
  OBJECT_PACKAGE* dish = nullptr;
  MakeHierarchyReferenceObjectPackage(0, &m_pPoleResource->value.packages[1], &dish);
  if (!dish) return 0;
  dish->uid = kDishUid;
  LinkObjectPackageToParent(dish, body, body->x + pivot->position.x, body->y + pivot->position.y,
                            body->z + pivot->position.z);
  ++owner->objectCount;
  MakeCharacterDependency(owner);
  EnableObjectTransformable(dish, 1);
  m_pDish = dish;
  return 1;
}

// Clearing m_pDish keeps a second call, such as the destructor's, from releasing the dish twice
// and lets a later attach build a new one.
int COPT_Radar::DetachOptionObject(CHARACTER* owner) {
  if (m_pDish) {
    RemoveObjectFromCharacter(owner, m_pDish);
    ReleaseObjectPackage(m_pDish, 1);
    m_pDish = nullptr;
  }
  return COPT_Option::DetachOptionObject(owner);
}

int COPT_Radar::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  m_nSpinUp = OptionTime(params->GetInt());
  params->GetInt();
  char pole[256];
  params->GetString(pole, sizeof pole - 16);
  m_nSoundOn = params->GetInt();
  m_nSoundOff = params->GetInt();
  m_nSoundLoop = params->GetInt();
  // A pole without a dish still works: the range is set after the spin-up.
  LoadPoleObject(pole, static_cast<int>(side));
  OptionShowText(this, "ON");
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  m_nState = STILL;
  m_nSpeed = m_nAngle = 0;
  return 1;
}

int COPT_Radar::Update() {
  if (!bServerSystem) Handler();
  UpdateDisable();
  if (IsEnabled()) {
    // m_bOn remembers the last enabled state, so the sound and the new m_nState come once per
    // change, not in each frame.
    if (m_bOn == 0) {
      m_bOn = 1;
      m_nState = SPIN_UP;
      if (m_nSoundOn > 0 && m_pCharacter) PlayCharacterSound(m_pCharacter, m_nSoundOn);
    } else {
      m_Hud.fFill = 0;
    }
    OptionShowText(this, "ON");
    m_Hud.dwTextColor = OPT_COLOR_READY;
  } else {
    OptionShowDisabled(this);
    if (m_bOn == 1) {
      m_bOn = 0;
      m_nState = SPIN_DOWN;
      OptionShowText(this, "OFF");
      m_Hud.dwTextColor = OPT_COLOR_SECOND;
      if (OwnerIsControlled() && m_nSoundOff > 0) PlayCharacterSound(m_pCharacter, m_nSoundOff);
    }
  }
  switch (m_nState) {
    case SPIN_UP:
      ++m_nSpeed;
      // The speed grows by one per update, so m_nSpinUp is both the length of the spin-up and the
      // final speed. With 30, the thirtieth update from standstill reaches RUNNING, and the angle
      // then needs 96 updates for 2880 units.
      if (m_nSpeed >= m_nSpinUp) {
        m_nState = RUNNING;
        if (OwnerIsControlled()) {
          unsigned int bits;
          // The float's bit pattern is copied, not converted: 2.0f goes over as 0x40000000, not as
          // 2.
          std::memcpy(&bits, &kRangeFactor, sizeof bits);
          GUI_SetRadarState(kRadarRange, bits);
        }
        m_dwLoopStamp = 0;
      }
      break;
    case SPIN_DOWN:
      --m_nSpeed;
      if (m_nSpeed <= 0) {
        m_nSpeed = 0;
        m_nState = STILL;
      }
      break;
    case RUNNING:
      if (OwnerIsControlled()) OptionRepeatSound(&m_dwLoopStamp, m_nSoundLoop, m_pCharacter);
      break;
    default:
      break;
  }
  m_nAngle += m_nSpeed;
  if (m_nAngle > kTurn) m_nAngle = 0;
  if (m_pDish) {
    D3DMATRIX turn, placed = m_pDish->world;
    InitializeMatrix(&turn);
    const __3DCOORD up = {0, 1, 0};
    MakeRotationMatrix(&turn, &up, m_nAngle);
    // With turn first in the product, the dish rotates about its own vertical axis before it is
    // placed. placed is a copy because the result overwrites the dish's matrix.
    MultiplyMatrix(&turn, &placed, &m_pDish->world);
    m_pDish->world._41 = placed._41;
    m_pDish->world._42 = placed._42;
    m_pDish->world._43 = placed._43;
  }
  return 1;
}

int COPT_Radar::Reset() {
  m_bOn = 0;
  m_nAngle = m_nSpeed = 0;
  m_nState = STILL;
  OptionShowText(this, "ON");
  m_Hud.fFill = 0;
  m_Hud.dwIconColor = m_Hud.dwTextColor = OPT_COLOR_READY;
  return COPT_Option::Reset();
}
