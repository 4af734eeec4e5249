// A small scene for the weapon kinds: the generated data, the Foundry
// arena's ground, the 2D animations, a decal manager, and robots of the
// generated directory placed on the ground, stepped frame by frame as the
// frame loop steps them.
#pragma once
#include <gtest/gtest.h>

#include "Engine/anim2d/anim2d.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/object/objectdraw.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "net/game/gameloaders.h"
#include "game/effect/groundspot.h"
#include "net/game/netquarn.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"
#include "tests/game/world/worldfixture.h"

namespace weapontest {

// The centre of the character's box.
inline __3DCOORD Centre(const CHARACTER* c) {
  const _BOUNDBOX& b = c->leaf.box;
  return {(b.minx + b.maxx) * 0.5f, (b.miny + b.maxy) * 0.5f, (b.minz + b.maxz) * 0.5f};
}
inline int Health(const CHARACTER* c) { return c->armor + c->shield; }

class WeaponScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Data.Ok());
    ASSERT_TRUE(m_Ground.Ok());
    ResetFrameClock(1000);
    // The vertex scratch that sprites and marks are projected through.
    pIvertex = &m_In;
    pOvertex = &m_Out;
    SCREEN_X = 800, SCREEN_Y = 600;
    bServerSystem = 1;
    NET_bInitialized = 0;
    ASSERT_NE(Load2DTexture("tolv.2DT", &EffectTexture), 0);
    CreateGroundSpot(64);
  }
  void TearDown() override {
    ReleaseAllCharacter();
    ClearCharacterTable();
    DeleteGroundSpot();
    ReleaseAll2DAnimate();
    ProcessReleasedTexture();
    ReleaseTexturePackage(&EffectTexture);
    bServerSystem = 0;
    DeleteAlphaStack();
    ClearPrimitiveQueue();
    pIvertex = nullptr;
    pOvertex = nullptr;
  }

  // Robot id of the generated directory (1 scout: gun; 2 tank: missiles;
  // 3 walker: laser and blade) on the team, at start point 1 moved by
  // (dx, 0, dz), with full armour and shield.
  CHARACTER* Add(int id, int team, float dx, float dz) {
    CLoadCharacter loader(id, -1, -1, -1);
    if (loader.Load() != 1) return nullptr;
    CHARACTER* c = loader.m_pCharacter;
    __3DCOORD at = m_Ground.StartPoint(1);
    at.x += dx, at.z += dz;
    SetCharacterPosition(c, &at);
    c->team = team;
    c->shown = 1;
    c->armor = c->shield = 100;
    Frame();
    return c;
  }
  // The handler of the character's weapon of that kind.
  static CWeaponHandler* Weapon(CHARACTER* c, int type) {
    for (auto* n = c->weapons.GetHead(); n; n = n->next)
      if (n->value->handler && n->value->handler->GetType() == type) return n->value->handler;
    return nullptr;
  }
  // One frame of the scene: every character's handlers, motion and weapons;
  // then every character counts as drawn in this frame.
  static void Frame() {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += dwFrameGap;
    ++dwV3DFrameCount;
    ProcessAllCharacters();
    for (auto* n = PlayerList.GetHead(); n; n = n->next) n->value->lastDrawn = dwV3DCurrentFrameTick;
  }

 private:
  V3DVERTEX m_In{};
  V3DTLVERTEX m_Out{};
  worldtest::DataArchive m_Data;
  worldtest::ArenaGround m_Ground;
};

}  // namespace weapontest
