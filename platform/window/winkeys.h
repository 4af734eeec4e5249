// What a window procedure receives for keys and typed text: the virtual-key
// code of an SDL key, and typed UTF-8 text as the game's CP949 bytes.
#pragma once
#include <string>

namespace plat {

// The virtual-key code of an SDL keycode (0 when there is none).
unsigned SDLKeyToVirtualKey(int sdlKey);
// UTF-8 text as CP949 bytes; a character CP949 cannot hold becomes '?'.
std::string Utf8ToCp949(const char* text);

}  // namespace plat
