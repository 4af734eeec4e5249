// Load of the game network library. The clock and the process log are the
// transport library's, which is loaded before this one; nothing else needs
// to run when the library is loaded.
#include "net/game/netquarn.h"

namespace {
__attribute__((constructor)) void NetQuarnLibraryLoad() {}
}  // namespace
