/*
 * Checks the engine's start state, projection, fog, gamma, pixel packing and display mode switch
 * against values worked out by hand. The fixture tests each get a newly started 64 x 48 windowed
 * engine with brightness and contrast at 500, and it is destroyed after the test; the plain tests
 * call helpers without starting one. Many results come back through globals such as pOvertex,
 * matrix1 and dwBGColor, which a later call overwrites, so they are read right after the call
 * under test. The fixture's own code does not reset the fog flags or the screen offset, so tests
 * that change them put them back.
 */
#include "Engine/render/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Engine/camera/camera.h"
#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/scenedata.h"
#include "Engine/timing/frameclock.h"
#include "enginefixture.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/devicecaps.h"
#include "platform/files/fs.h"
#include "privatelog.h"

namespace {

using EngineStart = EngineTest;

TEST_F(EngineStart, SetsUpTheStateItNamesAndClearsToTheBackground) {
  EXPECT_EQ(bV3DInitialized, 1);
  EXPECT_NE(sin_ptr, nullptr);
  EXPECT_EQ(ViewT, 5760);
  EXPECT_EQ(FPS, 30);
  EXPECT_EQ(MirrorRect.right, 128);
  EXPECT_EQ(ShadowRect.left, 1);
  EXPECT_EQ(ShadowRect.bottom, 126);
  EXPECT_FLOAT_EQ(Material.dcvEmissive.r, 1.0f);
  EXPECT_EQ(RectVertex2[2].tu, 1.0f);
  EXPECT_EQ(RectVertex2[2].tv, 1.0f);
  EXPECT_EQ(RectVertex2[3].tu, 0.0f);
  EXPECT_EQ(RectVertex2[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(RectVertex[1].nz, -1.0f);
  // A high index shows that the start fills the corner coordinates well into the array, not just
  // in its first entries.
  EXPECT_EQ(aFrameBitmapStack[999].vertex[1].tu, 1.0f);
  EXPECT_EQ(aFrameBitmapStack[999].vertex[3].tv, 1.0f);
  EXPECT_EQ(TextVertices[1023].rhw, 1.0f);
  EXPECT_EQ(BGTextVertices[0].specular, 0u);
  EXPECT_EQ(pAlphaStack, nullptr);
  // The projection of the start, aspect-corrected for 64 x 48.
  EXPECT_FLOAT_EQ(matrix1._11, 1.3f);
  EXPECT_FLOAT_EQ(matrix1._22, 1.3f * 1.3333334f);

  // Components out of 0..1 (the console's bgcolor passes any number) stay
  // in their own byte.
  struct {
    float r, g, b;
    DWORD colour;
  } colours[] = {{-2.0f, 0.5f, 7.0f, 0x007FFFu}, {1e30f, -1e30f, NAN, 0xFF0000u}, {1.0f, 0.5f, 0.0f, 0xFF7F00u}};
  // Each component is clamped to 0..1, scaled by 255 and truncated: 0.5 gives 127.5, so 0x7F,
  // while -2 gives 0 and 7 gives 0xFF. NaN must come out as 0. The last row stays set as the
  // background that the scene below is cleared to.
  for (const auto& c : colours) {
    SetBackGround(c.r, c.g, c.b);
    EXPECT_EQ(dwBGColor, c.colour) << c.r << " " << c.g << " " << c.b;
  }
  BeginScene();
  EXPECT_EQ(bRendering, 1);
  EndScene();
  EXPECT_EQ(bRendering, 0);
  plat::Image img;
  ASSERT_TRUE(plat::ReadBackSurface(lpDDSback, img));
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 48);
  // The mask drops the alpha byte, so only the colour is compared. The two opposite corners show
  // that the clear covers the whole surface.
  EXPECT_EQ(img.At(0, 0) & 0xFFFFFF, 0xFF7F00u);
  EXPECT_EQ(img.At(63, 47) & 0xFFFFFF, 0xFF7F00u);
}

TEST_F(EngineStart, ProjectsASinglePointAndItsCursorRay) {
  __3DCOORD p = {1, 2, 10};
  TransformSingleVertex(&p);
  const float Q = 800.0f / 799.0f;
  // At depth 10 the x scale 1.3 gives 1.3 * 1 / 10 = 0.13, and the 64-pixel width maps -1..1 to
  // 0..64, so sx is 36.16. Screen y grows downwards, hence the subtraction in the next check: (1 -
  // 0.34667) * 24 = 15.68.
  EXPECT_NEAR(pOvertex->sx, (0.13f + 1) * 32, 1e-4);
  EXPECT_NEAR(pOvertex->sy, (1 - 0.2f * 1.7333334f) * 24, 1e-4);
  // With clipping distances 1 and 800, the depth is Q * (10 - 1) / 10.
  EXPECT_NEAR(pOvertex->sz, 0.9f * Q, 1e-6);
  EXPECT_NEAR(pOvertex->rhw, 0.1f, 1e-7);
  // Null projects the held point again, with the matrices of now.
  SetCameraToWorld(0, 0, -10, 5760, 5760, 5760);
  TransformSingleVertex(nullptr);
  // Moving the camera back to z = -10 doubles the point's depth to 20, so rhw is 1/20 and the x
  // offset halves from 0.13 to 0.065.
  EXPECT_NEAR(pOvertex->rhw, 0.05f, 1e-7);
  EXPECT_NEAR(pOvertex->sx, (0.065f + 1) * 32, 1e-4);

  // The ray through a pixel meets the point that projects onto that pixel.
  SetCameraToWorld(0, 0, 0, 5760, 5760, 5760);
  __3DCOORD dir;
  GetCursorRay(32, 24, &dir);
  EXPECT_NEAR(dir.x, 0, 1e-6);
  EXPECT_NEAR(dir.y, 0, 1e-6);
  EXPECT_NEAR(dir.z, 1, 1e-6);  // the front clipping distance along the view
  GetCursorRay(0, 0, &dir);
  EXPECT_NEAR(dir.x, -1 / 1.3f, 1e-6);
  EXPECT_NEAR(dir.y, 1 / (1.3f * 1.3333334f), 1e-6);
  // Any multiple of the ray lies on the same line through the eye, so the point 50 times as far
  // out must land on pixel (0, 0) again.
  __3DCOORD far = {dir.x * 50, dir.y * 50, dir.z * 50};
  TransformSingleVertex(&far);
  EXPECT_NEAR(pOvertex->sx, 0, 1e-3);
  EXPECT_NEAR(pOvertex->sy, 0, 1e-3);
  // Turned 90 degrees about y, the centre ray is the camera's forward axis.
  SetCameraToWorld(0, 0, 0, 5760, GetV3DDegree(90), 5760);
  GetCursorRay(32, 24, &dir);
  EXPECT_NEAR(dir.x, matrix2._13, 1e-6);
  EXPECT_NEAR(dir.z, matrix2._33, 1e-6);
  EXPECT_NEAR(std::abs(dir.x), 1, 1e-6);
  // The ray scales with the front clipping distance.
  SetCameraToWorld(0, 0, 0, 5760, 5760, 5760);
  SetProjectionMatrix(1.3f, 1.3f, 2.5f, 800.0f);
  GetCursorRay(32, 24, &dir);
  EXPECT_NEAR(dir.x, 0, 1e-6);
  EXPECT_NEAR(dir.z, 2.5f, 1e-6);
  GetCursorRay(0, 0, &dir);
  EXPECT_NEAR(dir.x, -2.5f / 1.3f, 1e-5);
  EXPECT_NEAR(dir.y, 2.5f / (1.3f * 1.3333334f), 1e-5);
  EXPECT_NEAR(dir.z, 2.5f, 1e-6);
  SetProjectionMatrix(1.3f, 1.3f, 1.0f, 800.0f);
}

TEST_F(EngineStart, ViewportCorrectsTheAspectAndFogObeysThePlayer) {
  SetRenderViewport(0, 0, 800, 600);
  EXPECT_FLOAT_EQ(matrix1._22, 1.3f * 800 / 600);
  SetRenderViewport(0, 0, 64, 48);
  bDisableFog = 1;
  EnableFog(1);
  // Starting from 7, a value neither check accepts, makes a query that writes nothing fail the
  // test.
  DWORD on = 7;
  lpD3Ddevice7->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
  EXPECT_EQ(on, 0u);
  bDisableFog = 0;
  EnableFog(1);
  lpD3Ddevice7->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
  EXPECT_EQ(on, 1u);
  EnableFog(0);
  SetBrightness(-5);
  EXPECT_EQ(Brightness, 0);
  SetBrightness(5000);
  EXPECT_EQ(Brightness, 1000);
  DDGAMMARAMP bright;
  lpDDGammaControl->GetGammaRamp(0, &bright);
  DDGAMMARAMP brightWant;
  MakeGammaRamp(1000, 500, &brightWant);
  EXPECT_EQ(std::memcmp(&bright, &brightWant, sizeof bright), 0) << "the brightness reaches the ramp at once";
  // Brightness is still 1000 from the call above, so the ramp wanted below combines 1000 with the
  // clamped contrast of 0.
  SetContrast(-1);
  EXPECT_EQ(Contrast, 0);
  DDGAMMARAMP ramp;
  lpDDGammaControl->GetGammaRamp(0, &ramp);
  DDGAMMARAMP want;
  MakeGammaRamp(1000, 0, &want);
  EXPECT_EQ(std::memcmp(&ramp, &want, sizeof ramp), 0);
  RECT r;
  SCREEN_LEFT = 10;
  SCREEN_TOP = 20;
  GetScreenRect(&r);
  EXPECT_EQ(r.left, 10);
  // The bottom edge is the top offset plus the picture height: 20 + 48 = 68.
  EXPECT_EQ(r.bottom, 68);
  SCREEN_LEFT = SCREEN_TOP = 0;
}

// Only one device exists at a time: the device passed is the engine's, with
// the engine's global pointer taken away while it is set up.
TEST_F(EngineStart, SetRenderStateSetsUpTheDevicePassed) {
  IDirect3DDevice7* device = lpD3Ddevice7;
  // Fog starts off on the device, so the 1 read back later can only come from SetRenderState.
  device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
  bFog = 1;
  bDisableFog = 0;
  lpD3Ddevice7 = nullptr;
  SetRenderState(device);
  // The global goes back before anything else runs, because the fixture's teardown shuts the
  // engine down and the next steps expect a working device.
  lpD3Ddevice7 = device;
  DWORD on = 7;
  device->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
  EXPECT_EQ(on, 1u) << "fog is switched on the device passed";
  // bFog stays 1 and the device still has fog on, so reading 0 afterwards shows that the player's
  // switch wins and that the off state is really written.
  bDisableFog = 1;
  lpD3Ddevice7 = nullptr;
  SetRenderState(device);
  lpD3Ddevice7 = device;
  device->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
  EXPECT_EQ(on, 0u) << "the player's fog switch holds there too";
  bFog = 0;
  bDisableFog = 0;
}

// An entry is i * 256 * k plus a brightness offset, cut to 0..65535 and truncated. Contrast 0, 500
// and 1000 give k = 0.5, 1 and 2; brightness 0 and 1000 shift by -16383.5 and +16383.5. At k = 2,
// entry 200 would be 102400 and is held at 65535.
TEST(GammaRamp, IdentityHalfSlopeDoubleSlopeAndBrightness) {
  DDGAMMARAMP r;
  MakeGammaRamp(500, 500, &r);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(r.red[i], i * 256);
  MakeGammaRamp(500, 0, &r);  // k = 0.5
  EXPECT_EQ(r.green[255], 255 * 128);
  MakeGammaRamp(500, 1000, &r);  // k = 2, clamped at the top
  EXPECT_EQ(r.blue[100], 51200);
  EXPECT_EQ(r.blue[200], 65535);
  MakeGammaRamp(1000, 500, &r);
  EXPECT_EQ(r.red[0], 16383);
  MakeGammaRamp(0, 500, &r);
  EXPECT_EQ(r.red[0], 0);
  EXPECT_EQ(r.red[255], 48896);  // 65280 - 16383.5, truncated
}

// Each channel keeps as many high bits as its mask holds. In the second case 0x84, 0x86 and 0x88
// shrink to 16, 33 and 17, which pack as 0x8000 + 0x0420 + 0x0011 = 0x8431.
TEST(GetPixelColor, PacksEachChannelFromTheTopOfItsMask) {
  struct Case {
    DDPIXELFORMAT f;
    BYTE r, g, b, a;
    DWORD want;
  } cases[] = {
      {plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0), 255, 0, 0, 0, 0xF800},
      {plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0), 0x84, 0x86, 0x88, 0, 0x8431},
      {plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000), 255, 0, 255, 255, 0xFC1F},
      {plat::MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), 0x12, 0x34, 0x56, 0x78, 0x7135},
      {plat::MakeRGBFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), 1, 2, 3, 4, 0x04010203},
      {plat::MakeRGBFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF), 1, 2, 3, 4, 0x01020304},
      // A 10-bit mask: the channel fills its top 8 bits, the two below are 0.
      {plat::MakeRGBFormat(32, 0x3FF00000, 0xFFC00, 0x3FF, 0), 255, 0, 1, 0, 0x3FC00004},
  };
  for (auto& c : cases) EXPECT_EQ(GetPixelColor(c.r, c.g, c.b, c.a, &c.f), c.want) << std::hex << c.want;
  // The packed globals keep the channels of the last call, here the 10-bit case: 255 << 22 and 1
  // << 2.
  EXPECT_EQ(dwPackedRed, 0x3FC00000u);
  EXPECT_EQ(dwPackedBlue, 0x4u);
}

