// Path following over the ground's point-dummy graph. Progress goes to the
// script console so that path finding can be watched while scripts are
// written.
#include "event/ai/pathfollower.h"

#include <cstdio>
#include <cstring>

#include "Engine/collision/collision.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/vector.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/function.h"
#include "event/services.h"

namespace {

// How close counts as arrived at a waypoint or the destination (strict).
constexpr float kArrival = 5.0f;

const char* DummyName(POINT_DUMMY* d) { return d && d->name ? d->name : ""; }

// Appends text to the route buffer, cutting what does not fit.
void Append(char* buffer, std::size_t size, const char* text) {
  std::size_t used = std::strlen(buffer);
  if (used + 1 >= size) return;
  std::snprintf(buffer + used, size - used, "%s", text);
}

}  // namespace

void CEventPathFollower::Init(CEventTarget* mover, CEventTarget* destination, float interval) {
  Reset();
  m_pMover = mover;
  m_pDestination = destination;
  m_fInterval = interval;
  m_fLastCheck = 0.0f;
}

void CEventPathFollower::Reset() {
  ReleasePath();
  m_pMover = nullptr;
  m_pDestination = nullptr;
}

void CEventPathFollower::ReleasePath() {
  if (!m_pPath) return;
  ReleasePDummyPathObj(m_pPath);
  m_pPath = nullptr;
}

POINT_DUMMY* CEventPathFollower::Goal(int index) const {
  if (!m_pPath || m_pPath->count <= 0) return nullptr;
  if (index == m_nFirstIndex) return m_pPath->links[0]->from;
  // Past the start: the end of link `index`; a one-link route's only end
  // comes after its start.
  return m_pPath->links[index < m_pPath->count ? index : m_pPath->count - 1]->to;
}

bool CEventPathFollower::Update() {
  if (!m_pBackLink || !m_pMover || !m_pDestination) return false;
  if (!m_pDestination->IsValid()) return false;
  __3DCOORD m = {0, 0, 0}, t = {0, 0, 0};
  m_pMover->GetPosition(&m.x, &m.y, &m.z);
  m_pDestination->GetPosition(&t.x, &t.y, &t.z);

  float now = GetScriptTime();
  if (m_fInterval + m_fLastCheck <= now) {
    m_fLastCheck = now;
    if (!m_pPath && !IsVisiblePosition(&m, &t)) {
      m_pStart = m_pMover->FindNearPointDummy();
      m_pEnd = m_pDestination->FindNearPointDummy();
      if (!m_pStart) {
        GUI_ScriptMessage("can't find point dummy around me");
        return false;
      }
      if (!m_pEnd) {
        GUI_ScriptMessage("can't find point dummy around target");
        return false;
      }
      GUI_ScriptMessage("find shortest path from %s to %s...", DummyName(m_pStart), DummyName(m_pEnd));
      m_pPath = FindShortestPath(m_pStart, m_pEnd);
      if (!m_pPath) {
        GUI_ScriptMessage("can't find path from %s to %s", DummyName(m_pStart), DummyName(m_pEnd));
        return false;
      }
      GUI_ScriptMessage(" Success");
      if (m_pPath->count > 0) {
        char route[1024];
        std::snprintf(route, sizeof route, "%s ", DummyName(m_pPath->links[0]->from));
        for (int i = 0; i < m_pPath->count; ++i) {
          Append(route, sizeof route, " -> ");
          Append(route, sizeof route, DummyName(m_pPath->links[i]->to));
        }
        GUI_ScriptMessage("path : %s", route);
      }
      m_nIndex = m_nFirstIndex;
    }
  }

  __3DCOORD g = t;
  bool routed = m_pPath && m_pPath->count > 0;
  if (routed) {
    if (POINT_DUMMY* goal = Goal(m_nIndex)) g = goal->position;
  }
  float dx = g.x - m.x, dy = g.y - m.y, dz = g.z - m.z;
  float h2 = dx * dx + dz * dz;
  float dist = fastsqrt(dx * dx + dy * dy + dz * dz);
  if (dist < kArrival) {
    if (!m_pPath) return false;
    ++m_nIndex;
    // At the start of a one-link route with the destination still out of
    // sight, the link's end is the next goal: released here, the route
    // would be planned again from this same start at the next update, and
    // the mover would stand at it for ever.
    const bool walkTheLink =
        m_pPath->count == 1 && m_nIndex == m_nFirstIndex + 1 && !IsVisiblePosition(&m, &t);
    if (m_nIndex >= m_pPath->count && !walkTheLink) {
      ReleasePath();
    } else {
      GUI_ScriptMessage("next mid-goal is '%s'", DummyName(Goal(m_nIndex)));
    }
  }
  if (!m_pBackLink->m_pFaceLink && h2 > 5.0f) m_pBackLink->SetDirection(dx, 0.0f, dz);
  m_pMover->MoveTo(g.x, g.y, g.z);
  return true;
}
