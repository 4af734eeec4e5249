// The GUI framework's two costs that the game pays: compiling the UI script
// at start-up (a script of 54 dialogs and 600 controls, about the size of
// the game's), and one frame's GUI work on a dialog of 40 controls (mouse
// move, queued input drained, update and draw passes). Goals: compile
// <= 5 ms, a frame <= 0.3 ms of CPU.
#include <benchmark/benchmark.h>

#include <string>

#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/registry.h"
#include "gui/screens/bindings.h"

namespace {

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

}  // namespace
