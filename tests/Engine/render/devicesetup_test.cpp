// The device set-up's scoring and fall-backs on lists our layer reports.
#include <gtest/gtest.h>

#include <string>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"
#include "platform/graphics/devicecaps.h"
#include "platform/files/fs.h"
#include "platform/window/video.h"
#include "privatelog.h"

namespace {

using rendertest::ReadLog;

// Fixture for tests that start the engine on chosen device lists and screen settings, then read
// the outcome from the engine's globals and its log. A test installs its lists with SetDeviceLists
// before calling Start, since the choices are made during the start.
class DeviceSetup : public ::testing::Test {
 protected:
  // The log also holds what earlier tests wrote, so its length is noted here and Log() returns
  // only the text added since.
  void SetUp() override { logStart = ReadLog().size(); }
  void TearDown() override {
    // The engine goes before the window it was started on. The lists are reset last, so the next
    // test begins with the default ones.
    if (started) DestroyVelko3D();
    if (window) plat::DestroyGameWindow(window);
    plat::SetDeviceLists(nullptr);
  }
  // Starts the engine on the given screen settings.
  void Start(WORD x, WORD y, WORD colour, WORD oldX, WORD oldY, WORD oldColour, bool full) {
    // These globals are both input and output: the start reads the wanted and the old mode from
    // them and, after a fall-back, leaves the mode it settled on in them.
    SCREEN_X = x, SCREEN_Y = y, COLOR = colour;
    SCREEN_X_OLD = oldX, SCREEN_Y_OLD = oldY, COLOR_OLD = oldColour;
    bV3DFullScreen = full;
    window = plat::CreateGameWindow("setup", x, y, false);
    ASSERT_NE(window, nullptr);
    // A failed assertion leaves Start here with started still false, so TearDown then destroys the
    // window alone.
    ASSERT_EQ(InitVelko3D(window, nullptr, "velko3d.ini"), 1);
    started = true;
  }
  std::string Log() { return ReadLog().substr(logStart); }
  bool Logged(const std::string& line) { return Log().find(line) != std::string::npos; }

  std::size_t logStart = 0;
  HWND window = nullptr;
  bool started = false;
};

TEST_F(DeviceSetup, DefaultListsAt16Bits) {
  Start(64, 48, 16, 64, 48, 16, false);
  EXPECT_EQ(bHAL, 1);
  EXPECT_TRUE(Logged("DirectDraw device selected : Default device\r\n"));
  // Two devices score 3000; the later one wins.
  EXPECT_TRUE(Logged("   Imporance : 1000\r\n"));
  EXPECT_TRUE(Logged("selected D3D device - OpenGL Hardware Transform and Lighting\r\n"));
  D3DDEVICEDESC7 caps;
  lpD3Ddevice7->GetCaps(&caps);
  EXPECT_TRUE(caps.deviceGUID == IID_IDirect3DTnLHalDevice);
  // The depth buffer follows the colour depth of the display: 16 bits here, 32 in the next test.
  EXPECT_EQ(ZBufferBitDepth, 16);
  EXPECT_NE(lpDDSzbuffer, nullptr);
  EXPECT_EQ(dwV3DMaxTextureStage, 8u);
  // 4-4-4-4 scores 1860 and beats 1-5-5-5 (1820); 5-6-5 is the best without alpha.
  EXPECT_EQ(bRGBATextureFormatExist, 1);
  EXPECT_EQ(TextureFormatRGBA.ddpfPixelFormat.dwRGBAlphaBitMask, 0xF000u);
  EXPECT_EQ(TextureFormatRGB.ddpfPixelFormat.dwGBitMask, 0x07E0u);
  EXPECT_EQ(bAlphaTextureFormatExist, 1);  // the 8-8 luminance-alpha format
  // An 8-bit alpha format scores the same 800, so the luminance flag is what tells which of the
  // two was taken.
  EXPECT_TRUE(TextureFormatA.ddpfPixelFormat.dwFlags & DDPF_LUMINANCE);
  // The masks are logged in hexadecimal in the order red, green, blue, alpha: f00 f0 f f000 is
  // 4-4-4-4.
  EXPECT_TRUE(Logged("    RGBA format : f00 f0 f f000\r\n"));
  EXPECT_TRUE(Logged("    RGB format : f800 7e0 1f\r\n"));
  EXPECT_TRUE(Logged("Maximum Texure Blending Stages : 8\r\n"));
  EXPECT_NE(lpDIKeyboard, nullptr);
  EXPECT_NE(lpDIMouse, nullptr);
  EXPECT_EQ(lpDIMouse->bufferSize, 32u);
  EXPECT_EQ(lpDIKeyboard->bufferSize, 32u);
  EXPECT_EQ(lpDIMouse->axisMode, DIPROPAXISMODE_REL);
  EXPECT_FALSE(lpDIKeyboard->acquired);
  // Modes of 16 bits and more, in list order.
  _V3DDISPLAYMODE modes[64];
  int n = GetDisplayModes(modes);
  // With 14 modes, indices 0 and 13 below are the first and the last of the list.
  EXPECT_EQ(n, 14);
  EXPECT_EQ(modes[0].bitsPerPixel, 16u);
  EXPECT_EQ(modes[0].redMask, 0xF800u);
  EXPECT_EQ(modes[13].width, 1600u);
}

TEST_F(DeviceSetup, DefaultListsAt32Bits) {
  Start(64, 48, 32, 64, 48, 32, false);
  EXPECT_EQ(ZBufferBitDepth, 32);
  EXPECT_EQ(TextureFormatRGBA.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);
  // X8R8G8B8 and A8R8G8B8 both score 2400 as RGB: the earlier is kept.
  EXPECT_EQ(TextureFormatRGB.ddpfPixelFormat.dwRGBAlphaBitMask, 0u);
  // The same default lists gave an alpha format at 16 bits, so the display depth takes part in
  // this choice too.
  EXPECT_EQ(bAlphaTextureFormatExist, 0);
}

TEST(DeviceScores, TextureFormatScoresOfTheSetUp) {
  EXPECT_EQ(ScoreRGBATextureFormat(plat::MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000)), 1860);
  EXPECT_EQ(ScoreRGBATextureFormat(plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000)), 1820);
  // A format without alpha still scores as RGBA, but its 1750 stays below the 1820 of 1-5-5-5, so
  // a 16-bit format with alpha is preferred.
  EXPECT_EQ(ScoreRGBATextureFormat(plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0)), 1750);
  EXPECT_EQ(ScoreRGBTextureFormat(plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0)), 1600);
  EXPECT_EQ(ScoreAlphaTextureFormat(plat::MakeAlphaFormat(8)), 800);
  EXPECT_EQ(ScoreAlphaTextureFormat(plat::MakeLuminanceFormat(16, 0xFF, 0xFF00)), 800);
  // Having alpha bits is not enough: a format with colour masks scores 0 as an alpha format.
  EXPECT_EQ(ScoreAlphaTextureFormat(plat::MakeRGBFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000)), 0);
}

