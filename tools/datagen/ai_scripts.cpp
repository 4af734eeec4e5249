// The computer players' behaviour scripts: every text under data/script/ai/
// (one folder per game mode, one script per robot type) goes into the data
// archive as it is.
#include "tools/datagen/ai_scripts.h"

#include "platform/files/fs.h"

namespace {

bool AddFolder(const std::string& source, const std::string& archive, std::vector<GeneratedFile>& out,
               std::string* error) {
  std::vector<plat::DirEntry> entries;
  if (!plat::ListFolder(source, entries)) {
    *error = "cannot list " + source;
    return false;
  }
  for (const plat::DirEntry& e : entries) {
    std::string from = source + "/" + e.name;
    std::string to = archive + "/" + e.name;
    if (e.isFolder) {
      if (!AddFolder(from, to, out, error)) return false;
      continue;
    }
    GeneratedFile f{to, {}};
    if (!plat::ReadWholeFile(from, f.bytes)) {
      *error = "cannot read " + from;
      return false;
    }
    out.push_back(std::move(f));
  }
  return true;
}

}  // namespace

bool GenerateAIScripts(std::vector<GeneratedFile>& out, const std::string& sourceData, std::string* error) {
  return AddFolder(sourceData + "/script/ai", "data/script/ai", out, error);
}
