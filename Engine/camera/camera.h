// The engine's camera: the position Camera, three engine angles and the view
// matrix matrix2 (also the device's view transform), built from angles, a
// followed matrix, an object's pose or a look-at triple; the mirror camera;
// and the four side planes of the view frustum.
#pragma once
#include "Engine/math/plane.h"
#include "Engine/math/vector.h"
#include "platform/graphics/d3dtypes.h"

// A mirror plane: normal, a point of the plane, five floats kept with it.
struct PLANE {
  float nx, ny, nz;
  float px, py, pz;
  float extra[5];
};

extern __3DCOORD Camera;
extern __3DCOORD CameraMoveTarget;
extern int ViewT, ViewP, ViewR;
// Left, right, top, bottom; normals point out of the view.
extern PLANE_EQUATION aViewFrustum[4];

void SetCamera();
void SetCameraToWorld(float x, float y, float z, WORD t, WORD p, WORD r);
void SetCameraToMatrix(D3DMATRIX* target, WORD t, WORD p, float distance);
void SetCameraFollowMatrix(D3DMATRIX* target, float distance);
void SetCameraFromMatrix(D3DMATRIX* world);
void SetCameraLookAt(__3DCOORD* eye, __3DCOORD* target, __3DCOORD* up);
void SetCameraDependency();
void MakeMirrorCamera(PLANE* plane, D3DMATRIX* view, D3DMATRIX* out);
void SetViewFrustum();
// The camera's collision record CameraCP (collision/sweep.h): kind 0 (stop
// at contacts), collision mask 0x100.
void InitCameraCP();
