// The steps that bring two LAN machines into one match with computer
// players, shared by the LAN match tests: A hosts from its menus, B joins,
// computer players fill rows of the room, and both reach the match's
// opening score table; and what the tests read from a program while it
// plays (the kills in its log, its script console).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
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
// again when a frame missed it); false when it does not show, or as soon
// as `giveUp` (when given) holds.
bool OpenConsole(CPlayer& p, const std::function<bool()>& giveUp = {});

// A robot's place as the script console's "chrlist" lists it.
struct SPlace {
  float x = 0, y = 0, z = 0;
};
// The places of the characters by list index from every "chrlist" answer
// in a log, oldest answer first.
std::vector<std::map<int, SPlace>> Listed(const std::string& log);
// Asks "chrlist" in the open console and waits for a new answer with at
// least `count` characters; the answer, or an empty map.
std::map<int, SPlace> Where(CPlayer& p, std::size_t count);
// The player's robot goes down to open floor (-5, 1.5, 10: open floor by the bridge
// of the Canyon and open floor in the Foundry), where the computer players
// reach it, through "setposition" in the open console. It may have started
// on a terrace or a platform, and a computer player below one follows the
// waypoint that the ground's tree gives the triangle under it, which can
// stand on the terrace above: it then walks into the terrace's face (the
// generated arenas carry few waypoints). A shot's knock-back can carry the
// robot away again before the list shows it there: it is then put down
// once more. The list that shows it there (`count` characters at least),
// or an empty map.
std::map<int, SPlace> PutOnTheFloor(CPlayer& p, std::size_t count);
// The list index of the robot standing on that floor in a list, or -1.
int OnTheFloor(const std::map<int, SPlace>& robots);
// The same for any place (a robot centre, as "setposition" takes it):
// the robot standing there in a list, or -1; and the player's robot put
// there as PutOnTheFloor puts it on the floor.
int StandingAt(const std::map<int, SPlace>& robots, const SPlace& spot);
std::map<int, SPlace> PutAt(CPlayer& p, const SPlace& spot, std::size_t count);
// The Canyon's start points (robot centres): open places on each level
// with room around them.
std::span<const SPlace> StartPoints();

// The player's own robot as its screen shows it, looked at through the
// script console. (A robot's material colour cannot mark it: the arenas
// carry no light, so robots are drawn by the ambient light alone, which
// leaves out the diffuse colour that "setchrcolor" sets. Its name label
// stands too high over it to be in the follow camera's picture.)
struct SOwnRobot {
  // The robot lifted out of the picture in the frame the camera is let go
  // of it, so that the camera stays: the pixels that changed are the
  // robot's. Seen from behind and above, it stands in the lower middle and
  // covers a few per cent of the picture.
  int lowerMiddle = 0, view = 0;  // its pixels there and in the whole view
  bool inLowerMiddle = false;
  // The robot put back and taken back ("setcontrol n"): the view as played.
  bool back = false;
};
// How often the player named `pilot` has been destroyed, by another robot
// or by its own weapon, as the other machine's log reports it (a program
// does not report its own player's deaths), from `from` of its log on.
int Deaths(const CPlayer& other, const std::string& pilot, std::size_t from = 0);

// Looks at the player's own robot (list index `own`) with its console
// open, and closes the console again. "god 1" keeps the robot whole
// meanwhile where this machine deals the damage (the host); a joined
// player's robot is kept whole by `host` (whose own robot is list index
// `hostOwn`), which deals its damage. A death in a look, which `other`'s
// log tells (the player is `pilot` there), ends it. A look that did not
// see the robot, or ended with it destroyed, is made again (up to three
// looks; after a death once the robot is back in the arena). The pictures
// are saved as <side>_own_robot*.png.
SOwnRobot SeeOwnRobotFromBehind(CPlayer& p, const std::string& side, int own, const CPlayer& other,
                                const std::string& pilot, CPlayer* host = nullptr, int hostOwn = 0);

// Clicks the edit at the rectangle (fractions), clears it and types
// `value`; false when the edit does not change on the screen.
bool TypeIntoEdit(CPlayer& p, const double edit[4], const std::string& value);

}  // namespace lantest
