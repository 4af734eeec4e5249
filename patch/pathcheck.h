// Names that come from outside (index files, server listings, patch
// packages) decide where a patch writes. These checks keep every such write
// inside the game folder and its two archives.
#pragma once
#include <string>
#include <string_view>

// One name: not empty, at most 255 bytes, no "/" or "\", not "." or "..",
// no ":" (a drive letter or a stream name), no control characters.
bool IsSafePatchName(std::string_view name);
// A relative folder text with "\" (or "/") between and after its names, or
// empty: no leading separator, every name safe, at most 1023 bytes.
bool IsSafePatchFolder(std::string_view folder);

// Makes the patch folder as a real folder: a link of that name (which would
// send every download and every deletion elsewhere) is removed first. True
// when the folder exists afterwards.
bool MakePatchFolder(const std::string& path);
