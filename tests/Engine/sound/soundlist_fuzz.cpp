// The sound-list parser on any text: every entry it gives is inside the
// list's bounds.
#include <cstdint>
#include <cstdlib>

#include "Engine/sound/soundlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  auto entries = ParseSoundList(reinterpret_cast<const char*>(data), size, &problems);
  if (entries.size() > kSoundListMaxEntries) std::abort();
  for (const SoundListEntry& e : entries)
    if (e.soundId < 0 || e.soundId >= kSoundIdCount || e.file.size() > kSoundFileNameMax || e.file.empty())
      std::abort();
  return 0;
}
