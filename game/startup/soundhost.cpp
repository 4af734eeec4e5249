/*
 * Gives the sound system access to the game's archives and options through one shared object.
 */
#include "game/startup/soundhost.h"

#include "game/settings/options.h"
#include "game/startup/archives.h"

namespace {

class CGameSoundHost final : public CSoundHost {
 public:
  CDVA_Manager* SoundArchive() override { return QuarnSoundDVA; }
  CDVA_Manager* MusicArchive() override { return QuarnMusicDVA; }
  bool GetFileImage(char* path, void** image, unsigned long* size) override {
    return GetFileImageInDVA(path, image, size);
  }
  // The leading :: picks the archive function; without it this method would call itself.
  void ReleaseFileImage(void* image) override { ::ReleaseFileImage(image); }
  void ApplySoundSettings() override { ReadOptionSound(); }
};

}  // namespace

CSoundHost* GameSoundHost() {
  static CGameSoundHost host;
  return &host;
}
