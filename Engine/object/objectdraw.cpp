/*
 * Draws meshes immediately where it can and postpones what must wait. DrawObjectPackage walks a
 * chain of packages, DrawObject runs each object's handlers and splits its polygons, and
 * DrawV3DFace draws one opaque batch for each material pass. Blended polygons go to the alpha
 * stack with a copy of their world matrix, and DrawAlphaStack later sends them through
 * DrawAlphaStackElement, which also serves the primitive queue. Drawing works on shared device
 * state, so helpers put back the modes they change, while the world matrix must be set before each
 * draw. The tests at the end treat the positive side of a plane as outside.
 */
#include "Engine/object/objectdraw.h"

#include <algorithm>
#include <cstring>

#include "Engine/camera/camera.h"
#include "Engine/math/boundbox.h"
#include "Engine/particle/particle.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/spritedevice.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/handler/eventhandler.h"
#include "platform/graphics/d3dconst.h"

// Slots are reused in place: resetting the count empties the queue, and a pointer to an element
// holds only until its slot is handed out again.
_ALPHA_STACK aPrimitiveQueue[V3D_PRIMITIVE_QUEUE_SIZE];
DWORD dwPrimitiveQueueCount = 0;
int g_r_wireframe = 0;
CObjectHandler* aDeferredObjectHandler[V3D_DEFERRED_HANDLER_SIZE];

