// Flat textures placed in the 3D scene.
#include <cmath>
#include <cstring>

#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/sprite.h"
#include "Engine/sprite/spritedevice.h"

namespace {

// Corner order shared by the quads below: top left, top right, bottom right, bottom left.
const float kTemplateU[4] = {0, 1, 1, 0};
const float kTemplateV[4] = {0, 0, 1, 1};

// White with the given opacity in the top byte: 0.5 gives 127, so 0x7FFFFFFF. The negated
// comparison sends NaN to 0 along with negative values.
DWORD AlphaColor(float a) {
  float v = a * 255.0f;
  DWORD b = !(v > 0) ? 0 : (v >= 255.0f ? 255 : static_cast<DWORD>(v));
  return 0x00FFFFFF | (b << 24);
}

// A camera-facing quad around the projected point; false when the point is
// behind the camera or too close to it.
bool ProjectedQuad(__2DTEXTURE* tex, float x, float y, float z, V3DTLVERTEX* v, float* depth) {
  __3DCOORD p{x + tex->x, y + tex->y, z + tex->z};
  TransformSingleVertex(&p);
  // TransformSingleVertex leaves its result in *pOvertex, so this is read after the call and
  // before another transform replaces it.
  const V3DTLVERTEX& o = *pOvertex;
  float d = ReciprocalDepth(o.rhw);
  // Written as a negation so that NaN is refused too; it also keeps the divisions by d away from
  // zero.
  if (!(d >= 0.01f)) return false;
  // Half the size in pixels, shrinking with distance: a viewport 800 wide, a texture width of 2
  // and a depth of 10 give 40, so a quad 80 pixels across.
  float hw = viewport.dwWidth * tex->width * 0.25f / d;
  float hh = viewport.dwHeight * tex->height * 0.25f / d;
  const float sx[4] = {o.sx - hw, o.sx + hw, o.sx + hw, o.sx - hw};
  const float sy[4] = {o.sy - hh, o.sy - hh, o.sy + hh, o.sy + hh};
  DWORD color = AlphaColor(tex->alpha);
  for (int i = 0; i < 4; ++i) {
    v[i].sx = sx[i];
    v[i].sy = sy[i];
    v[i].sz = o.sz;
    v[i].rhw = o.rhw;
    v[i].color = color;
    v[i].specular = 0;
    v[i].tu = kTemplateU[i];
    v[i].tv = kTemplateV[i];
  }
  *depth = d;
  return true;
}

void QueueScreenQuad(float depth, __2DTEXTURE* tex, const V3DTLVERTEX* v) {
  // The caller's vertices live on its stack and are gone before the list is drawn. The element
  // owns this copy through slot c, which FreeAlphaStackElementData deletes for type 0x2001.
  V3DTLVERTEX* copy = new V3DTLVERTEX[4];
  std::memcpy(copy, v, sizeof(V3DTLVERTEX) * 4);
  NewAlphaStack(depth, static_cast<STACK_TYPE>(0x2001), 0, reinterpret_cast<std::uintptr_t>(tex->texture),
                reinterpret_cast<std::uintptr_t>(copy), tex->srcBlend, tex->dstBlend);
}

// Draws the world quad at once when the texture is opaque (source one,
// destination zero), else queues it on the alpha stack at the depth of its
// base point.
void PlaceWorldQuad(__2DTEXTURE* tex, const __3DCOORD* corners, const __3DCOORD& base) {
  const D3DMATRIX& m = matrix2;
  for (int i = 0; i < 4; ++i) {
    RectVertex[i].x = corners[i].x;
    RectVertex[i].y = corners[i].y;
    RectVertex[i].z = corners[i].z;
    RectVertex[i].nx = -m._13;
    RectVertex[i].ny = -m._23;
    RectVertex[i].nz = -m._33;
  }
  if (tex->srcBlend == D3DBLEND_ONE && tex->dstBlend == D3DBLEND_ZERO) {
    SetBlendFactors(tex->srcBlend, tex->dstBlend);
    SetTexture(tex->texture);
    DrawWorldFan(RectVertex);
    return;
  }
  // This transform serves just to find the sorting depth; the queued corners stay in world space.
  __3DCOORD b = base;
  TransformSingleVertex(&b);
  float depth = ReciprocalDepth(pOvertex->rhw);
  // RectVertex is overwritten by the next world quad, so a queued one needs its own vertices.
  V3DVERTEX* copy = new V3DVERTEX[4];
  std::memcpy(copy, RectVertex, sizeof(V3DVERTEX) * 4);
  // The slot is an integer, so the float travels as its bit pattern (0.5 as 0x3F000000); a plain
  // conversion would cut it to 0.
  DWORD alphaBits;
  std::memcpy(&alphaBits, &tex->alpha, 4);
  NewAlphaStack(depth, static_cast<STACK_TYPE>(0x2002), alphaBits, reinterpret_cast<std::uintptr_t>(tex->texture),
                reinterpret_cast<std::uintptr_t>(copy), tex->srcBlend, tex->dstBlend);
}

}  // namespace