TEST_F(DeviceSetup, EqualDriversAndDevicesTheLaterWins) {
  plat::DeviceLists l = plat::DefaultDeviceLists();
  // Both cards are copies of the default driver and differ only in GUID and description, so their
  // scores tie and only list order can decide.
  plat::DriverInfo a = l.drivers[0], b = a;
  a.hasGuid = b.hasGuid = true;
  a.guid = {1, 0, 0, {0}};
  b.guid = {2, 0, 0, {0}};
  a.description = "First Card";
  b.description = "Second Card";
  l.drivers = {l.drivers[0], a, b};
  l.drivers[0].caps = 0;  // the primary driver has no 3D here
  plat::SetDeviceLists(&l);
  Start(64, 48, 16, 64, 48, 16, false);
  std::string log = Log();
  // The last selection line names the driver in use.
  const std::string selected = "DirectDraw device selected : ";
  std::size_t last = log.rfind(selected);
  ASSERT_NE(last, std::string::npos);
  // 11 is the length of "Second Card"; the rest of the line is left out of the comparison.
  EXPECT_EQ(log.compare(last + selected.size(), 11, "Second Card"), 0) << log.substr(last);
  EXPECT_EQ(log.find("Default device"), std::string::npos);
}

TEST_F(DeviceSetup, DisplayModeFallsBackToTheOldDepthThenTheOldSize) {
  plat::DeviceLists l = plat::DefaultDeviceLists();
  l.modes = {{640, 480, 16, 0}, {800, 600, 16, 0}, {1024, 768, 16, 0}};
  plat::SetDeviceLists(&l);
  // 1024 x 768 exists at 16 bits only: the old depth is taken.
  Start(1024, 768, 32, 640, 480, 16, true);
  EXPECT_EQ(SCREEN_X, 1024);
  EXPECT_EQ(COLOR, 16);
  EXPECT_EQ(lpDDSback->width, 1024u);
  EXPECT_FALSE(Logged("Failed Changing Display Mode!"));
  // This line reports the wanted depth, 32, although COLOR has ended at 16.
  EXPECT_TRUE(Logged("Optimal screen resolution detected : 1024 X 768 X 32bit color\r\n"));
  // The first engine must be down before the second start. Clearing started and window keeps
  // TearDown from destroying them again if that start fails early.
  DestroyVelko3D();
  plat::DestroyGameWindow(window);
  started = false;
  window = nullptr;
  // 1280 x 1024 does not exist at all: the old size with the old depth.
  Start(1280, 1024, 32, 800, 600, 16, true);
  EXPECT_EQ(SCREEN_X, 800);
  EXPECT_EQ(SCREEN_Y, 600);
  EXPECT_EQ(COLOR, 16);
}

