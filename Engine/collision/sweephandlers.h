// How a swept move lets a ground object react when it touches it.
#pragma once
#include "Engine/collision/aabbbsp.h"

// For a leaf of node kind 8 whose object has handlers: calls Collide(mask,
// user, face) of each handler whose collide flag is set, in list order.
// Returns 0 as soon as one answers 0 (the move ends there), else 1.
int CallCollideHandlers(_AABB_BSP* leaf, DWORD mask, void* user);
