// Two generated robots side by side in PlayerList, the data archive open
// for their pole models, and helpers that build an item's parameter list,
// mount the item on a robot's option pole and run frames.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <variant>

#include "Engine/cache/objectresource.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/equipment/option.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/input/input.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "Engine/handler/eventhandler.h"
#include "game/world/worldglobals.h"
#include "tests/game/world/worldfixture.h"

namespace ectest {

using Value = std::variant<int, float, const char*>;

// A parameter list as the definition file gives it.
inline COPT_ParamList* Params(std::initializer_list<Value> values) {
  auto* list = new COPT_ParamList;
  for (const Value& v : values) {
    if (auto* i = std::get_if<int>(&v)) list->AddTail(COPT_Token::NewInteger(*i));
    if (auto* f = std::get_if<float>(&v)) list->AddTail(COPT_Token::NewFloat(*f));
    if (auto* s = std::get_if<const char*>(&v)) list->AddTail(COPT_Token::NewText(*s));
  }
  list->Rewind();
  return list;
}

// The parameters of each kind of this group, in the order its LoadParam
// reads them, with the generated models.
inline COPT_ParamList* CoolerParams() {
  return Params({3, 0.25f, 30, 20, "cooler", 0, 0, 0});
}
inline COPT_ParamList* StealthParams() {
  return Params({2, 60, 30, 10, 0.4f, 0.6f, 1.0f, "stealth", 0, 0, 0});
}
inline COPT_ParamList* BoosterParams() { return Params({2, 1000, 500, "booster", "boosterflame.pak", 0, 0, 0}); }
inline COPT_ParamList* MDFieldParams() { return Params({3, 500, 2000, 2.0f, "mdfield", "mdfield.pak", 0, 0, 0}); }
inline COPT_ParamList* ABCParams() { return Params({"abc", 0}); }
inline COPT_ParamList* EMPParams() {
  return Params({2, 4.0f, 10.0f, 3.0f, 90, 150, 60, 10, 20, "empcannon", 0, 0, 0});
}
inline COPT_ParamList* KamikazeParams() {
  return Params({40, 20.0f, 2, 5000, 30, 31, "kamikazeboom.pak", "kamikaze", 0, 0, 0});
}
inline COPT_ParamList* LightningParams() {
  return Params({3, 1000, 10.0f, 20.0f, 3, 100, 30.0f, "lightning", 6, "bolt1.pak", "bolt2.pak", "bolt3.pak",
                 "bolt4.pak", "bolt5.pak", "bolt6.pak", "bolthit.pak", 0, 0});
}
inline COPT_ParamList* RadarParams() { return Params({10, 0, "radar", 0, 0, 0}); }
inline COPT_ParamList* TeleportParams() {
  return Params({3, 10, 10, 0.0f, 15, "beacon.pak", "beaconmodel.pak", "beaconfield.pak", "teleport", 0, 0});
}
inline COPT_ParamList* ExtensionParams() { return Params({0.5f, 100, "extension", 0}); }

class TwoRobots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(a.ok && b.ok);
    SetFrameRate(30);
    dwV3DCurrentFrameTick = 100000;
    bServerSystem = 1;
    // What the drawing queues need of a started engine.
    SCREEN_X = 800, SCREEN_Y = 600;
    viewport.dwWidth = 800, viewport.dwHeight = 600;
    pIvertex = &m_In;
    pOvertex = &m_Out;
    Place(a.c, 0, 0, 0);
    Place(b.c, 1, 6, 1);
  }
  void TearDown() override {
    PlayerList.Remove(a.c);
    PlayerList.Remove(b.c);
    pCharacter[0] = pCharacter[1] = nullptr;
    pControlCharacter = nullptr;
    dwCurrentFrameKey = 0;
    DeleteAlphaStack();
    ClearPrimitiveQueue();
    pIvertex = nullptr;
    pOvertex = nullptr;
  }
  // The robots' items (freed with the robots before the archive closes)
  // registered their textures in these packages.
  struct TexturePackages {
    ~TexturePackages() {
      ProcessReleasedTexture();
      ReleaseTexturePackage(&EffectTexture);
      ReleaseTexturePackage(&OptionTexture);
    }
  };
  // In PlayerList at its slot, shown, at (x, 0, 0) with a 1 x 2 x 1 box.
  static void Place(CHARACTER* c, int slot, float x, int team) {
    c->slot = slot;
    c->shown = 1;
    c->team = team;
    c->position = {x, 0, 0};
    c->leaf.box = {x - 0.5f, x + 0.5f, 0, 2, -0.5f, 0.5f};
    // Damage goes to the armour at full: no shield, defence 1.
    c->shield = 0;
    c->defence = 1.0f;
    pCharacter[slot] = c;
    PlayerList.AddTail(c);
  }
  // The item of that constructor mounted on the character's left (side 0)
  // or right (side 1) pole with the parameters; the character frees it.
  template <class T>
  static T* Mount(CHARACTER* c, COPT_Option* (*make)(_WEAPON*), COPT_ParamList* params, int side = 0,
                  int* loaded = nullptr) {
    auto* w = new _WEAPON;
    w->owner = c;
    w->flags = side ? WEAPON_KEY_RIGHT_OPTION : WEAPON_KEY_LEFT_OPTION;
    COPT_Option* item = make(w);
    int ok = item->LoadParam(params, static_cast<unsigned long>(side));
    if (loaded) *loaded = ok;
    delete params;
    w->handler = item;
    c->activeWeapons.AddTail(w);
    return static_cast<T*>(item);
  }
  // n frames of game time, each ending with the item's Update.
  static void Frames(COPT_Option* item, int n) {
    for (int i = 0; i < n; ++i) {
      dwV3DCurrentFrameTick += dwFrameGap;
      item->Update();
    }
  }
  static void Frames(std::initializer_list<COPT_Option*> items, int n) {
    for (int i = 0; i < n; ++i) {
      dwV3DCurrentFrameTick += dwFrameGap;
      for (COPT_Option* item : items) item->Update();
    }
  }
  static unsigned long Flag(CHARACTER* c, BYTE id) {
    unsigned long v = 0;
    if (c->optionFlags) c->optionFlags->GetFlag(id, &v);
    return v;
  }

  V3DVERTEX m_In{};
  V3DTLVERTEX m_Out{};
  worldtest::DataArchive data;
  TexturePackages textures;
  worldtest::ScopedCharacter a{1}, b{2};
};

}  // namespace ectest
