// The handler factory and the handlers that fade, pulse and animate
// matrices: their frame arithmetic, the edge counts (0 frames) and blocks
// shorter than their layout.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "game/objhandler/factory.h"
#include "game/objhandler/items.h"
#include "game/objhandler/fade.h"
#include "game/objhandler/glow.h"
#include "game/objhandler/sequences.h"
#include "game/objhandler/touch.h"
#include "game/objhandler/trails.h"
#include "game/objhandler/vertexwave.h"
#include "Engine/material/material.h"
#include "Engine/object/vertexarray.h"
#include "tests/game/objhandler/objhfixture.h"

namespace {

using namespace objhtest;

TEST(ObjectHandlerFactory, MakesTheClassOfEachTypeAndNullForTheRest) {
  MakeAngleTables();
  struct Case {
    DWORD type;
    // Compared with the exact class of the made object, so a handler of a derived or base class
    // would not pass.
    const std::type_info* cls;  // null: no handler
    int collide;
  };
  // The null rows include the neighbours of the isolated types 50 and 100, and the largest DWORD,
  // so a range check in place of an exact match would show.
  const Case cases[] = {
      {0, &typeid(COH_Hidden), 0},
      {1, &typeid(COH_Glow), 0},
      {2, &typeid(COH_NozzleTrail), 0},
      {3, &typeid(COH_TextureAnimation), 0},
      {4, &typeid(COH_OwnerTrap), 1},
      {5, &typeid(COH_FadeOut), 0},
      {6, &typeid(COH_TransformSequence), 0},
      {7, &typeid(COH_BladeTail), 0},
      {8, &typeid(COH_Fade), 0},
      {9, &typeid(COH_TimedDisappear), 0},
      {10, &typeid(COH_Permanent), 0},
      {11, &typeid(COH_TextureSequence), 0},
      {12, &typeid(COH_AlphaPulse), 0},
      {14, &typeid(COH_VertexWave), 0},
      {15, &typeid(COH_DummyAnimation), 0},
      {16, &typeid(COH_DamageZone), 1},
      {17, &typeid(COH_PolygonTextureAnimation), 0},
      {18, &typeid(COH_MatrixLoop), 0},
      {22, &typeid(COH_DummyParticles), 0},
      {25, &typeid(COH_Spin), 0},
      {26, &typeid(COH_JumpPad), 1},
      {50, &typeid(COH_Elevator), 1},
      {100, &typeid(COH_Web), 1},
      // No class here: unknown types. (The pick-up items' types 21-34 make
      // item handlers of type 20, tested with the items.)
      {13, nullptr, 0}, {19, nullptr, 0}, {20, nullptr, 0}, {36, nullptr, 0}, {35, nullptr, 0},
      {49, nullptr, 0}, {51, nullptr, 0}, {99, nullptr, 0}, {101, nullptr, 0}, {0xFFFFFFFF, nullptr, 0},
  };
  for (const Case& c : cases) {
    Mesh mesh;
    CObjectHandler* h = CreateObjectHandler(&mesh.object, c.type);
    if (!c.cls) {
      EXPECT_EQ(h, nullptr) << "type " << c.type;
      // A null answer must not reach Own, which puts the handler on the object's list.
      continue;
    }
    ASSERT_NE(h, nullptr) << "type " << c.type;
    mesh.Own(h);
    EXPECT_EQ(typeid(*h), *c.cls) << "type " << c.type;
    EXPECT_EQ(h->m_dwType, c.type);
    EXPECT_EQ(h->m_pObject, &mesh.object);
    EXPECT_EQ(h->m_bCollide, c.collide) << "type " << c.type;
    // Type 1 alone asks for deferred handling; the other types listed must leave the flag at 0.
    EXPECT_EQ(h->m_bDeferred, c.type == 1 ? 1 : 0) << "type " << c.type;
  }
  InstallObjectHandlerFactory();
  EXPECT_EQ(GetObjectHandler, &CreateObjectHandler);
  // The factory pointer is global, so it is put back to null to keep later tests from making
  // handlers by accident.
  GetObjectHandler = nullptr;
}

// A copied object gets new handlers of the same types, read from the
// source's kept block.
TEST(ObjectHandlerFactory, CopiedObjectsGetHandlersFromTheKeptBlock) {
  // Copying an object makes its handlers through the global pointer, so the factory must be
  // installed before MakeReferenceObject runs.
  InstallObjectHandlerFactory();
  Mesh source;
  CObjectHandler* h = source.Own(CreateObjectHandler(&source.object, 8));
  // 7 and 3 differ from the default of 1 for both fields. Finding them in the copy therefore shows
  // that the block was read again, not just that a handler of the right class was made.
  ASSERT_EQ(Block().Int(7).Int(3).InitializeInto(h), 1);
  OBJECT copy;
  ClearObject(&copy);
  MakeReferenceObject(&source.object, &copy);
  ASSERT_EQ(copy.handlers.GetCount(), 1);
  auto* fade = dynamic_cast<COH_Fade*>(copy.handlers.GetHead()->value);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->m_nIn, 7);
  EXPECT_EQ(fade->m_nOut, 3);
  // The copy's handlers are its own and go with it; the source and its handler are left to the
  // mesh.
  ReleaseObject(&copy);
  GetObjectHandler = nullptr;
}

