// A network game in the test's own process, set up as NET_Init sets it up
// for a local game: a UDP port of the test's own, the library's flags and
// profile, the server and the host's client; frames run by the test until
// what it waits for holds.
#pragma once

#include <functional>

namespace nettest {

// A UDP port on 127.0.0.1 that was free a moment ago; 0 (with a gtest
// failure) when none could be had.
int FreeUdpPort();

// After NET_GlobalInit: the flags and the profile of a local game whose
// server listens on `port`, as NET_Init sets them before it starts a server
// or a client.
void PrepareLocalGame(int port);

// PrepareLocalGame, then the server, `afterServer` (the test's changes to
// the room or the settings; may be empty) and the host's client. False,
// with a gtest failure, when either does not start.
bool HostLocalGame(int port, const std::function<void()>& afterServer = {});

// Binds a bare robot to every slot's created character port that has no
// character yet (a process without data cannot load real ones).
void BindBareRobots();

// Runs `frame`, with a pause of 2 ms after each, until `done` holds; false
// when the patience of `seconds` runs out first or a frame recorded a fatal
// gtest failure.
bool RunFramesUntil(const std::function<bool()>& done, const std::function<void()>& frame, double seconds);

// The server's state (CS_*) of the player in the slot; -1 without a server
// or a player there.
int ServerState(int slot);

}  // namespace nettest
