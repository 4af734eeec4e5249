// The match counters of the HUD: the leading frag count in the leader's team
// colour, the local player's frags against the frag limit, and the time
// left (from the network game each frame, or from the event library's
// mission timer through GUI_TimerMessage).
#pragma once

#include <string>

#include "gui/framework/skinstatic.h"

class CPlayFirstPlayerFragStatic : public CGUI_SkinStatic {
 public:
  // While a network game runs: the highest frag count of slots 0-7 (the
  // lower slot wins a tie) in that record's team colour.
  bool OnDraw() override;
};

class CPlayPlayerFragLimitStatic : public CGUI_SkinStatic {
 public:
  // While a network game runs: "frags/limit", or "frags" without a limit.
  bool OnDraw() override;
};

class CPlayTimeLimitStatic : public CGUI_SkinStatic {
 public:
  // While a network game runs: unlimited, time over, or the time left of
  // the joined game's limit.
  bool OnUpdate() override;

  void ShowUnlimited();
  void ShowTimeOver();
  // "hh:mm:ss", red at 60 seconds or less, else white; negative ignored.
  void ShowRemaining(int seconds);
};

// The caption of ShowRemaining: "%2d:%2d:%2d" with every blank made '0'.
std::string FormatRemainingTime(int seconds);
// Time left in seconds of a limit in minutes after elapsedMs of play.
int RemainingSeconds(int limitMinutes, int elapsedMs);
// The slot of the highest frag count among the used slots (-1 when none):
// kills[i] counts only where used[i]; the lower slot wins a tie.
int LeadingFragSlot(const short kills[8], const bool used[8]);
