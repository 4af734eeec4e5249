// Matrix helpers in the row-vector convention: a point is a row, transformed
// as p . M, with the translation in the fourth row; rotations are
// left-handed (a positive turn about Y takes +X to -Z).
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/math/plane.h"
#include "Engine/motion/motionbuffer.h"
#include "platform/system/crand.h"
#include "tests/Engine/math/math_tables.h"

namespace {

using MatrixTest = MathTablesTest;

// The tests fill a matrix with a value the result should not contain, so an entry that a function
// leaves alone can be told from one it writes.
D3DMATRIX Filled(float v) {
  D3DMATRIX m;
  for (auto& row : m.m)
    for (float& e : row) e = v;
  return m;
}

// Entries not given stay 0. The indices are not checked, so pass at most four rows of four values.
D3DMATRIX FromRows(std::initializer_list<std::initializer_list<float>> rows) {
  D3DMATRIX m = Filled(0.0f);
  int i = 0;
  for (auto& row : rows) {
    int j = 0;
    for (float e : row) m.m[i][j++] = e;
    ++i;
  }
  return m;
}

// Compares all 16 entries, the fourth row and column included, and labels a mismatch by its member
// name, such as _41. A tolerance of 0 asks for equal values.
void ExpectMatrixNear(const D3DMATRIX& got, const D3DMATRIX& want, float tolerance) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], tolerance) << "_" << i + 1 << j + 1;
}

void ExpectVectorNear(const __3DCOORD& got, const __3DCOORD& want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Goes through VertexRotate, which leaves out the translation, so a test can check the 3x3 part
// whatever the fourth row holds.
__3DCOORD Rotated(const __3DCOORD& p, const D3DMATRIX& m) {
  __3DCOORD out;
  VertexRotate(&p, &m, &out);
  return out;
}

// Table index of an angle in whole degrees, 8 units each with 0 degrees at 5760: Deg(90) is 6480
// and Deg(-90) is 5040. Below -720 degrees the index would be negative and wrap in a WORD.
WORD Deg(int d) { return static_cast<WORD>(GetV3DDegree(d)); }

TEST(Matrix, InitializeWritesEveryEntry) {
  D3DMATRIX m = Filled(7.0f);
  InitializeMatrix(&m);
  ExpectMatrixNear(m, FromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), 0.0f);
}

TEST_F(MatrixTest, SetMatrixWritesOnlyTheRotation) {
  D3DMATRIX m = Filled(7.0f);
  // Index 5760 is 0 degrees. The sine entry there is tiny but not 0, hence a tolerance instead of
  // equality.
  SetMatrix(5760, 5760, 5760, &m);
  ExpectMatrixNear(m, FromRows({{1, 0, 0, 7}, {0, 1, 0, 7}, {0, 0, 1, 7}, {7, 7, 7, 7}}), 1e-6f);
}

TEST_F(MatrixTest, SetMatrixSingleAxesAreLeftHanded) {
  D3DMATRIX m = Filled(0.0f);
  SetMatrix(Deg(0), Deg(90), Deg(0), &m);  // about Y
  ExpectVectorNear(Rotated(AxisX, m), AxisNegativeZ, 1e-6f);
  ExpectVectorNear(Rotated(AxisZ, m), AxisX, 1e-6f);
  // The matrix can be reused without a refill because SetMatrix writes all nine rotation entries
  // again.
  SetMatrix(Deg(90), Deg(0), Deg(0), &m);  // about X
  ExpectVectorNear(Rotated(AxisY, m), AxisZ, 1e-6f);
  SetMatrix(Deg(0), Deg(0), Deg(90), &m);  // about Z
  ExpectVectorNear(Rotated(AxisX, m), AxisY, 1e-6f);
}

