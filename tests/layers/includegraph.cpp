#include "tests/layers/includegraph.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace layers {
namespace {

namespace fs = std::filesystem;

// Layer of a path relative to the root ("" for a folder that is none).
// Higher numbers may include lower ones and their own.
int LayerOf(const std::string& path) {
  auto top = [&](const char* dir) { return path.rfind(std::string(dir) + "/", 0) == 0; };
  if (top("platform") || top("tavrix")) return 0;
  if (top("Engine") || top("tesk") || top("net")) return 1;
  if (top("gui") || top("event") || top("patch")) return 2;
  if (top("game")) return 3;
  return -1;
}

bool Forbidden(const std::string& from, const std::string& to) {
  int a = LayerOf(from), b = LayerOf(to);
  if (a < 0 || b < 0 || b <= a) return false;
  // The game screens and the library's own glue (gui/screens/, gui/*.cpp)
  // are the GUI library's half of the program's screens and call into the
  // program; the framework under them, the event library and the patch
  // tools do not.
  if (b == 3 && from.rfind("gui/", 0) == 0) return from.rfind("gui/framework/", 0) == 0;
  return true;
}

bool IsSource(const fs::path& p) {
  static const char* kExt[] = {".h", ".hpp", ".cpp", ".cc", ".c"};
  for (const char* e : kExt)
    if (p.extension() == e) return true;
  return false;
}

void ScanFolder(const fs::path& root, const fs::path& folder, std::vector<Violation>& found) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || !IsSource(it->path())) continue;
    std::string rel = it->path().lexically_relative(root).generic_string();
    if (LayerOf(rel) < 0) continue;
    std::ifstream in(it->path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      std::string target = m[1].str();
      // A path relative to the including file counts where it lands.
      if (target.rfind("./", 0) == 0 || target.rfind("../", 0) == 0)
        target = (fs::path(rel).parent_path() / target).lexically_normal().generic_string();
      if (Forbidden(rel, target)) found.push_back({rel, line, target});
    }
  }
}

}  // namespace

std::vector<Violation> UpwardIncludes(const fs::path& root) {
  std::vector<Violation> found;
  for (const char* layer : {"platform", "tavrix", "Engine", "tesk", "net", "gui", "event", "patch"}) {
    std::error_code ec;
    if (fs::is_directory(root / layer, ec)) ScanFolder(root, root / layer, found);
  }
  return found;
}

std::string Describe(const std::vector<Violation>& found) {
  std::ostringstream out;
  for (const Violation& v : found) out << v.file << ':' << v.line << " includes " << v.target << '\n';
  return out.str();
}

}  // namespace layers