TEST_F(DeviceSetup, NoModeAtAllIsLoggedAndTheGlobalsKeepTheLastTry) {
  plat::DeviceLists l = plat::DefaultDeviceLists();
  l.modes = {{640, 480, 16, 0}};
  plat::SetDeviceLists(&l);
  // Wanted and old depth are both 32 while the only mode has 16, so neither size can be set. Start
  // still expects InitVelko3D to return 1: this error is logged but does not end the start.
  Start(1024, 768, 32, 800, 600, 32, true);
  EXPECT_TRUE(Logged("!! Fatal Error : Failed Changing Display Mode!\r\n"));
  EXPECT_EQ(SCREEN_X, 800);
  EXPECT_EQ(COLOR, 32);
}

TEST_F(DeviceSetup, NoDepthFormatOfTheDisplayDepthIsAnInvalidZBuffer) {
  plat::DeviceLists l = plat::DefaultDeviceLists();
  // The only depth format has 16 bits and the display 32, so nothing matches and the logged bit
  // depth is 0.
  l.depthFormats = {plat::MakeDepthFormat(16, 0xFFFF, 0)};
  plat::SetDeviceLists(&l);
  Start(64, 48, 32, 64, 48, 32, false);
  EXPECT_TRUE(Logged("Selected Z-buffer - bit depth:0\r\n"));
  EXPECT_TRUE(Logged("!! Fatal Error : !! Invalid Z-buffer !!\r\n"));
  EXPECT_TRUE(Logged("!! Fatal Error : Cannot Create Z-Buffer Surface\r\n"));
  // The start goes on: the device draws without depth.
  EXPECT_NE(lpD3Ddevice7, nullptr);
  BeginScene();
  EndScene();
}

// A step that could not make what the engine needs ends the start with 0
// (the program then says so and stops) instead of starting a dead engine.
TEST_F(DeviceSetup, AStepThatFailsEndsTheStart) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*breakLists)(plat::DeviceLists&);
    const char* logged;
    bool drawFails;  // else the 3D step fails after a good DirectDraw step
  };
  const Case cases[] = {
      {"no display driver can be created",
       [](plat::DeviceLists& l) {
         for (auto& d : l.drivers) d.creatable = false;
       },
       "!! Fatal Error : Direct Draw Create Error!\r\n", true},
      {"no 3D device", [](plat::DeviceLists& l) { l.devices.clear(); },
       "!! Fatal Error : Can't Create Direct3D7 device!\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::DeviceLists l = plat::DefaultDeviceLists();
    c.breakLists(l);
    plat::SetDeviceLists(&l);
    // Moved up for each case, so a message logged by the previous case cannot satisfy this one.
    logStart = ReadLog().size();
    // Set by hand because Start asserts success, and here the start has to fail.
    SCREEN_X = SCREEN_X_OLD = 64, SCREEN_Y = SCREEN_Y_OLD = 48, COLOR = COLOR_OLD = 16;
    bV3DFullScreen = 0;
    window = plat::CreateGameWindow("setup", 64, 48, false);
    ASSERT_NE(window, nullptr);
    // The failing step itself says so.
    if (c.drawFails) {
      EXPECT_EQ(InitDirectDraw(window, nullptr), 0);
    } else {
      EXPECT_EQ(InitDirectDraw(window, nullptr), 1);
      EXPECT_EQ(InitDirect3D(window, nullptr), 0);
    }
    DestroyVelko3D();  // a part-made engine is taken down like a whole one
    // The whole start is run again from nothing and must pass the failing step's 0 on to its
    // caller.
    EXPECT_EQ(InitVelko3D(window, nullptr, "velko3d.ini"), 0);
    EXPECT_TRUE(Logged(c.logged)) << Log();
    EXPECT_FALSE(Logged("has been initialized successfully"));
    DestroyVelko3D();
    plat::DestroyGameWindow(window);
    // TearDown would otherwise destroy the last case's window a second time.
    window = nullptr;
  }
}

TEST_F(DeviceSetup, WithoutAnAlphaFormatTheRGBFormatStandsForBoth) {
  plat::DeviceLists l = plat::DefaultDeviceLists();
  // 5-6-5 stands first and the earlier format is kept on equal RGB scores, so X1R5G5B5 can win
  // only by scoring higher.
  l.textureFormats = {plat::MakeRGBFormat(16, 0xF800, 0x07E0, 0x001F, 0),
                      plat::MakeRGBFormat(16, 0x7C00, 0x03E0, 0x001F, 0)};
  plat::SetDeviceLists(&l);
  Start(64, 48, 16, 64, 48, 16, false);
  EXPECT_EQ(bRGBATextureFormatExist, 0);
  EXPECT_EQ(TextureFormatRGB.ddpfPixelFormat.dwGBitMask, 0x03E0u);  // X1R5G5B5 scores 1760, 5-6-5 1750
  // No flags are set in the RGBA description, in line with bRGBATextureFormatExist being 0.
  EXPECT_EQ(TextureFormatRGBA.ddpfPixelFormat.dwFlags, 0u);
  EXPECT_EQ(bAlphaTextureFormatExist, 0);
}

}  // namespace
