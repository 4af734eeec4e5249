// Test set-up for the special equipment: the generated data set as the
// global archive, a robot of it, a weapon record for an item of that robot,
// and a frame clock stepped by whole frames.
#pragma once
#include <gtest/gtest.h>

#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/world/charweapon.h"
#include "game/world/optionflag.h"
#include "tests/game/world/worldfixture.h"

namespace eqtest {

// The textures the pole models registered, released after everything that
// used them.
struct OptionTextures {
  ~OptionTextures() {
    ProcessReleasedTexture();
    ReleaseTexturePackage(&OptionTexture);
  }
};

// A robot of the generated data with its option flags, released at the end
// (its option textures after it).
struct Robot {
  explicit Robot(int id = 1) : r(id) {
    if (r.ok && !r.c->optionFlags) r.c->optionFlags = new COptionFlag();
    weapon.owner = r.c;
  }
  CHARACTER* c() const { return r.c; }
  bool ok() const { return r.ok; }
  OptionTextures textures;
  worldtest::ScopedCharacter r;
  _WEAPON weapon;
};

// The frame clock stepped by whole frames of 33 ms.
struct Clock {
  Clock() {
    dwFrameGap = 33;
    dwV3DCurrentFrameTick = dwV3DPreviousFrameTick = 200000;
  }
  void Step(int frames = 1) {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += 33u * static_cast<DWORD>(frames);
  }
};

}  // namespace eqtest
