// The game program's entry: the arguments become one command-line text, as
// the shell parses and restarts with it.
#include <string>

#include "game/shell/shell.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, commandLine.data(), 1);
}
