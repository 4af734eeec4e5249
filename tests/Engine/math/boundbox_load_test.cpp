/*
 * Stores hand-made runs of floats in the test archive, loads a bounding box from them through the
 * file layer, and checks both the order of the six bounds and what a file that ends early leaves
 * in the box.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "Engine/math/boundbox.h"
#include "tests/Engine/file/filetestutil.h"

namespace {

using LoadBoundBoxTest = filetest::DataArchive;

std::string Floats(std::initializer_list<float> values) {
  std::string s;
  for (float v : values) filetest::Put32(s, std::bit_cast<std::uint32_t>(v));
  return s;
}

TEST_F(LoadBoundBoxTest, ReadsSixFloatsInRecordOrder) {
  Put("box.bin", Floats({-1.5f, 2.0f, -3.25f, 4.0f, 5.0f, 6.5f, 99.0f}));
  FileService f("box.bin");
  ASSERT_EQ(f.IsValid(), 0);
  _BOUNDBOX box;
  LoadBoundBox(&f, &box);
  EXPECT_EQ(box.minx, -1.5f);
  EXPECT_EQ(box.maxx, 2.0f);
  EXPECT_EQ(box.miny, -3.25f);
  EXPECT_EQ(box.maxy, 4.0f);
  EXPECT_EQ(box.minz, 5.0f);
  EXPECT_EQ(box.maxz, 6.5f);
  EXPECT_EQ(f.GetPosition(), 24u);  // the next field starts right after
}

TEST_F(LoadBoundBoxTest, ShortFileLeavesZerosNotGarbage) {
  // Ten bytes: two whole floats and half of the third. The box starts out as sevens, so a bound
  // the load did not write would show.
  Put("short.bin", Floats({1.0f, 2.0f}) + std::string("\x00\x00", 2));
  FileService f("short.bin");
  _BOUNDBOX box = {7, 7, 7, 7, 7, 7};
  LoadBoundBox(&f, &box);
  EXPECT_EQ(box.minx, 1.0f);
  EXPECT_EQ(box.maxx, 2.0f);
  for (float v : {box.miny, box.maxy, box.minz, box.maxz}) EXPECT_EQ(v, 0.0f);
}

}  // namespace
