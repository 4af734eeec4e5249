/*
 * Finds what lies under the screen centre and draws the crosshair to match. Aim does all the work
 * of a frame: it casts the ray, moves the four pieces toward an open or closed position, picks the
 * colour and draws. The piece positions carry over between calls, which makes the opening and
 * closing gradual, while the piece size is shared by all crosshairs.
 */
#include "game/effect/crosshairs.h"

#include "Engine/anim2d/anim2d.h"
#include "Engine/camera/camera.h"
#include "Engine/collision/collision.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/sprite/sprite.h"
#include "game/effect/eventscript.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"

float CCrosshairs::s_fPieceWidth = 0;
float CCrosshairs::s_fPieceLength = 0;
bool CCrosshairs::s_bSized = false;

namespace {

// Node kind of a character's box leaf.
constexpr DWORD kCharacterLeaf = 4;
constexpr float kOpenY = 0.04f, kOpenX = 0.035f, kClosed = 0.02f;
constexpr WORD kCentreAnimation = 53, kPieceAnimation = 0;

// Null for a number outside the animation table or an animation without frames; Draw then leaves
// that picture out.
__2DTEXTURE* FirstFrame(WORD number) {
  if (!pAnimate || number >= wAnimateCount) return nullptr;
  ANIMATE& a = pAnimate[number];
  return a.frameCount > 0 && a.frames ? &a.frames[0].tex : nullptr;
}

}  // namespace

CCrosshairs::CCrosshairs(_WEAPON* weapon)
    : m_pCharacter(weapon ? weapon->owner : nullptr),
      m_pWeapon(weapon),
      m_Piece{{0, -0.02f, 0.05f}, {0, 0.02f, 0.05f}, {-0.02f, 0, 0.05f}, {0.02f, 0, 0.05f}} {}

// Each call covers half the remaining distance, so the speed depends on how often Aim is called.
// Opening from -0.02 to -0.04, the top piece goes to -0.03, then -0.035.
void CCrosshairs::MoveToward(float top, float bottom, float left, float right) {
  m_Piece[TOP].y += (top - m_Piece[TOP].y) * 0.5f;
  m_Piece[BOTTOM].y += (bottom - m_Piece[BOTTOM].y) * 0.5f;
  m_Piece[LEFT].x += (left - m_Piece[LEFT].x) * 0.5f;
  m_Piece[RIGHT].x += (right - m_Piece[RIGHT].x) * 0.5f;
}

DWORD CCrosshairs::GetColor() const { return IsCharacterOverheated(m_pCharacter) ? 0xFFFF0000 : 0xFF9DFFFA; }

_AABB_BSP* CCrosshairs::Aim(__3DCOORD* out) {
  if (!s_bSized) {
    s_fPieceWidth = SCREEN_X * 0.0025f;
    s_fPieceLength = SCREEN_Y * 0.02f;
    s_bSized = true;
  }
  __3DCOORD ray{0, 0, 1};
  GetCursorRay(SCREEN_X / 2, SCREEN_Y / 2, &ray);
  float t = COLLISION_FAR;
  _AABB_BSP* own = m_pCharacter ? &m_pCharacter->leaf : nullptr;
  _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &Camera, &ray, COLLISION_FAR, &t, own, 4);
  // The owner's own box counts as empty space.
  if (leaf == own) leaf = nullptr;
  if (out) {
    if (!leaf)
      *out = ray;
    else
      *out = {Camera.x + t * ray.x, Camera.y + t * ray.y, Camera.z + t * ray.z};
  }
  // Anything but a character opens the pieces and an enemy closes them. Over an ally neither
  // branch runs, so they stay where they were.
  if (!leaf || leaf->nodeKind != kCharacterLeaf) {
    MoveToward(-kOpenY, kOpenY, -kOpenX, kOpenX);
  } else if (!CheckAllyRelation(static_cast<CHARACTER*>(leaf->owner), m_pCharacter)) {
    MoveToward(-kClosed, kClosed, -kClosed, kClosed);
  }
  Draw(GetColor());
  return leaf;
}

void CCrosshairs::Draw(DWORD color) const {
  const float cx = SCREEN_X * 0.5f, cy = SCREEN_Y * 0.5f;
  if (__2DTEXTURE* centre = FirstFrame(kCentreAnimation))
    ShowFrameBitmap(centre, cx, cy, 0.01f, SCREEN_X * centre->width, SCREEN_Y * centre->height, color,
                    V3DALIGN_CENTER);
  __2DTEXTURE* piece = FirstFrame(kPieceAnimation);
  if (!piece) return;
  for (int i = 0; i < 4; ++i) {
    // The top and bottom pieces stand upright and the side pieces lie flat, so width and length
    // change places.
    bool upright = i == TOP || i == BOTTOM;
    float w = upright ? s_fPieceWidth : s_fPieceLength;
    float h = upright ? s_fPieceLength : s_fPieceWidth;
    ShowFrameBitmap(piece, cx + SCREEN_X * m_Piece[i].x, cy + SCREEN_Y * m_Piece[i].y, 0.05f, w, h, color,
                    V3DALIGN_CENTER);
  }
}
