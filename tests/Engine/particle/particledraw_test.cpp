// Particle trails and volume ribbons as the started engine draws them from
// the alpha stack: the size, place and colour of each particle's quad, the
// 200-particle limit, one draw per particle and one per ribbon, read from the
// picture and the device's draw count.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/math/matrixops.h"
#include "Engine/object/objectdraw.h"
#include "Engine/particle/particle.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/texture/texture.h"
#include "tests/Engine/render/drawutil.h"
#include "tests/Engine/render/enginefixture.h"

namespace {

using namespace rendertest;

// The lit pixels' bounding box.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // x1, y1 inclusive
  bool Empty() const { return x1 < 0; }
};
Box LitBox(const plat::Image& img) {
  Box b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y) & 0xFFFFFF) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// A 400 x 300 screen and a projection with w = z and depth z / 2: the point
// (x, y, z) lands on ((x / z + 1) 200, (1 - y / z) 150) with rhw 1 / z.
class ParticleDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    dwBGColor = 0;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 400, 300));
    ASSERT_EQ(viewport.dwWidth, 400u);
    ASSERT_EQ(viewport.dwHeight, 300u);
    InitializeMatrix(&matrix1);
    InitializeMatrix(&matrix2);
    matrix1._33 = 0.5f, matrix1._34 = 1, matrix1._44 = 0;
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
    std::vector<BYTE> px(4 * 4 * 4, 0xFF);
    V3DBITMAP b{1, 4, 4, px.data()};
    InitTexture(&white);
    ASSERT_EQ(AllocateTexture(0, &white, 1, &b, 0, 0), 1);
  }
  void TearDown() override {
    DeleteAlphaStack();
    DeleteParticleTail(&list);
    for (auto* s : white.stageSurface)
      if (s) s->Release();
    enginetest::Stop(window);
  }

  // A particle at the screen point (sx, sy) at depth z, appended to the list.
  _PARTICLE* Add(float sx, float sy, float z, float width, float height) {
    auto* p = new _PARTICLE{};
    p->anim.x = (sx / 200 - 1) * z, p->anim.y = (1 - sy / 150) * z, p->anim.z = z;
    __2DTEXTURE& c = p->anim.current;
    c.texture = &white, c.srcBlend = D3DBLEND_ONE, c.dstBlend = D3DBLEND_ZERO;
    c.alpha = 1, c.width = width, c.height = height;
    _PARTICLE** at = &list;
    while (*at) at = &(*at)->next;
    *at = p;
    return p;
  }

  // Draws the alpha stack on a cleared screen outside a scene, where every
  // draw of the engine is one draw of the device; the GL draws it took.
  unsigned long long DrawQueued(plat::Image& img) {
    lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    unsigned long long before = lpD3Ddevice7->drawCallsSent;
    DrawAlphaStack(1);
    unsigned long long draws = lpD3Ddevice7->drawCallsSent - before;
    plat::ReadBackSurface(lpDDSback, img);
    return draws;
  }

  HWND window = nullptr;
  TEXTURE white{};
  _PARTICLE* list = nullptr;
};

