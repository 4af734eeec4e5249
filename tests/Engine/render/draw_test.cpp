// Small scenes drawn through the engine's device, read back from the back
// surface and compared with tolerances.
#include <gtest/gtest.h>

#include <array>

#include "Engine/math/matrixops.h"
#include "drawutil.h"
#include "enginefixture.h"

namespace {

using namespace rendertest;
using Draw = EngineTest;

const DDPIXELFORMAT kARGB = plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
const DDPIXELFORMAT k565 = plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0);

::testing::AssertionResult PixelIs(const plat::Image& img, int x, int y, std::uint32_t want, int tol = 2) {
  std::uint32_t got = img.At(x, y) & 0xFFFFFF;
  if (Near(got, want, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", want "
                                       << want;
}

// The texture over the whole screen, point sampled, and the picture drawn.
plat::Image DrawTextureOverTheScreen(IDirectDrawSurface7* tex) {
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  lpD3Ddevice7->SetTexture(0, tex);
  DrawRect(0, 0, 64, 48, 0xFFFFFFFF);
  EndScene();
  return Back();
}

TEST_F(Draw, ScreenQuadWithTextureShowsEachTexelInItsQuadrant) {
  IDirectDrawSurface7* tex = MakeTexture(2, 2, kARGB, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  ASSERT_NE(tex, nullptr);
  plat::Image img = DrawTextureOverTheScreen(tex);
  EXPECT_TRUE(PixelIs(img, 8, 8, 0xFF0000));
  EXPECT_TRUE(PixelIs(img, 56, 8, 0x00FF00));
  EXPECT_TRUE(PixelIs(img, 8, 40, 0x0000FF));
  EXPECT_TRUE(PixelIs(img, 56, 40, 0xFFFFFF));
  // A texture written while bound is drawn with its new texels.
  DDSURFACEDESC2 l{};
  l.dwSize = sizeof l;
  ASSERT_EQ(tex->Lock(nullptr, &l, 0, nullptr), DD_OK);
  *static_cast<DWORD*>(l.lpSurface) = 0xFF00FFFF;
  tex->Unlock(nullptr);
  BeginScene();
  DrawRect(0, 0, 64, 48, 0xFFFFFFFF);
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 8, 8, 0x00FFFF));
  // The vertex colour modulates the texture.
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTexture(0, tex);
  DrawRect(0, 0, 64, 48, 0xFF808080);
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 56, 40, 0x808080));
  lpD3Ddevice7->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(Draw, SpriteEdgesFollowPixelCentresOnWholeCoordinates) {
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTexture(0, nullptr);
  DrawRect(10, 5, 20, 15, 0xFFFFFFFF);
  EndScene();
  plat::Image img = Back();
  // Pixels 10..19 and rows 5..14 are covered, no more.
  EXPECT_TRUE(PixelIs(img, 10, 5, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(img, 19, 14, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(img, 9, 5, 0x000000));
  EXPECT_TRUE(PixelIs(img, 20, 5, 0x000000));
  EXPECT_TRUE(PixelIs(img, 10, 4, 0x000000));
  EXPECT_TRUE(PixelIs(img, 10, 15, 0x000000));
}

struct BlendCase {
  DWORD src, dst;
  DWORD colour;        // drawn ARGB
  std::uint32_t want;  // over the background 0x406080
};

TEST_F(Draw, AlphaBlendingModes) {
  const BlendCase cases[] = {
      {D3DBLEND_ONE, D3DBLEND_ZERO, 0x80FF0000, 0xFF0000},
      {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000, 0xA03040},  // half and half
      {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF202020, 0x6080A0},               // additive
      {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0xFF808080, 0x203040},         // modulate
      {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x40FFFFFF, 0x80A0C0},
      {D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, 0xC0000000, 0x101820},     // dst keeps a quarter
      {D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, 0x40FFFFFF, 0xCFD7DF},  // src at 3/4, dst at 1/4
      {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, 0xFFFFFFFF, 0xBF9F7F},
  };
  dwBGColor = 0x406080;
  for (const auto& c : cases) {
    BeginScene();
    EnterBitmapRenderingMode();
    lpD3Ddevice7->SetTexture(0, nullptr);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, c.src);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, c.dst);
    DrawRect(0, 0, 64, 48, c.colour);
    EndScene();
    EXPECT_TRUE(PixelIs(Back(), 32, 24, c.want, 3)) << "blend " << c.src << "/" << c.dst;
  }
}

