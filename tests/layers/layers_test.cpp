/*
 * Applies the layer scan to the real source tree, found through an environment variable, and to a
 * small generated tree whose upward includes are known in advance. The second test backs the
 * first: a scan that missed everything would also return an empty list for the real tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/layers/includegraph.h"

namespace {

namespace fs = std::filesystem;

TEST(Layers, TheSourceTreeIncludesOnlyDownward) {
  const char* src = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  // UpwardIncludes skips layer folders that do not exist, so a wrong path would yield no
  // violations and pass; requiring Engine/ rules that out.
  ASSERT_TRUE(fs::is_directory(fs::path(src) / "Engine")) << src;
  auto found = layers::UpwardIncludes(src);
  EXPECT_TRUE(found.empty()) << layers::Describe(found);
}

// A small tree with one file per case: the check names exactly the upward
// includes, in every spelling, and nothing that points down or sideways.
TEST(Layers, TheCheckFindsEveryFormOfUpwardInclude) {
  fs::path root = fs::path(::testing::TempDir()) / "tree";
  // Files left by an interrupted run would be scanned too.
  fs::remove_all(root);
  struct Case {
    const char* file;
    const char* line;
    bool upward;
  };
  // Each case needs its own path, since results are matched by file name. In net/transport/c.cpp,
  // "../../event/services.h" resolves to event/services.h, layer 2 against net's 1.
  const Case cases[] = {
      {"Engine/sound/a.cpp", "#include \"game/startup/archives.h\"", true},
      {"Engine/b.h", "  #  include <gui/framework/gui.h>", true},
      {"net/transport/c.cpp", "#include \"../../event/services.h\"", true},
      {"tesk/d.cpp", "#include \"patch/x.h\"", true},
      {"platform/files/e.cpp", "#include \"Engine/log/tolvlog.h\"", true},
      {"tavrix/f.cpp", "#include \"net/transport/x.h\"", true},
      {"gui/framework/g.cpp", "#include \"game/shell/pending.h\"", true},
      {"event/h.cpp", "#include \"game/shell/shell.h\"", true},
      {"patch/h2.cpp", "#include \"game/shell/shell.h\"", true},
      // Allowed: down, sideways within a tier, the screens on the program,
      // the program on everything, and folders that are no layer.
      {"Engine/i.cpp", "#include \"platform/files/fileio.h\"", false},
      {"Engine/j.cpp", "#include \"tesk/x.h\"", false},
      {"gui/framework/k.cpp", "#include \"gui/screens/x.h\"", false},
      {"gui/screens/l.cpp", "#include \"game/frame/frame.h\"", false},
      {"gui/guilib.cpp", "#include \"game/frame/frame.h\"", false},
      {"game/m.cpp", "#include \"gui/framework/gui.h\"", false},
      {"tests/n.cpp", "#include \"game/shell/shell.h\"", false},
      {"Engine/o.cpp", "// #include \"game/shell/shell.h\"", false},
      {"Engine/p.txt", "#include \"game/shell/shell.h\"", false},
  };
  std::set<std::string> expected;
  for (const Case& c : cases) {
    fs::create_directories((root / c.file).parent_path());
    std::ofstream(root / c.file) << "// first line\n" << c.line << "\n";
    if (c.upward) expected.insert(c.file);
  }
  std::set<std::string> got;
  auto found = layers::UpwardIncludes(root);
  for (const auto& v : found) {
    got.insert(v.file);
    EXPECT_EQ(v.line, 2) << v.file;
  }
  EXPECT_EQ(got, expected) << layers::Describe(found);
  // The set hides repeats; comparing counts catches a file reported twice.
  EXPECT_EQ(found.size(), expected.size());
  fs::remove_all(root);
}

}  // namespace
