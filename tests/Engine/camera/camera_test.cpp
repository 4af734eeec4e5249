#include "Engine/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/renderstate.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sin_ptr = MakeSinTable(8, 11520);
    cos_ptr = MakeCosTable(8, 11520);
    asin_ptr = MakeASinTable(2000);
    SetD3DProjectionMatrix(&matrix1, 1.3f, 1.3f, 1.0f, 800.0f);
  }
  void TearDown() override {
    delete[] sin_ptr;
    delete[] cos_ptr;
    delete[] asin_ptr;
    sin_ptr = cos_ptr = asin_ptr = nullptr;
  }
  // Where a world point lands in view space.
  static __3DCOORD View(__3DCOORD p) {
    __3DCOORD o;
    VectorTransform(&p, &matrix2, &o);
    return o;
  }
};

void ExpectNear(const __3DCOORD& a, const __3DCOORD& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, ZeroAnglesAtTheOriginGiveTheIdentityView) {
  SetCameraToWorld(0, 0, 0, 5760, 5760, 5760);
  const float* m = &matrix2._11;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
  // Moved: a point in front of the camera is in front in view space.
  SetCameraToWorld(10, 0, 5, 5760, 5760, 5760);
  ExpectNear(View({10, 0, 15}), {0, 0, 10});
  EXPECT_EQ(Camera.x, 10);
}

TEST_F(CameraTest, TurningAboutYLooksAlongX) {
  // 90 degrees about y: the camera's forward axis is world +X or -X, and the
  // view matrix maps it onto +Z.
  SetCameraToWorld(0, 0, 0, 5760, static_cast<WORD>(GetV3DDegree(90)), 5760);
  __3DCOORD fwd = {matrix2._13, matrix2._23, matrix2._33};
  EXPECT_NEAR(std::fabs(fwd.x), 1, 1e-5);
  ExpectNear(View(fwd), {0, 0, 1});
}

TEST_F(CameraTest, FollowingAMatrixAtDistanceZeroSitsOnItsTranslation) {
  D3DMATRIX target;
  InitializeMatrix(&target);
  target._41 = 3, target._42 = 4, target._43 = 5;
  SetCameraToMatrix(&target, 5760, 5760, 0);
  ExpectNear(Camera, {3, 4, 5});
  EXPECT_EQ(ViewR, 2880);
  // Backed off along its forward axis (+Z here): the target is 10 ahead.
  SetCameraToMatrix(&target, 5760, 5760, 10);
  ExpectNear(Camera, {3, 4, -5});
  ExpectNear(View({3, 4, 5}), {0, 0, 10});
}

TEST_F(CameraTest, FromAnObjectsPoseAndLookAt) {
  D3DMATRIX w;
  InitializeMatrix(&w);
  SetMatrix(5760, static_cast<WORD>(GetV3DDegree(30)), 5760, &w);
  w._41 = 1, w._42 = 2, w._43 = 3;
  SetCameraFromMatrix(&w);
  ExpectNear(Camera, {1, 2, 3});
  // The object's own forward point (0, 0, 1) in its space is straight ahead.
  __3DCOORD ahead;
  __3DCOORD local = {0, 0, 1};
  VectorTransform(&local, &w, &ahead);
  ExpectNear(View(ahead), {0, 0, 1});

  __3DCOORD eye = {0, 5, 0}, at = {0, 5, 10}, up = {0, 1, 0};
  SetCameraLookAt(&eye, &at, &up);
  ExpectNear(View({0, 5, 20}), {0, 0, 20});
  ExpectNear(View({1, 6, 0}), {1, 1, 0});
  // Up along the view: no defined right axis; the camera only moves.
  D3DMATRIX before = matrix2;
  __3DCOORD eye2 = {0, 0, 0}, above = {0, 10, 0};
  SetCameraLookAt(&eye2, &above, &up);
  EXPECT_EQ(matrix2._11, before._11);
  EXPECT_FALSE(std::isnan(matrix2._41));
}

TEST_F(CameraTest, MirrorReflectsTheCameraAndTheAxes) {
  SetCameraToWorld(0, 5, 0, 5760, 5760, 5760);
  PLANE floor = {0, 1, 0, 0, 0, 0, {}};  // the plane y = 0
  D3DMATRIX out;
  MakeMirrorCamera(&floor, &matrix2, &out);
  ExpectNear(Camera, {0, -5, 0});
  EXPECT_NEAR(out._22, -1, 1e-6);
  EXPECT_NEAR(out._11, 1, 1e-6);
}

TEST_F(CameraTest, FrustumPlanesFollowTheCurrentCamera) {
  SetCameraToWorld(0, 0, 0, 5760, 5760, 5760);
  SetViewFrustum();
  // A point straight ahead is inside every plane (negative side).
  __3DCOORD ahead = {0, 0, 10};
  for (auto& p : aViewFrustum) EXPECT_LT(p.x * ahead.x + p.y * ahead.y + p.z * ahead.z - p.d, 0);
  // Far to the left is outside the left plane only.
  __3DCOORD left = {-100, 0, 10};
  EXPECT_GT(aViewFrustum[0].x * left.x + aViewFrustum[0].z * left.z - aViewFrustum[0].d, 0);
  EXPECT_LT(aViewFrustum[1].x * left.x + aViewFrustum[1].z * left.z - aViewFrustum[1].d, 0);
  // Moved camera: the planes pass through it.
  SetCameraToWorld(50, 0, 0, 5760, 5760, 5760);
  SetViewFrustum();
  for (auto& p : aViewFrustum) EXPECT_NEAR(p.x * 50 - p.d, 0, 1e-4);
}

}  // namespace
