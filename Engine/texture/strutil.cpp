/*
 * Small string and array helpers; the strings and arrays they allocate come from new[] and belong
 * to the caller, with Release2DArray undoing Create2DArray.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include "Engine/texture/texture.h"

int CopyStringToLPTSTR(const char* s, char** out) {
  std::size_t n = std::strlen(s);
  *out = new char[n + 1];
  std::memcpy(*out, s, n + 1);
  return static_cast<int>(n);
}

// Returns the size with the terminator, one more than CopyStringToLPTSTR.
int ReadString(char* s, char** out) { return CopyStringToLPTSTR(s, out) + 1; }

char* RightString(char* s, int n) {
  int len = static_cast<int>(std::strlen(s));
  return n >= len ? s : s + (len - n);
}

void Create2DArray(void*** out, int rows, int columns, int itemSize) {
  *out = new void*[rows];
  for (int i = 0; i < rows; ++i) (*out)[i] = new char[static_cast<std::size_t>(columns) * itemSize];
}

void Release2DArray(void** rows, int rowCount) {
  if (!rows) return;
  for (int i = 0; i < rowCount; ++i) delete[] static_cast<char*>(rows[i]);
  delete[] rows;
}

int BitSetCount(unsigned v) { return std::popcount(v); }

// Tells whether index falls between characters of double-byte text: an odd run of high-bit bytes
// before it means it would split a pair. For bytes 41 B0 A1, index 2 gives 0 and index 3 gives 1.
int IsValidString(const char* text, int index) {
  int count = 0;
  for (int i = index - 1; i >= 0 && (static_cast<unsigned char>(text[i]) & 0x80); --i) ++count;
  return count % 2 == 0 ? 1 : 0;
}

float FloatAbs(float f) { return std::fabs(f); }
