// Packing the generated files into a DVA archive with the engine's archive
// code, and the text shift the generated scrambled texts are written with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/datagen.h"

extern const std::uint8_t kDataTextShift;

// Writes a new archive at `path` (replacing any file there) holding the
// files; false with a message in *error on failure.
bool PackArchive(const std::string& path, const std::vector<GeneratedFile>& files, std::string* error);