TEST_F(MatrixTest, SetMatrixAppliesXThenYThenZ) {
  // Y turned 90 degrees about X is Z; Z turned 90 about Y is X.
  D3DMATRIX m = Filled(0.0f);
  SetMatrix(Deg(90), Deg(90), Deg(0), &m);
  ExpectVectorNear(Rotated(AxisY, m), AxisX, 1e-6f);
  // The reversed order turns about Y first: Y stays, then X takes it to Z.
  SetMatrixReversal(Deg(90), Deg(90), Deg(0), &m);
  ExpectVectorNear(Rotated(AxisY, m), AxisZ, 1e-6f);
  // With all three angles both orders agree with their written-out forms.
  D3DMATRIX a, b, ab, x, y, z;
  // SetMatrix leaves the fourth row and column as they are, and the comparisons below read them,
  // so each matrix needs identity values there first.
  for (D3DMATRIX* each : {&a, &b, &ab, &x, &y, &z}) InitializeMatrix(each);
  SetMatrix(Deg(30), Deg(0), Deg(0), &x);
  SetMatrix(Deg(0), Deg(-50), Deg(0), &y);
  SetMatrix(Deg(0), Deg(0), Deg(70), &z);
  MultiplyMatrix(&x, &y, &ab);
  MultiplyMatrix(&ab, &z, &a);
  SetMatrix(Deg(30), Deg(-50), Deg(70), &b);
  ExpectMatrixNear(b, a, 1e-6f);
  // Only X and Y trade places in the reversed form: it is Y, then X, then Z, not Z, Y, X.
  MultiplyMatrix(&y, &x, &ab);
  MultiplyMatrix(&ab, &z, &a);
  SetMatrixReversal(Deg(30), Deg(-50), Deg(70), &b);
  ExpectMatrixNear(b, a, 1e-6f);
}

TEST_F(MatrixTest, SetMatrixFromMotionBuffer) {
  MOTION_BUFFER buffer{};
  buffer.fAngleX = -10.0f;
  buffer.fAngleY = 6480.7f;  // truncated to 6480
  buffer.fAngleZ = 2880.0f;
  buffer.Position = {1.0f, 2.0f, 3.0f};
  D3DMATRIX m = Filled(7.0f), want = Filled(7.0f);
  SetMatrix(&m, &buffer);
  // The wrapped angle is written back into the buffer: -10 plus one turn of 2880 is 2870. The Y
  // angle is in range and keeps its fraction there; only the index made from it is cut to 6480.
  EXPECT_EQ(buffer.fAngleX, 2870.0f);
  EXPECT_EQ(buffer.fAngleY, 6480.7f);
  SetMatrix(2870, 6480, 2880, &want);
  want._41 = 1.0f;
  want._42 = 2.0f;
  want._43 = 3.0f;
  ExpectMatrixNear(m, want, 0.0f);
}

