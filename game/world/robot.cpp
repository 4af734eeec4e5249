// The robot controller's construction, its init block, the boosters, the
// overheat gauge and the character-handler factory.
#include "game/world/robot.h"

#include <cstring>

#include "Engine/object/object.h"
#include "Engine/particle/particle.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"

namespace {

// The square root of one half: each axis share of a 45 degree step, so a diagonal move is as fast
// as a straight one.
constexpr float kDiagonal = 0.70710677f;
constexpr int kInitValues = 6;
// Entries of the part map that carry the booster flames.
constexpr unsigned long kBoosterParts[4] = {90, 91, 92, 93};

COverheatGauge* NewGauge(float rate, float threshold, float width) {
  return new COverheatGauge(1000.0f, 0.0f, rate, threshold, 0.022f, 0.896f, width, 0.741f);
}

}  // namespace

CCH_Robot::CCH_Robot(CHARACTER* c) : CCharacterHandler(c, CCH_ROBOT) {
  // The member defaults have run by now, so this gauge starts with rate -1.5 and threshold 600
  // until Initialize replaces it.
  m_pGauge = NewGauge(m_fHeatRate, m_fOverheatThreshold, 0.007f);
  if (!c) return;
  // The body plays on the first container, the two weapons on the second
  // and third.
  while (c->containers.GetCount() < 3) {
    // Tops the list up to three: a character with one container gets two more, one that already
    // has three gets none.
    MOTION_CONTAINER* ct = MakeMotionContainer(c->objectCount);
    ct->motions = c->motions;
    c->containers.AddTail(ct);
  }
  for (int i = 0; i < 2; ++i)
    if (MOTION_CONTAINER* ct = GetWeaponMotionContainer(i)) {
      ct->active = 0;
      ct->playOnce = 1;
    }
  for (unsigned long part : kBoosterParts) {
    OBJECT_PACKAGE* p = GetCharacterObject(c, part);
    if (!p || !p->objects) continue;
    OBJECT* o = p->objects;
    for (auto* n = o->handlers.GetHead(); n; n = n->next)
      if (n->value) n->value->m_nState = 3;
    // Parts without an object are skipped, so the first m_nBoosterCount entries are never null.
    m_pBooster[m_nBoosterCount++] = o;
  }
  // m_bBoosters starts as 1 so that this call passes BoosterOff's early return and really hides
  // the flames.
  BoosterOff();
}

CCH_Robot::~CCH_Robot() {
  // The gauge and the trail belong to the controller; the booster objects are only borrowed from
  // the character's packages.
  delete m_pGauge;
  DeleteParticleTail(&m_pTail);
}

int CCH_Robot::Initialize(void* data) {
  // The block must hold all six values: a shorter one changes nothing.
  if (!data || m_nInitDataSize < kInitValues * 4) return 0;
  DWORD v[kInitValues];
  // One of the six words is an integer and the rest are floats, so they are copied raw and f
  // reinterprets the bits.
  std::memcpy(v, data, sizeof v);
  auto f = [&](int i) {
    float x;
    std::memcpy(&x, &v[i], sizeof x);
    return x;
  };
  m_fLandingHeight = f(0);
  m_nAirFrames = static_cast<int>(v[1]);
  m_fHeatRate = f(2);
  m_fOverheatThreshold = f(3);
  m_fSpeed = f(4);
  m_fDiagonalSpeed = m_fSpeed * kDiagonal;
  if (m_pCharacter) m_pCharacter->defence = f(5);
  // Rate and threshold go in through the gauge's constructor, so new values need a new gauge. A
  // pointer taken earlier from GetGauge is dead after this.
  delete m_pGauge;
  m_pGauge = NewGauge(m_fHeatRate, m_fOverheatThreshold, 0.07f);
  return 1;
}

void CCH_Robot::BoosterOn() {
  if (m_bBoosters) return;
  m_bBoosters = 1;
  for (int i = 0; i < m_nBoosterCount; ++i) ObjectAppear(m_pBooster[i]);
}

void CCH_Robot::BoosterOff() {
  if (!m_bBoosters) return;
  m_bBoosters = 0;
  for (int i = 0; i < m_nBoosterCount; ++i) ObjectDisappear(m_pBooster[i]);
}

int CCH_Robot::QueryWeaponGauge(float heat, int commit) {
  CHARACTER* c = m_pCharacter;
  // Exempt characters leave here before any heat is added.
  if (!c || c->insulation || c->noGauge || !m_pGauge) return 1;
  // A shot of 100 counts as 150 from here on.
  if (c->reinforced) heat *= 1.5f;
  // Heat of zero or less passes even while overheated.
  if (heat > 0 && m_pGauge->IsOverheated()) return 0;
  if (bServerSystem && commit) return m_pGauge->QuerySolidGauge(heat);
  return 1;
}

bool CCH_Robot::IsOverheated() const { return m_pGauge && m_pGauge->IsOverheated(); }

MOTION_CONTAINER* CCH_Robot::GetBodyContainer() {
  auto* head = m_pCharacter ? m_pCharacter->containers.GetHead() : nullptr;
  return head ? head->value : nullptr;
}

MOTION_CONTAINER* CCH_Robot::GetWeaponMotionContainer(int index) {
  // Looked up each time: rebuilding the character's dependencies may
  // replace its containers by larger ones.
  if (!m_pCharacter || index < 0 || index > 1) return nullptr;
  auto* n = m_pCharacter->containers.GetHead();
  // Index 0 takes one step to the second container, index 1 two steps to the third; a short list
  // ends in null.
  for (int i = 0; n && i <= index; ++i) n = n->next;
  return n ? n->value : nullptr;
}

CCharacterHandler* CreateCharacterHandler(CHARACTER* c, unsigned long type) {
  if (type == CCH_NOTHING) return new CCH_Nothing(c);
  if (type == CCH_ROBOT) return new CCH_Robot(c);
  return nullptr;
}

MOTION_CONTAINER* GetWeaponMotionContainer(CCharacterHandler* controller, int index) {
  // The type word is what makes the cast below valid.
  if (!controller || controller->m_dwType != CCH_ROBOT) return nullptr;
  return static_cast<CCH_Robot*>(controller)->GetWeaponMotionContainer(index);
}

bool IsCharacterOverheated(CHARACTER* c) {
  if (!c || !c->controller || c->controller->m_dwType != CCH_ROBOT) return false;
  return static_cast<CCH_Robot*>(c->controller)->IsOverheated();
}
