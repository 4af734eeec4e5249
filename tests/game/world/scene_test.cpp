// The per-frame processing of characters, the character loader, the
// ground's drawing walk and the scene's release.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/container/list.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/object/object.h"
#include "Engine/render/renderstate.h"
#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/ground.h"
#include "game/world/loader.h"
#include "game/world/scene.h"
#include "tests/game/world/worldfixture.h"

using worldtest::ArenaGround;
using worldtest::DataArchive;
using worldtest::ScopedCharacter;

namespace {

// Records each call in a shared log; answers `answer`.
class CountingHandler : public CEventHandler {
 public:
  CountingHandler(std::vector<int>* log, int id, DWORD answer) : m_pLog(log), m_nId(id), m_dwAnswer(answer) {}
  // The negated id marks the deletion, so one log holds the order of runs and deletions together.
  // Ids must not be 0, and the log must still exist when the handler is deleted.
  ~CountingHandler() override { m_pLog->push_back(-m_nId); }
  DWORD Handler() override {
    m_pLog->push_back(m_nId);
    return m_dwAnswer;
  }

 private:
  std::vector<int>* m_pLog;
  int m_nId;
  // 0 makes ProcessCharacter delete the handler after the call; the tests use 1 to keep it in the
  // list.
  DWORD m_dwAnswer;
};

// Stands in for a character's controller and counts its runs through a pointer to the test's own
// counter, so the count can be read without a pointer to the controller.
class CountingController : public CCharacterHandler {
 public:
  CountingController(CHARACTER* c, int* calls) : CCharacterHandler(c, CCH_NOTHING), m_pCalls(calls) {}
  DWORD Handler() override {
    ++*m_pCalls;
    return 1;
  }
  DWORD InputHandler() override { return 1; }

 private:
  int* m_pCalls;
};

// The old controller is deleted first because the new pointer overwrites the only one the
// character holds. The counter behind calls must exist for as long as the character is processed.
void UseController(CHARACTER* c, int* calls) {
  delete c->controller;
  c->controller = new CountingController(c, calls);
}

}  // namespace

TEST(ProcessCharacter, AFinishedHandlerIsDeletedAndTheOthersStillRun) {
  CHARACTER c;
  std::vector<int> log;
  c.eventHandlers.AddTail(new CountingHandler(&log, 1, 1));
  c.eventHandlers.AddTail(new CountingHandler(&log, 2, 0));
  c.eventHandlers.AddTail(new CountingHandler(&log, 3, 1));
  c.effectHandlers.AddTail(new CountingHandler(&log, 4, 0));
  ProcessCharacter(&c, 1, nullptr, nullptr);
  // Handler 2 is deleted at once, before 3 runs; the effect list likewise.
  EXPECT_EQ(log, (std::vector<int>{1, 2, -2, 3, 4, -4}));
  EXPECT_EQ(c.eventHandlers.GetCount(), 2);
  EXPECT_EQ(c.effectHandlers.GetCount(), 0);
  log.clear();
  ProcessCharacter(&c, 1, nullptr, nullptr);
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
  // Handlers 1 and 3 answered 1 and are still listed. They are deleted here because their
  // destructor writes to log, which is destroyed before c. Deleting the value leaves the list node
  // intact, so n->next can still be read.
  for (auto* n = c.eventHandlers.GetHead(); n; n = n->next) delete n->value;
  c.eventHandlers.RemoveAll();
}

