// The frame-bitmap stack's placement rules and capacity (no device needed:
// queuing only writes the stack).
#include "Engine/sprite/sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/sprite/spritedevice.h"

namespace {

// Sets the global screen size for one scope. The member initialisers copy the old values before
// the constructor body overwrites them, and the destructor puts them back, so a later test in the
// same process does not inherit this size.
struct Screen {
  int x = SCREEN_X, y = SCREEN_Y;
  Screen(int w, int h) { SCREEN_X = w, SCREEN_Y = h; }
  ~Screen() { SCREEN_X = x, SCREEN_Y = y; }
};

TEST(FrameBitmapStack, PlacementByAlignment) {
  PresetSceneData();
  struct Case {
    DWORD align;
    float left, top;
  } cases[] = {{0, 100, 50}, {1, 60, 50}, {2, 80, 40}};
  // The anchor is (100, 50) and the size 40 x 20. Value 0 keeps the anchor as the top-left corner,
  // 1 takes off the whole width (100 - 40 = 60), and 2 takes off half of each side (100 - 20 = 80,
  // 50 - 10 = 40).
  for (const Case& c : cases) {
    ClearFrameBitmapStack();
    ShowFrameBitmap(static_cast<TEXTURE*>(nullptr), 100, 50, 0.3f, 40, 20, 5, 6, 0x80FFFFFF,
                    static_cast<_V3DALIGNMENT>(c.align));
    ASSERT_EQ(dwFrameBitmapCount, 1u);
    const V3DTLVERTEX* v = aFrameBitmapStack[0].vertex;
    // Fan order: top-left, top-right, bottom-right, bottom-left.
    EXPECT_FLOAT_EQ(v[0].sx, c.left) << c.align;
    EXPECT_FLOAT_EQ(v[0].sy, c.top) << c.align;
    EXPECT_FLOAT_EQ(v[2].sx, c.left + 40) << c.align;
    EXPECT_FLOAT_EQ(v[2].sy, c.top + 20) << c.align;
    EXPECT_FLOAT_EQ(v[1].sx, c.left + 40);
    EXPECT_FLOAT_EQ(v[3].sy, c.top + 20);
    EXPECT_FLOAT_EQ(v[3].tu, 0);
    EXPECT_FLOAT_EQ(v[3].tv, 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(v[i].sz, 0.3f);
      EXPECT_FLOAT_EQ(v[i].rhw, 0.1f);
      EXPECT_EQ(v[i].color, 0x80FFFFFFu);
    }
    EXPECT_EQ(aFrameBitmapStack[0].srcBlend, 5u);
    EXPECT_EQ(aFrameBitmapStack[0].destBlend, 6u);
  }
  // An alignment above 2 leaves the positions of the entry as they were.
  ClearFrameBitmapStack();
  ShowFrameBitmap(static_cast<TEXTURE*>(nullptr), 500, 500, 0, 40, 20, 5, 6, 0, static_cast<_V3DALIGNMENT>(7));
  // 80 is the left edge from the last case above, which used the same slot 0: clearing the stack
  // does not wipe its vertices.
  EXPECT_FLOAT_EQ(aFrameBitmapStack[0].vertex[0].sx, 80);
}

TEST(FrameBitmapStack, HoldsAThousandSpritesAFrame) {
  ClearFrameBitmapStack();
  // One call more than fits; the last sprite is dropped and the count stays at 1000.
  for (int i = 0; i < 1001; ++i) ShowFrameBitmap(static_cast<TEXTURE*>(nullptr), 0, 0, 0, 1, 1, 5, 6, 0, V3DALIGN_LEFT);
  EXPECT_EQ(dwFrameBitmapCount, 1000u);
  // A full stack hands out no entry, so callers have to test for null before they write vertices.
  EXPECT_EQ(AddFrameBitmapStack(), nullptr);
  __2DTEXTURE t{};
  ShowFrameBitmapTransformed(&t, 0, 0, 0, 1, 1, 0, nullptr);
  EXPECT_EQ(dwFrameBitmapCount, 1000u);
  ClearFrameBitmapStack();
  EXPECT_NE(AddFrameBitmapStack(), nullptr);
}

TEST(FrameBitmapStack, AnimationFrameInScreenFractions) {
  Screen s(1024, 768);
  ANIMATE_FRAME f{};
  f.tex = __2DTEXTURE{nullptr, 5, 6, 0.5f, 0.5f, 0.5f, 0, 0.25f, 0.1f, 0};
  f.duration = 1;
  ANIMATE def{1, 0, 0, &f, 1};
  _ANIMATEEX a;
  Init2DAnimate(&def, &a, 0, 0, 0);
  ClearFrameBitmapStack();
  ShowFrameBitmap(&a);
  ShowFrameBitmap(&a, 0x00112233u);
  // The extra factor halves the frame's alpha of 0.5 again: 0.25 x 255 = 63.75, cut to 63 = 0x3F.
  ShowFrameBitmap(&a, 0.5f, 0x00112233u);
  ASSERT_EQ(dwFrameBitmapCount, 3u);
  const V3DTLVERTEX* v = aFrameBitmapStack[0].vertex;
  // Left is 0.5 x 1024 and top 0.5 x 768; the width adds 0.25 x 1024 = 256, the height 0.1 x 768 =
  // 76.8.
  EXPECT_FLOAT_EQ(v[0].sx, 512);
  EXPECT_FLOAT_EQ(v[0].sy, 384);
  EXPECT_FLOAT_EQ(v[2].sx, 768);
  EXPECT_FLOAT_EQ(v[2].sy, 460.8f);
  EXPECT_FLOAT_EQ(v[0].sz, 0.01f);
  EXPECT_EQ(v[0].color, 0x7FFFFFFFu);  // trunc(0.5 x 255) = 127
  EXPECT_EQ(aFrameBitmapStack[1].vertex[0].color, 0x7F112233u);
  EXPECT_EQ(aFrameBitmapStack[2].vertex[0].color, 0x3F112233u);
}

TEST(FrameBitmapStack, TurnedRectangle) {
  ClearFrameBitmapStack();
  __2DTEXTURE t{nullptr, 5, 2, 1, 0, 0, 0, 0, 0, 0};
  D3DMATRIX quarter{};  // 90 degrees: x axis to y axis
  quarter._12 = 1;
  quarter._21 = -1;
  quarter._33 = quarter._44 = 1;
  // Here (100, 100) is the centre. The matrix takes an offset (x, y) to (-y, x), so the top-left
  // corner (-20, -10) becomes (10, -20) and lands at (110, 80).
  ShowFrameBitmapTransformed(&t, 100, 100, 0.5f, 40, 20, 0xFFFFFFFF, &quarter);
  const V3DTLVERTEX* v = aFrameBitmapStack[0].vertex;
  // a = 20, b = 10: corners (110, 80), (110, 120), (90, 120), (90, 80).
  const float x[4] = {110, 110, 90, 90}, y[4] = {80, 120, 120, 80};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].sx, x[i]) << i;
    EXPECT_FLOAT_EQ(v[i].sy, y[i]) << i;
  }
  EXPECT_EQ(aFrameBitmapStack[0].destBlend, 2u);
}

TEST(ReciprocalDepth, CloseToTheQuotient) {
  for (float rhw : {0.001f, 0.01f, 0.1f, 0.5f, 1.0f, 3.0f, 50.0f}) {
    float d = ReciprocalDepth(rhw);
    // The product measures the relative error, so one tolerance serves both 0.001 and 50.
    EXPECT_NEAR(d * rhw, 1.0f, 0.05f) << rhw;  // one Newton step from the bit guess
  }
  EXPECT_LT(ReciprocalDepth(-0.5f), 0.0f);  // behind the camera stays negative
}

}  // namespace
