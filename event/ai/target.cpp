// The target kinds and the links between a target and its behaviours.
#include "event/ai/target.h"

#include <cstdio>

#include "Engine/math/vector.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/ai/aiservices.h"
#include "event/ai/pathfollower.h"
#include "event/builtins.h"

// The search starts from whatever the virtual GetPosition gives: the bounding box centre for a
// character, the stored point for a position. CEventPointTarget overrides this and answers its own
// dummy without a search.
POINT_DUMMY* CEventTarget::FindNearPointDummy() {
  __3DCOORD p;
  GetPosition(&p.x, &p.y, &p.z);
  return FindVisiblePDummy(&p);
}

void SetPathFollower(CEventTarget* target, CEventPathFollower* follower) {
  if (!target) return;
  // The old follower is detached before the new one is attached, so linking the same follower
  // again leaves its back link set; the reverse order would leave it null.
  if (target->m_pPathLink) target->m_pPathLink->m_pBackLink = nullptr;
  target->m_pPathLink = follower;
  if (follower) follower->m_pBackLink = target;
}

void SetFaceBehaviour(CEventTarget* target, CEventAIBehaviour* behaviour) {
  if (!target) return;
  // As for the path follower, detach comes first; the old behaviour is not deleted here, it only
  // loses its back link.
  if (target->m_pFaceLink) target->m_pFaceLink->m_pBackLink = nullptr;
  target->m_pFaceLink = behaviour;
  if (behaviour) behaviour->m_pBackLink = target;
}

// ---- characters ----

const char* CEventCharacterTarget::GetName() {
  SAICharacterInfo info;
  return GetAICharacterInfo(m_pCharacter, &info) ? info.szName : "";
}

void CEventCharacterTarget::GetPosition(float* x, float* y, float* z) { GetBoundingBoxCentre(m_pCharacter, x, y, z); }

void CEventCharacterTarget::SetDirection(float x, float y, float z) {
  __3DCOORD d = {x, y, z};
  SetCharacterDirection(m_pCharacter, &d);
}

void CEventCharacterTarget::GetDirection(float* x, float* y, float* z) {
  SAICharacterInfo info;
  // When the query fails the outputs keep the caller's values, so a caller that needs a defined
  // direction presets them.
  if (!GetAICharacterInfo(m_pCharacter, &info)) return;
  *x = info.afForward[0];
  *y = info.afForward[1];
  *z = info.afForward[2];
}

bool CEventCharacterTarget::IsValid() { return IsAICharacterListed(m_pCharacter); }

bool CEventCharacterTarget::IsDestroyed() {
  SAICharacterInfo info;
  // An armour of 1 still counts as alive, 0 as destroyed. A failed query answers false, so a
  // missing character shows up through IsValid, not here.
  return GetAICharacterInfo(m_pCharacter, &info) && info.nArmor < 1;
}

bool CEventCharacterTarget::IsMarked() {
  SAICharacterInfo info;
  return GetAICharacterInfo(m_pCharacter, &info) && info.bMarked;
}

// ---- positions and point dummies ----

const char* CEventPositionTarget::GetName() {
  // One buffer for every position target: a name stays valid until the
  // next one is asked for. Huge coordinates are cut to the buffer.
  static char s_szName[128];
  // Each number is padded to six characters: (1.5, 0, -12.25) gives "[  1.50,   0.00, -12.25]".
  std::snprintf(s_szName, sizeof s_szName, "[%6.2f, %6.2f, %6.2f]", m_fX, m_fY, m_fZ);
  return s_szName;
}

void CEventPositionTarget::MoveTo(float x, float y, float z) {
  m_fX = x;
  m_fY = y;
  m_fZ = z;
}

void CEventPositionTarget::GetPosition(float* x, float* y, float* z) {
  *x = m_fX;
  *y = m_fY;
  *z = m_fZ;
}

// A missing dummy and a dummy without a name both give empty text, so the result is never null.
const char* CEventPointTarget::GetName() { return m_pDummy && m_pDummy->name ? m_pDummy->name : ""; }

void CEventPointTarget::GetPosition(float* x, float* y, float* z) {
  if (!m_pDummy) return;
  *x = m_pDummy->position.x;
  *y = m_pDummy->position.y;
  *z = m_pDummy->position.z;
}
