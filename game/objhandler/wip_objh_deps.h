// Calls into the effects and robot code that the object handlers, the ground
// spots and the crosshair use. Their own headers replace this file.
#pragma once
#include "Engine/math/vector.h"

struct CHARACTER;

// Knocks the character back along push for the frames (a splash script).
void AddES_Splash(CHARACTER* character, __3DCOORD* push, int frames);
