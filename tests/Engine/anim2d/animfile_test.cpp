/*
 * Writes small animation tables to bytes with WriteAnimFile and reads them back with
 * ParseAnimFile. The sample puts an animation without frames between two full ones, so an error in
 * its size would shift everything behind it. The refusal tests damage those bytes at fixed offsets
 * and therefore depend on the layout the writer produces. The last test sits on both sides of the
 * limit for the summed durations.
 */
#include "Engine/anim2d/animfile.h"

#include <gtest/gtest.h>

namespace {

std::vector<ANIMFILE_ANIM> Sample() {
  ANIMFILE_FRAME f;
  f.texture = "anim2d/glow.tga";
  f.duration = 2;
  f.srcBlend = 5;
  f.dstBlend = 2;
  f.alpha = 1, f.x = 0.1f, f.y = 0.2f, f.z = 0.3f, f.width = 0.5f, f.height = 0.25f;
  ANIMFILE_ANIM a{0x00010001, {f, f, f}};
  ANIMFILE_ANIM b{0, {}};
  return {a, b, a};
}

TEST(AnimFile, RoundTrip) {
  std::string bytes = WriteAnimFile(Sample());
  std::vector<ANIMFILE_ANIM> out;
  std::string err;
  ASSERT_TRUE(ParseAnimFile(bytes.data(), bytes.size(), &out, &err)) << err;
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].flags, 0x00010001u);
  ASSERT_EQ(out[0].frames.size(), 3u);
  EXPECT_EQ(out[0].frames[2].texture, "anim2d/glow.tga");
  EXPECT_EQ(out[0].frames[2].duration, 2);
  EXPECT_EQ(out[0].frames[2].dstBlend, 2u);
  EXPECT_FLOAT_EQ(out[0].frames[2].height, 0.25f);
  EXPECT_TRUE(out[1].frames.empty());
}

TEST(AnimFile, DamagedFilesAreRefused) {
  std::string good = WriteAnimFile(Sample());
  std::vector<ANIMFILE_ANIM> out;
  // Stops one short of the full size, so each proper prefix is tried, from no bytes at all to one
  // byte missing. The error text is optional and left out here.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(ParseAnimFile(good.data(), n, &out, nullptr)) << "cut at " << n;
  std::string many = good;
  many[0] = '\xFF', many[1] = '\xFF';
  EXPECT_FALSE(ParseAnimFile(many.data(), many.size(), &out, nullptr));
  std::string frames = good;
  frames[2] = '\xFF', frames[3] = '\xFF';
  EXPECT_FALSE(ParseAnimFile(frames.data(), frames.size(), &out, nullptr));
  std::string nan = good;
  // The first name starts at byte 8; with its 15 letters, the ending zero and 10 bytes of other
  // fields, the alpha lies at 8 + 15 + 1 + 10 = 34.
  std::size_t alpha = 8 + std::string("anim2d/glow.tga").size() + 1 + 10;
  // The bytes are a little-endian float NaN. The explicit length is needed because the literal
  // starts with zeros.
  nan.replace(alpha, 4, std::string("\x00\x00\xC0\x7F", 4));
  EXPECT_FALSE(ParseAnimFile(nan.data(), nan.size(), &out, nullptr));
}

// The length of an animation (the sum of its durations) must fit the
// engine's int: 32769 frames of 65535 frames each do not.
TEST(AnimFile, AnimationLongerThanAnIntIsRefused) {
  ANIMFILE_FRAME f;
  f.duration = 65535;
  // 32768 * 65535 = 2147450880 still fits below 2147483647; one more frame makes 2147516415.
  ANIMFILE_ANIM longest{0, std::vector<ANIMFILE_FRAME>(32768, f)};
  std::string ok = WriteAnimFile({longest});
  std::vector<ANIMFILE_ANIM> out;
  EXPECT_TRUE(ParseAnimFile(ok.data(), ok.size(), &out, nullptr));
  longest.frames.push_back(f);
  std::string bad = WriteAnimFile({longest});
  std::string err;
  EXPECT_FALSE(ParseAnimFile(bad.data(), bad.size(), &out, &err));
  EXPECT_EQ(err, "animation too long");
}

}  // namespace
