// Building pAnimate from a parsed "tolv.2DT" (the loader's second half),
// apart from the file service and the texture packages so that it can be
// driven from memory.
#pragma once
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/anim2d/animfile.h"

// Registers one frame's texture and stores it into *out (may leave null).
using ANIM_TEXTURE_REGISTRAR = void (*)(void* context, const char* name, TEXTURE** out);

// Replaces pAnimate with the given animations.
void Set2DAnimations(const std::vector<ANIMFILE_ANIM>& anims, ANIM_TEXTURE_REGISTRAR registrar, void* context);
