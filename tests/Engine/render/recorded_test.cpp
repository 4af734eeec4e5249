// Draws inside a scene are recorded and sent in groups at the end: the
// picture must be the one the same draws give one by one outside a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "drawutil.h"
#include "enginefixture.h"

namespace {

using namespace rendertest;
using Recorded = EngineTest;

const DDPIXELFORMAT kARGB = plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);

// A box of 24 vertices with normals and one texture pair, 36 indices.
struct Box {
  D3DVERTEX v[24];
  WORD idx[36];
  Box() {
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
      // Two axes across the face.
      float a[3] = {n[f][1], n[f][2], n[f][0]}, b[3] = {n[f][2], n[f][0], n[f][1]};
      for (int k = 0; k < 4; ++k) {
        float s = (k == 1 || k == 2) ? 1.0f : -1.0f, t = k >= 2 ? 1.0f : -1.0f;
        D3DVERTEX& p = v[f * 4 + k];
        p.x = n[f][0] + s * a[0] + t * b[0];
        p.y = n[f][1] + s * a[1] + t * b[1];
        p.z = n[f][2] + s * a[2] + t * b[2];
        p.nx = n[f][0], p.ny = n[f][1], p.nz = n[f][2];
        p.tu = (s + 1) / 2, p.tv = (t + 1) / 2;
      }
      const WORD q[6] = {0, 1, 2, 0, 2, 3};
      for (int k = 0; k < 6; ++k) idx[f * 6 + k] = static_cast<WORD>(f * 4 + q[k]);
    }
  }
};

// Turned about an axis, stretched along x and y, then moved.
D3DMATRIX World(float angle, float sx, float sy, float x, float y, float z) {
  float c = std::cos(angle), s = std::sin(angle);
  D3DMATRIX m{};
  m._11 = c * sx, m._13 = -s * sx;
  m._22 = sy;
  m._31 = s, m._33 = c;
  m._41 = x, m._42 = y, m._43 = z, m._44 = 1;
  return m;
}

DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, sizeof d);
  return d;
}

void DrawWorldTriangles(const std::vector<__3DCOORD>& p, DWORD colour) {
  std::vector<D3DLVERTEX> v;
  for (const __3DCOORD& c : p) v.push_back(D3DLVERTEX{c.x, c.y, c.z, 0, colour, 0, 0, 0});
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v.data(), static_cast<DWORD>(v.size()), 0);
}

// A quad in the plane z as two triangles.
std::vector<__3DCOORD> Quad(float x0, float y0, float x1, float y1, float z) {
  return {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x0, y0, z}, {x1, y1, z}, {x1, y0, z}};
}

void Blending(bool on) {
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, on);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, on ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, on ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, !on);
}

// Runs `draws` one by one (outside a scene) or recorded (inside one) on a
// cleared target; the picture and the GL draw calls it took.
template <typename F>
std::pair<plat::Image, unsigned long long> Picture(bool recorded, F draws) {
  lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  unsigned long long before = lpD3Ddevice7->drawCallsSent;
  if (recorded) lpD3Ddevice7->BeginScene();
  draws();
  if (recorded) lpD3Ddevice7->EndScene();
  unsigned long long calls = lpD3Ddevice7->drawCallsSent - before;
  return {Back(), calls};
}

// Pixels of the two pictures that differ by more than a rounding step.
int Differing(const plat::Image& a, const plat::Image& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += !Near(a.At(x, y), b.At(x, y), 3);
  return n;
}

