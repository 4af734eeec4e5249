// Test fixture: builds the engine's maths tables as engine start does and
// frees them as engine stop does.
#pragma once
#include <gtest/gtest.h>

#include "Engine/math/angle.h"
#include "Engine/math/floathelp.h"

class MathTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sin_ptr = MakeSinTable(V3D_ANGLE_UNITS_PER_DEGREE, V3D_ANGLE_TABLE_SIZE);
    cos_ptr = MakeCosTable(V3D_ANGLE_UNITS_PER_DEGREE, V3D_ANGLE_TABLE_SIZE);
    asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
    build_sqrt_table();
  }
  static void TearDownTestSuite() {
    delete[] sin_ptr;
    delete[] cos_ptr;
    delete[] asin_ptr;
    sin_ptr = cos_ptr = asin_ptr = nullptr;
  }
};
