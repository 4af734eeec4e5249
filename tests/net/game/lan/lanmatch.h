// The steps that bring two LAN machines into one match with computer
// players, shared by the LAN match tests: A hosts from its menus, B joins,
// computer players fill rows of the room, and both reach the match's
// opening score table; and what the tests read from a program while it
// plays (the kills in its log, its script console).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/net/game/lan/lanplayer.h"
#include "tests/net/game/lan/netns.h"

namespace lantest {

// A hosts a match whose settings `settings` makes on the create menu (game
// type, limits), turns `computers` rows (from row 3) into computer players,
// B joins and is ready, A starts and both are at the match's opening score
// table. Screenshots are named after `name`. Fails with gtest assertions.
void HostJoinAndStart(const CNamespacePair& net, CPlayer& a, CPlayer& b, const std::string& name, int computers,
                      const std::function<void()>& settings);

// The kill reports in a program's log ("chat : V was destroyed by  K."),
// as (victim, killer) in their order. A program reports every kill but
// that of its own player.
std::vector<std::pair<std::string, std::string>> Kills(const std::string& log);

// Opens the script console of a program in the arena (the key is held
// again when a frame missed it); false when it does not show.
bool OpenConsole(CPlayer& p);

// Clicks the edit at the rectangle (fractions), clears it and types
// `value`; false when the edit does not change on the screen.
bool TypeIntoEdit(CPlayer& p, const double edit[4], const std::string& value);

}  // namespace lantest
