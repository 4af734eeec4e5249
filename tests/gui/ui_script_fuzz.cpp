// Fuzzing the UI script compiler: any text compiles into a set or gives an
// error, never a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/framework/compiler.h"
#include "gui/framework/registry.h"
#include "gui/screens/bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = [] {
    RegisterBuiltinClasses();
    RegisterAllBindings();
    return true;
  }();
  (void)registered;
  std::string text(reinterpret_cast<const char*>(data), size);
  CGUI_ScriptCompiler compiler;
  CGUI_DialogSet* set = compiler.Compile(text.c_str());
  compiler.Release(set);
  return 0;
}