TEST_F(Draw, ColourKeyedTexelsLeaveTheBackground) {
  const std::uint32_t K = 0xFFFF00FF, W = 0xFFFFFFFF;
  IDirectDrawSurface7* tex = MakeTexture(2, 2, k565, {K, W, W, K});
  ASSERT_NE(tex, nullptr);
  DDCOLORKEY key = {0xF81F, 0xF81F};
  ASSERT_EQ(tex->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  dwBGColor = 0x203040;
  plat::Image img = DrawTextureOverTheScreen(tex);
  EXPECT_TRUE(PixelIs(img, 8, 8, 0x203040));
  EXPECT_TRUE(PixelIs(img, 56, 8, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(img, 8, 40, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(img, 56, 40, 0x203040));
  // Without colour keying the key colour is drawn as it is.
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, FALSE);
  lpD3Ddevice7->SetTexture(0, tex);
  DrawRect(0, 0, 64, 48, 0xFFFFFFFF);
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 8, 8, 0xFF00FF));
  lpD3Ddevice7->SetTexture(0, nullptr);
  tex->Release();
}

// A lit-vertex triangle in world space (no lighting, no texture).
void DrawWorldTriangle(std::array<__3DCOORD, 3> p, DWORD colour) {
  D3DLVERTEX v[3];
  for (int i = 0; i < 3; ++i) v[i] = D3DLVERTEX{p[i].x, p[i].y, p[i].z, 0, colour, 0, 0, 0};
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, v, 3, 0);
}

TEST_F(Draw, TriangleThroughTheEngineProjection) {
  // Camera at the origin looking down +Z, +X right, +Y up.
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  // Right of and above the centre, clockwise on the screen: drawn.
  DrawWorldTriangle({{{1, 1, 10}, {1, 3, 10}, {5, 1, 10}}}, 0xFFFF0000);
  // Its mirror image left of the centre winds the other way: culled.
  DrawWorldTriangle({{{-1, 1, 10}, {-1, 3, 10}, {-5, 1, 10}}}, 0xFF00FF00);
  EndScene();
  plat::Image img = Back();
  // (1.5, 1.5, 10) projects to x = (0.195 + 1) * 32 = 38.2, y = (1 - 0.26) * 24 = 17.8.
  EXPECT_TRUE(PixelIs(img, 38, 17, 0xFF0000));
  EXPECT_TRUE(PixelIs(img, 25, 17, 0x000000));  // the culled mirror image
  EXPECT_TRUE(PixelIs(img, 38, 30, 0x000000));  // nothing below the centre
}

TEST_F(Draw, DepthKeepsTheNearerTriangleAndTheRangeClips) {
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  DrawWorldTriangle({{{-8, -8, 10}, {8, -8, 10}, {0, 8, 10}}}, 0xFF0000FF);       // near, blue
  DrawWorldTriangle({{{-40, -40, 20}, {40, -40, 20}, {0, 40, 20}}}, 0xFF00FF00);  // far, green: behind it
  DrawWorldTriangle({{{-8, -8, 900}, {8, -8, 900}, {0, 8, 900}}}, 0xFFFF0000);    // beyond the back plane
  EndScene();
  plat::Image img = Back();
  EXPECT_TRUE(PixelIs(img, 32, 24, 0x0000FF));
  // Outside the near triangle, inside the far one.
  EXPECT_TRUE(PixelIs(img, 4, 44, 0x00FF00));
  // In front of the front plane nothing is drawn.
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  DrawWorldTriangle({{{-1, -1, 0.5f}, {1, -1, 0.5f}, {0, 1, 0.5f}}}, 0xFFFFFFFF);
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 32, 24, 0x000000));
}