TEST_F(Recorded, ASceneLooksAsItsDrawsOneByOneInFewerCalls) {
  IDirectDrawSurface7* red = MakeTexture(2, 2, kARGB, {0xFFFF4040u, 0xFFC03030u, 0xFFC03030u, 0xFFFF4040u});
  IDirectDrawSurface7* blue = MakeTexture(2, 2, kARGB, {0xFF4060FFu, 0xFF3040C0u, 0xFF3040C0u, 0xFF4060FFu});
  ASSERT_TRUE(red && blue);
  Box box;
  auto scene = [&] {
    D3DLIGHT7 sun{};
    sun.dltType = D3DLIGHT_DIRECTIONAL;
    sun.dcvDiffuse = {0.8f, 0.8f, 0.7f, 1};
    sun.dvDirection = {0.3f, -0.5f, 1};
    lpD3Ddevice7->SetLight(0, &sun);
    lpD3Ddevice7->LightEnable(0, TRUE);
    D3DLIGHT7 lamp{};
    lamp.dltType = D3DLIGHT_POINT;
    lamp.dcvDiffuse = {1, 0.3f, 0.2f, 1};
    lamp.dvPosition = {2, 2, 8};
    lamp.dvRange = 30;
    lamp.dvAttenuation0 = 1;
    lpD3Ddevice7->SetLight(1, &lamp);
    lpD3Ddevice7->LightEnable(1, TRUE);
    D3DMATERIAL7 m{};
    m.dcvDiffuse = {1, 1, 1, 1};
    m.dcvAmbient = {0.2f, 0.2f, 0.2f, 1};
    lpD3Ddevice7->SetMaterial(&m);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF202020u);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0xFF306030u);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGSTART, Bits(8));
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGEND, Bits(30));
    Blending(false);
    // Opaque boxes taking turns between two textures, turned and stretched
    // (their normals must still light them as one by one).
    for (int i = 0; i < 8; ++i) {
      lpD3Ddevice7->SetTexture(0, i % 2 ? red : blue);
      D3DMATRIX w = World(0.4f * i, 1.0f + 0.3f * (i % 3), 0.6f + 0.2f * (i % 2), -4.5f + 3.0f * (i % 4),
                          3.0f * (i / 4) - 1.5f, 12.0f + i);
      lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &w);
      lpD3Ddevice7->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, box.v, 24, box.idx, 36, 0);
    }
    // Half-transparent boxes over them.
    Blending(true);
    m.dcvDiffuse.a = 0.5f;
    lpD3Ddevice7->SetMaterial(&m);
    lpD3Ddevice7->SetTexture(0, red);
    for (int i = 0; i < 2; ++i) {
      D3DMATRIX w = World(0.2f, 0.8f, 0.5f, -3.0f + 6.0f * i, 2.5f, 9);
      lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &w);
      lpD3Ddevice7->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, box.v, 24, box.idx, 36, 0);
    }
    Blending(false);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
    lpD3Ddevice7->SetTexture(0, nullptr);
  };
  auto [alone, aloneCalls] = Picture(false, scene);
  auto [recorded, recordedCalls] = Picture(true, scene);
  int lit = 0;
  for (std::uint32_t p : recorded.pixels) lit += (p & 0xFFFFFF) != 0;
  EXPECT_GT(lit, recorded.width * recorded.height / 10) << "the scene covers a good part of the picture";
  EXPECT_LE(Differing(alone, recorded), recorded.width * recorded.height / 100);
  EXPECT_EQ(aloneCalls, 10u);
  // Two opaque groups (one per texture) and one run of blended boxes.
  EXPECT_EQ(recordedCalls, 3u);
  red->Release();
  blue->Release();
}

TEST_F(Recorded, OpaqueDrawsDoNotMoveAcrossABlendedOne) {
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);  // the vertex's alpha
  auto scene = [] {
    Blending(false);
    DrawWorldTriangles(Quad(-20, -20, 20, 20, 20), 0xFFFF0000);  // far, red
    Blending(true);
    DrawWorldTriangles(Quad(-20, -20, 20, 20, 15), 0x8000FF00);  // half green over it
    Blending(false);
    // Near, red again in the very same state as the far quad: it covers the
    // green on the left half and must not be drawn before it.
    DrawWorldTriangles(Quad(-20, -20, 0, 20, 10), 0xFFFF0000);
  };
  auto [alone, aloneCalls] = Picture(false, scene);
  auto [recorded, recordedCalls] = Picture(true, scene);
  EXPECT_TRUE(Near(recorded.At(16, 24) & 0xFFFFFF, 0xFF0000)) << std::hex << recorded.At(16, 24);
  EXPECT_TRUE(Near(recorded.At(48, 24) & 0xFFFFFF, 0x7F8000, 3)) << std::hex << recorded.At(48, 24);
  EXPECT_EQ(Differing(alone, recorded), 0);
  EXPECT_EQ(recordedCalls, 3u);
}