// Half-width = viewport width x width x rhw x 0.25, half-height likewise with
// the viewport height; the quad stands around the position plus the offset
// the particle has flown, white with the particle's alpha, blended by its
// factors.
TEST_F(ParticleDraw, EachParticleIsAQuadOfItsSizeDepthAndAlpha) {
  struct Case {
    float width, height, z, alpha;
    DWORD src, dst;
    int halfW, halfH;  // pixels
    std::uint32_t rgb;
  };
  const Case cases[] = {
      {0.08f, 0.08f, 1, 1.0f, D3DBLEND_ONE, D3DBLEND_ZERO, 8, 6, 0xFFFFFF},
      // twice as far: half the size on screen
      {0.08f, 0.16f, 2, 0.5f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 4, 6, 0x808080},
      {0.16f, 0.32f, 4, 0.25f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 4, 6, 0x404040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", height " << c.height << ", depth " << c.z);
    DeleteParticleTail(&list);
    _PARTICLE* p = Add(200, 150, c.z, c.width, c.height);
    // It has flown a quarter of the screen to the right: its quad stands at x 300.
    p->anim.current.x = 0.5f * c.z;
    p->anim.current.alpha = c.alpha;
    p->anim.current.srcBlend = c.src, p->anim.current.dstBlend = c.dst;
    ShowParticle(list);
    plat::Image img;
    EXPECT_EQ(DrawQueued(img), 1u);
    Box b = LitBox(img);
    ASSERT_FALSE(b.Empty());
    EXPECT_NEAR(b.x0, 300 - c.halfW, 1);
    EXPECT_NEAR(b.x1 + 1, 300 + c.halfW, 1);
    EXPECT_NEAR(b.y0, 150 - c.halfH, 1);
    EXPECT_NEAR(b.y1 + 1, 150 + c.halfH, 1);
    EXPECT_TRUE(Near(img.At(300, 150) & 0xFFFFFF, c.rgb, 3)) << std::hex << img.At(300, 150);
  }
}

// A trail is drawn up to its 200th particle, one draw each, in list order.
TEST_F(ParticleDraw, AtMostTheFirstTwoHundredParticlesAreDrawnOneDrawEach) {
  for (int count : {3, 250}) {
    SCOPED_TRACE(count);
    DeleteParticleTail(&list);
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < count; ++i) {
      at.push_back({20 + 15 * (i % 25), 20 + 15 * (i / 25)});
      Add(float(at.back().first), float(at.back().second), 1, 0.02f, 0.02f);
    }
    ShowParticle(list);
    plat::Image img;
    EXPECT_EQ(DrawQueued(img), static_cast<unsigned long long>(std::min(count, PARTICLE_DRAW_LIMIT)));
    int shown = 0;
    for (int i = 0; i < count; ++i) {
      bool lit = (img.At(at[i].first, at[i].second) & 0xFFFFFF) == 0xFFFFFF;
      shown += lit;
      EXPECT_EQ(lit, i < PARTICLE_DRAW_LIMIT) << "particle " << i;
    }
    EXPECT_EQ(shown, std::min(count, PARTICLE_DRAW_LIMIT));
  }
}

// A ribbon through three points at depth 2, its width the 2D texture's
// height: half-width 400 x 0.1 x 0.5 x 0.25 = 5 pixels across the path and as
// caps beyond its ends; the points' colour; one indexed draw.
TEST_F(ParticleDraw, ARibbonIsOneStripOfItsWidthAndColour) {
  V3DTLVERTEX path[3] = {};
  const float xs[3] = {100, 200, 300};
  for (int i = 0; i < 3; ++i) {
    path[i].sx = (xs[i] / 200 - 1) * 2, path[i].sy = 0, path[i].sz = 2;
    path[i].color = 0xFF00FF00u;
  }
  __2DTEXTURE tex = {};
  tex.texture = &white, tex.srcBlend = D3DBLEND_ONE, tex.dstBlend = D3DBLEND_ZERO;
  tex.alpha = 1, tex.width = 1, tex.height = 0.1f;
  ShowVolumeParticle(&tex, path, 3);
  plat::Image img;
  EXPECT_EQ(DrawQueued(img), 1u);
  Box b = LitBox(img);
  ASSERT_FALSE(b.Empty());
  EXPECT_NEAR(b.x0, 95, 1);
  EXPECT_NEAR(b.x1 + 1, 305, 1);
  EXPECT_NEAR(b.y0, 145, 1);
  EXPECT_NEAR(b.y1 + 1, 155, 1);
  // Lit all along, caps included.
  for (int x : {96, 150, 200, 250, 303}) EXPECT_TRUE(Near(img.At(x, 150) & 0xFFFFFF, 0x00FF00, 3)) << x;
}

}  // namespace