// Y stays within 90 degrees in these cases because angles are not unique: (x + 180, 180 - y, z +
// 180) gives the same rotation as (x, y, z). X and Z may go beyond 90, which an arcsine alone
// could not return.
TEST_F(MatrixTest, GetDegreeInvertsSetMatrix) {
  struct Case {
    int x, y, z;
  } cases[] = {{30, -20, 45}, {-120, 10, 170}, {0, 0, 0}, {60, 50, -120}};
  // To the precision of the arcsine table and of the 1/8 degree index of
  // the cosine that divides out the Y angle.
  for (const Case& c : cases) {
    D3DMATRIX m = Filled(0.0f);
    SetMatrix(Deg(c.x), Deg(c.y), Deg(c.z), &m);
    float ax, ay, az;
    GetDegree(&m, &ax, &ay, &az);
    EXPECT_NEAR(ax, c.x, 0.5f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(ay, c.y, 0.1f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(az, c.z, 0.5f) << c.x << " " << c.y << " " << c.z;
  }
}

TEST_F(MatrixTest, GetDegreeAtNinetyDegreesGivesTheSameRotation) {
  for (int y : {90, -90}) {
    D3DMATRIX m = Filled(0.0f), back = Filled(0.0f);
    SetMatrix(Deg(40), Deg(y), Deg(15), &m);
    float ax, ay, az;
    GetDegree(&m, &ax, &ay, &az);
    EXPECT_EQ(ay, static_cast<float>(y));
    EXPECT_EQ(az, 0.0f);
    // With Y at 90 or -90 degrees, X and Z turn about the same line and only their combination can
    // be recovered. GetDegree puts it all in X and returns 0 for Z: 40 - 15 = 25 at +90, and 40 +
    // 15 = 55 at -90.
    EXPECT_NEAR(ax, y > 0 ? 25.0f : 55.0f, 0.2f);
    // The cast drops the fraction of the index, up to 1/8 degree, so the rebuilt matrix is
    // compared with a wider tolerance.
    SetMatrix(static_cast<WORD>(GetV3DDegree(ax)), Deg(y), Deg(0), &back);
    ExpectMatrixNear(back, m, 0.01f);
  }
}

// Hand-computed products. A's fourth column is not read by MultiplyMatrix.
const D3DMATRIX kA = FromRows({{1, 2, 0, 9}, {0, 1, 3, 9}, {2, 0, 1, 9}, {4, 5, 6, 9}});
const D3DMATRIX kB = FromRows({{1, 0, 2, 1}, {0, 3, 0, 2}, {1, 1, 0, 3}, {7, 8, 9, 4}});

TEST(Matrix, MultiplyByHand) {
  D3DMATRIX out = Filled(-1.0f);
  MultiplyMatrix(&kA, &kB, &out);
  // First row: 1 * (1, 0, 2) + 2 * (0, 3, 0) = (1, 6, 2), and 1 * 1 + 2 * 2 = 5 in the fourth
  // column. The last row also adds B's translation, but its final entry is set to 1, where a full
  // 4x4 product with A's fourth column taken as 0, 0, 0, 1 would give 36.
  ExpectMatrixNear(out, FromRows({{1, 6, 2, 5}, {3, 6, 0, 11}, {3, 1, 4, 5}, {17, 29, 17, 1}}), 0.0f);
  // Out may be an input: the product is the same.
  D3DMATRIX a = kA;
  MultiplyMatrix(&a, &kB, &a);
  ExpectMatrixNear(a, out, 0.0f);
}

TEST_F(MatrixTest, MultiplyComposesTransformsInPointOrder) {
  // p . (A . B) is p transformed by A, then by B.
  D3DMATRIX a = Filled(0.0f), b = Filled(0.0f), ab;
  InitializeMatrix(&a);
  InitializeMatrix(&b);
  SetMatrix(Deg(0), Deg(90), Deg(0), &a);
  a._41 = 1.0f;
  a._42 = 2.0f;
  a._43 = 3.0f;
  SetMatrix(Deg(0), Deg(0), Deg(90), &b);
  b._41 = 10.0f;
  MultiplyMatrix(&a, &b, &ab);
  __3DCOORD p = {1.0f, 0.0f, 0.0f}, step, twice, once;
  VectorTransform(&p, &a, &step);  // (1, 2, 2)
  VectorTransform(&step, &b, &twice);
  VectorTransform(&p, &ab, &once);
  ExpectVectorNear(step, {1.0f, 2.0f, 2.0f}, 1e-6f);
  // A takes X to -Z and adds (1, 2, 3), giving (1, 2, 2); B turns that to (-2, 1, 2) and adds 10
  // to x. With B first the result would be (1, 3, -7), so a swapped product cannot pass.
  ExpectVectorNear(twice, {8.0f, 1.0f, 2.0f}, 1e-6f);
  ExpectVectorNear(once, twice, 1e-6f);
}

TEST(Matrix, MultiplyReversalByHand) {
  D3DMATRIX out = Filled(-1.0f);
  MultiplyReversalMatrix(&kA, &kB, &out);
  // The 3x3 part is A times the transpose of B, so each entry is a row of A dotted with a row of
  // B: (1, 2, 0) . (0, 3, 0) = 6. The fourth column becomes 0, 0, 0, 1 and the translation keeps
  // its old -1.
  ExpectMatrixNear(out, FromRows({{1, 6, 3, 0}, {6, 3, 1, 0}, {4, 0, 2, 0}, {-1, -1, -1, 1}}), 0.0f);
}

TEST(Matrix, MultiplyFromReversalByHand) {
  D3DMATRIX a = FromRows({{1, 2, 0, 1}, {0, 1, 3, 0}, {2, 0, 1, 2}, {4, 5, 6, 1}});
  // Here A is the transposed side: its columns weight the rows of B. Column (1, 0, 2) gives (1, 0,
  // 2) + 2 * (1, 1, 0) = (3, 2, 2). A's fourth column gives the translation, (3, 2, 2) + (7, 8, 9)
  // = (10, 10, 11); its fourth row does not enter those first three columns.
  D3DMATRIX want = FromRows({{3, 2, 2, 0}, {2, 3, 4, 0}, {1, 10, 0, 0}, {10, 10, 11, 1}});
  D3DMATRIX out = Filled(-1.0f);
  MultiplyFromReversalMatrix(&a, &kB, &out);
  ExpectMatrixNear(out, want, 0.0f);
  // All inputs are read before anything is written.
  MultiplyFromReversalMatrix(&a, &kB, &a);
  ExpectMatrixNear(a, want, 0.0f);
  D3DMATRIX b = kB;
  a = FromRows({{1, 2, 0, 1}, {0, 1, 3, 0}, {2, 0, 1, 2}, {4, 5, 6, 1}});
  MultiplyFromReversalMatrix(&a, &b, &b);
  ExpectMatrixNear(b, want, 0.0f);
}

TEST(Matrix, MatrixGapByHand) {
  D3DMATRIX out = Filled(-1.0f);
  GetMatrixGap(&kA, &kB, &out);
  // Same 3x3 part as MultiplyFromReversalMatrix, the transpose of A times B, but the translation
  // is cleared, so neither input's fourth row or column matters.
  ExpectMatrixNear(out, FromRows({{3, 2, 2, 0}, {2, 3, 4, 0}, {1, 10, 0, 0}, {0, 0, 0, 1}}), 0.0f);
}

TEST_F(MatrixTest, GapAndReversalOfARotationWithItselfAreIdentity) {
  D3DMATRIX r = Filled(5.0f), out = Filled(5.0f);
  SetMatrix(Deg(33), Deg(-71), Deg(128), &r);
  GetMatrixGap(&r, &r, &out);
  ExpectMatrixNear(out, FromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), 1e-6f);
  out = Filled(5.0f);
  MultiplyReversalMatrix(&r, &r, &out);
  // For a rotation the transpose is the inverse, so both products cancel out. Unlike GetMatrixGap,
  // this one leaves the translation alone, which is why the fives remain.
  ExpectMatrixNear(out, FromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 5, 5, 1}}), 1e-6f);
}