TEST_F(Recorded, TheDrawIsTakenWhenItIsMade) {
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  IDirectDrawSurface7* texture = MakeTexture(1, 1, kARGB, {0xFF00FF00u});
  ASSERT_NE(texture, nullptr);
  lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  lpD3Ddevice7->BeginScene();
  // The caller's vertices change after the call: the draw keeps the old ones.
  std::vector<__3DCOORD> left = Quad(-20, -20, 0, 20, 10);
  std::vector<D3DLVERTEX> v;
  for (const __3DCOORD& c : left) v.push_back(D3DLVERTEX{c.x, c.y, c.z, 0, 0xFFFFFFFFu, 0, 0.5f, 0.5f});
  lpD3Ddevice7->SetTexture(0, texture);
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v.data(), static_cast<DWORD>(v.size()), 0);
  for (D3DLVERTEX& p : v) p.x += 100;
  // The texture is let go of and then written: the draw shows it as it was.
  lpD3Ddevice7->SetTexture(0, nullptr);
  DDSURFACEDESC2 lock{};
  lock.dwSize = sizeof lock;
  ASSERT_EQ(texture->Lock(nullptr, &lock, 0, nullptr), DD_OK);
  *static_cast<DWORD*>(lock.lpSurface) = 0xFF0000FFu;
  texture->Unlock(nullptr);
  // A read-back inside the scene already shows the draw.
  plat::Image during = Back();
  EXPECT_TRUE(Near(during.At(16, 24) & 0xFFFFFF, 0x00FF00)) << std::hex << during.At(16, 24);
  lpD3Ddevice7->SetTexture(0, texture);
  texture->Release();  // the device still holds it for the draw below
  DrawWorldTriangles(Quad(0, -20, 20, 20, 10), 0xFFFFFFFFu);
  lpD3Ddevice7->SetTexture(0, nullptr);
  lpD3Ddevice7->EndScene();
  plat::Image after = Back();
  EXPECT_TRUE(Near(after.At(16, 24) & 0xFFFFFF, 0x00FF00)) << std::hex << after.At(16, 24);
  // D3DLVERTEX coordinates are (0, 0) for the right half: the new blue texel.
  EXPECT_TRUE(Near(after.At(48, 24) & 0xFFFFFF, 0x0000FF)) << std::hex << after.At(48, 24);
}

TEST_F(Recorded, OnlyDrawsWhollyBeyondOneSideOfTheViewAreLeftOut) {
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  auto [picture, calls] = Picture(true, [] {
    DrawWorldTriangles(Quad(-200, -5, -100, 5, 10), 0xFFFF0000);  // left of the view
    DrawWorldTriangles(Quad(-5, -5, 5, 5, -10), 0xFFFF0000);      // behind the camera
    // Every corner outside, on different sides: it still covers the view.
    DrawWorldTriangles({{-100, -100, 10}, {0, 200, 10}, {100, -100, 10}}, 0xFF0000FF);
  });
  EXPECT_EQ(calls, 1u);
  EXPECT_TRUE(Near(picture.At(32, 24) & 0xFFFFFF, 0x0000FF)) << std::hex << picture.At(32, 24);
}

// A camera at (0, 0, -5) looking down +z with a 90 degree view (1 to 100),
// for scenes placed in pixels: (px, py) on the 64 x 48 target, pixel
// centres on whole numbers, at depth z before the camera.
struct PixelCamera {
  PixelCamera() {
    D3DMATRIX view = Identity();
    view._43 = 5;
    D3DMATRIX projection{};
    const float q = 100.0f / 99.0f;
    projection._11 = projection._22 = 1;
    projection._33 = q, projection._34 = 1;
    projection._43 = -q;
    lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
  }
  static D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
  }
  static D3DLVERTEX At(float px, float py, float z, DWORD colour) {
    return D3DLVERTEX{(px / 32 - 1) * z, (1 - py / 24) * z, z - 5, 0, colour, 0, 0, 0};
  }
};

void Unlit() {
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
}

int Lit(const plat::Image& img) {
  int n = 0;
  for (std::uint32_t p : img.pixels) n += (p & 0xFFFFFF) != 0;
  return n;
}

