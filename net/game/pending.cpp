// Minimal versions of what this library calls but that is not built yet.
// They are weak: the real definitions take their place once they exist.
#include "net/game/gameservices.h"

#define NET_PENDING __attribute__((weak, visibility("default")))

// The client's character ports are not built yet: no port drives a
// character, so the client's rules find none.
struct CHARACTER;
NET_PENDING CHARACTER* Client_GetCharacter(int) { return nullptr; }
