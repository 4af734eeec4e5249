#include "patch/installrule.h"

#include <strings.h>

#include "Engine/archive/dvamanager.h"
#include "patch/pathcheck.h"
#include "platform/files/fs.h"

EInstallResult InstallPatchedFile(const std::string& local, const std::string& name, const std::string& folder,
                                  CDVA_Manager& dataArchive, CDVA_Manager& soundArchive,
                                  const std::string& gameFolder) {
  if (!IsSafePatchName(name) || !IsSafePatchFolder(folder)) return EInstallResult::Refused;
  CDVA_Manager& archive =
      folder.size() >= 10 && strncasecmp(folder.c_str(), "data\\sound", 10) == 0 ? soundArchive : dataArchive;
  bool ok = true;
  if (folder.find('\\') == std::string::npos) {
    // A file of the game folder. The rename replaces a link of that name
    // instead of writing through it.
    std::string data;
    ok = plat::ReadWholeFile(local, data) && plat::WriteFileAtomic(gameFolder + "/" + name, data.data(), data.size());
  } else {
    for (std::size_t p = folder.find('\\'); p != std::string::npos; p = folder.find('\\', p + 1)) {
      std::string dir = folder.substr(0, p) + "/";
      if (!archive.FindFirst(dir.c_str())) archive.Add(dir.c_str(), nullptr, 0, false, nullptr);
    }
    std::string path = folder + name;
    // One overwriting add in place of a removal followed by an add: the new
    // entry is complete on disk before the old one is let go.
    ok = archive.AddFile(local.c_str(), path.c_str(), true, nullptr);
  }
  plat::RemoveFile(local);
  return ok ? EInstallResult::Installed : EInstallResult::Failed;
}