TEST_F(Recorded, TrianglesCoveringNoPixelCentreAreLeftOut) {
  Unlit();
  PixelCamera camera;
  // Triangles that each lie strictly between four pixel centres, one draw
  // indexed and one not.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> inside(0.05f, 0.95f), depth(2, 60);
  std::vector<D3DLVERTEX> between;
  for (int i = 0; i < 300; ++i) {
    float x = static_cast<float>(random() % 63), y = static_cast<float>(random() % 47), z = depth(random);
    for (int k = 0; k < 3; ++k)
      between.push_back(PixelCamera::At(x + inside(random), y + inside(random), z, 0xFFFFFFFF));
  }
  std::vector<WORD> reversed(450);
  for (WORD k = 0; k < 450; ++k) reversed[k] = static_cast<WORD>(449 - k);
  auto betweenOnly = [&] {
    lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, between.data(), 450, 0);
    lpD3Ddevice7->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, between.data() + 450, 450, reversed.data(),
                                       450, 0);
  };
  auto [alone, aloneCalls] = Picture(false, betweenOnly);
  EXPECT_EQ(Lit(alone), 0) << "drawn one by one they give no pixel either";
  auto [recorded, recordedCalls] = Picture(true, betweenOnly);
  EXPECT_EQ(Lit(recorded), 0);
  EXPECT_EQ(recordedCalls, 0u);
  // A small triangle over the centre of pixel (20, 10) is drawn.
  D3DLVERTEX over[3] = {PixelCamera::At(19.6f, 9.6f, 8, 0xFF00FF00), PixelCamera::At(20.4f, 9.6f, 8, 0xFF00FF00),
                        PixelCamera::At(20, 10.4f, 8, 0xFF00FF00)};
  auto withOne = [&] {
    betweenOnly();
    lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, over, 3, 0);
  };
  std::tie(alone, aloneCalls) = Picture(false, withOne);
  std::tie(recorded, recordedCalls) = Picture(true, withOne);
  EXPECT_EQ(Lit(recorded), 1);
  EXPECT_EQ(recorded.At(20, 10) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Differing(alone, recorded), 0);
  EXPECT_EQ(recordedCalls, 1u);
}

TEST_F(Recorded, ASwarmOfSmallTrianglesLooksAsItsDrawsOneByOne) {
  Unlit();
  PixelCamera camera;
  // Triangles from a twentieth of a pixel to a few pixels across, some
  // across the edges of the view, in draws of 40; then a few large ones
  // reaching behind the camera and to the near plane.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-6, 70), size(0.05f, 3), turn(0, 6.2832f), depth(1.5f, 90);
  std::vector<D3DLVERTEX> v;
  for (int i = 0; i < 4000; ++i) {
    float x = place(random), y = place(random) * 0.75f, z = depth(random), r = size(random), a = turn(random);
    DWORD colour = 0xFF000000u | (random() & 0xFFFFFF) | 0x404040u;
    float turning = random() % 2 ? 1.0f : -1.0f;  // clockwise or not
    for (int k = 0; k < 3; ++k) {
      float b = a + turning * (2.1f * k + 0.5f * (random() % 2));
      v.push_back(PixelCamera::At(x + r * std::cos(b), y + r * std::sin(b), z, colour));
    }
  }
  for (int i = 0; i < 8; ++i) {
    D3DLVERTEX far = PixelCamera::At(8.0f * i, 24, 40, 0xFFFF8000u);
    D3DLVERTEX close = PixelCamera::At(8.0f * i + 4, 40, i % 2 ? 1.0005f : 1, 0xFFFF8000u);
    D3DLVERTEX behind{4.0f * i - 16, -3, -8, 0, 0xFFFF8000u, 0, 0, 0};
    v.insert(v.end(), {far, close, behind});
  }
  std::vector<WORD> idx(120);
  for (WORD k = 0; k < 120; ++k) idx[k] = static_cast<WORD>(k % 3 * 40 + k / 3);  // corners 40 apart
  std::vector<D3DLVERTEX> spread(120);
  auto scene = [&] {
    for (std::size_t first = 0; first < v.size(); first += 120) {
      DWORD n = static_cast<DWORD>(std::min<std::size_t>(120, v.size() - first));
      if (first / 120 % 2 || n < 120) {
        lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, &v[first], n, 0);
      } else {
        for (WORD k = 0; k < 120; ++k) spread[idx[k]] = v[first + k];
        lpD3Ddevice7->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, spread.data(), 120, idx.data(), 120, 0);
      }
    }
  };
  // Each cull mode: the triangles GL culls are as surely left out.
  auto differing = [](const plat::Image& a, const plat::Image& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
  };
  std::vector<plat::Image> pictures;
  for (DWORD mode : {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW}) {
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, mode);
    auto [alone, aloneCalls] = Picture(false, scene);
    auto [recorded, recordedCalls] = Picture(true, scene);
    EXPECT_EQ(differing(alone, recorded), 0) << "cull mode " << mode;
    EXPECT_EQ(recordedCalls, 1u);
    pictures.push_back(recorded);
  }
  EXPECT_GT(Lit(pictures[0]), 600);
  // Culling either way changes much of the picture.
  EXPECT_GT(differing(pictures[0], pictures[1]), 300);
  EXPECT_GT(differing(pictures[0], pictures[2]), 300);
}

}  // namespace
