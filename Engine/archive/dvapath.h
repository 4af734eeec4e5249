// Paths handed to the archive library are relative to the root, with '/' or
// '\' between names; inside the library they carry the root's name in front.
#pragma once
#include <string>

// "root/<path>" ("root<path>" when the path starts with a separator). False
// when the result would not fit the library's path limit (255 bytes).
bool MakeDVAPath(const char* path, std::string& prefixed);
// False (dir = the whole path, name empty) when the path ends in a separator;
// else splits after the last separator: dir keeps it, name is the rest.
bool SplitFilePath(const char* path, std::string& dir, std::string& name);
// Only for a path that ends in a separator: parent is everything up to and
// including the separator before the last name, last that name with its
// trailing separator.
bool SplitDirPath(const char* path, std::string& parent, std::string& last);
inline bool IsDVASeparator(char c) { return c == '/' || c == '\\'; }
// ASCII letters compared without case; other bytes as they are.
bool DVA_NameEqual(const char* a, const char* b);
