// quarn_datagen <game folder>: generates the demo data set and writes the
// game's three archives into the folder. With --files <folder> it also
// writes every generated file as a loose file under that folder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/fs.h"
#include "tools/datagen/ai_scripts.h"
#include "tools/datagen/pilot_demo.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/weaponkinds.h"
#include "tools/datagen/movies.h"
#include "tools/datagen/pack.h"
#include "tools/datagen/sounds.h"

namespace {

bool WriteLoose(const std::string& root, const GeneratedFile& f) {
  std::string path = root + "/" + f.path;
  // Makes the parent folders from the outside in: for the root "out" and the path "data/sound.txt"
  // the first slash found past the root gives "out/data". The search skips the root, which main
  // has to make beforehand, and the part after the last slash is the file's own name.
  for (std::size_t p = root.size() + 1; (p = path.find('/', p)) != std::string::npos; ++p)
    plat::MakeFolder(path.substr(0, p));
  return plat::WriteFileAtomic(path, f.bytes.data(), f.bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, loose;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
      loose = argv[++i];
    else if (game.empty())
      game = argv[i];
    else {
      std::fprintf(stderr, "usage: quarn_datagen <game folder> [--files <folder>]\n");
      return 2;
    }
  }
  // A run with nothing but --files ends here, since the archives need a folder. Exit code 2 means
  // bad arguments, 1 a failed step.
  if (game.empty()) {
    std::fprintf(stderr, "usage: quarn_datagen <game folder> [--files <folder>]\n");
    return 2;
  }

  std::vector<GeneratedFile> files;
  std::string error;
  if (!GenerateFonts(files, kDataTextShift, &error)) {
    std::fprintf(stderr, "quarn_datagen: fonts: %s\n", error.c_str());
    return 1;
  }
  GenerateAnimations(files);
  GenerateCursor(files);
  GenerateInterfaceArt(files);
  GenerateRoomArt(files);
  GenerateHudArt(files);
  GenerateLanArt(files);
  GenerateModels(files);
  GenerateCharacters(files);
  if (!GenerateUIScript(files, QUARN_DATA_SOURCE_DIR, &error)) {
    std::fprintf(stderr, "quarn_datagen: %s\n", error.c_str());
    return 1;
  }
  GenerateArenas(files);
  if (!GenerateAIScripts(files, QUARN_DATA_SOURCE_DIR, &error)) {
    std::fprintf(stderr, "quarn_datagen: %s\n", error.c_str());
    return 1;
  }
  // Has to run once the demo arenas are in the list: it searches the files made so far for the
  // foundry and canyon ground files, reuses their geometry, and fails when either is absent.
  if (!GenerateMissionData(files, QUARN_DATA_SOURCE_DIR, &error)) {
    std::fprintf(stderr, "quarn_datagen: %s\n", error.c_str());
    return 1;
  }
  GeneratePilotDemoArenas(files);
  GenerateWeaponArtA(files);
  GenerateWeaponArtB(files);
  GenerateWeaponArtC(files);
  GenerateEquipmentA(files);
  GenerateEquipmentB(files);
  GenerateEquipmentC(files);
  GenerateNetworkData(files);
  // The hand-written sound list goes into the data archive as it is; every
  // sound it names is synthesised into the sound or the music archive.
  std::vector<GeneratedFile> sounds, music;
  {
    std::string list;
    if (!plat::ReadWholeFile(QUARN_DATA_SOURCE_DIR "/sound.txt", list)) {
      std::fprintf(stderr, "quarn_datagen: cannot read %s/sound.txt\n", QUARN_DATA_SOURCE_DIR);
      return 1;
    }
    // Fills two lists of its own, kept apart from files because each goes into a separate archive
    // below.
    if (!GenerateSounds(list, &sounds, &music, &error)) {
      std::fprintf(stderr, "quarn_datagen: %s\n", error.c_str());
      return 1;
    }
    files.push_back({"data/sound.txt", list});
  }

  if (!loose.empty()) {
    plat::MakeFolder(loose);
    // The pointers stay valid because none of the three lists grows from here on.
    std::vector<const GeneratedFile*> all;
    for (const auto* set : {&files, &sounds, &music})
      for (const GeneratedFile& f : *set) all.push_back(&f);
    for (const GeneratedFile* pf : all)
      if (const GeneratedFile& f = *pf; !WriteLoose(loose, f)) {
        std::fprintf(stderr, "quarn_datagen: cannot write %s under %s\n", f.path.c_str(), loose.c_str());
        return 1;
      }
  }
  if (!plat::MakeFolder(game)) {
    std::fprintf(stderr, "quarn_datagen: cannot make the folder %s\n", game.c_str());
    return 1;
  }
  // The chain stops at the first failure, so error holds that step's message. Archives finished
  // before it are not removed here.
  if (!PackArchive(game + "/quarndata.dva", files, &error) || !PackArchive(game + "/quarnsound.dva", sounds, &error) ||
      !PackArchive(game + "/quarnmusic.dva", music, &error) || !GenerateMovies(game, &error)) {
    std::fprintf(stderr, "quarn_datagen: %s\n", error.c_str());
    return 1;
  }
  // The count covers the data archive alone, the sound list included; sounds and music are not in
  // it.
  std::printf("quarn_datagen: %zu files into %s/quarndata.dva\n", files.size(), game.c_str());
  return 0;
}
