// Readers of the texture images: BMP (24 bits and more) and uncompressed
// true-colour TGA with the TGA 2.0 footer, whose extension comment may carry
// "ColorKey r g b", "AutoMipmap n" and "NextMipmap name". Every size, depth,
// offset and the footer are checked against the file before anything is
// read: a damaged file is not a valid type (and is logged), never a crash.
#pragma once
#include <vector>

#include "Engine/file/fileservice.h"
#include "platform/system/types.h"

class CBitmapFile {
 public:
  virtual ~CBitmapFile() = default;
  virtual unsigned long IsValidType() = 0;
  // Writes the next mip level's file name (at most 255 characters and the
  // NUL; dst holds 256) and returns its length + 1, or the empty text and 0.
  virtual int GetNextMipmapName(char* dst) = 0;
  virtual int GetAutoMipmapCount() = 0;
  // All rows, top row first; returns the bytes written (GetBitmapSize()).
  virtual unsigned long ReadBitmap(unsigned char* dst) = 0;
  virtual int GetColorKey(unsigned long* key) = 0;
  virtual int GetPixelFormat(unsigned long* red, unsigned long* green, unsigned long* blue, unsigned long* alpha) = 0;
  virtual unsigned long GetPixelByte() { return bitsPerPixel / 8; }
  virtual void GetDimension(unsigned long* w, unsigned long* h) {
    *w = width;
    *h = height;
  }
  virtual unsigned long GetBitmapSize() { return GetPixelByte() * width * height; }

  DWORD bitsPerPixel = 0;
  DWORD width = 0, height = 0;
  int alpha = 0;
};

// Each reader is also the file it reads (opened like FileService(parent,
// name)); the whole file is read once, then checked.
class CBMPFile : public CBitmapFile, public FileService {
 public:
  CBMPFile(FileService* parent, const char* name);
  // A file image already in memory (tools and tests).
  CBMPFile(const BYTE* data, DWORD size);
  ~CBMPFile() override;
  unsigned long IsValidType() override { return m_validType; }
  int GetNextMipmapName(char* dst) override;
  int GetAutoMipmapCount() override { return 5; }
  unsigned long ReadBitmap(unsigned char* dst) override;
  int GetColorKey(unsigned long* key) override;
  int GetPixelFormat(unsigned long* red, unsigned long* green, unsigned long* blue, unsigned long* alpha) override;

 private:
  void Examine(const char* name);

  std::vector<BYTE> m_data;
  int m_validType = 0;
  DWORD m_pixelOffset = 0;
  BYTE* m_spare = nullptr;
};

class CTGAFile : public CBitmapFile, public FileService {
 public:
  CTGAFile(FileService* parent, const char* name);
  CTGAFile(const BYTE* data, DWORD size);
  ~CTGAFile() override;
  unsigned long IsValidType() override { return m_validType; }
  int GetNextMipmapName(char* dst) override;
  int GetAutoMipmapCount() override;
  unsigned long ReadBitmap(unsigned char* dst) override;
  int GetColorKey(unsigned long* key) override;
  int GetPixelFormat(unsigned long* red, unsigned long* green, unsigned long* blue, unsigned long* alpha) override;
  const char* GetComment() const { return m_comment; }

 private:
  const char* FindKey(const char* key) const;
  void Examine(const char* name);

  std::vector<BYTE> m_data;
  int m_validType = 0;
  BYTE m_imageType = 0;
  DWORD m_pixelOffset = 18;
  DWORD m_extensionOffset = 0;
  char* m_comment = nullptr;
  BYTE* m_spare = nullptr;
};

// Reads the whole of an open file (at most 64 MB). False when it cannot be
// read.
bool ReadBitmapSource(FileService* file, std::vector<BYTE>& out);
