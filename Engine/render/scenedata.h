// Per-frame drawing data that the engine start presets: the quad templates,
// the text vertex arrays, the frame-bitmap stack and the alpha stack. The
// sprite, text and object drawing code own their use; the start fills them once.
#pragma once
#include <cstdint>

#include "Engine/render/v3dvertex.h"
#include "platform/system/types.h"

struct TEXTURE;
struct __2DTEXTURE;

// Quad templates: RectVertex (normal (0, 0, -1)) and RectVertex2 (colour
// 0xFFFFFFFF, specular 0); texture pairs (0, 0), (1, 0), (1, 1), (0, 1).
extern V3DVERTEX RectVertex[4];
extern V3DTLVERTEX RectVertex2[4];

// Text vertex arrays: four vertices per glyph, 256 glyphs per call.
constexpr int V3D_TEXT_VERTEX_COUNT = 1024;
extern V3DTLVERTEX TextVertices[V3D_TEXT_VERTEX_COUNT];
extern V3DTLVERTEX BGTextVertices[V3D_TEXT_VERTEX_COUNT];

// One queued sprite; also the element of the bitmap list.
struct _BITMAP_STACK {
  TEXTURE* texture;
  V3DTLVERTEX vertex[4];  // fan order: top-left, top-right, bottom-right, bottom-left
  DWORD srcBlend;
  DWORD destBlend;
  __2DTEXTURE* layer;
  float x, y, width, height;
  BYTE alpha;
  _BITMAP_STACK* next;
};

constexpr int V3D_FRAME_BITMAP_STACK_SIZE = 1000;
extern _BITMAP_STACK aFrameBitmapStack[V3D_FRAME_BITMAP_STACK_SIZE];
extern DWORD dwFrameBitmapCount;

// One deferred primitive of the alpha stack (far to near).
using STACK_TYPE = int;
struct _ALPHA_STACK {
  float depth;
  STACK_TYPE type;
  // Pointers travel in these values: they are as wide as a pointer.
  std::uintptr_t a, b, c, d, e;
  _ALPHA_STACK* next;
};
extern _ALPHA_STACK* pAlphaStack;

// Fills the templates and the
// frame-bitmap stack's texture pairs, and empties the alpha stack.
void PresetSceneData();
// Sets z = 0, rhw = 1 and specular 0 on every vertex of the text arrays.
void PresetTextVertices();
