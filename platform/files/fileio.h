// Whole reads and writes on POSIX file descriptors. Every reader and writer of
// the project goes through these two, so an interrupted call is retried and a
// short transfer is never taken for a whole one.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::files {

// Sentinel offset: read or write at the descriptor's current position
// (read/write) instead of at a fixed offset (pread/pwrite).
inline constexpr std::uint64_t kAtCurrent = UINT64_MAX;

// Reads up to n bytes into dst from offset `at` (or the current position).
// Returns the bytes read: n, or fewer at the end of the file or on an error.
// `failed` (when given) is set to true on an error other than the end of the
// file; it is never cleared.
std::size_t ReadAt(int fd, void* dst, std::size_t n, std::uint64_t at, bool* failed = nullptr);

// Writes all n bytes of src at offset `at` (or the current position),
// retrying interrupted and partial writes. True only when every byte was
// written; a write that makes no progress (disk full, closed pipe) is false.
// `progress` (when given) is called after every partial write (tests use it to
// stop a process inside a write).
bool WriteAll(int fd, const void* src, std::size_t n, std::uint64_t at = kAtCurrent,
              void (*progress)() = nullptr);

}  // namespace plat::files
