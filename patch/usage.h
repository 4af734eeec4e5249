// The patch programs take no arguments: the auto-patcher is started by the
// game in the game folder, the package program by the player. Anything on
// the command line is answered with the usage on the terminal, and the
// program ends without doing anything.
#pragma once

// Exit status of a program started with arguments.
constexpr int kUsageExitStatus = 64;

// True when argv holds no argument. Otherwise prints "<name>: unknown
// argument '<first>'" and the usage (the name and `summary`) to the standard
// error and returns false; the name is that of the file started, or
// `program` when argv[0] is empty.
bool CheckNoArguments(int argc, char** argv, const char* program, const char* summary);
