// Times as the single-player screens show them.
#pragma once

#include <cstdint>

// seconds as "HH:MM:SS" (hours of 100 and more take more digits), in a
// buffer that the next call overwrites.
const char* FormatPlayTime(std::uint32_t seconds);
// The same for a time the pilot account keeps in milliseconds: the whole
// seconds of it (4900 ms show as 00:00:04).
const char* FormatPlayTimeMs(std::uint32_t milliseconds);