// Every block layout: the whole block is read (answer 1) and one byte less
// of its fixed part is refused (answer 0) without reading past it.
TEST(ObjectHandlerBlocks, ShortBlocksAreRefused) {
  MakeAngleTables();
  AnimationTable anims;
  Projection view;
  const D3DMATRIX m = Translation(1, 0, 0);
  struct Case {
    DWORD type;
    Block fixed;       // the part before any name
    std::string name;  // names that follow, "" for none
    std::string name2;
  };
  // Type 3, for example, has 4 bytes of count and 64 of matrix, so its shortened block is 67 bytes
  // long and the matrix read must stop before the missing one.
  const Case cases[] = {
      {1, Block().Float(4).Int(3).Float(0.5f), "glow", ""},
      {2, Block().Int(3).Float(1).Float(10).Float(0.1f), "", ""},
      {3, Block().Int(2).Matrix(m), "", ""},
      {5, Block().Int(10).Int(5), "", ""},
      {6, Block().Int(1).Matrix(m).Int(1).Matrix(m).Int(1).Matrix(m), "", ""},
      {7, Block().Int(3).Int(4), "edge a", "edge b"},
      {8, Block().Int(1).Int(1), "", ""},
      {9, Block().Int(5), "", ""},
      {11, Block().Int(1).Matrix(m).Int(1).Matrix(m).Int(1).Matrix(m), "", ""},
      {12, Block().Float(0).Float(1).Int(2).Int(2), "lamp.tga", ""},
      {14, Block().Int(90).Float(1).Float(0).Float(0), "", ""},
      {15, Block().Int(3).Int(0), "flame", ""},
      {16, Block().Int(10), "", ""},
      {17, Block().Int(2).Matrix(m), "lamp.tga", ""},
      {18, Block().Int(2).Matrix(m), "", ""},
      {22, Block().Int(3).Float(0).Float(1).Float(0).Float(10).Float(1).Int(2), "flame", ""},
      {25, Block().Int(0).Matrix(m), "", ""},
      {26, Block().Int(0).Int(30), "", ""},
      {50, Block().Float(0).Float(1).Float(0).Float(10).Float(1).Float(-1).Int(5), "", ""},
  };
  for (const Case& c : cases) {
    Block whole = c.fixed;
    if (!c.name.empty()) whole.Name(c.name);
    if (!c.name2.empty()) whole.Name(c.name2);
    // Each attempt gets a fresh mesh and handler: first the whole block, then one byte less, then
    // the fixed part without its name. For types with no name the third attempt reads no block, so
    // the frame runs on the values the constructor set.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The mesh carries the texture and the four dummies that the blocks name, so a refusal comes
      // from the block's length and not from a failed lookup.
      Mesh mesh({"lamp.tga"});
      mesh.AddDummy("glow", 0, 1, 0);
      mesh.AddDummy("flame", 0, 1, 0);
      mesh.AddDummy("edge a", 0, 0, 0);
      mesh.AddDummy("edge b", 0, 1, 0);
      CObjectHandler* h = mesh.Own(CreateObjectHandler(&mesh.object, c.type));
      ASSERT_NE(h, nullptr);
      if (attempt == 0) {
        EXPECT_EQ(whole.InitializeInto(h), 1) << "type " << c.type;
      } else if (attempt == 1) {
        EXPECT_EQ(c.fixed.Cut(c.fixed.bytes.size() - 1).InitializeInto(h), 0) << "type " << c.type;
      } else if (!c.name.empty()) {
        // The fixed part without its name.
        EXPECT_EQ(c.fixed.InitializeInto(h), 0) << "type " << c.type;
      }
      // Whatever the block, a frame runs.
      h->Handler();
    }
  }
  // The frames above may have queued things to draw, which must not carry over into the next test.
  ClearQueues();
}

