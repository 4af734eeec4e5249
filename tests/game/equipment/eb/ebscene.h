// Two robots of the generated data set standing in the generated Foundry
// arena, on the deciding machine, with the frame clock stepped by whole
// frames; and parameter lists built in place.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "Engine/cloth/cloth.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "game/equipment/option.h"
#include "game/equipment/optparamlist.h"
#include "game/objhandler/factory.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"
#include "tests/game/equipment/ea/eqfixture.h"

namespace ebtest {

// One value of a parameter list: an integer, a decimal or a text.
struct P {
  P(int v) : token(COPT_Token::NewInteger(v)) {}
  P(double v) : token(COPT_Token::NewFloat(static_cast<float>(v))) {}
  P(const char* v) : token(COPT_Token::NewText(v)) {}
  COPT_Token* token;
};

inline std::unique_ptr<COPT_ParamList> Params(std::initializer_list<P> values) {
  auto list = std::make_unique<COPT_ParamList>();
  for (const P& p : values) list->AddTail(p.token);
  list->Rewind();
  return list;
}

struct Scene : ::testing::Test {
  worldtest::DataArchive archive;
  worldtest::ArenaGround ground;
  eqtest::Clock clock;
  std::unique_ptr<eqtest::Robot> a, b;
  int savedServer = 0;

  void SetUp() override {
    ASSERT_TRUE(archive.Ok() && ground.Ok());
    InstallObjectHandlerFactory();
    SetExternalForce(nullptr);
    savedServer = bServerSystem;
    bServerSystem = 1;
    a = std::make_unique<eqtest::Robot>(1);
    b = std::make_unique<eqtest::Robot>(1);
    ASSERT_TRUE(a->ok() && b->ok());
    __3DCOORD start = ground.StartPoint(6);
    __3DCOORD other = {start.x + 3.0f, start.y, start.z};
    SetCharacterPosition(a->c(), &start);
    SetCharacterPosition(b->c(), &other);
    a->c()->team = 1;
    b->c()->team = 2;
    for (CHARACTER* c : {a->c(), b->c()}) {
      c->shown = 1;
      PlayerList.AddTail(c);
    }
    // Both come to rest on the floor.
    for (int i = 0; i < 60; ++i) Frame({});
  }
  void TearDown() override {
    if (a) PlayerList.Remove(a->c());
    if (b) PlayerList.Remove(b->c());
    bServerSystem = savedServer;
    // The items' models registered their textures here.
    ProcessReleasedTexture();
    ReleaseTexturePackage(&OptionTexture);
  }

  // One frame: each robot's own frame (its effects, motion, position and
  // part matrices), then each item's deciding step and update.
  void Frame(std::initializer_list<COPT_Option*> items) {
    clock.Step();
    for (CHARACTER* c : {a->c(), b->c()}) ProcessCharacter(c, 1, nullptr, nullptr);
    for (COPT_Option* item : items) {
      if (bServerSystem) item->Handler();
      item->Update();
    }
  }
  // Frames until done() or limit frames; whether done() came true.
  template <class F>
  bool FramesUntil(std::initializer_list<COPT_Option*> items, int limit, F done) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame(items);
    }
    return done();
  }
};

// What drawing the package would do for its object handlers (fades run
// while their object is drawn).
inline void DrawPass(OBJECT_PACKAGE* p) {
  if (!p || !p->objects) return;
  for (auto* n = p->objects->handlers.GetHead(); n; n = n->next)
    if (n->value && n->value->m_nState != 3) n->value->Handler();
}

// Whether the leaf is a child of the node.
inline bool HoldsLeaf(const _AABB_BSP* node, const _AABB_BSP* leaf) {
  if (!node) return false;
  for (DWORD i = 0; i < node->count; ++i)
    if (node->children[i] == leaf) return true;
  return false;
}

}  // namespace ebtest