void Show2DTexture(__2DTEXTURE* tex, float x, float y, float z) {
  if (!tex) return;
  V3DTLVERTEX v[4];
  float d;
  if (!ProjectedQuad(tex, x, y, z, v, &d)) return;
  QueueScreenQuad(d, tex, v);
}

// Builds the same quad as Show2DTexture but draws it immediately, so it is not sorted against
// queued primitives.
void Draw2DTexture(__2DTEXTURE* tex, float x, float y, float z) {
  if (!tex) return;
  SetWorldTransform(&matrix3);
  V3DTLVERTEX v[4];
  float d;
  if (!ProjectedQuad(tex, x, y, z, v, &d)) return;
  SetBlendFactors(tex->srcBlend, tex->dstBlend);
  SetTexture(tex->texture);
  DrawScreenFan(v);
}

// Takes x and y as the centre in screen units. z is at once the vertex depth, the sorting depth
// and the source of rhw, hence the lower limit before dividing by it.
void Show2DTextureScreen(__2DTEXTURE* tex, float x, float y, float z, float w, float h, DWORD color) {
  if (!tex || !(z >= 0.01f)) return;
  V3DTLVERTEX v[4];
  const float sx[4] = {x - w / 2, x + w / 2, x + w / 2, x - w / 2};
  const float sy[4] = {y - h / 2, y - h / 2, y + h / 2, y + h / 2};
  for (int i = 0; i < 4; ++i) {
    v[i].sx = sx[i];
    v[i].sy = sy[i];
    v[i].sz = z;
    v[i].rhw = 1.0f / z;
    v[i].color = color;
    v[i].specular = 0;
    v[i].tu = kTemplateU[i];
    v[i].tv = kTemplateV[i];
  }
  QueueScreenQuad(z, tex, v);
}

void ShowPlaneObject(__2DTEXTURE* tex, float x, float y, float z) {
  if (!tex) return;
  const D3DMATRIX& m = matrix2;
  __3DCOORD b{x + tex->x, y + tex->y, z + tex->z};
  // The side vector uses the x and z parts of the matrix's first column and no y part, so the quad
  // stays upright and turns about the vertical. With an identity matrix, width 4 and height 3, the
  // corners lie 2 to each side of the base point and rise from it to 3.
  float hx = tex->width / 2 * m._11, hz = tex->width / 2 * m._31;
  const __3DCOORD c[4] = {{b.x - hx, b.y + tex->height, b.z - hz},
                          {b.x + hx, b.y + tex->height, b.z + hz},
                          {b.x + hx, b.y, b.z + hz},
                          {b.x - hx, b.y, b.z - hz}};
  PlaceWorldQuad(tex, c, b);
}

void Show2DTiltTexture(__2DTEXTURE* tex, float x, float y, float z) {
  if (!tex) return;
  const D3DMATRIX& m = matrix2;
  __3DCOORD d{tex->x, tex->y, tex->z};
  __3DCOORD f{m._13, m._23, m._33};
  // Cross product of the texture's direction and the view axis: the side vector is perpendicular
  // to both, which turns the strip's face towards the camera as far as its direction allows.
  __3DCOORD s{d.y * f.z - d.z * f.y, d.z * f.x - d.x * f.z, d.x * f.y - d.y * f.x};
  float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  // A direction along the view axis has no side; the quad then has no width.
  float k = len > 0 ? tex->width / 2 / len : 0.0f;
  s = {s.x * k, s.y * k, s.z * k};
  __3DCOORD p{x, y, z};
  float l = tex->height;
  const __3DCOORD c[4] = {{p.x + s.x, p.y + s.y, p.z + s.z},
                          {p.x - s.x, p.y - s.y, p.z - s.z},
                          {p.x - s.x + d.x * l, p.y - s.y + d.y * l, p.z - s.z + d.z * l},
                          {p.x + s.x + d.x * l, p.y + s.y + d.y * l, p.z + s.z + d.z * l}};
  PlaceWorldQuad(tex, c, p);
}

void Show2DAnimate(_ANIMATEEX* anim) {
  if (!anim) return;
  // Advances the animation before showing it; a zero result means nothing is shown in this call.
  if (!Process2DAnimate(anim, 1)) return;
  if (anim->show) anim->show(&anim->current, anim->x, anim->y, anim->z);
}
