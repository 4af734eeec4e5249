// Fuzzing the event script compiler: any text compiles or is refused with
// messages, and a script that compiles runs a few passes, without a crash or
// a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "event/compiler.h"
#include "event/exports.h"
#include "event/fsm.h"
#include "event/library.h"
#include "event/services.h"

// The console is not needed here.
void GUI_ScriptMessage(const char*, ...) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= EVT_SOURCE_BUFFER_SIZE) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  EVT_Initialize();
  dwV3DCurrentFrameTick = 1000;
  if (CEventFSM* script = CompileText(text.c_str())) {
    script->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
    for (int i = 0; i < 8; ++i) {
      dwV3DCurrentFrameTick += 40;
      EVT_Update(false);
      EVT_Update(true);
    }
  }
  EVT_Release();
  return 0;
}
