/*
 * Defines the shared vertex arrays and stacks and writes the fields that stay constant, leaving
 * positions and the rest to the drawing code.
 */
#include "Engine/render/scenedata.h"

#include <initializer_list>

V3DVERTEX RectVertex[4];
V3DTLVERTEX RectVertex2[4];
V3DTLVERTEX TextVertices[V3D_TEXT_VERTEX_COUNT];
V3DTLVERTEX BGTextVertices[V3D_TEXT_VERTEX_COUNT];
_BITMAP_STACK aFrameBitmapStack[V3D_FRAME_BITMAP_STACK_SIZE];
DWORD dwFrameBitmapCount = 0;
_ALPHA_STACK* pAlphaStack = nullptr;

void PresetSceneData() {
  static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    RectVertex[i].nx = 0;
    RectVertex[i].ny = 0;
    RectVertex[i].nz = -1;
    RectVertex[i].tu = uv[i][0];
    RectVertex[i].tv = uv[i][1];
    RectVertex2[i].color = 0xFFFFFFFF;
    RectVertex2[i].specular = 0;
    RectVertex2[i].tu = uv[i][0];
    RectVertex2[i].tv = uv[i][1];
  }
  for (auto& e : aFrameBitmapStack)
    for (int i = 0; i < 4; ++i) {
      e.vertex[i].tu = uv[i][0];
      e.vertex[i].tv = uv[i][1];
    }
  // The list head is dropped; no node is freed here.
  pAlphaStack = nullptr;
}

void PresetTextVertices() {
  for (int i = 0; i < V3D_TEXT_VERTEX_COUNT; ++i)
    for (V3DTLVERTEX* v : {&TextVertices[i], &BGTextVertices[i]}) {
      v->sz = 0;
      // An equal rhw of 1 on each vertex means no perspective across a glyph's quad.
      v->rhw = 1.0f;
      v->specular = 0;
    }
}
