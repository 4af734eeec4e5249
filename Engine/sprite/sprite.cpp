/*
 * Draws textured screen rectangles, either through a queue or at once. The Show functions take an
 * entry from aFrameBitmapStack and fill in its corners, depth, colour, texture and blend factors;
 * DrawFrameBitmapStack later draws the entries in the order they were queued. The Draw functions
 * fill the shared RectVertex2 instead and draw it straight away, so its contents last only until
 * the next such call. Neither path writes texture coordinates, except the overload with uMax and
 * vMax, which puts the standard ones back afterwards.
 */
#include "Engine/sprite/sprite.h"

#include <algorithm>
#include <cstring>

#include "Engine/sprite/spritedevice.h"

namespace {

// Texture corners in the same vertex order as PlaceRect.
const float kTemplateU[4] = {0, 1, 1, 0};
const float kTemplateV[4] = {0, 0, 1, 1};

// Writes the rectangle's corners in fan order (top-left, top-right,
// bottom-right, bottom-left). Alignments above 2 leave the positions.
void PlaceRect(V3DTLVERTEX* v, float x, float y, float w, float h, DWORD align) {
  float left, top;
  switch (align) {
    case V3DALIGN_LEFT:
      left = x, top = y;
      break;
    case V3DALIGN_RIGHT:
      left = x - w, top = y;
      break;
    case V3DALIGN_CENTER:
      // With x = 100 and w = 30 the sprite spans 85 to 115; right alignment would give 70 to 100.
      left = x - w / 2, top = y - h / 2;
      break;
    default:
      return;
  }
  float right = left + w, bottom = top + h;
  v[0].sx = left, v[0].sy = top;
  v[1].sx = right, v[1].sy = top;
  v[2].sx = right, v[2].sy = bottom;
  v[3].sx = left, v[3].sy = bottom;
}

void SetCorners(V3DTLVERTEX* v, float left, float top, float right, float bottom) {
  v[0].sx = left, v[0].sy = top;
  v[1].sx = right, v[1].sy = top;
  v[2].sx = right, v[2].sy = bottom;
  v[3].sx = left, v[3].sy = bottom;
}

// One depth and one rhw for all four corners keep the texture mapping free of perspective.
void SetDepthColor(V3DTLVERTEX* v, float z, float rhw, DWORD color) {
  for (int i = 0; i < 4; ++i) {
    v[i].sz = z;
    v[i].rhw = rhw;
    v[i].color = color;
  }
}

// The alpha of a frame as a byte: trunc(alpha x 255), kept inside a byte
// when interpolation overshoots.
DWORD AlphaByte(float a) {
  float v = a * 255.0f;
  // The negated test also catches NaN, which fails every comparison and must not reach the cast.
  if (!(v > 0)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<DWORD>(v);
}

bool HasFrame(const _ANIMATEEX* anim) { return anim && anim->animate.frameCount > 0 && anim->animate.frames; }

// The current frame's rectangle in pixels.
void FrameRect(const _ANIMATEEX* anim, float* left, float* top, float* w, float* h) {
  // Positions and sizes are fractions of the screen: a frame x of 0.25 plus an animation x of 0.5
  // gives 600 pixels when SCREEN_X is 800.
  const __2DTEXTURE& f = anim->current;
  *left = SCREEN_X * (f.x + anim->x);
  *top = SCREEN_Y * (f.y + anim->y);
  *w = SCREEN_X * f.width;
  *h = SCREEN_Y * f.height;
}

void QueueAnim(_ANIMATEEX* anim, DWORD color) {
  // Checked before an entry is taken, because a taken entry is counted and would be drawn even if
  // it were never filled in.
  if (!HasFrame(anim)) return;
  _BITMAP_STACK* e = AddFrameBitmapStack();
  if (!e) return;
  float left, top, w, h;
  FrameRect(anim, &left, &top, &w, &h);
  SetCorners(e->vertex, left, top, left + w, top + h);
  SetDepthColor(e->vertex, 0.01f, 0.1f, color);
  e->texture = anim->current.texture;
  e->srcBlend = anim->current.srcBlend;
  e->destBlend = anim->current.dstBlend;
}

void DrawFan(TEXTURE* tex, DWORD src, DWORD dst, V3DTLVERTEX* v) {
  SetBlendFactors(src, dst);
  SetTexture(tex);
  DrawScreenFan(v);
}

}  // namespace

_BITMAP_STACK* AddFrameBitmapStack() {
  // The stack holds 1000 sprites a frame; more are dropped.
  if (dwFrameBitmapCount >= kFrameBitmapCapacity) return nullptr;
  // The entry still holds the data of its last use, so the caller must overwrite all that may
  // differ.
  return &aFrameBitmapStack[dwFrameBitmapCount++];
}

void ClearFrameBitmapStack() { dwFrameBitmapCount = 0; }

// With flush 0 the entries stay queued, and the next call draws them again.
void DrawFrameBitmapStack(int flush) {
  DWORD n = std::min(dwFrameBitmapCount, kFrameBitmapCapacity);
  for (DWORD i = 0; i < n; ++i) {
    _BITMAP_STACK& e = aFrameBitmapStack[i];
    DrawFan(e.texture, e.srcBlend, e.destBlend, e.vertex);
  }
  if (flush) dwFrameBitmapCount = 0;
}

void ShowFrameBitmap(TEXTURE* tex, float x, float y, float z, float w, float h, DWORD srcBlend, DWORD destBlend,
                     DWORD color, _V3DALIGNMENT align) {
  _BITMAP_STACK* e = AddFrameBitmapStack();
  if (!e) return;
  PlaceRect(e->vertex, x, y, w, h, align);
  SetDepthColor(e->vertex, z, 0.1f, color);
  e->texture = tex;
  e->srcBlend = srcBlend;
  e->destBlend = destBlend;
}

void ShowFrameBitmap(__2DTEXTURE* tex, float x, float y, float z, float w, float h, DWORD color, _V3DALIGNMENT align) {
  if (!tex) return;
  // Only the texture and blend factors come from the record; its own offset and size are not used.
  ShowFrameBitmap(tex->texture, x, y, z, w, h, tex->srcBlend, tex->dstBlend, color, align);
}

void ShowFrameBitmapTransformed(__2DTEXTURE* tex, float x, float y, float z, float w, float h, DWORD color,
                                D3DMATRIX* m) {
  if (!tex || !m) return;
  _BITMAP_STACK* e = AddFrameBitmapStack();
  if (!e) return;
  float a = w / 2, b = h / 2;
  V3DTLVERTEX* v = e->vertex;
  // Each corner (±a, ±b) is multiplied as a row vector by the upper-left 2x2 of m and added to the
  // centre (x, y); the matrix's translation is ignored. With w = 40, h = 20 and a quarter turn
  // (_11 = 0, _12 = 1, _21 = -1, _22 = 0) the first corner lands at (x + 10, y - 20).
  v[0].sx = x - (a * m->_11 + b * m->_21), v[0].sy = y - (a * m->_12 + b * m->_22);
  v[1].sx = x + a * m->_11 - b * m->_21, v[1].sy = y + a * m->_12 - b * m->_22;
  v[2].sx = x + a * m->_11 + b * m->_21, v[2].sy = y + a * m->_12 + b * m->_22;
  v[3].sx = x - a * m->_11 + b * m->_21, v[3].sy = y - a * m->_12 + b * m->_22;
  SetDepthColor(v, z, 0.1f, color);
  e->texture = tex->texture;
  e->srcBlend = tex->srcBlend;
  e->destBlend = tex->dstBlend;
}

void ShowFrameBitmap(_ANIMATEEX* anim) {
  if (!HasFrame(anim)) return;
  QueueAnim(anim, 0x00FFFFFF | (AlphaByte(anim->current.alpha) << 24));
}

void ShowFrameBitmap(_ANIMATEEX* anim, DWORD color) {
  if (!HasFrame(anim)) return;
  // The alpha is OR-ed in, so color needs a zero top byte for the frame's alpha to come through
  // unchanged.
  QueueAnim(anim, color | (AlphaByte(anim->current.alpha) << 24));
}

void ShowFrameBitmap(_ANIMATEEX* anim, float k, DWORD color) {
  if (!HasFrame(anim)) return;
  // A k of 0.5 on an alpha of 1 gives 127; products above 1 are held at 255.
  QueueAnim(anim, color | (AlphaByte(k * anim->current.alpha) << 24));
}

void DrawFrameBitmap(TEXTURE* tex, float x, float y, float z, float w, float h, DWORD srcBlend, DWORD destBlend,
                     DWORD color, _V3DALIGNMENT align) {
  PlaceRect(RectVertex2, x, y, w, h, align);
  SetDepthColor(RectVertex2, z, 0.1f, color);
  DrawFan(tex, srcBlend, destBlend, RectVertex2);
}

void DrawFrameBitmap(TEXTURE* tex, float x, float y, float z, float w, float h, DWORD srcBlend, DWORD destBlend,
                     DWORD color, _V3DALIGNMENT align, float uMax, float vMax) {
  PlaceRect(RectVertex2, x, y, w, h, align);
  SetDepthColor(RectVertex2, z, 0.1f, color);
  const float u[4] = {0, uMax, uMax, 0}, v[4] = {0, 0, vMax, vMax};
  for (int i = 0; i < 4; ++i) RectVertex2[i].tu = u[i], RectVertex2[i].tv = v[i];
  // Coordinates beyond 1 repeat the texture only under wrap addressing: a uMax of 3 shows it three
  // times across.
  bool wrap = uMax != 1.0f || vMax != 1.0f;
  if (wrap) SetStage0Addressing(true);
  DrawFan(tex, srcBlend, destBlend, RectVertex2);
  if (wrap) SetStage0Addressing(false);
  // RectVertex2 is shared, and the other draws rely on finding the full-texture coordinates in it.
  for (int i = 0; i < 4; ++i) RectVertex2[i].tu = kTemplateU[i], RectVertex2[i].tv = kTemplateV[i];
}

void DrawFrameBitmap(_ANIMATEEX* anim, DWORD color, _V3DALIGNMENT align) {
  if (!HasFrame(anim)) return;
  float x, y, w, h;
  FrameRect(anim, &x, &y, &w, &h);
  PlaceRect(RectVertex2, x, y, w, h, align);
  // A colour without alpha takes the frame's: 0x00FF0000 at alpha 1 becomes 0xFFFF0000, while
  // 0x80FF0000 stays as given.
  if (color < 0x1000000) color |= AlphaByte(anim->current.alpha) << 24;
  SetDepthColor(RectVertex2, 0.01f, 0.1f, color);
  DrawFan(anim->current.texture, anim->current.srcBlend, anim->current.dstBlend, RectVertex2);
}

float ReciprocalDepth(float rhw) {
  std::uint32_t bits;
  std::memcpy(&bits, &rhw, 4);
  // Subtracting the bits negates the exponent, which gives a rough reciprocal for positive normal
  // values. For 0.1 the guess is about 11.2, and the Newton step below brings it to about 9.86;
  // powers of two such as 1.0 come out exact.
  bits = 0x7F000000u - bits;
  float g;
  std::memcpy(&g, &bits, 4);
  return g * (2.0f - rhw * g);
}
