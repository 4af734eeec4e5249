// The handler type numbers that mesh files give their object handlers.
#pragma once
#include "platform/system/types.h"

enum : DWORD {
  OHT_HIDDEN = 0,
  OHT_GLOW = 1,
  OHT_NOZZLE_TRAIL = 2,
  OHT_TEXTURE_ANIMATION = 3,
  OHT_OWNER_TRAP = 4,
  OHT_FADE_OUT = 5,
  OHT_TRANSFORM_SEQUENCE = 6,
  OHT_BLADE_TAIL = 7,
  OHT_FADE = 8,
  OHT_TIMED_DISAPPEAR = 9,
  OHT_PERMANENT = 10,
  OHT_TEXTURE_SEQUENCE = 11,
  OHT_ALPHA_PULSE = 12,
  OHT_VERTEX_WAVE = 14,
  OHT_DUMMY_ANIMATION = 15,
  OHT_DAMAGE_ZONE = 16,
  OHT_POLYGON_TEXTURE_ANIMATION = 17,
  OHT_MATRIX_LOOP = 18,
  OHT_DUMMY_PARTICLES = 22,
  OHT_SPIN = 25,
  OHT_JUMP_PAD = 26,
  OHT_ELEVATOR = 50,
};

// Longest frame sequence a block may ask for: its matrix powers are made
// once, so a damaged count must not ask for gigabytes.
constexpr int OBJH_MAX_SEQUENCE_FRAMES = 65535;