TEST_F(MatrixTest, NormalizeScalesTwoColumnsAndCrossesThem) {
  D3DMATRIX m = FromRows({{3, 0, 9, 7}, {4, 0, 9, 7}, {0, 2, 9, 7}, {5, 6, 7, 8}});
  NormalizeMatrix(&m);
  // Column one (3, 4, 0) is divided by its length 5 and column two (0, 0, 2) by 2. Column three is
  // their cross product, (0.8, -0.6, 0), so its old nines have no effect. The fourth row and
  // column are kept.
  ExpectMatrixNear(m, FromRows({{0.6f, 0, 0.8f, 7}, {0.8f, 0, -0.6f, 7}, {0, 1, 0, 7}, {5, 6, 7, 8}}), 1e-7f);
}

TEST(Matrix, TransformAndRotateOfAPoint) {
  __3DCOORD p = {1.0f, 2.0f, 3.0f}, out;
  VectorTransform(&p, &kB, &out);
  ExpectVectorNear(out, {1 + 0 + 3 + 7, 0 + 6 + 3 + 8, 2 + 0 + 0 + 9}, 0.0f);
  VertexRotate(&p, &kB, &out);
  ExpectVectorNear(out, {4, 9, 2}, 0.0f);
  VectorTransform(&p, &kB, &p);  // in place
  ExpectVectorNear(p, {11, 17, 11}, 0.0f);
}

TEST_F(MatrixTest, RotationAboutAnAxis) {
  D3DMATRIX m = Filled(7.0f), s = Filled(7.0f);
  // This angle is a plain offset with 0 meaning no turn, unlike the SetMatrix indices, where 0
  // degrees is 5760. Passing Deg(90) here would turn by 810 degrees, which happens to look the
  // same only because 5760 is two whole turns.
  MakeRotationMatrix(&m, &AxisY, 720);  // 90 degrees, counted from 0
  SetMatrix(Deg(0), Deg(90), Deg(0), &s);
  ExpectMatrixNear(m, s, 1e-6f);
  EXPECT_EQ(m._14, 7.0f);
  EXPECT_EQ(m._41, 7.0f);
  MakeRotationMatrix(&m, &AxisY, -720);
  ExpectVectorNear(Rotated(AxisX, m), AxisZ, 1e-6f);
  MakeRotationMatrix(&m, &AxisZ, 0);
  ExpectVectorNear(Rotated(AxisX, m), AxisX, 1e-6f);
}