TEST(RenderHelpers, TransposedProductMovedBoxAndMirrorFaceTest) {
  D3DMATRIX m{};
  m._11 = 1, m._12 = 2, m._13 = 3, m._21 = 4, m._22 = 5, m._23 = 6, m._31 = 7, m._32 = 8, m._33 = 9;
  __3DCOORD in = {1, 0, -1}, out;
  // Each output is a matrix row times the vector, so x is 1 * 1 + 3 * -1 = -2; the usual column
  // product would give 1 - 7 = -6.
  MultiplyVectorMatrixReversal(&in, &m, &out);
  EXPECT_EQ(out.x, -2);
  EXPECT_EQ(out.y, -2);
  EXPECT_EQ(out.z, -2);
  _BOUNDBOX a = {0, 1, 2, 3, 4, 5}, b;
  __3DCOORD o = {10, 20, 30};
  CopyBoundBoxMoved(&a, &b, &o);
  EXPECT_EQ(b.minx, 10);
  // The fourth value of the box is the y maximum, so 3 + 20 = 23.
  EXPECT_EQ(b.maxy, 23);
  EXPECT_EQ(b.maxz, 35);

  D3DMATRIX view{};
  view._33 = -1;  // the face's normal points back at the camera
  D3DVERTEX onFace{0, 0, 5, 0, 0, 0, 0, 0};
  __3DCOORD normal = {0, 0, 1};
  Camera = {0, 0, 10};
  EXPECT_EQ(IsFaceVisible(&view, &onFace, &normal), 1);
  Camera = {0, 0, 5};  // exactly on the plane
  // The test is strict: a camera lying in the plane of the face does not see it.
  EXPECT_EQ(IsFaceVisible(&view, &onFace, &normal), 0);
  Camera = {0, 0, 0};  // behind it
  EXPECT_EQ(IsFaceVisible(&view, &onFace, &normal), 0);
}

