/*
 * Builds the view matrix from the camera's position and orientation and hands it to the device.
 * The setters fill or reuse the 3x3 part of matrix2, let TranslateFrom derive the translation row
 * from it, and end in ApplyView. MakeMirrorCamera writes to the caller's matrix instead, and
 * SetViewFrustum reads the finished matrices to make the four side planes. ViewT, ViewP and ViewR
 * are updated only by the two functions that take angles, so they can differ from the matrix after
 * the others.
 */
#include "Engine/camera/camera.h"

#include <cmath>

#include "Engine/math/matrixops.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "platform/graphics/d3dconst.h"

__3DCOORD Camera;
__3DCOORD CameraMoveTarget;
int ViewT = 5760, ViewP = 5760, ViewR = 5760;
PLANE_EQUATION aViewFrustum[4];

namespace {

// Translation row from a point, with the 3x3 of the matrix in place.
void TranslateFrom(D3DMATRIX* m, const __3DCOORD& c) {
  // The dot products bring the point c to the view's origin: with an unrotated matrix and c = (10,
  // 0, 0), _41 is -10. The 3x3 must therefore be final before this call.
  m->_41 = -(c.x * m->_11 + c.y * m->_21 + c.z * m->_31);
  m->_42 = -(c.x * m->_12 + c.y * m->_22 + c.z * m->_32);
  m->_43 = -(c.x * m->_13 + c.y * m->_23 + c.z * m->_33);
}

void ApplyView(D3DMATRIX* m) {
  if (lpD3Ddevice7) lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_VIEW, m);
}

__3DCOORD Normalised(__3DCOORD v) {
  float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}

__3DCOORD Cross(const __3DCOORD& a, const __3DCOORD& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void SetCamera() {
  SetMatrix(static_cast<WORD>(ViewT), static_cast<WORD>(ViewP), static_cast<WORD>(ViewR), &matrix2);
  TranslateFrom(&matrix2, Camera);
  ApplyView(&matrix2);
}

void SetCameraToWorld(float x, float y, float z, WORD t, WORD p, WORD r) {
  Camera = {x, y, z};
  ViewT = t;
  ViewP = p;
  ViewR = r;
  SetMatrixReversal(t, p, r, &matrix2);
  TranslateFrom(&matrix2, Camera);
  ApplyView(&matrix2);
}

void SetCameraToMatrix(D3DMATRIX* target, WORD t, WORD p, float distance) {
  ViewT = t;
  ViewP = p;
  ViewR = 2880;
  SetMatrixReversal(t, p, 2880, &matrix2);
  SetCameraFollowMatrix(target, distance);
}

void SetCameraFollowMatrix(D3DMATRIX* target, float distance) {
  __3DCOORD t = {target->_41, target->_42, target->_43};
  TranslateFrom(&matrix2, t);
  // The target now lies at the view's origin; this moves it along the view's z axis, so a distance
  // of 50 puts it at (0, 0, 50).
  matrix2._43 += distance;
  Camera = {t.x + matrix2._31 * distance, t.y + matrix2._32 * distance, t.z - matrix2._33 * distance};
  ApplyView(&matrix2);
}

void SetCameraFromMatrix(D3DMATRIX* w) {
  Camera = {w->_41, w->_42, w->_43};
  // The transpose is the inverse only for a pure rotation, so the object's matrix must carry no
  // scale.
  matrix2._11 = w->_11, matrix2._12 = w->_21, matrix2._13 = w->_31;
  matrix2._21 = w->_12, matrix2._22 = w->_22, matrix2._23 = w->_32;
  matrix2._31 = w->_13, matrix2._32 = w->_23, matrix2._33 = w->_33;
  TranslateFrom(&matrix2, Camera);
  ApplyView(&matrix2);
}

void SetCameraLookAt(__3DCOORD* eye, __3DCOORD* target, __3DCOORD* up) {
  __3DCOORD f = {target->x - eye->x, target->y - eye->y, target->z - eye->z};
  __3DCOORD rr = Cross(*up, f);
  // No defined view when the eye is on the target or up runs along the
  // view: the camera keeps its matrix and only moves.
  bool degenerate = (f.x == 0 && f.y == 0 && f.z == 0) || (rr.x == 0 && rr.y == 0 && rr.z == 0);
  Camera = *eye;
  if (!degenerate) {
    // With the eye at the origin, a target at (0, 0, 5) and up (0, 1, 0) give r = (1, 0, 0) and u
    // = (0, 1, 0), an unrotated view.
    f = Normalised(f);
    __3DCOORD r = Normalised(Cross(*up, f));
    __3DCOORD u = Normalised(Cross(f, r));
    matrix2._11 = r.x, matrix2._21 = r.y, matrix2._31 = r.z;
    matrix2._12 = u.x, matrix2._22 = u.y, matrix2._32 = u.z;
    matrix2._13 = f.x, matrix2._23 = f.y, matrix2._33 = f.z;
  }
  TranslateFrom(&matrix2, Camera);
  ApplyView(&matrix2);
}

void SetCameraDependency() { ApplyView(&matrix2); }

void MakeMirrorCamera(PLANE* plane, D3DMATRIX* view, D3DMATRIX* out) {
  __3DCOORD n = {plane->nx, plane->ny, plane->nz};
  D3DMATRIX v = *view;
  *out = v;
  for (int c = 0; c < 3; ++c) {
    float col[3] = {v.m[0][c], v.m[1][c], v.m[2][c]};
    float d = col[0] * n.x + col[1] * n.y + col[2] * n.z;
    out->m[0][c] = col[0] - 2 * d * n.x;
    out->m[1][c] = col[1] - 2 * d * n.y;
    out->m[2][c] = col[2] - 2 * d * n.z;
  }
  // For a unit normal, k is the signed distance from the plane: a camera 5 above a floor ends 5
  // below it. Camera keeps the mirrored position after the call.
  float k = (Camera.x - plane->px) * n.x + (Camera.y - plane->py) * n.y + (Camera.z - plane->pz) * n.z;
  Camera = {Camera.x - 2 * k * n.x, Camera.y - 2 * k * n.y, Camera.z - 2 * k * n.z};
  TranslateFrom(out, Camera);
  ApplyView(out);
}

void SetViewFrustum() {
  // All four sides share the slope k, so with k = 1 the left normal is (-1, 0, -1) in view axes, a
  // side at 45 degrees. matrix1, matrix2 and Camera must be current before this runs.
  float k = 1.0f / matrix1._11;
  __3DCOORD F = {k * matrix2._13, k * matrix2._23, k * matrix2._33};
  __3DCOORD R = {matrix2._11, matrix2._21, matrix2._31};
  __3DCOORD U = {matrix2._12, matrix2._22, matrix2._32};
  __3DCOORD n[4] = {{-R.x - F.x, -R.y - F.y, -R.z - F.z},
                    {R.x - F.x, R.y - F.y, R.z - F.z},
                    {U.x - F.x, U.y - F.y, U.z - F.z},
                    {-U.x - F.x, -U.y - F.y, -U.z - F.z}};
  for (int i = 0; i < 4; ++i) {
    aViewFrustum[i] = {n[i].x, n[i].y, n[i].z, 0};
    SetPlaneOrientation(&aViewFrustum[i], &Camera);
  }
}

