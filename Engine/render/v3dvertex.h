// The engine's two vertex formats: V3DVERTEX (position, normal, one texture
// pair; code 0x112) and V3DTLVERTEX (screen x, y, z, rhw, colour, specular,
// one texture pair; code 0x1C4).
#pragma once
#include "platform/graphics/d3dtypes.h"

using V3DVERTEX = D3DVERTEX;
using V3DTLVERTEX = D3DTLVERTEX;

static_assert(sizeof(V3DVERTEX) == 32, "V3DVERTEX is eight packed 32-bit values");
static_assert(sizeof(V3DTLVERTEX) == 32, "V3DTLVERTEX is eight packed 32-bit values");