// A robot walking in the air above the Foundry's floor: whether its walk's
// frame moves on shows whether its motions ran.
TEST(ProcessCharacter, HiddenNpcAndStaticMarksStopTheirOwnSteps) {
  DataArchive data;
  ASSERT_TRUE(data.Ok());
  ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  // Each row after the first changes one mark from the plain shown robot, so a failure points at
  // that mark. Hiding stops the motions but not the controller, npc stops the controller but not
  // the motions, and isStatic stops both.
  struct Case {
    const char* what;
    int shown, npc;
    bool isStatic;
    bool controllerRuns, animates;
  } cases[] = {
      {"shown", 1, 0, false, true, true},
      {"hidden", 0, 0, false, true, false},
      {"npc", 1, 1, false, false, true},
      {"static", 1, 0, true, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ScopedCharacter robot(1);
    ASSERT_TRUE(robot.ok);
    CHARACTER* c = robot.c;
    __3DCOORD start = ground.StartPoint(6);
    SetCharacterPosition(c, &start);
    ASSERT_TRUE(SetCharacterMotion(c, 1, 1, nullptr, 1));
    c->motionMode = 1;
    c->shown = k.shown;
    c->npc = k.npc;
    c->isStatic = k.isStatic;
    unsigned long motion = 0, before = 0, after = 0;
    // The walk's frame is read before any processing, as the base for the comparison after 30
    // rounds.
    GetCharacterMotion(c, &motion, &before);
    int calls = 0;
    UseController(c, &calls);
    std::vector<int> log;
    c->eventHandlers.AddTail(new CountingHandler(&log, 1, 1));
    for (int i = 0; i < 30; ++i) ProcessCharacter(c, 1, nullptr, nullptr);
    EXPECT_EQ(log.size(), 30u) << "the handlers always run";
    EXPECT_EQ(calls, k.controllerRuns ? 30 : 0);
    GetCharacterMotion(c, &motion, &after);
    if (k.animates) {
      EXPECT_NE(after, before);
    } else {
      EXPECT_EQ(after, before);
      EXPECT_FLOAT_EQ(c->position.y, start.y) << "nor does it move";
    }
    // log belongs to this round of the loop and is destroyed before robot, so the handler that
    // writes to it has to go first.
    for (auto* n = c->eventHandlers.GetHead(); n; n = n->next) delete n->value;
    c->eventHandlers.RemoveAll();
  }
}

TEST(CharacterLoader, AppendsToThePlayerListInTheNextSlot) {
  DataArchive data;
  ASSERT_TRUE(data.Ok());
  // 9999 has no character to load: Load answers 0, m_pCharacter stays null and the list keeps its
  // two entries.
  CLoadCharacter first(1, -1, -1, -1), second(2, -1, -1, -1), bad(9999, -1, -1, -1);
  ASSERT_EQ(first.Load(), 1u);
  ASSERT_EQ(second.Load(), 1u);
  EXPECT_EQ(bad.Load(), 0u);
  EXPECT_EQ(bad.m_pCharacter, nullptr);
  ASSERT_EQ(PlayerList.GetCount(), 2);
  EXPECT_EQ(PlayerList.GetHead()->value, first.m_pCharacter);
  EXPECT_EQ(first.m_nSlot, 0);
  EXPECT_EQ(second.m_nSlot, 1);
  EXPECT_EQ(pCharacter[1], second.m_pCharacter);
  EXPECT_EQ(second.GetProgress(), 100);
  // PlayerList and pCharacter are global. The slots expected above count from 0, so a character
  // left behind would shift them for a later test.
  ReleaseAllCharacter();
  ClearCharacterTable();
}

// ReleaseScene asked for by a character's handler in the middle of a frame:
// the frame's processing goes on over the whole scene, and only the release
// at the end of the frame empties it.
TEST(SceneRelease, AskedDuringAFrameReleasesAfterIt) {
  DataArchive data;
  ASSERT_TRUE(data.Ok());
  class Releaser : public CEventHandler {
   public:
    DWORD Handler() override {
      ReleaseScene();
      // Answering 1 keeps this handler listed, so it is the release that removes it and not its
      // own answer.
      return 1;
    }
  };
  // a is loaded first and so comes first in PlayerList; its request is made before b is processed,
  // and b's log entry proves that the loop went on.
  CLoadCharacter a(1, -1, -1, -1), b(2, -1, -1, -1);
  ASSERT_EQ(a.Load(), 1u);
  ASSERT_EQ(b.Load(), 1u);
  std::vector<int> log;
  a.m_pCharacter->eventHandlers.AddTail(new Releaser);
  b.m_pCharacter->eventHandlers.AddTail(new CountingHandler(&log, 2, 1));
  bSceneActive = 1;
  ProcessAllCharacters();
  // The request only sets this flag. The list and bSceneActive stay as they were until
  // ReleaseSceneAtOnce, which also clears the flag.
  EXPECT_EQ(bSceneReleased, 1);
  EXPECT_EQ(log, std::vector<int>{2}) << "the character after it still ran";
  EXPECT_EQ(PlayerList.GetCount(), 2);
  EXPECT_EQ(bSceneActive, 1);

  ReleaseSceneAtOnce();
  EXPECT_EQ(PlayerList.GetCount(), 0);
  EXPECT_EQ(log, (std::vector<int>{2, -2})) << "its handlers went with it";
  EXPECT_EQ(bSceneActive, 0);
  EXPECT_EQ(bSceneReleased, 0);
  EXPECT_EQ(pControlCharacter, nullptr);
  ClearCharacterTable();
}

// A ground level wider than the walk's queue: the walk draws what the queue
// holds and writes nothing past it.
TEST(ShowGround, AWideTreeIsDrawnAsFarAsTheQueueHolds) {
  // One root with 1000 more children than the queue has places; package 0 is the root, which is
  // why the vectors hold children + 1 entries.
  const DWORD children = SHOW_GROUND_QUEUE + 1000;
  std::vector<OBJECT_PACKAGE> packages(children + 1);
  std::vector<OBJECT> objects(children + 1);
  for (DWORD i = 0; i <= children; ++i) {
    InitObjectPackage(&packages[i]);
    packages[i].box = {-1, 1, -1, 1, -1, 1};
    ClearObject(&objects[i]);
    packages[i].objects = &objects[i];
    if (i > 0) packages[0].treeChildren.AddTail(&packages[i]);
  }
  aGObject = packages.data();
  dwGObjectCount = children + 1;
  // A huge view distance keeps distance from leaving out packages, so only the queue limits the
  // count.
  fViewDistance = 1e9f;
  // Drawn objects are stamped with this tick while untouched ones keep 0, which tells the two
  // apart below.
  dwV3DCurrentFrameTick = 1234;
  ShowGround();
  // The root does not take a place from its children, so the count is the full queue plus one.
  // Indices 0 to SHOW_GROUND_QUEUE are drawn, and the next one is the first left out.
  EXPECT_EQ(dwShowGroundObjectCount, static_cast<DWORD>(SHOW_GROUND_QUEUE) + 1);
  EXPECT_EQ(objects[SHOW_GROUND_QUEUE].lastDrawnTick, 1234u);
  EXPECT_EQ(objects[SHOW_GROUND_QUEUE + 1].lastDrawnTick, 0u);
  // A deep chain is walked whole: the queue is reused as it empties.
  for (DWORD i = 0; i <= children; ++i) packages[i].treeChildren.RemoveAll();
  // Each package now has the next as its only child. The loop stops one short because the last
  // package has none after it.
  for (DWORD i = 0; i < children; ++i) packages[i].treeChildren.AddTail(&packages[i + 1]);
  ShowGround();
  EXPECT_EQ(dwShowGroundObjectCount, children + 1);
  // The packages and the global array point into this test's vectors, so those links are cut
  // before the objects are released and the vectors go.
  for (DWORD i = 0; i <= children; ++i) packages[i].objects = nullptr;
  aGObject = nullptr;
  dwGObjectCount = 0;
  for (OBJECT& o : objects) ReleaseObject(&o);
}
