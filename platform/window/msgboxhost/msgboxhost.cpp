// quarn_msgbox <type> <caption> <text>: shows one message box and writes the
// pressed button's id on its standard output. The game's programs show their
// boxes through it (platform/window/msgbox.h), so that the program keeps
// watching its own window while the box is up and can close the box when it
// must end. Exit status 0 with an answer, 1 when no box could be shown, 2 for
// wrong arguments.
#include <cstdio>
#include <cstdlib>

#include "platform/window/msgbox.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: quarn_msgbox <type> <caption> <text>\n");
    return 2;
  }
  char* end = nullptr;
  unsigned long type = std::strtoul(argv[1], &end, 10);
  if (end == argv[1] || *end || type > 0xFFFF) {
    std::fprintf(stderr, "quarn_msgbox: the type must be a number\n");
    return 2;
  }
  int answer = plat::ShowMessageBoxHere(argv[3], argv[2], static_cast<unsigned>(type));
  if (answer < 0) return 1;
  std::printf("%d\n", answer);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
