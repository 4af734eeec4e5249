// Private-profile settings files ("name.ini") with the semantics the game was
// written against: section and key names match ignoring ASCII case, missing
// files, sections and keys give the default, values are trimmed of blanks and
// of one pair of matching quotes, lines may end in CR LF. Every deliverable
// uses this one module.
#pragma once
#include <cstdint>

namespace plat {

// Copies the value (or the default) into out, cut to size-1 bytes and
// NUL-terminated; returns the number of bytes copied without the NUL.
// section == nullptr: the section names, each NUL-terminated, ending in an
// extra NUL. key == nullptr: the key names of the section, likewise.
// A list that does not fit is cut and returns size-2.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* def, char* out,
                                       std::uint32_t size, const char* file);

// The value read as a signed decimal integer (leading blanks and sign allowed,
// stops at the first non-digit; no digits gives 0). Missing key: def.
int GetPrivateProfileIntA(const char* section, const char* key, int def, const char* file);

// key != nullptr, value != nullptr: write or replace the key.
// key != nullptr, value == nullptr: delete the key.
// key == nullptr: delete the whole section.
// The file is replaced atomically; returns false when it cannot be written.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

// Writes all "key=value" pairs of a section (pairs separated by NUL, ending in
// an extra NUL), replacing what it held. Returns false on a write error.
bool WritePrivateProfileSectionA(const char* section, const char* pairs, const char* file);

// Copies the "key=value" lines of a section as a double-NUL list; returns the
// length as GetPrivateProfileStringA does for lists. 0 when it is missing.
std::uint32_t GetPrivateProfileSectionA(const char* section, char* out, std::uint32_t size, const char* file);

// While one lives, reads and writes of its file go to a copy in memory, and
// the file is replaced once when it ends (or at Flush): a run of writes costs
// one flush to disk instead of one each, and a crash in between leaves the
// old file whole. One at a time; a second one for any file does nothing.
class CProfileBatch {
 public:
  explicit CProfileBatch(const char* file);
  ~CProfileBatch();
  CProfileBatch(const CProfileBatch&) = delete;
  CProfileBatch& operator=(const CProfileBatch&) = delete;
  // Writes the copy out now when it changed; false on a write error.
  bool Flush();

 private:
  bool m_bActive = false;
};

}  // namespace plat
