// Reads the #include lines of a source tree and reports every include that
// points up a layer: platform/ and tavrix/ at the bottom; Engine/, tesk/ and
// net/ above them; gui/, event/ and patch/ above those; game/ on top. Only
// the game screens of the GUI library (gui/ outside gui/framework/) call
// into the program and may include game/.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

struct Violation {
  std::string file;  // relative to the tree's root, with '/'
  int line;
  std::string target;  // the included path, resolved against the tree's root
};

// Every upward include of the .h/.hpp/.cpp/.cc/.c files under `root`: quoted
// and angle-bracket includes, paths relative to the including file resolved.
// Folders of the tree that are not layers (tests/, bench/, tools/, build
// folders) are not read.
std::vector<Violation> UpwardIncludes(const std::filesystem::path& root);

// "file:line includes target", one per line.
std::string Describe(const std::vector<Violation>& found);

}  // namespace layers
