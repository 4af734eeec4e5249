/*
 * Runs the game's GUI inside a test process with a real window, renderer and data archive. The
 * engine, archive, textures and fonts are brought up once per suite, while the GUI itself is
 * initialized and released around each test. A test compiles a script, finds its windows by id,
 * drives them with mouse events and reads the drawn frame back as pixels. Sound ids reported by
 * the GUI are collected in a list that each test starts empty.
 */
#include "tests/gui/screens/screenfixture.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "Engine/anim2d/anim2d.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/text/font.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/shell/shell.h"
#include "game/startup/archives.h"
#include "game/startup/resdll.h"
#include "gui/framework/control.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/root.h"
#include "gui/framework/skinsound.h"
#include "platform/window/video.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/pngfile.h"

namespace screens_test {

// A function-local static, so the list is built on first use and does not depend on initialization
// order between source files.
std::vector<int>& Sounds() {
  static std::vector<int> sounds;
  return sounds;
}

namespace {
HWND g_window = nullptr;
void Record(int id) { Sounds().push_back(id); }
}  // namespace

// The archive must be open and handed to FileService before the textures and fonts load. A failed
// ASSERT leaves this function at once, so the later steps are then skipped.
void ScreenTest::SetUpTestSuite() {
  ASSERT_NO_FATAL_FAILURE(enginetest::Start(g_window, 800, 600));
  QuarnDataDVA = new CDVA_Manager;
  ASSERT_TRUE(QuarnDataDVA->Open(const_cast<char*>(QUARN_GAME_DIR "/quarndata.dva"), true));
  FileService::m_GlobalDVA = QuarnDataDVA;
  std::strcpy(FileService::sFS_GlobalFilePath, "data/");
  InitTexturePackage(&InterfaceTexture, "texture/interface/");
  InitTexturePackage(&EffectTexture, "texture/effect/");
  ASSERT_EQ(InitFont(), 1);
  // The global 2D animations (the edit's caret is one of them).
  ASSERT_NE(Load2DTexture("tolv.2DT", &EffectTexture), 0);
  InitResDLL(QUARN_GAME_DIR);
  GUI_SetSoundListener(&Record);
}

// Undoes the suite's setup, with the archive and the window going last, after the fonts and
// textures.
void ScreenTest::TearDownTestSuite() {
  GUI_SetSoundListener(nullptr);
  ReleaseResDLL();
  for (FONT* f : {&GFontNormal, &GFontBlur, &GFontDigit}) ClearFont(f);
  DefaultFont = nullptr;
  ReleaseAll2DAnimate();
  for (TEXTURE_PACKAGE* p : {&InterfaceTexture, &EffectTexture}) {
    UnloadTexture(p);
    ReleaseTexturePackage(p);
  }
  // Cleared before the delete so that FileService never holds a dangling pointer.
  FileService::m_GlobalDVA = nullptr;
  delete QuarnDataDVA;
  QuarnDataDVA = nullptr;
  enginetest::Stop(g_window);
}

void ScreenTest::SetUp() {
  Sounds().clear();
  bSystemMenu = 0;
  bHalt = 0;
  bInputEvent = 0;
  nMainState = 7;
  // A fixed starting tick keeps a test from inheriting the time an earlier one set.
  SetTick(100000);
  GUI_Initialize();
}

// Dialogs, focus and pending input are cleared while the GUI still exists; GUI_Release comes after
// them.
void ScreenTest::TearDown() {
  GUI_CloseCurrentMessageBox();
  GUI_DestroyAllDialog();
  CGUI_Root::SetFocus(nullptr);
  GUI_FlushInput();
  MoveAway();
  GUI_Release();
  nMainState = 0;
  bSystemMenu = 0;
}

// Replaces the current dialog set, which Dialog and Control search; false means the script did not
// compile.
bool ScreenTest::Load(const std::string& script) {
  GUI_ReleaseDialogSet();
  GUI_State().pDialogSet = GUI_State().Compiler.Compile(script.c_str());
  return GUI_State().pDialogSet != nullptr;
}

bool ScreenTest::LoadGameScript() { return GUI_Compile(); }

CGUI_Window* ScreenTest::Dialog(const char* id) {
  return GUI_State().Compiler.FindDialog(GUI_State().pDialogSet, id);
}

CGUI_Window* ScreenTest::Control(const char* dialog, const char* id) {
  CGUI_Window* d = Dialog(dialog);
  return d ? d->FindChild(id) : nullptr;
}

void ScreenTest::SetTick(DWORD tick) { dwV3DCurrentFrameTick = tick; }

// Aims at the middle of the window, in screen units: a left edge of 0.2 and a width of 0.1 give x
// = 0.25. The window must not be null.
void ScreenTest::MoveOnto(CGUI_Window* w) {
  float pos[2], r[4];
  if (auto* c = dynamic_cast<CGUI_Control*>(w)) {
    c->GetAlignedPos(pos, true);
  } else {
    // Other windows have no aligned position, so the region's offset is added to the origin.
    w->GetOrigin(pos);
    w->GetRegion(r);
    pos[0] += r[0];
    pos[1] += r[1];
  }
  w->GetRegion(r);
  GUI_MouseMove(pos[0] + r[2] * 0.5f, pos[1] + r[3] * 0.5f);
}

// Negative coordinates lie off the screen, so the pointer rests on no window.
void ScreenTest::MoveAway() { GUI_MouseMove(-10, -10); }

void ScreenTest::Click(CGUI_Window* w) {
  MoveOnto(w);
  GUI_LButtonDown();
  GUI_LButtonUp();
  GUI_Update();
}

plat::Image ScreenTest::DrawFrame() {
  BeginScene();
  EnterBitmapRenderingMode();
  GUI_Draw();
  EndScene();
  plat::Image img;
  plat::ReadBackSurface(lpDDSback, img);
  return img;
}

// Counts pixels whose colour is not black, ignoring the top byte. The rectangle is clipped to the
// image, and x1 and y1 are exclusive.
int ScreenTest::Lit(const plat::Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) n += (img.At(x, y) & 0xFFFFFF) != 0;
  return n;
}

