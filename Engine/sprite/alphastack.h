// The alpha stack's queuing: a depth-sorted list of deferred transparent
// primitives, far to near. Drawing it is the object-drawing code's
// (DrawAlphaStack).
#pragma once
#include <cstdint>

#include "Engine/render/scenedata.h"

// Links a new element after the last one whose depth is >= depth (at the
// head when there is none): the list runs from far to near and equal depths
// keep their order of insertion.
_ALPHA_STACK* NewAlphaStack(float depth, STACK_TYPE type, std::uintptr_t a, std::uintptr_t b, std::uintptr_t c,
                            std::uintptr_t d, std::uintptr_t e);
// Frees every element and what it owns, and empties the list without
// drawing.
void DeleteAlphaStack();
// Frees what an element owns by its type: the world-matrix copy of a
// polygon, the vertex copies of screen and world quads, the texture record
// of a volume particle.
void FreeAlphaStackElementData(_ALPHA_STACK* element);
