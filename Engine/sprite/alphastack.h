// The alpha stack's queuing (a depth-sorted list of deferred transparent
// primitives, far to near). Only what the flat textures of the scene need:
// adding an element and emptying the list. Drawing the list belongs to the
// object-drawing code.
#pragma once
#include <cstdint>

#include "Engine/render/scenedata.h"

// Links a new element after the last one whose depth is >= depth (at the
// head when there is none): the list runs from far to near and equal depths
// keep their order of insertion.
_ALPHA_STACK* NewAlphaStack(float depth, STACK_TYPE type, std::uintptr_t a, std::uintptr_t b, std::uintptr_t c,
                            std::uintptr_t d, std::uintptr_t e);
// Frees every element and empties the list without drawing. Screen and
// world quads (types 0x2001, 0x2002) free their vertex copies too.
void DeleteAlphaStack();
