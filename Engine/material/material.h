// Materials of mesh polygons: a Direct3D material, blend factors and up to
// eight texture layers of six kinds. SetMaterial turns one pass of layers
// into device stage state; the object material edits tint and fade objects.
#pragma once
#include "Engine/math/boundbox.h"
#include "Engine/math/matrix.h"
#include "Engine/math/vector.h"
#include "platform/graphics/d3dtypes.h"

struct TEXTURE;
struct TEXTURE_PACKAGE;
struct OBJECT;
struct POLYGON;

// Layer kinds.
constexpr int V3DTS_MODULATE = 0;
constexpr int V3DTS_ENVIRONMENT_ADD = 2;
constexpr int V3DTS_LIGHTMAP = 4;
constexpr int V3DTS_BUMP_DOT3 = 7;
constexpr int V3DTS_REFLECTION_BLEND = 8;
constexpr int V3DTS_PROJECTED = 12;
constexpr int V3DTS_LIGHTMAP2 = 13;

// One texture layer of a polygon.
struct V3DTEXTURESTAGE {
  int stage;      // 0..7; a layer with stage 0 after the first starts a new pass
  int kind;       // one of the kinds above
  int texCoord;   // texture-coordinate set
  int hasMatrix;  // the layer sets a texture transform
  D3DMATRIX* matrix;
  TEXTURE* texture;
  DWORD value;    // third value of the stage record, kept as read
  int blendMark;  // 2 when the polygon blends (one, zero), else 0
};

struct _V3DMATERIAL {
  DWORD lead;  // 0 in every loader
  int layerCount;
  V3DTEXTURESTAGE* layers;  // owned by the polygon's loader (new[])
  D3DMATERIAL7 material;
  DWORD srcBlend;
  DWORD dstBlend;
  int alphaFade;  // in alpha-fade mode
  DWORD savedSrcBlend, savedDstBlend;
  float savedAlpha;
};

// Sets the device material and the layers of one pass from layer `first`.
// Returns the index of the layer that starts the next pass, or (DWORD)-1
// when the last pass was set.
DWORD SetMaterial(_V3DMATERIAL* material, int first);
// Gives back each layer's texture for its stage.
void ReleaseMaterial(_V3DMATERIAL* material);

void SetObjectMaterial(OBJECT* object, D3DMATERIAL7* material);
void SetObjectMaterialColor(OBJECT* object, float r, float g, float b);
void SetObjectMaterialAlpha(OBJECT* object, float alpha);
void SetObjectMaterialAlphaAnimMode(OBJECT* object, bool on);

// Texture-coordinate helpers over engine vertices (V3DVERTEX).
void AssignShadowTextureCoordX(const __3DCOORD* origin, const __3DCOORD* size, D3DVERTEX* v);
void AssignShadowTextureCoordY(const __3DCOORD* origin, const __3DCOORD* size, D3DVERTEX* v);
void AssignShadowTextureCoordZ(const __3DCOORD* origin, const __3DCOORD* size, D3DVERTEX* v);
void AssignProjectedTextureCoord(const D3DMATRIX* m, D3DVERTEX* v);
void MakeSphereMapping(OBJECT* object, const __3DCOORD* eye);
void MakeSphereNormal(OBJECT* object, const __3DCOORD* centre, __3DCOORD* out);

// Projected shadows on the ground. For every face entry of the list whose
// normal . direction < -0.1, its three corners as lit vertices (colour
// 0xFFFFFFFF, texture coordinates through m); the vertices written. The
// polygon form gathers the ground faces inside the planes (at most 2,048)
// and replaces the polygon's vertices with theirs (a triangle list).
struct _AABB_COLLISION;
struct PLANE_EQUATION;
DWORD MakeProjectedShadowVertex(DWORD count, _AABB_COLLISION* list, D3DLVERTEX* out, const __3DCOORD* direction,
                                const D3DMATRIX* m);
void MakeProjectedShadowPolygon(int planeCount, PLANE_EQUATION* planes, _BOUNDBOX* box, POLYGON* polygon,
                                const __3DCOORD* direction, const D3DMATRIX* m);

// Light shadows: InitShadowFromLight starts a render of the casters seen
// from the light into the shadow rectangle (view: the scaled view it sets;
// unscaled: the same before scaling; exact: extents from the box corners
// rather than its half diagonal); the caller draws the casters, then
// FinishShadowFromLight copies the picture into the target texture and
// gives the camera's viewport and matrices back. The 128 x 128 work surface
// and the orthographic projection are made on first use.
struct _LIGHT;
class IDirectDrawSurface7;
extern D3DMATRIX ShadowProjMatrix;
extern IDirectDrawSurface7* lpDDSShadow;
void InitShadowFromLight(_LIGHT* light, _BOUNDBOX* box, D3DMATRIX* view, D3DMATRIX* unscaled, int exact);
void FinishShadowFromLight(TEXTURE* target);
// Releases the work surface (before the device goes).
void ReleaseLightShadow();

// One-polygon objects: a ground spot fan and a single-texture mesh.
int InitShadowObject(OBJECT* object, TEXTURE_PACKAGE* textures, const char* texture);
int InitSingleTextureObject(OBJECT* object, DWORD formatCode, DWORD vertexCount, DWORD srcBlend, DWORD dstBlend,
                            TEXTURE_PACKAGE* textures, const char* texture);
