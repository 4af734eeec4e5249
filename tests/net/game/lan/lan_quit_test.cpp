// Every way out of a running LAN match ends the program in order with
// status 0, for the joined player and for the host: the pause menu's EXIT
// GAME and YES, SIGTERM, SIGINT (Ctrl+C in the terminal) and the window's
// close request. Two real programs on two machines of one LAN (two network
// namespaces); each case plays one match: the guest leaves first by one way
// while the host's game runs on, then the host by another, so that four
// matches cover every way on both sides. The first match also shows a
// pick-up as the joined machine sees it before anyone leaves (lanpickup.h):
// an item taken on the host leaves B's picture and comes back.
#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <string>

#include "tests/game/shell/gameprocess.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/game/shell/matchwindow.h"
#include "tests/net/game/lan/lanmatch.h"
#include "tests/net/game/lan/lanpickup.h"
#include "tests/net/game/lan/lanplayer.h"
#include "tests/net/game/lan/netns.h"
#include "tests/patience.h"

namespace {

using namespace lantest;

enum class Way { kExitGame, kSigterm, kSigint, kCloseWindow };

struct Case {
  Way guest, host;
  const char* name;
  // Before anyone leaves, both players spawn and one takes an item that
  // the other sees go and come back (one match of the four does it).
  bool pickUp = false;
};

// The case's name in test listings (not the bytes of its pointer).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The room's second row: the guest's ready mark.
constexpr double kSecondRowReady[4] = {0.600, 0.210, 0.635, 0.250};

class LanQuitting : public testing::TestWithParam<Case> {
 protected:
  std::string Shot(const char* side, const char* what) const {
    return std::string("lan_quit_") + GetParam().name + "_" + side + "_" + what + ".png";
  }

  // The player leaves the match by the way; true once the program is told
  // (for EXIT GAME: once YES was taken).
  bool Quit(CPlayer& p, Way way, const char* side) {
    switch (way) {
      case Way::kExitGame: {
        if (gamewindow::PressSpaceUntilInArena(p.x, p.game).width == 0) return p.Failed(Shot(side, "no_arena"));
        gamewindow::SLeftMatch left = gamewindow::ExitGameFromMatch(p.x, p.game);
        if (left.pause.width == 0) return p.Failed(Shot(side, "no_pause_menu"));
        if (left.question.width == 0) return p.Failed(Shot(side, "no_question"));
        gamewindow::Save(left.question, Shot(side, "question").c_str());
        return true;
      }
      case Way::kSigterm:
        p.game.Signal(SIGTERM);
        return true;
      case Way::kSigint:
        p.game.Signal(SIGINT);
        return true;
      case Way::kCloseWindow:
        return p.x.Close("Quarn") || p.Failed(Shot(side, "no_window"));
    }
    return false;
  }

  static void ExpectEndedInOrder(CPlayer& p) {
    EXPECT_EQ(p.game.WaitExit(quarntest::Patience(gameprocess::kExitSeconds)), 0) << p.Story();
    gameprocess::ExpectInOrder(p.game.Log(), {"release all game data", "release precache",
                                              "--- Velko3D system has been released successfully ---"});
  }
};

TEST_P(LanQuitting, BothSidesEndInOrderWithStatusZero) {
  const Case& c = GetParam();
  CNamespacePair net;
  if (!net.Problem().empty()) GTEST_SKIP() << "two LAN machines cannot be made here: " << net.Problem();
  const std::string host = std::string("lan_quit_") + c.name + "_host", guest = std::string("lan_quit_") + c.name + "_guest";
  CPlayer a(host.c_str(), "HOSTA", c.pickUp), b(guest.c_str(), "GUEST", c.pickUp);

  // A hosts, B joins from its server list and is ready, A starts; both
  // are at the match's opening score table.
  lantest::HostJoinAndStart(net, a, b, std::string("lan_quit_") + c.name, 0, [] {});
  if (HasFatalFailure()) return;
  if (c.pickUp) {
    PickUpSeenByTheGuest(a, b, std::string("lan_quit_") + c.name);
    if (HasFatalFailure()) return;
  }

  // The guest leaves; the host's match goes on without it.
  ASSERT_TRUE(Quit(b, c.guest, "guest")) << b.Story();
  ExpectEndedInOrder(b);
  EXPECT_TRUE(a.game.Running()) << a.Story();
  gamewindow::Save(a.x.Capture(), Shot("host", "match").c_str());

  // Then the host, its server and its own player still running.
  ASSERT_TRUE(Quit(a, c.host, "host")) << a.Story();
  ExpectEndedInOrder(a);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, LanQuitting,
    testing::Values(Case{Way::kSigterm, Way::kExitGame, "guest_sigterm_host_exitgame", true},
                    Case{Way::kExitGame, Way::kSigterm, "guest_exitgame_host_sigterm"},
                    Case{Way::kCloseWindow, Way::kSigint, "guest_close_host_sigint"},
                    Case{Way::kSigint, Way::kCloseWindow, "guest_sigint_host_close"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
