// Files and folders. Game paths use "\" as a separator and were written for a
// case-insensitive file system; these helpers make them work on POSIX.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// "\" becomes "/".
std::string NormalizePath(std::string_view path);

// The path as it exists on disk: normalized, and where a component does not
// exist as written, the first entry of its folder (in sorted order) whose name
// matches ignoring ASCII case. A path with no match comes back normalized.
std::string ResolvePath(std::string_view path);

// fopen on the resolved path. Modes as fopen.
std::FILE* OpenFile(std::string_view path, const char* mode);

bool FileExists(std::string_view path);    // a regular file
bool FolderExists(std::string_view path);  // a folder
bool IsLink(std::string_view path);        // a symbolic link (not followed)
bool MakeFolder(std::string_view path);    // true when it exists afterwards
bool RemoveFile(std::string_view path);
// Size of a regular file, or -1.
std::int64_t FileSize(std::string_view path);

struct DirEntry {
  std::string name;
  bool isFolder = false;
  std::int64_t size = 0;
};
// Entries of a folder without "." and "..", sorted by name (byte order).
bool ListFolder(std::string_view path, std::vector<DirEntry>& out);

// Read a whole file; false when it cannot be read.
bool ReadWholeFile(std::string_view path, std::string& out);

// Write a file so that a reader sees either the old or the new content:
// write "<path>.tmp<pid>", flush it to disk, then rename over the path.
bool WriteFileAtomic(std::string_view path, const void* data, std::size_t size);
// Replace dst by src with rename (atomic on one file system).
bool ReplaceFile(std::string_view src, std::string_view dst);

// The folder of the running program (no trailing "/").
std::string GetProgramFolder();
// The current folder (no trailing "/").
std::string GetCurrentFolder();

}  // namespace plat