TEST_F(MatrixTest, RotationBetweenVectors) {
  D3DMATRIX m = Filled(7.0f);
  MakeRotationMatrixAsVector(&AxisY, &AxisY, &m);
  // Equal vectors also clear the first three entries of the fourth column, while the general case
  // below keeps them at 7.
  ExpectMatrixNear(m, FromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {7, 7, 7, 7}}), 0.0f);

  m = Filled(7.0f);
  MakeRotationMatrixAsVector(&AxisX, &AxisY, &m);
  ExpectVectorNear(Rotated(AxisX, m), AxisY, 1e-6f);
  EXPECT_EQ(m._14, 7.0f);

  // Opposite: -180 degrees about X for up and down.
  D3DMATRIX half = Filled(7.0f);
  m = Filled(7.0f);
  MakeRotationMatrixAsVector(&AxisY, &AxisNegativeY, &m);
  MakeRotationMatrix(&half, &AxisX, -1440);
  ExpectMatrixNear(m, half, 0.0f);
  ExpectVectorNear(Rotated(AxisY, m), AxisNegativeY, 1e-6f);
  ExpectVectorNear(Rotated(AxisX, m), AxisX, 1e-6f);

  // Opposite along X: the axis is taken against Z, so Z also flips.
  MakeRotationMatrixAsVector(&AxisX, &AxisNegativeX, &m);
  ExpectVectorNear(Rotated(AxisX, m), AxisNegativeX, 1e-6f);
  ExpectVectorNear(Rotated(AxisY, m), AxisY, 1e-6f);

  // General directions come out to the tables' precision.
  __3DCOORD from = {0.6f, 0.8f, 0.0f}, to = {0.0f, 0.6f, 0.8f};
  MakeRotationMatrixAsVector(&from, &to, &m);
  ExpectVectorNear(Rotated(from, m), to, 0.01f);
  // Obtuse angle: the arcsine alone would give the acute one.
  to = {-0.8f, -0.6f, 0.0f};
  MakeRotationMatrixAsVector(&from, &to, &m);
  // The sine of the angle is 0.28, for which an arcsine gives about 16 degrees. The dot product is
  // -0.96, so the true angle is about 164.
  ExpectVectorNear(Rotated(from, m), to, 0.01f);
}

TEST(Matrix, ProjectionMapsNearAndFarToZeroAndOne) {
  D3DMATRIX m = Filled(7.0f);
  SetD3DProjectionMatrix(&m, 2.0f, 0.75f, 1.0f, 5.0f);
  // Near 1 and far 5 give 5 / (5 - 1) = 1.25 for _33 and -1.25 * 1 for _43. The 1 in _34 makes the
  // divisor z itself, so depth(5) is (6.25 - 1.25) / 5 = 1.
  ExpectMatrixNear(m, FromRows({{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.25f, 1}, {0, 0, -1.25f, 0}}), 1e-7f);
  EXPECT_EQ(m._22, 0.75f * 1.3333334f);
  // Homogeneous depth of a point in front of the camera (left-handed, +z).
  auto depth = [&m](float z) { return (z * m._33 + m._43) / (z * m._34 + m._44); };
  EXPECT_EQ(depth(1.0f), 0.0f);
  EXPECT_EQ(depth(5.0f), 1.0f);
  EXPECT_GT(depth(3.0f), 0.0f);
  EXPECT_LT(depth(3.0f), 1.0f);
}

TEST(Plane, OrientationThroughAPoint) {
  PLANE_EQUATION p = {0.0f, 1.0f, 0.0f, 99.0f};
  __3DCOORD point = {5.0f, 3.0f, 7.0f};
  SetPlaneOrientation(&p, &point);
  EXPECT_EQ(p.d, 3.0f);
  PLANE_EQUATION q = {0.6f, 0.0f, -0.8f, 99.0f};
  SetPlaneOrientation(&q, 10.0f, 4.0f, 5.0f);
  // d is the dot product of the normal and the point, 0.6 * 10 - 0.8 * 5 = 2, so points on the
  // plane satisfy n . p = d, with no minus sign. The 99 shows that the old d plays no part.
  EXPECT_NEAR(q.d, 2.0f, 1e-6f);
  EXPECT_EQ(q.x, 0.6f);
}

TEST_F(MatrixTest, RandomVectorLiesOnTheSphere) {
  plat::SRand(7);
  __3DCOORD center = {1.0f, -2.0f, 3.0f}, first{}, out{};
  bool varied = false;
  for (int n = 0; n < 200; ++n) {
    GetRandomVector(&center, 2.5f, &out);
    float dx = out.x - center.x, dy = out.y - center.y, dz = out.z - center.z;
    ASSERT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 2.5f, 1e-5f);
    if (n == 0) first = out;
    if (out.x != first.x || out.y != first.y || out.z != first.z) varied = true;
  }
  // The distance check alone would also pass if every call returned the same point.
  EXPECT_TRUE(varied);
}

}  // namespace