TEST_F(Draw, SpecularLightNeedsASpecularMaterialAndLight) {
  // A grey quad facing the camera, lit head-on: a highlight adds the
  // material's specular colour times the light's to the diffuse grey. The
  // viewer, local or at infinity, looks along the light.
  struct Case {
    BOOL enabled;
    float material, light;
    BOOL localViewer;
    bool highlight;
  };
  const Case cases[] = {{TRUE, 1, 1, TRUE, true},   {TRUE, 0, 1, TRUE, false}, {TRUE, 1, 0, TRUE, false},
                        {FALSE, 1, 1, TRUE, false}, {TRUE, 1, 1, FALSE, true}, {TRUE, 0, 1, FALSE, false}};
  for (const Case& c : cases) {
    BeginScene();
    lpD3Ddevice7->SetTexture(0, nullptr);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_AMBIENT, 0);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, c.enabled);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LOCALVIEWER, c.localViewer);
    D3DLIGHT7 sun{};
    sun.dltType = D3DLIGHT_DIRECTIONAL;
    sun.dcvDiffuse = {1, 1, 1, 1};
    sun.dcvSpecular = {c.light, c.light, c.light, 1};
    sun.dvDirection = {0, 0, 1};
    lpD3Ddevice7->SetLight(0, &sun);
    lpD3Ddevice7->LightEnable(0, TRUE);
    D3DMATERIAL7 m{};
    m.dcvDiffuse = {0.3f, 0.3f, 0.3f, 1};
    m.dcvSpecular = {c.material, c.material, c.material, 1};
    m.dvPower = 4;
    lpD3Ddevice7->SetMaterial(&m);
    D3DVERTEX v[4];
    const float corners[4][2] = {{-4, -4}, {-4, 4}, {4, 4}, {4, -4}};
    for (int i = 0; i < 4; ++i) v[i] = D3DVERTEX{corners[i][0], corners[i][1], 10, 0, 0, -1, 0, 0};
    lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_VERTEX, v, 4, 0);
    EndScene();
    EXPECT_TRUE(PixelIs(Back(), 32, 24, c.highlight ? 0xFFFFFF : 0x4C4C4C))
        << "specular " << c.enabled << ", material " << c.material << ", light " << c.light << ", local viewer "
        << c.localViewer;
    lpD3Ddevice7->LightEnable(0, FALSE);
  }
}

TEST_F(Draw, GammaAndContrastApplyInThePresentPassOnly) {
  struct Case {
    int brightness, contrast;
    std::uint32_t want;  // for the colour 0x643200
  } cases[] = {{500, 500, 0x643200}, {1000, 500, 0xA3723F}, {500, 0, 0x321900}, {0, 500, 0x240000}};
  dwBGColor = 0x643200;
  for (const auto& c : cases) {
    SetBrightness(c.brightness);
    SetContrast(c.contrast);
    BeginScene();
    EndScene();
    plat::Image shown;
    ASSERT_TRUE(plat::ReadBackPresented(shown));
    EXPECT_TRUE(PixelIs(shown, 5, 5, c.want, 1)) << c.brightness << "/" << c.contrast;
    EXPECT_TRUE(PixelIs(Back(), 5, 5, 0x643200, 0));
    // Shown opaque, whatever alpha the back surface holds.
    EXPECT_EQ(shown.At(5, 5) >> 24, 0xFFu) << c.brightness << "/" << c.contrast;
  }
}

TEST_F(Draw, WithoutGammaOrContrastThePresentedPictureIsTheBackSurface) {
  SetBrightness(500);
  SetContrast(500);
  dwBGColor = 0x000000;
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTexture(0, nullptr);
  // Half-transparent corners, so a copy that kept the back surface's alpha
  // or turned the picture over would show.
  DrawRect(0, 0, 8, 4, 0x80FF0000);
  DrawRect(56, 44, 64, 48, 0x4000FF00);
  EndScene();
  plat::Image back = Back(), shown;
  ASSERT_TRUE(plat::ReadBackPresented(shown));
  ASSERT_EQ(shown.width, back.width);
  ASSERT_EQ(shown.height, back.height);
  ASSERT_NE(back.At(0, 0) >> 24, 0xFFu);
  for (int y = 0; y < back.height; ++y)
    for (int x = 0; x < back.width; ++x) {
      ASSERT_EQ(shown.At(x, y), back.At(x, y) | 0xFF000000u) << x << ", " << y;
    }
}

