// The GUI framework's costs that the game pays: compiling the UI script at
// start-up (a script of 54 dialogs and 600 controls, about the size of the
// game's), timed apart from freeing the compiled dialogs; one frame's GUI
// work on a dialog of 40 controls of the framework's own types (mouse move,
// queued input drained, update and draw passes, which draw nothing); and the
// game's main menu from the generated data set drawn on the headless device
// as the game draws it (its skinned controls, their art and captions, the
// picture presented and finished). Goals: compile <= 4 ms, the framework's
// frame <= 0.3 ms of CPU.
//
// Every benchmark runs 9 times in a shuffled order and is reported by its
// median (bench/interleaved.h); pin the program to two cores when measuring
// (taskset -c 2,3).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/text/font.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "bench/interleaved.h"
#include "bench/render/headlessdevice.h"
#include "game/frame/frame.h"
#include "game/shell/shell.h"
#include "game/startup/archives.h"
#include "game/startup/resdll.h"
#include "gui/framework/compiler.h"
#include "gui/framework/control.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/registry.h"
#include "gui/framework/root.h"
#include "gui/screens/bindings.h"

namespace {

bool g_failed = false;

const char* const kClasses[] = {"STATIC", "PUSHBUTTON", "EDIT", "LIST", "BITMAP", "SLIDER", "ROTATEBUTTON", "CUSTOM"};
// The framework's own control types (no drawn look, no PARAM checks;
// BUTTON twice to fill the eight).
const char* const kBuiltinClasses[] = {"BUTTON", "PUSHBUTTON", "EDIT", "LIST", "BITMAP", "SLIDER", "CUSTOM", "BUTTON"};

// Dialogs of `perDialog` controls each, with the flags and PARAM lines the
// game's script uses (up to `total` controls in all), of the class words
// given (eight).
std::string MakeScript(int dialogs, int total, const char* const (&classes)[8] = kClasses) {
  std::string s = "// generated for the benchmark\n";
  int made = 0;
  for (int d = 0; d < dialogs; ++d) {
    s += "DIALOG \"Dialog " + std::to_string(d) + "\" IDD_DIALOG_" + std::to_string(d) +
         " WF_FOREGROUND 0.0, 0.0, 1.0, 1.0\nBEGIN\n";
    int here = (total - made) / (dialogs - d);
    for (int c = 0; c < here; ++c, ++made) {
      const char* cls = classes[made % 8];
      s += std::string("  ") + cls + " \"Caption " + std::to_string(c) + "\" IDC_" + cls + "_" + std::to_string(made) +
           " CF_TABSTOP|CF_ALIGN_HCENTER 0." + std::to_string(10 + c % 80) + ", 0." + std::to_string(10 + c % 70) +
           ", 0.2, 0.05\n    PARAM \"menu/button_normal.tga\", \"menu/button_over.tga\", 0, 0, 255, 255\n"
           "    PARAM 1, 0.5, 0.25\n";
    }
    s += "END\n\n";
  }
  return s;
}

struct Library {
  // With the game's bindings (drawn controls), or the framework's own types
  // only.
  explicit Library(bool bindings = true) {
    RegisterBuiltinClasses();
    if (bindings) RegisterAllBindings();
  }
  ~Library() {
    GUI_DestroyAllDialog();
    GUI_ReleaseDialogSet();
    ReleaseBuiltinClasses();
  }
};

void BM_CompileUIScript(benchmark::State& state) {
  Library lib;
  std::string script = MakeScript(54, 600);
  CGUI_ScriptCompiler compiler;
  for (auto _ : state) {
    CGUI_DialogSet* set = compiler.Compile(script.c_str());
    state.PauseTiming();
    if (!set || set->Dialogs.size() != 54) state.SkipWithError(GUI_GetScriptError());
    compiler.Release(set);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_CompileUIScript)->Unit(benchmark::kMillisecond);

// Freeing the compiled dialogs, which the game does once at its end.
void BM_ReleaseUIScript(benchmark::State& state) {
  Library lib;
  std::string script = MakeScript(54, 600);
  CGUI_ScriptCompiler compiler;
  for (auto _ : state) {
    state.PauseTiming();
    CGUI_DialogSet* set = compiler.Compile(script.c_str());
    if (!set) state.SkipWithError(GUI_GetScriptError());
    state.ResumeTiming();
    compiler.Release(set);
  }
}
BENCHMARK(BM_ReleaseUIScript)->Unit(benchmark::kMillisecond);

// The framework's work of a frame: the drawn controls need the engine and
// their art, so the dialog is made of the framework's own control types.
void BM_GuiFrame40Controls(benchmark::State& state) {
  Library lib(false);
  GUI_State().pDialogSet = GUI_State().Compiler.Compile(MakeScript(1, 40, kBuiltinClasses).c_str());
  if (!GUI_CreateDialog("IDD_DIALOG_0")) state.SkipWithError(GUI_GetLastError());
  float x = 0;
  for (auto _ : state) {
    x = x > 0.9f ? 0.1f : x + 0.01f;
    GUI_MouseMove(x, 0.3f);
    GUI_KeyDown(9);
    GUI_Char('a');
    GUI_Update();
    GUI_Draw();
  }
}
BENCHMARK(BM_GuiFrame40Controls)->Unit(benchmark::kMicrosecond);

// The engine on the headless device with what the menus draw from: the
// generated data archive, the interface textures, the fonts, the global 2D
// animations and the message library.
class MenuEngine {
 public:
  MenuEngine() {
    m_Window = renderbench::OpenHeadlessDevice();
    if (!m_Window) return;
    QuarnDataDVA = new CDVA_Manager;
    if (!QuarnDataDVA->Open(const_cast<char*>(QUARN_GAME_DIR "/quarndata.dva"), true)) return;
    FileService::m_GlobalDVA = QuarnDataDVA;
    std::strcpy(FileService::sFS_GlobalFilePath, "data/");
    InitTexturePackage(&InterfaceTexture, "texture/interface/");
    InitTexturePackage(&EffectTexture, "texture/effect/");
    if (InitFont() != 1 || !Load2DTexture("tolv.2DT", &EffectTexture)) return;
    InitResDLL(QUARN_GAME_DIR);
    m_bReady = true;
  }
  ~MenuEngine() {
    ReleaseResDLL();
    for (FONT* f : {&GFontNormal, &GFontBlur, &GFontDigit}) ClearFont(f);
    DefaultFont = nullptr;
    ReleaseAll2DAnimate();
    for (TEXTURE_PACKAGE* p : {&InterfaceTexture, &EffectTexture}) {
      UnloadTexture(p);
      ReleaseTexturePackage(p);
    }
    FileService::m_GlobalDVA = nullptr;
    delete QuarnDataDVA;
    QuarnDataDVA = nullptr;
    if (m_Window) renderbench::CloseHeadlessDevice(m_Window);
  }
  MenuEngine(const MenuEngine&) = delete;
  MenuEngine& operator=(const MenuEngine&) = delete;
  bool Ready() const { return m_bReady; }

 private:
  HWND m_Window = nullptr;
  bool m_bReady = false;
};

// The centre of a control, in screen units.
void CentreOf(CGUI_Window* w, float out[2]) {
  float pos[2] = {0, 0}, r[4] = {0, 0, 0, 0};
  if (auto* c = dynamic_cast<CGUI_Control*>(w)) c->GetAlignedPos(pos, true);
  w->GetRegion(r);
  out[0] = pos[0] + r[2] * 0.5f;
  out[1] = pos[1] + r[3] * 0.5f;
}

// One frame of the main menu as the game draws it in the menus: the mouse
// moved (every 20 frames it goes onto the next button, so the buttons'
// hover looks change), the GUI updated, then the scene begun, the GUI drawn
// in bitmap mode and the picture presented; glFinish waits until the
// driver has drawn it, so the wall time holds the whole picture. The frame
// clock advances 16 ms a frame.
void BM_MainMenuFrameDrawn(benchmark::State& state) {
  MenuEngine engine;
  if (!engine.Ready()) {
    state.SkipWithError("the headless device or the game data did not open");
    g_failed = true;
    return;
  }
  bSystemMenu = 0;
  bHalt = 0;
  nMainState = 7;
  dwV3DCurrentFrameTick = 100000;
  GUI_Initialize();
  std::vector<CGUI_Window*> buttons;
  if (!GUI_Compile() || !GUI_NextDialog("MAINMENU")) {
    state.SkipWithError(GUI_GetLastError());
    g_failed = true;
  } else {
    for (CGUI_Window* c : CGUI_Root::FindChild("MAINMENU")->Children()) {
      auto* control = dynamic_cast<CGUI_Control*>(c);
      if (control && control->IsTabStop()) buttons.push_back(c);
    }
    if (buttons.empty()) {
      state.SkipWithError("the main menu has no buttons");
      g_failed = true;
    }
  }
  std::size_t frame = 0;
  for (auto _ : state) {
    float at[2];
    CentreOf(buttons[frame / 20 % buttons.size()], at);
    GUI_MouseMove(at[0], at[1]);
    ++frame;
    dwV3DCurrentFrameTick += 16;
    GUI_Update();
    BeginScene();
    EnterBitmapRenderingMode();
    GUI_Draw();
    EndScene();
    glFinish();
  }
  GUI_DestroyAllDialog();
  CGUI_Root::SetFocus(nullptr);
  GUI_FlushInput();
  GUI_MouseMove(-10, -10);
  GUI_Release();
  nMainState = 0;
}
BENCHMARK(BM_MainMenuFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return quarnbench::RunInterleaved(argc, argv, g_failed); }
