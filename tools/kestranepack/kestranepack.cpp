// kestranepack: makes a patch package by appending entries to the Kestrane
// program.
//
//   kestranepack <program> <package> <version> <path>=<file> ...
//
// <program> is copied to <package> (a program that already carries a package
// keeps its entries), then each <file> is added as the entry <path> (relative
// to the game folder, e.g. data\sound\weapon\shot.wav or QUARN.exe) of
// <version> (the version times 10000, e.g. 11020). Every error is reported
// and ends the tool with status 1.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "patch/package.h"
#include "platform/files/fs.h"

namespace {

int Fail(const std::string& text) {
  std::fprintf(stderr, "kestranepack: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: kestranepack <program> <package> <version> <path>=<file> ...\n");
    return 1;
  }
  std::string program = argv[1], package = argv[2];
  char* end = nullptr;
  unsigned long version = std::strtoul(argv[3], &end, 10);
  if (!*argv[3] || *end || version == 0 || version > 0xFFFFFFFFul) return Fail("the version must be a number above 0");
  std::string stub;
  if (!plat::ReadWholeFile(program, stub)) return Fail("cannot read '" + program + "'");
  if (!plat::WriteFileAtomic(package, stub.data(), stub.size())) return Fail("cannot write '" + package + "'");
  ::chmod(package.c_str(), 0755);
  CPatchPackage pkg;
  if (pkg.Open(package, false, false) < 0) return Fail("'" + program + "' carries a damaged package");
  for (int i = 4; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) return Fail("'" + arg + "' is not <path>=<file>");
    std::string data;
    if (!plat::ReadWholeFile(arg.substr(eq + 1), data) || data.empty())
      return Fail("cannot read '" + arg.substr(eq + 1) + "' (or it is empty)");
    CPatchEntry entry;
    entry.SetVersion(static_cast<std::uint32_t>(version));
    entry.SetPath(arg.substr(0, eq));
    entry.SetData(std::move(data));
    if (pkg.AddEntry(entry) < 0) return Fail("refused the entry '" + arg.substr(0, eq) + "'");
  }
  if (pkg.Close() < 0) return Fail("cannot write '" + package + "'");
  return 0;
}
