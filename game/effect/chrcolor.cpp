// The colour pulse on a character's materials.
#include "Engine/timing/frameclock.h"
#include "game/effect/eventscript.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/world/character.h"

CList<CES_CharacterColor*> _CHRCOLOR_List;

CES_CharacterColor::CES_CharacterColor(CHARACTER* character, DWORD frames, float fr, float fg, float fb, float tr,
                                       float tg, float tb, int rise, int fall)
    : m_pCharacter(character),
      m_dwFrames(frames),
      m_From{fr, fg, fb},
      m_To{tr, tg, tb},
      m_nRise(rise),
      m_nFall(fall),
      m_dwStartTick(dwV3DCurrentFrameTick) {
  // An older pulse on the same character ends at its next step.
  for (auto* n = _CHRCOLOR_List.GetHead(); n; n = n->next)
    if (n->value->m_pCharacter == character) {
      n->value->m_bSuperseded = true;
      break;
    }
  // A phase of 0 frames has no steps: its colour jumps.
  for (int i = 0; i < 3; ++i) {
    m_Rise[i] = rise != 0 ? (m_To[i] - m_From[i]) / float(rise) : 0.0f;
    m_Fall[i] = fall != 0 ? (m_From[i] - m_To[i]) / float(fall) : 0.0f;
  }
  _CHRCOLOR_List.AddTail(this);
}

CES_CharacterColor::~CES_CharacterColor() { _CHRCOLOR_List.Remove(this); }

DWORD CES_CharacterColor::Step() {
  CHARACTER* c = m_pCharacter;
  const int since = GetFrameGap(m_dwStartTick, dwV3DCurrentFrameTick);
  if (!c || c->armor <= 0 || m_bSuperseded || since >= int(m_dwFrames)) return 0;
  const int period = m_nRise + m_nFall;
  // A pulse without a period holds its from colour.
  const int t = period != 0 ? since % period : 0;
  float rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] = t <= m_nRise ? m_From[i] + float(t) * m_Rise[i] : m_To[i] + float(t - m_nRise) * m_Fall[i];
  SetCharacterMaterialColor(c, rgb[0], rgb[1], rgb[2]);
  return 2;
}
