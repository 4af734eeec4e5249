// Where a patched file goes: a file of the game folder itself is copied
// there; any other goes into the sound archive (folders under data\sound) or
// the data archive, with the folders on its way made in the archive.
#pragma once
#include <string>

class CDVA_Manager;

// The names of the two archives in the game folder.
constexpr const char* kDataArchiveName = "QuarnData.dva";
constexpr const char* kSoundArchiveName = "QuarnSound.dva";

enum class EInstallResult { Installed, Refused, Failed };

// Installs the local copy `local` as `name` in the relative folder `folder`
// ("" or names each followed by "\"), then deletes the local copy.
// A name or folder that could lead outside the game folder is refused and
// nothing is written. An archive entry is replaced by one overwriting add,
// so a run killed at any moment leaves the old or the new entry; a file of
// the game folder is replaced through a temporary file and a rename.
EInstallResult InstallPatchedFile(const std::string& local, const std::string& name, const std::string& folder,
                                  CDVA_Manager& dataArchive, CDVA_Manager& soundArchive,
                                  const std::string& gameFolder);