TEST_F(EngineStart, DisplayModeSwitchKeepsTheRequestedModeWhenRefused) {
  const plat::DisplayModeInfo listed = plat::GetDeviceLists().modes.at(0);
  EXPECT_EQ(SetDisplayMode(static_cast<int>(listed.width), static_cast<int>(listed.height),
                           static_cast<int>(listed.bitsPerPixel)),
            1u);
  EXPECT_EQ(SCREEN_X, listed.width);
  EXPECT_EQ(SetDisplayMode(1234, 567, 24), 0u);  // no such mode
  // The globals take the refused size and depth too, so after a 0 they describe the request and
  // not the mode in use.
  EXPECT_EQ(SCREEN_X, 1234);
  EXPECT_EQ(SCREEN_Y, 567);
  EXPECT_EQ(COLOR, 24);
}

TEST(DisplayMode, WithoutDirectDrawTheRequestIsStillKept) {
  // This needs DirectDraw to be absent, so an engine started by an earlier test must already have
  // been shut down.
  ASSERT_EQ(lpDD7, nullptr);
  EXPECT_EQ(SetDisplayMode(640, 480, 16), 0u);
  EXPECT_EQ(SCREEN_X, 640);
  EXPECT_EQ(SCREEN_Y, 480);
  EXPECT_EQ(COLOR, 16);
}

TEST(ErrorLog, LinesOfTheTwoHelpers) {
  // The log has to be redirected before the first line is written, or the lines would go to the
  // shared file and ReadLog would not find them.
  rendertest::PrivateLogPath();
  V3DError(3, "Cannot Create Video Texture Surface");
  F_ERROR("Cannot Set Render Target %d", 7);
  std::string log = rendertest::ReadLog();
  EXPECT_NE(log.find("** Velko3D Error 3 - Cannot Create Video Texture Surface\r\n"), std::string::npos);
  EXPECT_NE(log.find("!! Fatal Error : Cannot Set Render Target 7\r\n"), std::string::npos);
}

}  // namespace