TEST(ObjectHandlerBlocks, ANameThatMatchesNothing) {
  Projection view;
  // Types 12 and 17 need their polygon; types 1 and 15 keep an empty list.
  Mesh mesh({"lamp.tga"});
  auto* pulse = mesh.Own(new COH_AlphaPulse(&mesh.object));
  // The name differs from the mesh's texture in case alone and still matches.
  EXPECT_EQ(Block().Float(0).Float(1).Int(2).Int(2).Name("LAMP.TGA").InitializeInto(pulse), 1);
  auto* missing = mesh.Own(new COH_AlphaPulse(&mesh.object));
  EXPECT_EQ(Block().Float(0).Float(1).Int(2).Int(2).Name("other.tga").InitializeInto(missing), 0);
  auto* anim17 = mesh.Own(new COH_PolygonTextureAnimation(&mesh.object));
  EXPECT_EQ(Block().Int(2).Matrix(Identity()).Name("other.tga").InitializeInto(anim17), 0);
  auto* glow = mesh.Own(new COH_Glow(&mesh.object, nullptr, 4.0f, 54, 0.6f));
  // An unknown dummy is accepted and gives an empty list, while an unknown texture is refused as
  // shown above.
  EXPECT_EQ(Block().Float(4).Int(54).Float(0.6f).Name("none").InitializeInto(glow), 1);
  EXPECT_TRUE(glow->m_Glows.empty());
  auto* dummies = mesh.Own(new COH_DummyAnimation(&mesh.object));
  EXPECT_EQ(Block().Int(3).Int(0).Name("none").InitializeInto(dummies), 1);
  EXPECT_TRUE(dummies->m_Instances.empty());
  EXPECT_EQ(pulse->Handler(), 1u);
  // With nothing to animate, the handler still answers 1 and so stays shown.
  EXPECT_EQ(dummies->Handler(), 1u);
}

TEST(Fade, FadesInOverItsFramesAndOutAfterDisappear) {
  Clock clock;
  Mesh mesh;
  auto* h = mesh.Own(new COH_Fade(&mesh.object));
  EXPECT_EQ(h->m_nIn, 1);  // the factory's default
  EXPECT_EQ(h->m_nOut, 1);
  // Alpha rises by 1/10 a frame on the way in and falls by 1/4 a frame on the way out. States run
  // 0 arriving, 1 shown, 2 leaving and 3 hidden; Handler answers 0 once the object is hidden.
  ASSERT_EQ(Block().Int(10).Int(4).InitializeInto(h), 1);
  ObjectAppear(&mesh.object);  // shown handlers are told to appear
  EXPECT_EQ(h->m_nState, 0);
  const struct {
    int frame;
    float alpha;
    int state;
  } steps[] = {{0, 0.0f, 0}, {5, 0.5f, 0}, {9, 0.9f, 0}, {10, 1.0f, 1}, {20, 1.0f, 1}};
  int at = 0;
  for (const auto& s : steps) {
    // The clock moves by differences, so the table's absolute frames are turned into steps: from 5
    // to 9 is a step of 4.
    clock.Step(s.frame - at);
    at = s.frame;
    EXPECT_EQ(h->Handler(), 1u);
    EXPECT_FLOAT_EQ(mesh.Alpha(), s.alpha) << "frame " << s.frame;
    EXPECT_EQ(h->m_nState, s.state) << "frame " << s.frame;
  }
  ObjectDisappear(&mesh.object);
  EXPECT_EQ(h->m_nState, 2);
  // Two of the four frames out leave 1 - 2/4 = 0.5; two more bring alpha to zero and end the fade.
  clock.Step(2);
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_FLOAT_EQ(mesh.Alpha(), 0.5f);
  clock.Step(2);
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_EQ(h->m_nState, 3);
}

