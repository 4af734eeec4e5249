#include "game/effect/glowsprite.h"

#include "Engine/camera/camera.h"
#include "Engine/collision/collision.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/sprite/sprite.h"

CEH_GlowSprite::CEH_GlowSprite(float x, float y, float z, float size, int anim, DWORD a, DWORD b)
    : m_dwA(a), m_dwB(b), m_Animation{}, m_fSize(size), m_Position{x, y, z} {
  // A number outside the table gives an instance that draws nothing.
  Init2DAnimate(static_cast<WORD>(anim < 0 || anim > 0xFFFF ? 0xFFFF : anim), &m_Animation, x, y, z);
}

void CEH_GlowSprite::Show(const V3DTLVERTEX& p, bool hidden) {
  bool seen = p.sx > 0 && p.sx < SCREEN_X && p.sy > 0 && p.sy < SCREEN_Y && p.sz > 0.5f && p.sz < 1.0f && !hidden;
  if (!seen) {
    // Grows in again when it comes back into view.
    m_fScale = 0.0f;
    return;
  }
  __2DTEXTURE* frame = &m_Animation.current;
  DWORD alpha = static_cast<DWORD>(frame->alpha * 255.0f) & 0xFF;
  Show2DTextureScreen(frame, p.sx, p.sy, 0.01f, SCREEN_X * frame->width * m_fScale, SCREEN_Y * frame->height * m_fScale,
                      (alpha << 24) | 0xFFFFFF);
  m_fScale += m_fGrow;
  if (m_fScale > 1.0f) m_fScale = 1.0f;
}

DWORD CEH_GlowSprite::Handler() {
  if (!pIvertex || !pOvertex) {
    m_fScale = 0.0f;
    return 1;
  }
  TransformSingleVertex(&m_Position);
  V3DTLVERTEX projected = *pOvertex;
  bool inView = projected.sx > 0 && projected.sx < SCREEN_X && projected.sy > 0 && projected.sy < SCREEN_Y &&
                projected.sz > 0.5f && projected.sz < 1.0f;
  // The ray is cast only for a point that could be drawn.
  bool hidden = inView && RayCasting(&Camera, &m_Position, 0x100);
  Show(projected, hidden);
  return 1;
}
