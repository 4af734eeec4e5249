// What the sound system takes from the program that starts it: the archives
// its sounds and music come from, the data files it reads (the sound list),
// and the saved volumes. The program hands its host in before InitSound, so
// the sound system never reaches into the program's own globals.
#pragma once

class CDVA_Manager;

class CSoundHost {
 public:
  virtual ~CSoundHost() = default;
  // The archives the static sounds and the music streams are read from;
  // null when there is none. Owned by the program, open while sound runs.
  virtual CDVA_Manager* SoundArchive() = 0;
  virtual CDVA_Manager* MusicArchive() = 0;
  // The whole file of `path` from the data archive in a new block; false,
  // with nothing allocated, when there is none. Give the block back with
  // ReleaseFileImage.
  virtual bool GetFileImage(char* path, void** image, unsigned long* size) = 0;
  virtual void ReleaseFileImage(void* image) = 0;
  // Applies the saved music and effect volumes (through SetBGMVolume and
  // SetEffectVolume).
  virtual void ApplySoundSettings() = 0;
};

// The host of the sound system; not owned, it must outlive the sound system.
// Null (the start): no archives, no sound list, the output's own volumes.
void SetSoundHost(CSoundHost* host);
CSoundHost* GetSoundHost();
