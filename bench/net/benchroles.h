// The two game processes of the network bench. Each writes its results as
// "name value" lines on its standard output and ends on SIGTERM.
#pragma once

namespace netbench {

// The hosting process: the game's start-up without a window on the screen,
// a hosted LAN game (deathmatch in the generated Foundry, no limits) with
// six computer players and the host's own seat given to a seventh, started
// as soon as the remote player is ready. Then `seconds` of play are
// measured frame by frame. The game runs from the current folder, its
// velko3d.ini naming the server's UDP port. 0 when the measurement was
// made; 1 when a step failed (a "failed <why>" line says which).
int RunHostedMatch(int seconds);

// The remote player: the game's network client alone (no world, no
// window), joining 127.0.0.1 at the port in the current folder's
// velko3d.ini, ready at once, spawning whenever it may; runs until SIGTERM
// or until its game ends.
int RunRemoteClient();

}  // namespace netbench
