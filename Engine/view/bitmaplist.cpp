/*
 * Keeps a linked list of screen images and draws it from head to tail, so later entries land on
 * top of earlier ones. An entry with a texture carries vertices built when it is added and changed
 * by the move and cut calls. An entry with a layer stores only an offset and has its quad built
 * from the layer at each draw. The immediate draw calls use the same quad helpers without touching
 * the list.
 */
#include <cstring>

#include "Engine/sprite/spritedevice.h"
#include "Engine/view/view.h"

_BITMAP_STACK* pBitmapStack = nullptr;
// Holds the address of the last entry's next field, or of pBitmapStack while the list is empty, so
// an append needs no walk and no special case for the first entry.
_BITMAP_STACK** ppBitmapStackTail = &pBitmapStack;

namespace {

// Strip order: top-left, top-right, bottom-left, bottom-right.
void SetQuad(V3DTLVERTEX* v, float left, float top, float right, float bottom, float uL, float vT, float uR, float vB) {
  const float sx[4] = {left, right, left, right}, sy[4] = {top, top, bottom, bottom};
  const float tu[4] = {uL, uR, uL, uR}, tv[4] = {vT, vT, vB, vB};
  for (int i = 0; i < 4; ++i) {
    v[i].sx = sx[i];
    v[i].sy = sy[i];
    v[i].tu = tu[i];
    v[i].tv = tv[i];
  }
}

void SetFixed(V3DTLVERTEX* v, BYTE alpha) {
  for (int i = 0; i < 4; ++i) {
    v[i].sz = 0;
    v[i].rhw = 1.0f;
    v[i].color = 0x00FFFFFF | (static_cast<DWORD>(alpha) << 24);
    v[i].specular = 0;
  }
}

// Inserts behind after only when after has a successor. A null after, or one that is the last
// entry, takes the append path, which also moves the tail pointer on.
void Link(_BITMAP_STACK* e, _BITMAP_STACK* after) {
  if (after && after->next) {
    e->next = after->next;
    after->next = e;
    return;
  }
  e->next = nullptr;
  *ppBitmapStackTail = e;
  ppBitmapStackTail = &e->next;
}

DWORD LayerAlpha(float a) {
  float v = a * 255.0f;
  // The negated test also sends a NaN to 0, which a plain v <= 0 would let through to the cast.
  // Fractions are cut off: 0.5 gives 127.5 and so 127.
  return !(v > 0) ? 0 : (v >= 255.0f ? 255 : static_cast<DWORD>(v));
}

// The layer's current values placed at (x, y) in the current viewport.
void LayerQuad(const __2DTEXTURE* layer, float x, float y, V3DTLVERTEX* v) {
  float vw = static_cast<float>(pCurrentViewport->dwWidth), vh = static_cast<float>(pCurrentViewport->dwHeight);
  // The layer's position and size are fractions of the viewport, while x and y are pixels: with a
  // width of 640, layer x 0.5 and x 10 the left edge is 330.
  float left = vw * layer->x + x, top = vh * layer->y + y;
  SetQuad(v, left, top, left + vw * layer->width, top + vh * layer->height, 0, 0, 1, 1);
  SetFixed(v, static_cast<BYTE>(LayerAlpha(layer->alpha)));
}

void DrawStrip(TEXTURE* tex, DWORD src, DWORD dst, V3DTLVERTEX* v) {
  SetBlendFactors(src, dst);
  SetTexture(tex);
  DrawScreenStrip(v);
}

}  // namespace

_BITMAP_STACK* AddBitmapStack(TEXTURE* tex, float x, float y, float w, float h, BYTE alpha, _BITMAP_STACK* after) {
  _BITMAP_STACK* e = new _BITMAP_STACK{};
  e->texture = tex;
  e->srcBlend = D3DBLEND_SRCALPHA;
  e->destBlend = D3DBLEND_INVSRCALPHA;
  e->x = x, e->y = y, e->width = w, e->height = h;
  e->alpha = alpha;
  SetQuad(e->vertex, x, y, x + w, y + h, 0, 0, 1, 1);
  SetFixed(e->vertex, alpha);
  Link(e, after);
  return e;
}

// Only the layer's pointer is kept, so changes to the layer show at the next draw, and the layer
// must outlive the entry.
_BITMAP_STACK* AddBitmapStackEx(__2DTEXTURE* layer, float x, float y, _BITMAP_STACK* after) {
  _BITMAP_STACK* e = new _BITMAP_STACK{};
  e->layer = layer;
  e->x = x, e->y = y;
  Link(e, after);
  return e;
}

void DeleteBitmapStack(_BITMAP_STACK* element) {
  if (!element) return;
  _BITMAP_STACK** link = &pBitmapStack;
  while (*link && *link != element) link = &(*link)->next;
  if (!*link) return;  // not in the list
  *link = element->next;
  // When the last entry goes, the tail must step back to the link that led to it; otherwise the
  // next append would write into freed memory.
  if (ppBitmapStackTail == &element->next) ppBitmapStackTail = link;
  delete element;
}

void MoveBitmap(_BITMAP_STACK* e, float x, float y) {
  if (!e) return;
  e->x = x, e->y = y;
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of the index selects the right edge and bit 1 the bottom edge, matching the strip
    // order of SetQuad.
    e->vertex[i].sx = x + ((i & 1) ? e->width : 0);
    e->vertex[i].sy = y + ((i & 2) ? e->height : 0);
  }
}

void CutOffBitmap(_BITMAP_STACK* e, float vTop, float vBottom, float uLeft, float uRight) {
  if (!e) return;
  // Position and texture coordinates are cut by the same fractions, so the image is cropped, not
  // squeezed: x 100, width 200 and u from 0 to 0.25 cover 100 to 150 on screen. Fractions refer to
  // the full size, so repeated cuts do not add up.
  SetQuad(e->vertex, e->x + uLeft * e->width, e->y + vTop * e->height, e->x + uRight * e->width,
          e->y + vBottom * e->height, uLeft, vTop, uRight, vBottom);
}

void DrawBitmapStack() {
  for (_BITMAP_STACK* e = pBitmapStack; e; e = e->next) {
    if (e->texture) {
      DrawStrip(e->texture, e->srcBlend, e->destBlend, e->vertex);
    } else if (e->layer) {
      V3DTLVERTEX v[4];
      LayerQuad(e->layer, e->x, e->y, v);
      DrawStrip(e->layer->texture, e->layer->srcBlend, e->layer->dstBlend, v);
    }
  }
}

void DrawBitmap(TEXTURE* tex, float x, float y, float w, float h, BYTE alpha) {
  V3DTLVERTEX v[4];
  SetQuad(v, x, y, x + w, y + h, 0, 0, 1, 1);
  SetFixed(v, alpha);
  SetBlendFactors(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  // The texture's stage-0 surface on stage 0 (none for no texture).
  if (tex)
    SetTexture(tex, 0);
  else
    SetTexture(nullptr);
  DrawScreenStrip(v);
}

void DrawBitmapEx(__2DTEXTURE* layer, float x, float y) {
  if (!layer) return;
  V3DTLVERTEX v[4];
  LayerQuad(layer, x, y, v);
  DrawStrip(layer->texture, layer->srcBlend, layer->dstBlend, v);
}
