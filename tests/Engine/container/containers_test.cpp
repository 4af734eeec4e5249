/*
 * Checks the engine's linked list, bounded queue and ring, and the two handler base classes. The
 * container tests fill a small instance, push it past an edge such as full, empty or a removal in
 * mid-walk, and compare what a walk then yields. The handler tests derive tiny classes whose
 * overrides return what they received, which shows what the base class passed on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/container/list.h"
#include "Engine/container/queue.h"
#include "Engine/container/ring.h"
#include "Engine/handler/eventhandler.h"

namespace {

std::vector<int> Values(CList<int>& l) {
  std::vector<int> out;
  int v;
  // The walk position lives in the list itself, so calling this during another walk of the same
  // list would disturb that walk.
  for (l.Begin(); l.Next(&v);) out.push_back(v);
  return out;
}

TEST(CListTest, AddsRemovesAndIndexes) {
  CList<int> l;
  EXPECT_FALSE(l.RemoveNode(nullptr));  // empty: nothing to remove
  l.AddTail(2);
  l.AddTail(3);
  l.AddHead(1);
  EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3}));
  // Forward from the cached position, then back from the head.
  EXPECT_EQ(l.GetAt(1)->value, 2);
  EXPECT_EQ(l.GetAt(2)->value, 3);
  EXPECT_EQ(l.GetAt(0)->value, 1);
  EXPECT_EQ(l.GetAt(3), nullptr);
  EXPECT_TRUE(l.Remove(2));
  EXPECT_FALSE(l.Remove(7));
  EXPECT_EQ(Values(l), (std::vector<int>{1, 3}));
  EXPECT_EQ(l.GetAt(1)->value, 3);  // the cache was cleared by the removal
  EXPECT_EQ(l.GetTail()->value, 3);
  l.InsertBefore(l.GetHead(), 0);
  l.InsertBefore(l.GetTail(), 2);
  l.InsertBefore(nullptr, 4);
  EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(l.GetCount(), 5);
}

TEST(CListTest, WalkSurvivesRemovingTheCurrentNode) {
  CList<int> l;
  for (int i = 0; i < 6; ++i) l.AddTail(i);
  std::vector<int> seen;
  l.Begin();
  // The loop removes the node it was just given, so the walk must not need that node to go on; 1,
  // 3 and 5 still have to be seen.
  while (auto* n = l.NextNode()) {
    seen.push_back(n->value);
    if (n->value % 2 == 0) l.RemoveNode(n);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Values(l), (std::vector<int>{1, 3, 5}));
}

TEST(CListTest, CopySharesNodesAndAssignmentCopiesThem) {
  CList<int> source;
  source.AddTail(10);
  source.AddTail(20);
  {
    // The copy points at the source's own nodes and is marked not to free them, so it is usable
    // only while the source keeps them.
    CList<int> shared(source);
    EXPECT_TRUE(shared.IsNoFree());
    EXPECT_EQ(shared.GetHead(), source.GetHead());
  }  // destroyed first: the source's nodes stay
  EXPECT_EQ(Values(source), (std::vector<int>{10, 20}));
  CList<int> own;
  own.AddTail(1);
  own = source;
  EXPECT_NE(own.GetHead(), source.GetHead());
  EXPECT_EQ(Values(own), (std::vector<int>{10, 20}));
}

TEST(CQueueTest, HoldsOneLessThanItsCapacity) {
  CQueue<int> q(501);
  for (int i = 0; i < 500; ++i) EXPECT_TRUE(q.Push(i));
  EXPECT_FALSE(q.Push(500));
  EXPECT_EQ(q.GetCount(), 500);
  int v = -1;
  EXPECT_TRUE(q.Pop(&v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(q.Push(500));  // wraps
  int first = -1, last = -1, n = 0;
  for (q.Begin(); q.Next(&v); ++n) (n == 0 ? first : last) = v;
  EXPECT_EQ(n, 500);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 500);
  q.Clear();
  EXPECT_FALSE(q.Pop(&v));
}

TEST(CRingTest, DropsTheOldestWhenFull) {
  CRing<int> r(4);
  for (int i = 1; i <= 6; ++i) r.Record(i);
  // Holds the three newest behind the read index.
  std::vector<int> held;
  // The read index sits one slot before the oldest value, so the walk starts one past it and stops
  // at the write index, wrapping at 4.
  for (int i = (r.GetReadIndex() + 1) % 4; i != r.GetWriteIndex(); i = (i + 1) % 4) held.push_back(r.At(i));
  EXPECT_EQ(held, (std::vector<int>{4, 5, 6}));
}

class Counting : public CEventHandler {
 public:
  DWORD Handler() override { return 1; }
  // Declaring this overload hides the base class's others; the using line brings back the one with
  // a size, which the test calls and which ends up here when the size is not 0.
  int Initialize(void* data) override {
    ++reads;
    return *static_cast<int*>(data);
  }
  using CEventHandler::Initialize;
  int reads = 0;
};

TEST(CEventHandlerTest, InitializeKeepsACopyOfTheBlock) {
  Counting h;
  int block = 7;
  EXPECT_EQ(h.Initialize(0, &block), 0);
  EXPECT_EQ(h.reads, 0);
  EXPECT_EQ(h.GetInitData(), nullptr);
  EXPECT_EQ(h.Initialize(4, &block), 7);
  block = 9;
  EXPECT_EQ(*static_cast<int*>(h.GetInitData()), 7);
  EXPECT_EQ(h.GetInitDataSize(), 4);
  EXPECT_FALSE(h.IsFinished());
  h.Finish();
  EXPECT_TRUE(h.IsFinished());
}

class Summing : public CObjectHandler {
 public:
  Summing() : CObjectHandler(nullptr, 5, 0) {}
  DWORD Handler() override { return 1; }
  int Action(int code, char* args) override {
    // args is really the address of a va_list passed as char*, so it is cast back first. The
    // values must be read with the types and in the order of the call: 20, then 3, giving 100 + 20
    // + 3 = 123.
    va_list& a = *reinterpret_cast<va_list*>(args);
    int x = va_arg(a, int), y = va_arg(a, int);
    return code + x + y;
  }
  using CObjectHandler::Action;
};

TEST(CObjectHandlerTest, VariadicActionReachesTheArguments) {
  Summing h;
  EXPECT_EQ(h.m_nState, 1);
  EXPECT_EQ(h.Action(100, 20, 3), 123);
  h.Disappear();
  EXPECT_EQ(h.m_nState, 3);
  h.Appear();
  EXPECT_EQ(h.m_nState, 1);
}

}  // namespace
