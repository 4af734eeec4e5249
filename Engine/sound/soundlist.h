// The sound list "sound.txt": plain text, a header line and then one entry
// per line of 13 fields separated by TABs (label, sound id, file, static,
// duplicates, minimum gap, environment, loop, volume, pan, x, y, stop).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct SoundListEntry {
  int soundId = 0;
  std::string file;
  int isStatic = 0;
  int duplicates = 0;
  float minimumGap = 0.0f;
  int eaxEnvironment = 0;
  int loop = 0;
  int volume = 0;
  int pan = 0;
  int x = 0, y = 0;
  int stop = 0;
};

// The list holds at most this many entries (play ids 1 to 999).
constexpr std::size_t kSoundListMaxEntries = 999;
constexpr int kSoundIdCount = 100000;
constexpr std::size_t kSoundFileNameMax = 255;

// Reads the entries of a list in file order. The first non-blank line is the
// header. A line that does not hold 13 fields, a field that is not a number
// where one belongs, a sound id outside 0..99999 or a file name longer than
// 255 characters drops that line (one message per dropped line goes to
// *problems, when given); entries past the 999th are dropped too.
std::vector<SoundListEntry> ParseSoundList(const char* text, std::size_t size, std::vector<std::string>* problems);
