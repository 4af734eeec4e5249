// Minimal versions of the GUI library's exports that this library calls
// but that are not built yet (the room menu's slot rows and the loading
// scene). They are weak: the GUI's own definitions take their place once it
// has them.
#include "net/game/gameservices.h"

#define NET_PENDING __attribute__((weak, visibility("default")))

NET_PENDING void GUI_EnableRoomMenuSlot(int, bool) {}
NET_PENDING void GUI_DisableRoomMenuSlot(int) {}
NET_PENDING void GUI_InitLoadingScene() {}
NET_PENDING void GUI_ReleaseLoadingScene() {}
NET_PENDING bool GUI_IsLoadingSceneAlive() { return false; }
// The client's character ports are not built yet: no port drives a
// character, so the client's rules find none.
struct CHARACTER;
NET_PENDING CHARACTER* Client_GetCharacter(int) { return nullptr; }