namespace {

void RS(DWORD state, DWORD value) { lpD3Ddevice7->SetRenderState(state, value); }

// Textures are multiplied by the diffuse colour and alpha in stage 0, with stage 1 off. This also
// replaces the world matrix with EMatrix, so mesh elements drawn afterwards have to set their own,
// as the polygon and object cases do.
void Draw2DStageSetup() {
  IDirect3DDevice7* d = lpD3Ddevice7;
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
}

// The polygon's centre in its own space: the mean of its vertices.
__3DCOORD PolygonCentre(POLYGON* p) {
  __3DCOORD c = {0, 0, 0};
  V3DVERTEX_ARRAY* a = &p->vertices;
  // An empty array or a failed lock gives the origin, which also keeps the division by the count
  // below from seeing zero.
  if (a->count == 0 || !LockVertexArray(a)) return c;
  for (DWORD i = 0; i < a->count; ++i) {
    // The position must be the first three floats of a vertex, whatever else its format holds.
    const float* v = static_cast<const float*>(VERTEX_ACCESS(a, static_cast<int>(i)));
    c.x += v[0], c.y += v[1], c.z += v[2];
  }
  UnlockVertexArray(a);
  float k = 1.0f / static_cast<float>(a->count);
  return {c.x * k, c.y * k, c.z * k};
}

// Adds to the view statistics once per batch, however many passes drew it. An indexed list of 36
// indices over 24 vertices adds 24 vertices and 12 faces; a strip of 10 adds 10 vertices and 8
// faces. The test for at least 2 keeps the unsigned subtraction from wrapping.
void CountDrawn(V3DMESHTYPE type, V3DVERTEX_ARRAY* a, WORD count) {
  dwCurrentViewVertexCount += type == V3DMESH_INDEXED_LIST ? a->count : count;
  if (type <= V3DMESH_LIST)
    dwCurrentViewFaceCount += count / 3u;
  else if (count >= 2)
    dwCurrentViewFaceCount += count - 2u;
}

// Prefers the vertex buffer and falls back to the array in memory; with neither, nothing is drawn.
// Only the indexed list uses the indices, the other types read the vertices in order.
void DrawBatch(V3DMESHTYPE type, V3DVERTEX_ARRAY* a, WORD* indices, WORD count) {
  IDirect3DDevice7* d = lpD3Ddevice7;
  static const DWORD kPrim[4] = {D3DPT_TRIANGLELIST, D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};
  // The mask keeps the lookup inside the four-entry table.
  DWORD prim = kPrim[type & 3];
  if (type == V3DMESH_INDEXED_LIST) {
    if (a->buffer)
      d->DrawIndexedPrimitiveVB(prim, a->buffer, 0, a->count, indices, count, 0);
    else if (a->data)
      d->DrawIndexedPrimitive(prim, a->fvf, a->data, a->count, indices, count, 0);
    if (g_r_wireframe && a->buffer) {
      RS(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
      // The lines lie at the depth the solid draw has just written, so a strict less test would
      // reject them.
      RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
      d->DrawIndexedPrimitiveVB(prim, a->buffer, 0, a->count, indices, count, 0);
      RS(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
      RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    }
    return;
  }
  // The count may exceed the vertices present, so the smaller one is drawn.
  DWORD n = std::min<DWORD>(count, a->count);
  if (a->buffer) {
    d->DrawPrimitiveVB(prim, a->buffer, 0, n, 0);
  } else if (a->data) {
    if (type == V3DMESH_STRIP) RS(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    d->DrawPrimitive(prim, a->fvf, a->data, n, 0);
    if (type == V3DMESH_STRIP) RS(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    if (g_r_wireframe && type == V3DMESH_FAN) {
      RS(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
      RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
      d->SetTexture(0, nullptr);
      d->DrawPrimitive(prim, a->fvf, a->data, n, 0);
      RS(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
      RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    }
  }
}

// The callback is a plain function pointer, so the lambdas passed in cannot capture and get their
// data through the element. Fog returns to the global bFog setting, not to whatever the device
// held before.
void WithFog(bool off, void (*draw)(_ALPHA_STACK*), _ALPHA_STACK* e) {
  if (off) RS(D3DRENDERSTATE_FOGENABLE, FALSE);
  draw(e);
  if (off) RS(D3DRENDERSTATE_FOGENABLE, bFog ? TRUE : FALSE);
}

}  // namespace

void SetBlendFactor(POLYGON* p, DWORD src, DWORD dst) {
  if (!p) return;
  p->material.srcBlend = src;
  p->material.dstBlend = dst;
}

void SetBlendFactor(OBJECT* o, DWORD src, DWORD dst) {
  if (!o) return;
  for (WORD i = 0; i < o->polygonCount; ++i) SetBlendFactor(&o->polygons[i], src, dst);
}

// SetMaterial prepares a pass and returns the number of the next, negative after the last, so the
// batch is drawn at least once. If it returns 1 and then -1, the batch is drawn twice. Blend
// factors are set once, before the first pass.
void DrawV3DFace(_V3DMATERIAL* m, V3DMESHTYPE type, V3DVERTEX_ARRAY* a, WORD* indices, WORD count) {
  if (!lpD3Ddevice7 || !m || !a) return;
  RS(D3DRENDERSTATE_SRCBLEND, m->srcBlend);
  RS(D3DRENDERSTATE_DESTBLEND, m->dstBlend);
  int pass = 0;
  do {
    pass = static_cast<int>(SetMaterial(m, pass));
    DrawBatch(type, a, indices, count);
  } while (pass >= 0);
  CountDrawn(type, a, count);
}

void DrawObject(OBJECT* o, DWORD extra, float) {
  if (!o || (o->state & OBJ_STATE_HIDDEN) || !lpD3Ddevice7) return;
  if (o->handlers.GetCount() > 0) {
    int walked = 0, deferred = 0, keep = 0;
    for (auto* n = o->handlers.GetHead(); n; n = n->next) {
      CObjectHandler* h = n->value;
      // Handlers in state 3 count as gone: they neither run nor keep the object alive.
      if (h->m_nState == 3) continue;
      ++walked;
      if (h->m_bDeferred) {
        if (dwDeferredObjectHandlerCount < V3D_DEFERRED_HANDLER_SIZE)
          aDeferredObjectHandler[dwDeferredObjectHandlerCount++] = h;
        // Counted even when the list is full, so a deferred handler that found no room still lets
        // the object draw.
        ++deferred;
      } else if (h->Handler() != 0) {
        ++keep;
      }
    }
    // With every handler in state 3 the object hides itself, and later calls return at the first
    // test.
    if (walked == 0) {
      o->state = OBJ_STATE_HIDDEN;
      return;
    }
    // Handlers ran, but each returned 0 and none is deferred: the object is skipped for this call
    // only. One handler returning nonzero is enough to draw it.
    if (deferred == 0 && keep == 0) return;
  }
  o->lastDrawnTick = dwV3DCurrentFrameTick;
  if (o->type & OBJ_TYPE_CHAIN) {
    // Each member transforms and lights its share of the mesh into the
    // merged buffer with its own world matrix; the mesh draws from it.
    for (WORD i = 0; i < o->polygonCount; ++i) {
      POLYGON* p = &o->polygons[i];
      // ProcessVertices lights with the device's current material, so it must be set before the
      // call.
      lpD3Ddevice7->SetMaterial(&p->material.material);
      V3DVERTEX_ARRAY* merged = p->vertices.refer;
      if (merged && merged->buffer && p->vertices.buffer && p->vertices.count)
        merged->buffer->ProcessVertices(D3DVOP_TRANSFORM | D3DVOP_CLIP | D3DVOP_LIGHT, p->firstVertex,
                                        p->vertices.count, p->vertices.buffer, 0, lpD3Ddevice7, 0);
    }
    // Other chain members only contribute vertices. The mesh object draws the merged buffer, so
    // members drawn after it would not have their new vertices in that picture.
    if (o->type != (OBJ_TYPE_CHAIN | OBJ_TYPE_CHAIN_MESH)) return;
    for (WORD i = 0; i < o->polygonCount; ++i) {
      POLYGON* p = &o->polygons[i];
      DrawV3DFace(&p->material, p->meshType, &o->merged, p->indices, p->indexCount);
    }
    return;
  }
  for (WORD i = 0; i < o->polygonCount; ++i) {
    POLYGON* p = &o->polygons[i];
    if (p->blended) {
      // The device's world matrix will have changed by the time the stack is drawn, so the element
      // carries its own heap copy.
      D3DMATRIX* world = new D3DMATRIX;
      lpD3Ddevice7->GetTransform(D3DTRANSFORMSTATE_WORLD, world);
      __3DCOORD c = PolygonCentre(p);
      TransformSingleVertex(&c);
      // The reciprocal of rhw gives the view depth used for sorting: an rhw of 0.25 gives 4. A
      // zero rhw gives depth 0 instead of a division by zero.
      float depth = pOvertex->rhw != 0 ? 1.0f / pOvertex->rhw : 0.0f;
      p->backRef = NewAlphaStack(depth, STACK_POLYGON, reinterpret_cast<std::uintptr_t>(world),
                                 reinterpret_cast<std::uintptr_t>(p), p->vertices.count, extra, 0);
    } else {
      DrawV3DFace(&p->material, p->meshType, &p->vertices, p->indices, p->indexCount);
    }
  }
}

int DrawObjectPackage(OBJECT_PACKAGE* p, float f) {
  // The caller sets the world matrix the packages are drawn with.
  for (; p; p = p->nextDraw) {
    for (OBJECT* o = p->objects; o; o = o->next) DrawObject(o, 0, f);
    for (auto* n = p->extraObjects.GetHead(); n && lpD3Ddevice7; n = n->next) {
      SetStage0Addressing(false);
      // Extra objects lie on surfaces already drawn: the bias pulls them forward so they win the
      // depth test there, and with depth writes off they leave the stored depth alone.
      RS(D3DRENDERSTATE_ZBIAS, 8);
      RS(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
      DrawObject(n->value, 0, f);
      RS(D3DRENDERSTATE_ZBIAS, 0);
      SetStage0Addressing(true);
      RS(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    }
  }
  return 1;
}

_ALPHA_STACK* NewPrimitiveQueue(STACK_TYPE type, std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d,
                                std::uintptr_t e) {
  // A full queue yields null, so callers must check the result before using it.
  if (dwPrimitiveQueueCount >= V3D_PRIMITIVE_QUEUE_SIZE) return nullptr;
  _ALPHA_STACK* q = &aPrimitiveQueue[dwPrimitiveQueueCount++];
  *q = _ALPHA_STACK{0, type, a, b, c, d, e, nullptr};
  return q;
}

void ClearPrimitiveQueue() { dwPrimitiveQueueCount = 0; }

// The meaning of a to e depends on the type: a polygon has its matrix in a and itself in b, while
// an object or package has itself in a and its matrix in b.
void DrawAlphaStackElement(_ALPHA_STACK* e, int flush) {
  IDirect3DDevice7* d = lpD3Ddevice7;
  if (!d || !e) return;
  switch (e->type) {
    case STACK_POLYGON: {
      auto* p = reinterpret_cast<POLYGON*>(e->b);
      if (p && e->a) {
        WithFog(
            e->e == 1,
            [](_ALPHA_STACK* el) {
              auto* poly = reinterpret_cast<POLYGON*>(el->b);
              lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<D3DMATRIX*>(el->a));
              DrawV3DFace(&poly->material, poly->meshType, &poly->vertices, poly->indices, poly->indexCount);
            },
            e);
      }
      if (flush) {
        // The element is about to go away, so the polygon must not keep pointing at it.
        if (p) p->backRef = nullptr;
        e->b = 0;
      }
      break;
    }
    case STACK_OBJECT:
    case STACK_OBJECT_PACKAGE:
      WithFog(
          e->c == 1,
          [](_ALPHA_STACK* el) {
            lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<D3DMATRIX*>(el->b));
            if (el->type == STACK_OBJECT)
              DrawObject(reinterpret_cast<OBJECT*>(el->a), 0, 0);
            else
              DrawObjectPackage(reinterpret_cast<OBJECT_PACKAGE*>(el->a), 0);
          },
          e);
      break;
    case STACK_SCREEN_QUAD:
    case STACK_WORLD_QUAD:
      Draw2DStageSetup();
      if (e->type == STACK_WORLD_QUAD) {
        // Works on a copy so the shared Material keeps its alpha. The low 32 bits of a are the bit
        // pattern of a float, not an integer: 0x3F000000 means 0.5.
        D3DMATERIAL7 m = Material;
        std::uint32_t bits = static_cast<std::uint32_t>(e->a);
        std::memcpy(&m.dcvDiffuse.a, &bits, 4);
        d->SetMaterial(&m);
      }
      SetBlendFactors(static_cast<DWORD>(e->d), static_cast<DWORD>(e->e));
      SetTexture(reinterpret_cast<TEXTURE*>(e->b), 0);
      if (e->c) {
        if (e->type == STACK_SCREEN_QUAD)
          DrawScreenFan(reinterpret_cast<V3DTLVERTEX*>(e->c));
        else
          DrawWorldFan(reinterpret_cast<V3DVERTEX*>(e->c));
      }
      break;
    case STACK_VOLUME_PARTICLE:
      Draw2DStageSetup();
      FlushVolumeParticle(reinterpret_cast<__2DTEXTURE*>(e->a), reinterpret_cast<V3DTLVERTEX*>(e->b),
                          static_cast<int>(e->c));
      break;
    case STACK_PARTICLE_TRAIL:
      d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
      Draw2DStageSetup();
      d->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
      FlushParticle(reinterpret_cast<_PARTICLE*>(e->a));
      break;
    default:
      break;
  }
  if (flush) FreeAlphaStackElementData(e);
}

void DrawAlphaStack(int flush) {
  if (!lpD3Ddevice7) {
    // Without a device nothing can be drawn, but a flush must still empty the list.
    if (flush) DeleteAlphaStack();
    return;
  }
  lpD3Ddevice7->SetMaterial(&DefaultMaterial);
  RS(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  RS(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  if (flush) {
    // Each element leaves the list before it is drawn: drawing an object
    // element queues the object's blended polygons, which then land in the
    // live list (never behind a freed element) and are drawn by this flush.
    while (_ALPHA_STACK* e = pAlphaStack) {
      pAlphaStack = e->next;
      DrawAlphaStackElement(e, 1);
      delete e;
    }
  } else {
    for (_ALPHA_STACK* e = pAlphaStack; e;) {
      _ALPHA_STACK* next = e->next;
      DrawAlphaStackElement(e, 0);
      e = next;
    }
  }
  // The resting depth test depends on the depth buffer: strict less at 16 bits or fewer, less or
  // equal above that.
  RS(D3DRENDERSTATE_ZFUNC, ZBufferBitDepth <= 16 ? D3DCMP_LESS : D3DCMP_LESSEQUAL);
  RS(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
}

// The count is read again on each turn, so elements queued during drawing are drawn too. Blended
// polygons of a queued object go to the alpha stack instead, not into this queue.
void DrawPrimitiveQueue(int flush) {
  for (DWORD i = 0; i < dwPrimitiveQueueCount; ++i) DrawAlphaStackElement(&aPrimitiveQueue[i], flush);
  if (flush) dwPrimitiveQueueCount = 0;
}

// Corners 0 to 3 run round the bottom and 4 to 7 lie above them. Each turn adds a bottom edge, a
// top edge and an upright, 12 lines in all; turn 3 gives 3-0, 7-4 and 3-7. The box is drawn with
// the current world matrix.
void DrawBoundBox(_BOUNDBOX* b) {
  if (!lpD3Ddevice7 || !b) return;
  V3DVERTEX v[8] = {};
  const float xs[4] = {b->minx, b->maxx, b->maxx, b->minx};
  const float zs[4] = {b->minz, b->minz, b->maxz, b->maxz};
  for (int i = 0; i < 4; ++i) {
    v[i].x = v[i + 4].x = xs[i];
    v[i].z = v[i + 4].z = zs[i];
    v[i].y = b->miny;
    v[i + 4].y = b->maxy;
  }
  WORD idx[24];
  int k = 0;
  for (int i = 0; i < 4; ++i) {
    idx[k++] = static_cast<WORD>(i), idx[k++] = static_cast<WORD>((i + 1) % 4);
    idx[k++] = static_cast<WORD>(4 + i), idx[k++] = static_cast<WORD>(4 + (i + 1) % 4);
    idx[k++] = static_cast<WORD>(i), idx[k++] = static_cast<WORD>(i + 4);
  }
  lpD3Ddevice7->DrawIndexedPrimitive(D3DPT_LINELIST, D3DFVF_VERTEX, v, 8, idx, 24, 0);
}

namespace {
// The box corner with the smallest a x + b y + c z.
bool BoxInFront(const _BOUNDBOX* b, const PLANE_EQUATION& p) {
  // If even the corner furthest back along the normal is in front, the whole box is. For the plane
  // x = 10 facing +x, a box from 12 to 15 gives 2 and is in front; one from 8 to 12 gives -2 and
  // is not.
  float x = p.x > 0 ? b->minx : b->maxx;
  float y = p.y > 0 ? b->miny : b->maxy;
  float z = p.z > 0 ? b->minz : b->maxz;
  return p.x * x + p.y * y + p.z * z - p.d > 0;
}
bool Behind(const __3DCOORD* v, const PLANE_EQUATION& p) { return p.x * v->x + p.y * v->y + p.z * v->z - p.d < 0; }
}  // namespace

// Rejects a box only when it lies wholly in front of a single plane, so a box outside near a
// corner of the frustum can still pass.
int IsBoundBoxInFrustum(_BOUNDBOX* box, int planeCount, PLANE_EQUATION* planes) {
  for (int i = 0; i < planeCount; ++i)
    if (BoxInFront(box, planes[i])) return 0;
  return 1;
}

int IsBoundBoxInViewFrustum(_BOUNDBOX* box, PLANE_EQUATION planes[4], float* distance) {
  // The comparisons are strict, so a camera exactly on a side of the box goes through the plane
  // tests. The distance is left unwritten when the result is 0.
  if (Camera.x > box->minx && Camera.x < box->maxx && Camera.y > box->miny && Camera.y < box->maxy &&
      Camera.z > box->minz && Camera.z < box->maxz) {
    *distance = 0;
    return 1;
  }
  if (!IsBoundBoxInFrustum(box, 4, planes)) return 0;
  *distance = GetBoundBoxDistance(box, &Camera);
  return 1;
}

// A box that straddles or just touches the plane also counts as under it.
int IsBoundBoxUnderPlane(_BOUNDBOX* box, PLANE_EQUATION* plane) { return BoxInFront(box, *plane) ? 0 : 1; }

// Each plane needs at least one vertex strictly behind it, though not the same vertex for all, so
// the test may accept a face that is really outside. With no planes every face passes, even an
// unresolved one.
int IsFaceInFrustum(FACE* f, int planeCount, PLANE_EQUATION* planes) {
  if (planeCount <= 0) return 1;
  if (!f->v[0] || !f->v[1] || !f->v[2]) return 0;  // an unresolved face
  for (int i = 0; i < planeCount; ++i) {
    bool any = false;
    for (int k = 0; k < 3; ++k) any = any || Behind(f->v[k], planes[i]);
    if (!any) return 0;
  }
  return 1;
}

// One vertex strictly behind is enough. Missing vertices are skipped, so a face with none gives 0.
int IsFaceUnderPlane(FACE* f, PLANE_EQUATION* plane) {
  for (int k = 0; k < 3; ++k)
    if (f->v[k] && Behind(f->v[k], *plane)) return 1;
  return 0;
}
