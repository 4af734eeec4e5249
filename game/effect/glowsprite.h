// CEH_GlowSprite: a 2D glow at a world point, drawn while the point is on
// screen, in the depth range and not hidden behind ground geometry; it grows
// in over five frames each time it comes into view.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/render/v3dvertex.h"

class CEH_GlowSprite : public CEventHandler {
 public:
  // At (x, y, z) with the 2D animation; size, a and b are kept for the
  // owner (the sprite's own operations do not read them).
  CEH_GlowSprite(float x, float y, float z, float size, int anim, DWORD a, DWORD b);
  // Draws the glow when its point is seen; always 1 (the owner deletes it).
  DWORD Handler() override;
  // The drawing step on an already projected point: hidden says that ground
  // geometry lies between the camera and the point.
  void Show(const V3DTLVERTEX& projected, bool hidden);

  void SetPosition(const __3DCOORD& p) { m_Position = p; }
  float GetScale() const { return m_fScale; }

  DWORD m_dwA;
  DWORD m_dwB;
  _ANIMATEEX m_Animation;
  float m_fSize;
  float m_fScale = 0.0f;
  float m_fGrow = 0.2f;
  __3DCOORD m_Position;
};
