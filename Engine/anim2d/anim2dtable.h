// Building pAnimate from a parsed "tolv.2DT" (the loader's second half),
// apart from the file service and the texture packages so that it can be
// driven from memory.
#pragma once
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/anim2d/animfile.h"

// Registers one frame's texture and stores it into *out (may leave null).
using ANIM_TEXTURE_REGISTRAR = void (*)(void* context, const char* name, TEXTURE** out);

// Gives back one frame's texture user.
using ANIM_TEXTURE_RELEASER = void (*)(TEXTURE* texture);

// Replaces pAnimate with the given animations. The old table is not freed:
// running instances still read its frames; ReleaseAll2DAnimate frees it.
// Its frames' textures go to release (when given) after the new frames
// are registered.
void Set2DAnimations(const std::vector<ANIMFILE_ANIM>& anims, ANIM_TEXTURE_REGISTRAR registrar, void* context,
                     ANIM_TEXTURE_RELEASER release = nullptr);
