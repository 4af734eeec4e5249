// Steering: the one action a goal point turns into for each target kind.
#include "Engine/math/floathelp.h"
#include "event/ai/target.h"
#include "tests/event/ai/aitest.h"

namespace {

using aitest::AITest;

// Selects which target class wraps the walker in a case, since the same goal may give a different
// action for each.
enum Kind { DEFAULT, LANDING, FLYING };

TEST_F(AITest, SteeringPicksOneActionPerGoal) {
  // The walker stands at the origin facing -z, so "front" leads to -z and,
  // the axes being left-handed, "left" to +x.
  ASSERT_EQ(fastsqrt(25.0f), 5.0f) << "the stop test below is at exactly 5";
  // The goal is absolute, but with the walker at the origin it is also the offset from it. The
  // list is the controller's whole action list after one MoveTo, so an empty one demands that
  // nothing was queued.
  struct Case {
    const char* what;
    Kind kind;
    float x, y, z;
    bool ready;
    std::vector<std::pair<int, int>> actions;
  } cases[] = {
      {"4.9 away and 30 above: jump, no walk", DEFAULT, 0, 30, -4.9f, true, {{0x1000, 0}}},
      {"50 above is too high to jump", DEFAULT, 0, 50, -4.9f, true, {}},
      {"exactly 5 ahead still walks", DEFAULT, 0, 0, -5, true, {{0x4, 0}}},
      {"exactly 5 ahead stops a flyer", FLYING, 0, 0, -5, true, {}},
      {"left-front is a diagonal", DEFAULT, 10, 0, -10, true, {{0x10000001, 0}}},
      {"a lander takes the first of two equal codes", LANDING, 10, 0, -10, true, {{0x4, 0}}},
      {"a lander never jumps", LANDING, 0, 30, -20, true, {{0x4, 0}}},
      {"behind", DEFAULT, 0, 0, 20, true, {{0x8, 0}}},
      {"a controller that is not ready gets nothing", DEFAULT, 0, 0, -20, false, {}},
      {"a flyer below its goal waits for its rise motion", FLYING, 0, 20, -20, true, {}},
  };
  CHARACTER* c = Add("walker", 1, 0, 0, 0);
  for (const Case& k : cases) {
    // Targets are built anew for each case, so nothing one remembers can reach the next.
    CEventCharacterTarget plain(c);
    CEventLandingTarget lander(c);
    CEventFlyingTarget flyer(c);
    CEventTarget* t = k.kind == DEFAULT ? static_cast<CEventTarget*>(&plain)
                      : k.kind == LANDING ? static_cast<CEventTarget*>(&lander)
                                          : &flyer;
    // The character and its controller outlive the cases, so actions left by the previous one must
    // go before MoveTo.
    Controller(c)->m_Actions.clear();
    Controller(c)->m_bReady = k.ready;
    t->MoveTo(k.x, k.y, k.z);
    EXPECT_EQ(Controller(c)->m_Actions, k.actions) << k.what;
  }
}

// At 3e38 a number prints as 39 digits plus ".00", so three take 126 characters; the minus sign,
// brackets and commas push the text past the 127 that are kept.
TEST_F(AITest, APositionTargetsNameIsCutToItsBuffer) {
  CEventPositionTarget p;
  p.MoveTo(1.0f, 2.0f, 3.0f);
  EXPECT_STREQ(p.GetName(), "[  1.00,   2.00,   3.00]");
  p.MoveTo(3e38f, -3e38f, 3e38f);
  std::string huge = p.GetName();
  EXPECT_EQ(huge.size(), 127u);
  EXPECT_EQ(huge.substr(0, 2), "[3");
}

}  // namespace
