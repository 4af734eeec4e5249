// The scheduler's rules on processes made directly: times, counts, groups,
// stop requests, restarts and removal.
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "tests/event/eventtest.h"

namespace {

// A process that records its updates and finishes, and can start another
// process from its update.
class CRecorder : public CEventProcess {
 public:
  explicit CRecorder(std::vector<std::string>* log, const char* tag, BYTE group = 0)
      : CEventProcess(tag), m_pLog(log) {
    SetGroup(group);
  }
  bool Update(DWORD count) override {
    m_pLog->push_back(std::string(GetName()) + " " + std::to_string(count));
    if (m_pStartOnUpdate) m_pStartOnUpdate->Start(m_pScheduler, 0.0f, 0.0f);
    return m_bDoneAtUpdate;
  }
  void Finish() override {
    m_pLog->push_back(std::string(GetName()) + " finish");
    CEventProcess::Finish();
  }
  CEventProcess* m_pStartOnUpdate = nullptr;
  bool m_bDoneAtUpdate = false;

 private:
  std::vector<std::string>* m_pLog;
};

class CNoteCommand : public CEventCommand {
 public:
  explicit CNoteCommand(std::vector<std::string>* log) : CEventCommand("note"), m_pLog(log) {}
  void Execute() override { m_pLog->push_back("note executes"); }

 private:
  std::vector<std::string>* m_pLog;
};

class Scheduler : public ::testing::Test {
 protected:
  void SetUp() override { dwV3DCurrentFrameTick = 10000; }
  void At(DWORD ms) { dwV3DCurrentFrameTick = ms; }
  std::vector<std::string> log;
  CEventScheduler s;
};

TEST_F(Scheduler, TimesCountsAndDurations) {
  CRecorder forever(&log, "forever"), half(&log, "half"), later(&log, "later");
  forever.Start(&s, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(forever.GetEndTime() - forever.GetStartTime(), 1000000.0f);
  half.Start(&s, 0.0f, 0.5f);
  later.Start(&s, 0.25f, 0.0f);
  EXPECT_TRUE(half.IsPending());
  s.Update(0);                      // 10.0
  At(10250);                        // start time of "later" exactly: updated
  s.Update(0);
  At(10500);                        // end time of "half" exactly: updated once more and finished
  s.Update(0);
  EXPECT_EQ(log, (std::vector<std::string>{"forever 0", "half 0", "forever 1", "half 1", "later 0", "forever 2",
                                           "half 2", "half finish", "later 1"}));
  EXPECT_FALSE(half.IsRunning());
  EXPECT_EQ(half.GetScheduler(), nullptr);
  EXPECT_EQ(s.GetCount(), 2u);
  s.Clear();  // unlinks without finishing
  EXPECT_EQ(s.GetCount(), 0u);
  EXPECT_EQ(log.back(), "later 1");
}

TEST_F(Scheduler, StartAgainKeepsOneEntryAndResetsTheCount) {
  CRecorder p(&log, "p");
  p.Start(&s, 0.0f, 0.0f);
  s.Update(0);
  s.Update(0);
  p.Start(&s, 0.0f, 0.0f);
  EXPECT_EQ(s.GetCount(), 1u);
  s.Update(0);
  EXPECT_EQ(log, (std::vector<std::string>{"p 0", "p 1", "p 0"}));
  p.Restart();  // finishes, then starts again
  EXPECT_EQ(log.back(), "p finish");
  EXPECT_TRUE(p.IsPending());
  EXPECT_EQ(s.GetCount(), 1u);
  CRecorder idle(&log, "idle");
  s.Remove(&idle);  // not listed: nothing
  EXPECT_EQ(log.back(), "p finish");
  s.Remove(&p);
  EXPECT_EQ(log.back(), "p finish");
  EXPECT_EQ(s.GetCount(), 0u);
}

TEST_F(Scheduler, GroupsAreUpdatedApart) {
  CRecorder logic(&log, "logic", 0), draw(&log, "draw", 1);
  logic.Start(&s, 0.0f, 0.0f);
  draw.Start(&s, 0.0f, 0.0f);
  s.Update(1);
  s.Update(1);
  s.Update(0);
  EXPECT_EQ(log, (std::vector<std::string>{"draw 0", "draw 1", "logic 0"}));
}

TEST_F(Scheduler, CommandStartedDuringAPassExecutesInThatPass) {
  CRecorder starter(&log, "starter");
  CNoteCommand note(&log);
  starter.m_pStartOnUpdate = &note;
  starter.Start(&s, 0.0f, 0.0f);
  s.Update(0);
  EXPECT_EQ(log, (std::vector<std::string>{"starter 0", "note executes"}));
  EXPECT_EQ(s.GetCount(), 1u);
}

TEST_F(Scheduler, StopsAndRelease) {
  CRecorder stopped(&log, "stopped"), notYet(&log, "notyet"), done(&log, "done");
  CNoteCommand never(&log);
  stopped.Start(&s, 0.0f, 0.0f);
  notYet.Start(&s, 5.0f, 0.0f);
  never.Start(&s, 5.0f, 0.0f);
  done.m_bDoneAtUpdate = true;
  done.Start(&s, 0.0f, 0.0f);
  stopped.RequestStop();
  s.Update(0);
  // A stopped process is updated once more; one whose time has not come is
  // finished without an update, and a command that never started never
  // executes.
  EXPECT_EQ(log, (std::vector<std::string>{"stopped 0", "stopped finish", "done 0", "done finish"}));
  log.clear();
  s.Release();
  EXPECT_EQ(log, (std::vector<std::string>{"notyet finish"}));
  EXPECT_EQ(s.GetCount(), 0u);
}

TEST_F(Scheduler, ProcessDeletedWhileListedLeavesTheList) {
  auto* p = new CRecorder(&log, "gone");
  p->Start(&s, 0.0f, 0.0f);
  delete p;
  EXPECT_EQ(s.GetCount(), 0u);
  s.Update(0);
  EXPECT_TRUE(log.empty());
}

}  // namespace