// Averages each channel separately, rounding down: one 0xFF0000 and one black pixel give 0x7F0000.
// An empty rectangle gives 0, the same as black.
std::uint32_t ScreenTest::Mean(const plat::Image& img, int x0, int y0, int x1, int y1) {
  std::uint64_t r = 0, g = 0, b = 0, n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
      std::uint32_t p = img.At(x, y);
      r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF, ++n;
    }
  if (!n) return 0;
  return static_cast<std::uint32_t>(r / n << 16 | g / n << 8 | b / n);
}

// Writes left, top, right and bottom in pixels; w must be a CGUI_Control, as the cast is
// unchecked. With SCREEN_X at 800, a left of 0.25 and a width of 0.5 give 200 and 600.
void ScreenTest::PixelRect(CGUI_Window* w, int out[4]) {
  float pos[2], r[4];
  static_cast<CGUI_Control*>(w)->GetAlignedPos(pos, true);
  w->GetRegion(r);
  out[0] = static_cast<int>(pos[0] * SCREEN_X);
  out[1] = static_cast<int>(pos[1] * SCREEN_Y);
  out[2] = static_cast<int>((pos[0] + r[2]) * SCREEN_X);
  out[3] = static_cast<int>((pos[1] + r[3]) * SCREEN_Y);
}

bool ScreenTest::SaveScreenshot(const plat::Image& img, const std::string& name) {
  return testpng::WriteRgb(img.width, img.height, [&](int x, int y) { return img.At(x, y); },
                           std::string(QUARN_SCREENSHOT_DIR) + "/" + name);
}

}  // namespace screens_test
