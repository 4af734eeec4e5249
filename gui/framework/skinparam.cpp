// Reading PARAM lines into typed targets, the rules every drawn control
// shares, and the colour animation of drawn statics and bitmaps.
#include <cstring>

#include "Engine/timing/frameclock.h"
#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"
#include "gui/framework/param.h"
#include "gui/framework/skinanim.h"

// Copies the raw value, so out must point to a variable of the param's own type. ReadNodes
// compares the types before it calls this.
void CGUI_Param::GetValue(void* out) const {
  switch (m_dwType) {
    case INTEGER:
      std::memcpy(out, &m_Value.nInteger, sizeof m_Value.nInteger);
      break;
    case FLOAT:
      std::memcpy(out, &m_Value.fFloat, sizeof m_Value.fFloat);
      break;
    default: {
      // Only the pointer is copied, not the letters: the target may be used only as long as the
      // param's text exists.
      const char* text = m_Value.pszString;
      std::memcpy(out, &text, sizeof text);
      break;
    }
  }
}

namespace {

// The values from node on, numbered from first, into targets[0] ...
int ReadNodes(const CGUI_ParamList::NODE* node, const SGUI_ParamTarget* targets, int first, int count) {
  // n is the number used in messages, i the index into targets. With first 1, count 5 and three
  // nodes, the loop stops at n = 4, reports 2 more needed and returns 3.
  int n = first;
  for (int i = 0; n <= count; ++i, ++n) {
    if (!node) {
      GUI_SetScriptError("additional %d param(s) needed", count - (n - 1));
      return n - 1;
    }
    if (node->pParam->GetType() != targets[i].dwType) {
      GUI_SetScriptError("type mismatch : param %d", n);
      // A wrong type gives 0 even after good values, which sets it apart from a line that is
      // merely short. Targets filled before it keep their new values.
      return 0;
    }
    node->pParam->GetValue(targets[i].pAddress);
    node = node->pNext;
  }
  return count;
}

}  // namespace

int CGUI_ParamList::ReadFrom(const SGUI_ParamTarget* targets, int first, int count) const {
  return ReadNodes(m_pHead, targets, first, count);
}

int CGUI_ParamList::Read(const SGUI_ParamTarget* targets, int count) const {
  if (count < 1) {
    GUI_SetScriptError("len is zero");
    return 0;
  }
  return ReadNodes(m_pHead, targets, 1, count);
}

CGUI_AnimationInfo::CGUI_AnimationInfo() { SetDefaults(); }

void CGUI_AnimationInfo::SetDefaults() {
  const unsigned char a[4] = {255, 230, 167, 200}, b[4] = {255, 230, 167, 100};
  std::memcpy(byA, a, 4);
  std::memcpy(byB, b, 4);
  std::memcpy(byCurrent, a, 4);
  fPeriod = 1.0f;
}

bool CGUI_AnimationInfo::Read(const CGUI_ParamList* list) {
  if (!list) {
    SetDefaults();
    return true;
  }
  std::int32_t v[8];
  for (int i = 0; i < 4; ++i) {
    // The present colours and period seed the targets, so values that a short line leaves out stay
    // as they were.
    v[i] = byA[i];
    v[i + 4] = byB[i];
  }
  float period = fPeriod;
  const SGUI_ParamTarget targets[9] = {
      {CGUI_Param::INTEGER, &v[0]}, {CGUI_Param::INTEGER, &v[1]}, {CGUI_Param::INTEGER, &v[2]},
      {CGUI_Param::INTEGER, &v[3]}, {CGUI_Param::INTEGER, &v[4]}, {CGUI_Param::INTEGER, &v[5]},
      {CGUI_Param::INTEGER, &v[6]}, {CGUI_Param::INTEGER, &v[7]}, {CGUI_Param::FLOAT, &period}};
  int got = list->Read(targets, 9);
  // Values read before a failure stay stored.
  for (int i = 0; i < 4; ++i) {
    // Only the low byte is kept: 300 becomes 44.
    byA[i] = static_cast<unsigned char>(v[i] & 0xFF);
    byB[i] = static_cast<unsigned char>(v[i + 4] & 0xFF);
  }
  fPeriod = period;
  if (got != 9) {
    GUI_ReportError("invalid animation info : %s", GUI_GetScriptError());
    return false;
  }
  return true;
}

void CGUI_AnimationInfo::Update(DWORD tick) {
  // For a period of 0.001 or less the division is skipped; 1.01 then wraps to about 0.01 below and
  // the phase flips at every update.
  float t = 1.01f;
  // The unsigned difference stays right when the tick counter wraps. A period of 2 and 500 elapsed
  // ticks give t = 0.25.
  if (fPeriod > 0.001f) t = static_cast<float>(static_cast<DWORD>(tick - dwLastTick)) * (0.001f / fPeriod);
  if (fPeriod <= 0.001f || t > 1.0f) {
    // Past the end only the fraction is kept and the direction turns: t = 1.25 draws at 0.25 of
    // the way back.
    t -= static_cast<float>(static_cast<long long>(t));
    bPhase = !bPhase;
    dwLastTick = tick;
  }
  for (int i = 0; i < 4; ++i) {
    float a = byA[i], b = byB[i];
    // With bPhase set the colour runs from A to B, otherwise from B to A. A 200, B 100 and t 0.25
    // give 175 on the way to B and 125 on the way back.
    float c = bPhase ? a + (b - a) * t : b + (a - b) * t;
    byCurrent[i] = static_cast<unsigned char>(static_cast<int>(c));
  }
}

// The next Update measures from the current frame; the phase is kept, so the direction does not
// change.
void CGUI_AnimationInfo::Restart() { dwLastTick = dwV3DCurrentFrameTick; }
