/*
 * Loads an open file of at most 64 MB whole into memory, leaving the buffer empty after a short
 * read.
 */
#include "Engine/bitmap/bitmapfile.h"

bool ReadBitmapSource(FileService* file, std::vector<BYTE>& out) {
  if (!file || file->IsValid() != 0) return false;
  DWORD size = file->GetSize();
  if (size > (64u << 20)) return false;
  out.resize(size);
  file->SetFilePointer(0, 0);
  DWORD got = 0;
  if (size) file->ReadFile(out.data(), size, &got);
  if (got != size) {
    out.clear();
    return false;
  }
  return true;
}
