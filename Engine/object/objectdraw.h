// Drawing meshes: a polygon batch with its material passes, an object with
// its handlers and transparent polygons, an object hierarchy, and the two
// deferred lists drawn after the opaque scene: the alpha stack (far to
// near) and the primitive queue (in queuing order). Also the view-frustum
// tests the scene culls with.
#pragma once
#include "Engine/collision/frustum.h"
#include "Engine/math/plane.h"
#include "Engine/object/object.h"
#include "Engine/render/scenedata.h"

class CObjectHandler;

// Alpha-stack and primitive-queue element types.
constexpr STACK_TYPE STACK_POLYGON = 0x1001;
constexpr STACK_TYPE STACK_OBJECT = 0x1003;
constexpr STACK_TYPE STACK_OBJECT_PACKAGE = 0x1007;
constexpr STACK_TYPE STACK_SCREEN_QUAD = 0x2001;
constexpr STACK_TYPE STACK_WORLD_QUAD = 0x2002;
constexpr STACK_TYPE STACK_VOLUME_PARTICLE = 0x2004;
constexpr STACK_TYPE STACK_PARTICLE_TRAIL = 0x2008;

constexpr int V3D_PRIMITIVE_QUEUE_SIZE = 1024;
extern _ALPHA_STACK aPrimitiveQueue[V3D_PRIMITIVE_QUEUE_SIZE];
extern DWORD dwPrimitiveQueueCount;
// Debug switch of the console: polygons drawn once more as wire frames.
extern int g_r_wireframe;
// Handlers of drawn objects that run after the scene.
constexpr int V3D_DEFERRED_HANDLER_SIZE = 1024;
extern CObjectHandler* aDeferredObjectHandler[V3D_DEFERRED_HANDLER_SIZE];

// The next queue element; null when the queue is full (the element is
// dropped: flush the queue first).
_ALPHA_STACK* NewPrimitiveQueue(STACK_TYPE type, std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d,
                                std::uintptr_t e);
void ClearPrimitiveQueue();
// Draws one element by its type; flush frees what the element owns.
void DrawAlphaStackElement(_ALPHA_STACK* element, int flush);
// Every element far to near with depth writes off; flush empties the list.
void DrawAlphaStack(int flush);
void DrawPrimitiveQueue(int flush);

void DrawV3DFace(_V3DMATERIAL* material, V3DMESHTYPE type, V3DVERTEX_ARRAY* array, WORD* indices, WORD count);
void DrawObject(OBJECT* object, DWORD extra, float unused);
int DrawObjectPackage(OBJECT_PACKAGE* package, float unused);
void DrawBoundBox(_BOUNDBOX* box);
// Draws each visible mirror plane's reflection into its texture: the
// callback (mode 1) draws the scene with the mirrored view. Stops at the
// first copy that fails.
void RenderMirrors(D3DMATRIX* view, void (*callback)(int mode, D3DMATRIX* view));

// Blend factors of every polygon of an object, or of one polygon (null is
// ignored).
void SetBlendFactor(OBJECT* object, DWORD source, DWORD destination);
void SetBlendFactor(POLYGON* polygon, DWORD source, DWORD destination);

// 1 with distance 0 when the camera is inside the box; 0 when the box lies
// wholly in front of one of the four planes; else 1 with the distance.
int IsBoundBoxInViewFrustum(_BOUNDBOX* box, PLANE_EQUATION planes[4], float* distance);
int IsBoundBoxUnderPlane(_BOUNDBOX* box, PLANE_EQUATION* plane);
int IsFaceUnderPlane(FACE* face, PLANE_EQUATION* plane);
