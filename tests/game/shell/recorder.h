// The calls the shell makes into subsystems that are still stand-ins,
// recorded by the test program's own definitions of them (they take the
// place of the weak ones).
#pragma once
#include <string>
#include <vector>

namespace recorder {
extern std::vector<std::string> calls;
extern int netBeginFrame, serverFrame, clientRead, clientWrite, netEndFrame;
void Reset();
}  // namespace recorder
