// The calls the shell makes into subsystems that are still stand-ins,
// recorded by the test program's own definitions of them (they take the
// place of the weak ones).
#pragma once
#include <string>
#include <vector>

#include "Engine/math/vector.h"
#include "platform/system/types.h"

namespace recorder {
extern std::vector<std::string> calls;
extern int netBeginFrame, serverFrame, clientRead, clientWrite, netEndFrame;
// What the scene reports of a controlled character to the debug overlay:
// none until a test sets debugCharacter.
extern bool debugCharacter;
extern DWORD debugClip;
extern __3DCOORD debugPosition;
extern int debugScripts;
void Reset();
}  // namespace recorder
