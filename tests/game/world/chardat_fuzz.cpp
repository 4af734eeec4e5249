// The character directory and character-file readers on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "game/world/charfiles.h"

// Hands each input to the directory, character and combo readers in turn. At most 16 ids are
// tried, so a huge count cannot stretch a run, and the combo table is released only after a
// successful parse.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int count = ParseCharDirectoryCount(data, size);
  for (int id = 0; id < count && id < 16; ++id) {
    CHAR_RECORD rec;
    ParseCharRecord(data, size, id, &rec, nullptr);
    ParseCharDisplayName(data, size, id, nullptr);
  }
  CHR_FILE chr;
  ParseChrFile(data, size, &chr, nullptr);
  COMBO_ENTRY* combo = nullptr;
  WORD n = 0;
  if (ParseComboFile(data, size, &combo, &n, nullptr)) ReleaseCombo(combo, n);
  return 0;
}