// Without a lookup the window is drawn straight from the back surface: what
// is drawn there after the present is not the presented picture, and a
// present with a lookup afterwards shows its own picture again.
TEST_F(Draw, ThePresentedPictureIsNotWhatIsDrawnAfterIt) {
  SetBrightness(500);
  SetContrast(500);
  dwBGColor = 0xFF0000;
  BeginScene();
  EndScene();
  plat::Image shown;
  ASSERT_TRUE(plat::ReadBackPresented(shown));
  EXPECT_TRUE(PixelIs(shown, 5, 5, 0xFF0000, 0));
  dwBGColor = 0x00FF00;
  BeginScene();  // clears the back surface: not presented yet
  EXPECT_FALSE(plat::ReadBackPresented(shown) && PixelIs(shown, 5, 5, 0x00FF00, 0));
  EndScene();
  ASSERT_TRUE(plat::ReadBackPresented(shown));
  EXPECT_TRUE(PixelIs(shown, 5, 5, 0x00FF00, 0));
  SetBrightness(1000);
  dwBGColor = 0x643200;
  BeginScene();
  EndScene();
  ASSERT_TRUE(plat::ReadBackPresented(shown));
  EXPECT_TRUE(PixelIs(shown, 5, 5, 0xA3723F, 1));
  SetBrightness(500);
}

