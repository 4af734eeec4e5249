// Weak stand-ins: the real definitions replace them at link time.
#include "game/objhandler/wip_objh_deps.h"

#include "game/world/character.h"

__attribute__((weak)) void AddES_Splash(CHARACTER*, __3DCOORD*, int) {}
