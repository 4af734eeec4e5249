// Fuzzing the mission and ending scripts and the credit text reader: any
// text compiles or is refused with messages, a script that compiles runs a
// few logic and draw passes, and a credit file is read or refused at a
// line, without a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/texture/texture.h"
#include "event/compiler.h"
#include "event/creditfile.h"
#include "event/exports.h"
#include "event/fsm.h"
#include "event/library.h"
#include "event/services.h"

// The dialog stack is not needed here (nor the console:
// tests/support/quietconsole.cpp); the three dialog calls are defined
// together so the GUI's own navigation is not linked in.
bool GUI_NextDialog(const char*) { return true; }
bool GUI_PrevDialog(int, bool) { return true; }
bool GUI_PumpDialog() { return true; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size >= EVT_SOURCE_BUFFER_SIZE) return 0;
  const char* body = reinterpret_cast<const char*>(data + 1);
  std::size_t length = size - 1;
  // The first byte picks what the rest is: a whole script, the statements
  // of a mission or of an ending, or a credit file.
  switch (data[0] % 4) {
    case 3: {
      CCreditText credit;
      credit.Parse("fuzz.txt", body, length);
      return 0;
    }
    default:
      break;
  }
  static const char* const prefixes[] = {
      "",
      "NAME fz\nTYPE mission\nDESC \"\"\nSTART s1\nSTATE s1 ENTER ",
      "NAME fz\nTYPE ending\nDESC \"\"\nSTART s1\nSTATE s1 ENTER ",
  };
  std::string text = prefixes[data[0] % 4];
  text.append(body, length);
  EVT_Initialize();
  dwV3DCurrentFrameTick = 1000;
  if (CEventFSM* script = CompileText(text.c_str())) {
    script->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
    for (int i = 0; i < 8; ++i) {
      dwV3DCurrentFrameTick += 500;
      EVT_Update(false);
      EVT_Update(true);
    }
  }
  EVT_Release();
  // The pictures' texture records stay in the interface package, as the
  // game keeps them until the package goes: release it after each input so
  // nothing an input made outlives it.
  ProcessReleasedTexture();
  ReleaseTexturePackage(&InterfaceTexture);
  return 0;
}