TEST_F(Draw, MipLevelsAreTheOnesTheChainHolds) {
  // Level 0 red, level 1 green, level 2 blue: a quad at a quarter of the
  // texture's size samples level 2.
  DDSURFACEDESC2 d = SurfaceDesc(64, 64, DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX, &kARGB);
  d.dwFlags |= DDSD_MIPMAPCOUNT;
  d.dwMipMapCount = 3;
  IDirectDrawSurface7* tex = nullptr;
  ASSERT_EQ(lpDD7->CreateSurface(&d, &tex, nullptr), DD_OK);
  const DWORD colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  IDirectDrawSurface7* level = tex;
  level->AddRef();
  for (DWORD c : colours) {
    DDSURFACEDESC2 l{};
    l.dwSize = sizeof l;
    ASSERT_EQ(level->Lock(nullptr, &l, 0, nullptr), DD_OK);
    for (DWORD y = 0; y < l.dwHeight; ++y)
      for (DWORD x = 0; x < l.dwWidth; ++x)
        reinterpret_cast<DWORD*>(static_cast<BYTE*>(l.lpSurface) + y * l.lPitch)[x] = c;
    level->Unlock(nullptr);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* next = nullptr;
    level->GetAttachedSurface(&caps, &next);
    level->Release();
    level = next;
  }
  EXPECT_EQ(level, nullptr);
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_POINT);
  lpD3Ddevice7->SetTexture(0, tex);
  DrawRect(0, 0, 16, 16, 0xFFFFFFFF);
  DrawRect(32, 0, 64, 32, 0xFFFFFFFF);
  EndScene();
  plat::Image img = Back();
  EXPECT_TRUE(PixelIs(img, 8, 8, 0x0000FF));
  EXPECT_TRUE(PixelIs(img, 48, 16, 0x00FF00));
  lpD3Ddevice7->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(Draw, KeyedPlainSurfaceBlitsOntoTheBackSurface) {
  // The way plain text reaches the screen: black is transparent.
  DDSURFACEDESC2 d = SurfaceDesc(8, 4, DDSCAPS_OFFSCREENPLAIN);
  IDirectDrawSurface7* plain = nullptr;
  ASSERT_EQ(lpDD7->CreateSurface(&d, &plain, nullptr), DD_OK);
  DDCOLORKEY black = {0, 0};
  plain->SetColorKey(DDCKEY_SRCBLT, &black);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = plat::ARGBToPixel(plain->format, 0xFFFFFF00);
  RECT right = {4, 0, 8, 4};
  ASSERT_EQ(plain->Blt(&right, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  dwBGColor = 0x000080;
  BeginScene();
  EndRendering();
  RECT to = {10, 10, 18, 14};
  ASSERT_EQ(lpDDSback->Blt(&to, plain, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  BeginRendering();
  // Drawing goes on after the blit with the device's own state.
  lpD3Ddevice7->SetTexture(0, nullptr);
  EnterBitmapRenderingMode();
  DrawRect(0, 30, 4, 34, 0xFFFF0000);
  EndScene();
  plat::Image img = Back();
  EXPECT_TRUE(PixelIs(img, 11, 11, 0x000080));
  EXPECT_TRUE(PixelIs(img, 16, 12, 0xFFFF00));
  EXPECT_TRUE(PixelIs(img, 2, 32, 0xFF0000));
  // Read back into a plain surface: a lock of the back surface.
  DDSURFACEDESC2 l{};
  l.dwSize = sizeof l;
  ASSERT_EQ(lpDDSback->Lock(nullptr, &l, DDLOCK_READONLY, nullptr), DD_OK);
  DWORD p = reinterpret_cast<DWORD*>(static_cast<BYTE*>(l.lpSurface) + 12 * l.lPitch)[16];
  lpDDSback->Unlock(nullptr);
  EXPECT_EQ(p & 0xFFFFFF, 0xFFFF00u);
  plain->Release();
}

TEST_F(Draw, TextureTransformsAndCameraSpaceCoordinates) {
  IDirectDrawSurface7* tex = MakeTexture(2, 1, kARGB, {0xFFFF0000, 0xFF00FF00});
  ASSERT_NE(tex, nullptr);
  // A pair scrolled by the third row, as two-element coordinates are.
  D3DMATRIX scroll;
  InitializeMatrix(&scroll);
  scroll._31 = 0.5f;
  BeginScene();
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  lpD3Ddevice7->SetTexture(0, tex);
  lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, &scroll);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  D3DTLVERTEX v[4] = {TL(0, 0, 0, 0xFFFFFFFF, 0, 0), TL(32, 0, 0, 0xFFFFFFFF, 0.5f, 0),
                      TL(32, 48, 0, 0xFFFFFFFF, 0.5f, 1), TL(0, 48, 0, 0xFFFFFFFF, 0, 1)};
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, v, 4, 0);
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 16, 24, 0x00FF00));

  // Coordinates from the camera-space position: u = x / 20 + 0.5 across a
  // quad from x -10 to 10 at z 10.
  D3DMATRIX fromPosition{};
  fromPosition._11 = 0.05f;
  fromPosition._41 = 0.5f;
  fromPosition._44 = 1;
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, &fromPosition);
  D3DLVERTEX q[4] = {{-10, -10, 10, 0, 0xFFFFFFFF, 0, 0, 0},
                     {10, -10, 10, 0, 0xFFFFFFFF, 0, 0, 0},
                     {10, 10, 10, 0, 0xFFFFFFFF, 0, 0, 0},
                     {-10, 10, 10, 0, 0xFFFFFFFF, 0, 0, 0}};
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_LVERTEX, q, 4, 0);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  lpD3Ddevice7->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  EndScene();
  plat::Image img = Back();
  EXPECT_TRUE(PixelIs(img, 20, 24, 0xFF0000));
  EXPECT_TRUE(PixelIs(img, 44, 24, 0x00FF00));
  lpD3Ddevice7->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(Draw, ATextureDrawnIntoIsSampledTheRightWayUp) {
  DDSURFACEDESC2 d = SurfaceDesc(16, 16, DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE, &kARGB);
  IDirectDrawSurface7* target = nullptr;
  ASSERT_EQ(lpDD7->CreateSurface(&d, &target, nullptr), DD_OK);
  IDirectDrawSurface7* back = nullptr;
  lpD3Ddevice7->GetRenderTarget(&back);
  // Into the texture: red above, blue below.
  ASSERT_EQ(lpD3Ddevice7->SetRenderTarget(target, 0), D3D_OK);
  lpD3Ddevice7->BeginScene();
  lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  EnterBitmapRenderingMode();
  lpD3Ddevice7->SetTexture(0, nullptr);
  DrawRect(0, 0, 16, 8, 0xFFFF0000);
  lpD3Ddevice7->EndScene();
  ASSERT_EQ(lpD3Ddevice7->SetRenderTarget(back, 0), D3D_OK);
  back->Release();
  // Onto the screen as a texture.
  plat::Image img = DrawTextureOverTheScreen(target);
  EXPECT_TRUE(PixelIs(img, 32, 5, 0xFF0000));
  EXPECT_TRUE(PixelIs(img, 32, 40, 0x0000FF));
  lpD3Ddevice7->SetTexture(0, nullptr);
  target->Release();
}

}  // namespace
