// The installed version as the patch programs count it: the VERSION text of
// the settings file ("%6.4f", e.g. 1.1020) times 10000.
#pragma once
#include <cstdint>
#include <string>

// Digits and dots from the start, never looking at the text's last
// character; read as a decimal number, times 10000, plus 0.1, truncated.
// So "1.1020" and "1.1025" both give 11020, "0.0" and "" give 0.
std::uint32_t LocalVersionNumber(const std::string& text);
// The leading decimal integer of a server folder name (0 without digits;
// values past 32 bits are held at the largest).
std::uint32_t FolderVersionNumber(const std::string& name);