TEST(FadeOut, HoldsThenFadesAndAZeroFadeEndsAtOnce) {
  Clock clock;
  Mesh mesh;
  auto* h = mesh.Own(new COH_FadeOut(&mesh.object, 0, 0));
  EXPECT_EQ(h->m_nState, 1);  // shown at once
  // The hold of 3 and the fade of 4 run one after the other, so the object is gone after 7 frames.
  // One frame into the fade, alpha is 1 - 1/4 = 0.75.
  ASSERT_EQ(Block().Int(3).Int(4).InitializeInto(h), 1);
  ObjectAppear(&mesh.object);
  clock.Step(2);
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_EQ(h->m_nState, 1);
  EXPECT_FLOAT_EQ(mesh.Alpha(), 1.0f);
  clock.Step(1);  // hold over: fading from here
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_EQ(h->m_nState, 2);
  clock.Step(1);
  h->Handler();
  EXPECT_FLOAT_EQ(mesh.Alpha(), 0.75f);
  clock.Step(3);
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_EQ(h->m_nState, 3);

  // With both times 0, the fade's share of elapsed time would be 0/0. The handler must end on its
  // first frame and leave a real number as alpha.
  h->SetTimes(0, 0);
  ObjectAppear(&mesh.object);
  EXPECT_FLOAT_EQ(mesh.Alpha(), 1.0f);
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_EQ(h->m_nState, 3);
  EXPECT_FALSE(std::isnan(h->GetAlpha()));
}

TEST(TimedDisappear, HidesTheWholeObjectAfterItsDelay) {
  Clock clock;
  Mesh mesh;
  auto* timed = mesh.Own(new COH_TimedDisappear(&mesh.object));
  // A second handler on the same object shows whether the timer hides just itself or the object as
  // a whole.
  auto* fade = mesh.Own(new COH_Fade(&mesh.object));
  EXPECT_EQ(timed->m_nState, 3);  // hidden until it appears
  ASSERT_EQ(Block().Int(4).InitializeInto(timed), 1);
  timed->Appear();
  clock.Step(3);
  EXPECT_EQ(timed->Handler(), 1u);
  EXPECT_EQ(fade->m_nState, 1);
  clock.Step(1);
  EXPECT_EQ(timed->Handler(), 0u);
  EXPECT_EQ(timed->m_nState, 3);
  // The fade is in state 2, not 3: it has been told to leave but still has its own fade-out to
  // run.
  EXPECT_EQ(fade->m_nState, 2);  // told to go with the object
}

TEST(Permanent, CannotBeHidden) {
  Mesh mesh;
  auto* h = mesh.Own(new COH_Permanent(&mesh.object));
  // The request to disappear goes to the handlers on the object's list, and this one stays in
  // state 1 and keeps answering 1.
  ObjectDisappear(&mesh.object);
  EXPECT_EQ(h->m_nState, 1);
  EXPECT_EQ(h->Handler(), 1u);
  COH_Hidden hidden(&mesh.object);
  EXPECT_EQ(hidden.Handler(), 0u);
}

