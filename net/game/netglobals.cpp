// The library's exported globals, in a file of their own: programs that
// link the library's core statically may keep their own versions of its
// functions, and these must not come with any of them.
#include "net/game/netquarn.h"

bool NET_bInitialized = false;
bool NET_bLocalGame = false;
bool NET_bEnableGLMaker = false;
