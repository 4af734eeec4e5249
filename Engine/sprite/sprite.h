// Screen sprites, the frame-bitmap stack and flat textures in the scene.
#pragma once
#include "Engine/anim2d/anim2d.h"

// Flat textures in the scene (world position; the 2D texture's offset is
// added first).
void Show2DTexture(__2DTEXTURE* tex, float x, float y, float z);
void ShowPlaneObject(__2DTEXTURE* tex, float x, float y, float z);