TEST(AlphaPulse, RisesAndFallsAndZeroFrameSidesStayFinite) {
  Clock clock;
  Mesh mesh({"other.tga", "Lamp.TGA"});
  auto* h = mesh.Own(new COH_AlphaPulse(&mesh.object));
  // The rise covers 0.8 in 4 frames, 0.2 each, and the fall covers it in 2, 0.4 each. The cycle is
  // 6 frames long, so the seventh value is 0.2 again.
  ASSERT_EQ(Block().Float(0.2f).Float(1.0f).Int(4).Int(2).Name("lamp.tga").InitializeInto(h), 1);
  const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.6f, 0.2f, 0.4f};
  for (float want : expected) {
    // Handler runs before the clock steps, so the first value belongs to frame 0.
    h->Handler();
    EXPECT_NEAR(mesh.Alpha(1), want, 1e-5f);
    clock.Step();
  }
  EXPECT_FLOAT_EQ(mesh.Alpha(0), 0.0f);  // the other polygon is left alone

  // A side of 0 frames jumps; a pulse of no length holds its top value.
  struct Case {
    // With rise 0 and fall 2 the cycle starts at the top: 1.0, 0.6, then 1.0 again. With rise 2
    // and fall 0 it is 0.2, 0.6, 0.2. With both 0 there is no cycle to take a remainder by, so the
    // top value is held.
    int rise, fall;
    float values[3];
  } cases[] = {{0, 2, {1.0f, 0.6f, 1.0f}}, {2, 0, {0.2f, 0.6f, 0.2f}}, {0, 0, {1.0f, 1.0f, 1.0f}}};
  for (const Case& c : cases) {
    COH_AlphaPulse p(&mesh.object);
    ASSERT_EQ(Block().Float(0.2f).Float(1.0f).Int(c.rise).Int(c.fall).Name("lamp.tga").InitializeInto(&p), 1);
    for (int f = 0; f < 3; ++f) {
      // Asking for the value by frame number needs neither the clock nor the object's handler
      // list.
      float v = p.ValueAt(f);
      EXPECT_TRUE(std::isfinite(v)) << c.rise << "/" << c.fall << " frame " << f;
      EXPECT_NEAR(v, c.values[f], 1e-5f) << c.rise << "/" << c.fall << " frame " << f;
    }
  }
}

TEST(TextureAnimation, LoopsThroughThePowersOfItsMatrix) {
  Clock clock;
  Mesh mesh({"a.tga", "b.tga"});
  auto* h = mesh.Own(new COH_TextureAnimation(&mesh.object));
  for (WORD i = 0; i < 2; ++i) {
    // The constructor points the first layer of both polygons at the handler's own matrix, so a
    // frame updates that one matrix and both follow.
    EXPECT_EQ(mesh.object.polygons[i].material.layers[0].matrix, &h->m_Matrix);
    EXPECT_EQ(mesh.object.polygons[i].material.layers[0].hasMatrix, 1);
  }
  ASSERT_EQ(Block().Int(3).Matrix(Translation(0.25f, 0, 0)).InitializeInto(h), 1);
  // Powers of a translation add up: the first three frames show M^1 to M^3, at 0.25 each, and the
  // fourth starts over at M^1.
  const float u[] = {0.25f, 0.5f, 0.75f, 0.25f, 0.5f};
  for (float want : u) {
    EXPECT_EQ(h->Handler(), 1u);
    EXPECT_FLOAT_EQ(h->m_Matrix._41, want);
    clock.Step();
  }
  // The handler is taken off the list before it is deleted, or the object would keep a pointer to
  // freed memory. Its destructor then has to clear the layers that the constructor set.
  mesh.object.handlers.Remove(h);
  delete h;
  // No layer is left pointing at the deleted handler.
  EXPECT_EQ(mesh.object.polygons[0].material.layers[0].matrix, nullptr);
  EXPECT_EQ(mesh.object.polygons[1].material.layers[0].hasMatrix, 0);
}

