// Materials to device state. Each layer kind sets its stage's colour and
// alpha operations, coordinates and blending as the table of kinds says;
// layers beyond the device's stages (or after a layer on stage 0) go to the
// next pass.
#include "Engine/material/material.h"

#include <algorithm>
#include <cmath>

#include "Engine/object/object.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "platform/graphics/d3dconst.h"

namespace {

// Stages whose texture transform a layer set.
int g_stageHasMatrix[V3D_TEXTURE_STAGES];

// Like Blend and SetLayer, this uses the device unchecked; SetMaterial tests it before any of them
// runs.
void Stage(DWORD s, DWORD type, DWORD value) { lpD3Ddevice7->SetTextureStageState(s, type, value); }
void Blend(DWORD src, DWORD dst) {
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, dst);
}

// Kinds 2 and 8 reset a texture matrix left on their stage.
void ResetStageMatrix(DWORD s) {
  if (!g_stageHasMatrix[s]) return;
  lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_TEXTURE0 + s, &EMatrix);
  g_stageHasMatrix[s] = 0;
}

// Programs one texture stage from one layer. The transform flag is set first for all kinds, then
// the kind may override it, so the switch has to stay below that block. The caller must have
// checked that l.stage is within the stage table.
void SetLayer(const V3DTEXTURESTAGE& l) {
  DWORD s = static_cast<DWORD>(l.stage);
  DWORD set = static_cast<DWORD>(l.texCoord);
  if (l.hasMatrix && l.matrix) {
    lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_TEXTURE0 + s, l.matrix);
    Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    g_stageHasMatrix[s] = 1;
  } else {
    // Only the flag goes off. The old matrix stays on the device and g_stageHasMatrix still
    // records it, for the kinds that switch the transform on again.
    Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  }
  switch (l.kind) {
    case V3DTS_MODULATE:
      Stage(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
      Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      Stage(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
      Stage(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      Stage(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      Stage(s, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
      Stage(s, D3DTSS_TEXCOORDINDEX, set);
      break;
    case V3DTS_ENVIRONMENT_ADD:
      ResetStageMatrix(s);
      // Stage 0 has no earlier stage to add to, so the sum is made with the frame buffer through
      // blending; higher stages add to the result of the stage below.
      if (s == 0) {
        Blend(D3DBLEND_ONE, D3DBLEND_ONE);
        Stage(s, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      } else {
        Stage(s, D3DTSS_COLOROP, D3DTOP_ADD);
        Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Stage(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
      }
      Stage(s, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      Stage(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      // The coordinates are generated from the camera-space normal, so the vertex's own are not
      // used and set only selects the wrapping mode.
      Stage(s, D3DTSS_TEXCOORDINDEX, set | D3DTSS_TCI_CAMERASPACENORMAL);
      Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
      break;
    case V3DTS_LIGHTMAP:
    case V3DTS_LIGHTMAP2:
      // Both forms multiply: on stage 0 the factors ZERO and SRCCOLOR scale the pixel already
      // drawn, so a map value of 0.5 halves it; on higher stages the texture operation does the
      // same with the current colour.
      if (s == 0) {
        Blend(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
        Stage(s, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      } else {
        Stage(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
        Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Stage(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
      }
      Stage(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      Stage(s, D3DTSS_TEXCOORDINDEX, set);
      break;
    case V3DTS_BUMP_DOT3:
      Stage(s, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3);
      Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      Stage(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
      Stage(s, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      Stage(s, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
      Stage(s, D3DTSS_TEXCOORDINDEX, set);
      break;
    case V3DTS_REFLECTION_BLEND:
      ResetStageMatrix(s);
      if (s == 0) Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
      // The texture's own alpha is the mix: at 0.25 the result is a quarter reflection and three
      // quarters current colour.
      Stage(s, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
      Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      Stage(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
      Stage(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      Stage(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      Stage(s, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
      Stage(s, D3DTSS_TEXCOORDINDEX, set | D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
      Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
      break;
    case V3DTS_PROJECTED:
      Stage(s, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      Stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      Stage(s, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      Stage(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      // The texture matrix turns camera-space positions into texture coordinates, so this kind
      // does not reset it as the other generated kinds do.
      Stage(s, D3DTSS_TEXCOORDINDEX, set | D3DTSS_TCI_CAMERASPACEPOSITION);
      Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
      break;
    default:
      V3DError(0, "Invalid Material Type");
      break;
  }
  if (l.texture)
    SetTexture(l.texture, l.stage);
  else
    lpD3Ddevice7->SetTexture(s, nullptr);
}

}  // namespace

// Sets up one drawing pass starting at layer first and returns the layer where the next pass
// begins, or -1 when none is left or nothing could be set. With a limit of 3 and layers on stages
// 0, 1, 0, the call with 0 sets two layers and returns 2; the call with 2 sets the last and
// returns -1.
DWORD SetMaterial(_V3DMATERIAL* m, int first) {
  if (!lpD3Ddevice7 || !m) return static_cast<DWORD>(-1);
  lpD3Ddevice7->SetMaterial(&m->material);
  int limit = std::min(m->layerCount, static_cast<int>(dwV3DMaxTextureStage));
  int i = first;
  int lastStage = -1;
  for (; i < limit; ++i) {
    const V3DTEXTURESTAGE& l = m->layers[i];
    // A stage 0 layer opens a new pass; the test on first lets the pass begin with its own.
    if (l.stage == 0 && i > first) break;
    if (l.stage < 0 || l.stage >= V3D_TEXTURE_STAGES) continue;  // damaged: skipped
    SetLayer(l);
    lastStage = l.stage;
  }
  // Turning off the stage above the last one set ends the texture cascade, so leftovers of an
  // earlier material do not show. This relies on layers in rising stage order. If no layer was
  // set, stage 0 itself goes off and the surface is drawn untextured.
  DWORD after = static_cast<DWORD>(lastStage + 1);
  if (after < V3D_TEXTURE_STAGES) {
    lpD3Ddevice7->SetTextureStageState(after, D3DTSS_COLOROP, D3DTOP_DISABLE);
    lpD3Ddevice7->SetTextureStageState(after, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  }
  return i >= limit ? static_cast<DWORD>(-1) : static_cast<DWORD>(i);
}

// Works on textures only: the layer array and layerCount are left as they are. Unlike SetMaterial,
// it needs a non-null m.
void ReleaseMaterial(_V3DMATERIAL* m) {
  for (int i = 0; i < m->layerCount; ++i)
    if (m->layers[i].texture) ReallocateTexture(m->layers[i].texture, m->layers[i].stage);
}

// Replaces the diffuse alpha too, but not the alpha saved for a running fade, which returns when
// the fade mode ends.
void SetObjectMaterial(OBJECT* o, D3DMATERIAL7* material) {
  for (WORD i = 0; i < o->polygonCount; ++i) o->polygons[i].material.material = *material;
}

void SetObjectMaterialColor(OBJECT* o, float r, float g, float b) {
  for (WORD i = 0; i < o->polygonCount; ++i) {
    D3DCOLORVALUE& d = o->polygons[i].material.material.dcvDiffuse;
    d.r = r, d.g = g, d.b = b;
  }
}

// Polygons outside the fade mode are passed over, so SetObjectMaterialAlphaAnimMode has to be
// switched on first.
void SetObjectMaterialAlpha(OBJECT* o, float alpha) {
  for (WORD i = 0; i < o->polygonCount; ++i)
    if (o->polygons[i].material.alphaFade) o->polygons[i].material.material.dcvDiffuse.a = alpha;
}

void SetObjectMaterialAlphaAnimMode(OBJECT* o, bool on) {
  for (WORD i = 0; i < o->polygonCount; ++i) {
    _V3DMATERIAL& m = o->polygons[i].material;
    // The alphaFade test makes repeated calls harmless: a second switch-on would otherwise save
    // the fade's own blend factors and alpha over the originals. A polygon with alpha 1 faded to
    // 0.3 gets 1 back at switch-off.
    if (on && !m.alphaFade) {
      m.savedSrcBlend = m.srcBlend;
      m.savedDstBlend = m.dstBlend;
      m.savedAlpha = m.material.dcvDiffuse.a;
      m.srcBlend = D3DBLEND_SRCALPHA;
      m.dstBlend = D3DBLEND_INVSRCALPHA;
      m.alphaFade = 1;
    } else if (!on && m.alphaFade) {
      m.srcBlend = m.savedSrcBlend;
      m.dstBlend = m.savedDstBlend;
      m.material.dcvDiffuse.a = m.savedAlpha;
      m.alphaFade = 0;
    }
  }
}

// Projects along the x axis: o is the middle of the picture and size its full extent, so with o->z
// 10 and size->z 20 a vertex at z 15 gets tu 0.75. The two size components used must not be 0;
// this holds for the Y and Z forms as well.
void AssignShadowTextureCoordX(const __3DCOORD* o, const __3DCOORD* size, D3DVERTEX* v) {
  v->tu = (v->z - o->z) / size->z + 0.5f;
  v->tv = (v->y - o->y) / size->y + 0.5f;
}
void AssignShadowTextureCoordY(const __3DCOORD* o, const __3DCOORD* size, D3DVERTEX* v) {
  v->tu = (v->x - o->x) / size->x + 0.5f;
  v->tv = (v->z - o->z) / size->z + 0.5f;
}
void AssignShadowTextureCoordZ(const __3DCOORD* o, const __3DCOORD* size, D3DVERTEX* v) {
  v->tu = (v->x - o->x) / size->x + 0.5f;
  v->tv = (v->y - o->y) / size->y + 0.5f;
}
// Uses the first two columns with no division by w, so m must be affine and must itself contain
// any shift into the 0 to 1 range.
void AssignProjectedTextureCoord(const D3DMATRIX* m, D3DVERTEX* v) {
  v->tu = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
  v->tv = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
}

// Overwrites the texture coordinates of the first vertex array with the direction from eye to each
// vertex, so they have to be made again when the eye or the vertices move.
void MakeSphereMapping(OBJECT* o, const __3DCOORD* eye) {
  if (!o || !o->vertexArrays || o->vertexArrayCount == 0) return;
  V3DVERTEX_ARRAY* a = &o->vertexArrays[0];
  // The format is tested before the lock, so a refused array is never left locked.
  if (a->format != V3DFMT_VERTEX || !LockVertexArray(a)) return;
  for (DWORD i = 0; i < a->count; ++i) {
    auto* v = static_cast<D3DVERTEX*>(VERTEX_ACCESS(a, static_cast<int>(i)));
    __3DCOORD d = {v->x - eye->x, v->y - eye->y, v->z - eye->z};
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0) d = {d.x / len, d.y / len, d.z / len};
    v->tu = (d.x + 1) * 0.5f;
    // The y direction is flipped because texture rows run downwards: straight up gives tv 0,
    // straight down 1. A vertex exactly at the eye keeps a zero direction and lands at 0.5, 0.5.
    v->tv = (1 - d.y) * 0.5f;
  }
  UnlockVertexArray(a);
}

// Leaves the vertices alone and writes one entry per vertex of the first array, so out needs room
// for that array's count.
void MakeSphereNormal(OBJECT* o, const __3DCOORD* centre, __3DCOORD* out) {
  if (!o || !o->vertexArrays || o->vertexArrayCount == 0) return;
  V3DVERTEX_ARRAY* a = &o->vertexArrays[0];
  if (!LockVertexArray(a)) return;
  for (DWORD i = 0; i < a->count; ++i) {
    // Reads the position as the first three floats, which is why no particular vertex format is
    // demanded.
    const float* v = static_cast<const float*>(VERTEX_ACCESS(a, static_cast<int>(i)));
    __3DCOORD d = {v[0] - centre->x, v[1] - centre->y, v[2] - centre->z};
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0) d = {d.x / len, d.y / len, d.z / len};
    // Packs each component from -1..1 into 0..1: the direction (0, 1, 0) becomes (0.5, 1, 0.5).
    out[i] = {(d.x + 1) * 0.5f, (d.y + 1) * 0.5f, (d.z + 1) * 0.5f};
  }
  UnlockVertexArray(a);
}

namespace {

// One polygon with a vertex array and a single kind-0 layer of a registered
// texture.
int InitOnePolygon(OBJECT* o, DWORD meshType, DWORD format, DWORD count, DWORD src, DWORD dst,
                   TEXTURE_PACKAGE* textures, const char* texture) {
  ClearObject(o);
  // The matrix pointer refers into the object itself, so a plain copy of the object would still
  // point at the original's matrix.
  o->matrix = &o->local;
  o->polygonCount = 1;
  o->polygons = new POLYGON[1]();
  POLYGON& p = o->polygons[0];
  p.meshType = meshType;
  MakeVertexArray(format, &p.vertices, count, 1, 1, 0);
  p.material.material = DefaultMaterial;
  p.material.srcBlend = src;
  p.material.dstBlend = dst;
  // Not marked blended whatever the factors: the object is drawn where its
  // owner draws it (an effect queues the whole object on the alpha stack).
  p.material.layerCount = 1;
  // The zeroed layer already means stage 0, coordinate set 0 and no matrix.
  p.material.layers = new V3DTEXTURESTAGE[1]();
  p.material.layers[0].kind = V3DTS_MODULATE;
  if (textures && texture) {
    // The address of the layer's own texture pointer is handed over, so the layer array must exist
    // by now. Without a package or name the pointer stays null, and SetLayer then unbinds the
    // stage.
    RegisterNewTexture(textures, texture, &p.material.layers[0].texture, 0);
    LoadTexture(textures, TEXTURE_COMPRESS);
  }
  return 1;
}

}  // namespace

// Prepares a fan of 10 vertices, at most 8 triangles, with normals pointing straight up. Positions
// and texture coordinates are not written here.
int InitShadowObject(OBJECT* o, TEXTURE_PACKAGE* textures, const char* texture) {
  InitOnePolygon(o, V3DMESH_FAN, V3DFMT_VERTEX, 10, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, textures, texture);
  V3DVERTEX_ARRAY* a = &o->polygons[0].vertices;
  if (LockVertexArray(a)) {
    for (DWORD i = 0; i < a->count; ++i) {
      auto* v = static_cast<D3DVERTEX*>(VERTEX_ACCESS(a, static_cast<int>(i)));
      v->nx = 0, v->ny = 1, v->nz = 0;
    }
    UnlockVertexArray(a);
  }
  return 1;
}

// Fills in neither vertices nor indices; the caller supplies both before drawing the indexed list.
int InitSingleTextureObject(OBJECT* o, DWORD format, DWORD count, DWORD src, DWORD dst, TEXTURE_PACKAGE* textures,
                            const char* texture) {
  return InitOnePolygon(o, V3DMESH_INDEXED_LIST, format, count, src, dst, textures, texture);
}
