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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size >= EVT_SOURCE_BUFFER_SIZE) return 0;
  // The first byte picks a prefix, so most inputs reach the statements and
  // expressions instead of failing in the header.
  static const char* const prefixes[] = {
      "",
      "NAME fz\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER ",
      "NAME fz\nTYPE mission\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE if (",
      "NAME fz\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE global delayed 0.1, ",
  };
  std::string text = prefixes[data[0] % 4];
  text.append(reinterpret_cast<const char*>(data + 1), size - 1);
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