// Counts of 0 frames (f mod 0) leave the matrix as it is instead of
// dividing by zero; counts beyond any sensible length are refused.
TEST(Sequences, ZeroFrameCountsAndHugeCounts) {
  Clock clock;
  const D3DMATRIX m = Translation(5, 0, 0);
  // Types 6 and 11 read three pairs of count and matrix, for arriving, looping and leaving, so
  // each of the three counts is tried at 0.
  Block zero3 = Block().Int(0).Matrix(m).Int(0).Matrix(m).Int(0).Matrix(m);
  for (DWORD type : {3u, 11u, 17u, 18u, 6u}) {
    Mesh mesh({"lamp.tga"});
    CObjectHandler* h = mesh.Own(CreateObjectHandler(&mesh.object, type));
    Block b = (type == 6 || type == 11) ? zero3 : Block().Int(0).Matrix(m);
    if (type == 17) b.Name("lamp.tga");
    ASSERT_EQ(b.InitializeInto(h), 1) << "type " << type;
    h->Appear();
    for (int f = 0; f < 3; ++f) {
      h->Handler();
      clock.Step();
    }
    // The block's matrix would move x by 5; zero shows that it was not applied even once.
    EXPECT_FLOAT_EQ(mesh.object.local._41, 0.0f) << "type " << type;
    if (auto* t = dynamic_cast<COH_TextureMatrix*>(h)) {
      EXPECT_FLOAT_EQ(t->m_Matrix._41, 0.0f) << "type " << type;
    }
    // Leaving has its own frame count, also 0 here, so the frames after Disappear must leave the
    // matrix alone too.
    h->Disappear();
    h->Handler();
    clock.Step();
    h->Handler();
    EXPECT_FLOAT_EQ(mesh.object.local._41, 0.0f) << "type " << type;
  }
  Mesh mesh;
  // Declared after the mesh and so destroyed before it, which matters because the destructor
  // resets layers in the mesh's polygons.
  COH_TextureAnimation huge(&mesh.object);
  EXPECT_EQ(Block().Int(0x7FFFFFFF).Matrix(m).InitializeInto(&huge), 0);
  EXPECT_EQ(Block().Int(-1).Matrix(m).InitializeInto(&huge), 0);
}

TEST(TransformSequence, ArrivesLoopsAndLeaves) {
  Clock clock;
  Mesh mesh;
  auto* h = mesh.Own(new COH_TransformSequence(&mesh.object));
  ASSERT_EQ(Block()
                .Int(2).Matrix(Translation(1, 0, 0))
                .Int(3).Matrix(Translation(10, 0, 0))
                .Int(2).Matrix(Translation(100, 0, 0))
                .InitializeInto(h),
            1);
  ObjectAppear(&mesh.object);
  // Arriving counts M1 down to M1^1, then the loop runs M2^1 .. M2^3.
  const float x[] = {2, 1, 10, 20, 30, 10};
  for (float want : x) {
    EXPECT_EQ(h->Handler(), 1u);
    EXPECT_FLOAT_EQ(h->m_World._41, want);
    clock.Step();
  }
  // Leaving multiplies by M3 once more each frame for c3 frames.
  ObjectDisappear(&mesh.object);
  // Leaving carries on from the last matrix shown, at x = 10: one more factor gives 110 and the
  // next 210. After those two frames the handler answers 0.
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_FLOAT_EQ(h->m_World._41, 110);
  clock.Step();
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_FLOAT_EQ(h->m_World._41, 210);
  clock.Step();
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_EQ(h->m_nState, 3);
}

TEST(TextureSequence, ArrivesLoopsAndLeaves) {
  Clock clock;
  Mesh mesh;
  auto* h = mesh.Own(new COH_TextureSequence(&mesh.object));
  ASSERT_EQ(Block()
                .Int(2).Matrix(Translation(1, 0, 0))
                .Int(2).Matrix(Translation(10, 0, 0))
                .Int(1).Matrix(Translation(100, 0, 0))
                .InitializeInto(h),
            1);
  h->Appear();
  // Unlike the transform sequence, arriving counts up: M1^1, M1^2, then the loop of M2^1 and M2^2.
  const float x[] = {1, 2, 10, 20, 10};
  for (float want : x) {
    EXPECT_EQ(h->Handler(), 1u);
    EXPECT_FLOAT_EQ(h->m_Matrix._41, want);
    clock.Step();
  }
  h->Disappear();
  EXPECT_EQ(h->Handler(), 1u);
  // Leaving starts afresh from its own matrix, giving 100 and not 110 on top of the loop's last
  // value.
  EXPECT_FLOAT_EQ(h->m_Matrix._41, 100);
  clock.Step();
  // The sequence is over and its state is 3, yet the answer is still 1: the end of a texture
  // animation does not hide the object.
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_EQ(h->m_nState, 3);
}

