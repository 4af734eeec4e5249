// The game's three archives in the current folder, the four functions through
// which the libraries find and read files of the data archive, and the merge
// of loose files under "data/" into the archives.
#pragma once

class CDVA_Manager;

extern CDVA_Manager* QuarnDataDVA;
extern CDVA_Manager* QuarnSoundDVA;
extern CDVA_Manager* QuarnMusicDVA;

// Opens "quarndata.dva", "quarnsound.dva" and "quarnmusic.dva" (each must
// exist), stopping at the first failure. An archive whose open failed stays
// in its global. Archive errors go to the game's log.
bool OpenArchives();
// After OpenArchives failed: what the player is told, naming the archive
// and why it could not be opened (missing, unreadable, damaged).
const char* ArchiveOpenError();
// Closes and deletes data, sound and music in this order.
void CloseArchives();

// A search in the data archive: the first (next) matching entry's name, ""
// for an entry without a name, null when nothing (more) matches.
char* FindFilesInDVA(char* pattern);
char* FindNextFileInDVA();
// A new block holding the whole file (false for a missing path or a folder);
// give it back with ReleaseFileImage.
bool GetFileImageInDVA(char* path, void** image, unsigned long* size);
bool ReleaseFileImage(void* image);

// Merges the folder "data/" of the current folder into the archives: paths
// below "data/sound" go to the sound archive, all others to the data archive.
void UpdateDVA();
// Rewrites the data archive without the space of removed or replaced entries.
void RebuildDVA();