TEST(MatrixLoop, KeepsTheLastMatrixInTheObjectWhenItGoes) {
  Clock clock;
  Mesh mesh;
  mesh.object.local = Translation(0, 3, 0);
  auto* h = mesh.Own(new COH_MatrixLoop(&mesh.object));
  ASSERT_EQ(Block().Int(4).Matrix(Translation(1, 0, 0)).InitializeInto(h), 1);
  // Two frames after the start, the loop is at its third power, hence x = 3.
  clock.Step(2);
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_FLOAT_EQ(h->m_World._41, 3);
  EXPECT_FLOAT_EQ(mesh.object.local._41, 0);  // only the drawing matrix moves
  h->Disappear();
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_EQ(h->m_nState, 3);
  // On leaving, the product of the loop matrix and the object's own one is written back: x = 3
  // from the loop, y = 3 from the original position.
  EXPECT_FLOAT_EQ(mesh.object.local._41, 3);
  EXPECT_FLOAT_EQ(mesh.object.local._42, 3);
}

TEST(Spin, TurnsTheObjectEveryFrameAndOnceMoreWhenItGoes) {
  Mesh mesh;
  auto* h = mesh.Own(new COH_Spin(&mesh.object));
  ASSERT_EQ(Block().Int(0).Matrix(Translation(0, 0, 2)).InitializeInto(h), 1);
  // No clock is used here: each call multiplies the object's own matrix once, so two calls make 4
  // and running Handler twice in a frame would turn it twice.
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_EQ(h->Handler(), 1u);
  EXPECT_FLOAT_EQ(mesh.object.local._43, 4);
  h->Disappear();
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_FLOAT_EQ(mesh.object.local._43, 6);
  // The extra turn happens once. Later calls after leaving answer 0 and leave the matrix at 6.
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_FLOAT_EQ(mesh.object.local._43, 6);
}

TEST(VertexWave, SwingsEachAxisWithinItsAmplitude) {
  MakeAngleTables();
  Clock clock;
  OBJECT o;
  InitSingleTextureObject(&o, 0x243, 4, 2, 1, nullptr, nullptr);
  ASSERT_EQ(LockVertexArray(&o.polygons[0].vertices), 1);
  // Each vertex gets its own index as its first coordinate, so the resting value is known when the
  // movement is measured below. Vertices may be touched only between the lock and the unlock.
  for (int i = 0; i < 4; ++i) static_cast<float*>(VERTEX_ACCESS(&o.polygons[0].vertices, i))[0] = float(i);
  UnlockVertexArray(&o.polygons[0].vertices);
  auto* h = new COH_VertexWave(&o);
  // There is no Mesh here, so the handler is put on the list by hand and ReleaseObject disposes of
  // it at the end.
  o.handlers.AddTail(h);
  ASSERT_EQ(Block().Int(720).Float(0.5f).Float(0).Float(0).InitializeInto(h), 1);
  bool moved = false;
  for (int f = 0; f < 4; ++f) {
    h->Handler();
    ASSERT_EQ(LockVertexArray(&o.polygons[0].vertices), 1);
    for (int i = 0; i < 4; ++i) {
      const float* v = static_cast<float*>(VERTEX_ACCESS(&o.polygons[0].vertices, i));
      // The swing is measured from the starting position, not from the previous frame, so drift
      // that built up over the frames would also be caught. The second coordinate has amplitude 0
      // and must not move.
      EXPECT_LE(std::fabs(v[0] - float(i)), 0.5f + 1e-5f);
      EXPECT_FLOAT_EQ(v[1], 0.0f);
      if (std::fabs(v[0] - float(i)) > 0.01f) moved = true;
    }
    UnlockVertexArray(&o.polygons[0].vertices);
    clock.Step();
  }
  // Without this check, a handler that did nothing would pass the limits above.
  EXPECT_TRUE(moved);
  ReleaseObject(&o);
}

}  // namespace
