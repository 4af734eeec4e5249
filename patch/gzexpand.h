// The patch server keeps every file gzip-compressed; this expands one such
// file into another. It is the one piece of the program that reports
// failures by throwing: CZipException, caught by value by the install step.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class CZipException {
 public:
  // The text is formatted like printf and cut to 127 characters.
  explicit CZipException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* GetErrorMessage() const { return m_szMessage; }

 private:
  char m_szMessage[128];
};

// A file-to-file operation on one source file.
class CGzFileOp {
 public:
  CGzFileOp(const char* source, const char* operation);
  virtual ~CGzFileOp() = default;
  // Opens the source and the target (created or emptied, owner read and
  // write), runs the operation, closes both. Throws CZipException on every
  // failure; a target left by a failure is the caller's to delete.
  void Run(const char* target);

 protected:
  // 0 on success. May throw for damaged input.
  virtual int Operate(std::FILE* in, std::FILE* out) = 0;

 private:
  // Kept whole: a name cut short could name another file.
  std::string m_strSource;
  std::string m_strOperation;
};

// The largest file an expansion may produce: the largest entry an archive
// holds.
constexpr std::uint64_t kGzExpandMaxSize = 0x7FFFFFFF;

// Expands one gzip member; the format's CRC-32 and length are checked. The
// expansion streams through a fixed buffer and never writes more than the
// length that the member's trailer declares (nor more than
// kGzExpandMaxSize): a stream that would grow past it is damaged and stops
// there, so a small download cannot fill the disk.
class CGzExpand : public CGzFileOp {
 public:
  explicit CGzExpand(const char* source) : CGzFileOp(source, "unzipping") {}

 protected:
  int Operate(std::FILE* in, std::FILE* out) override;
};

// The same expansion from memory to memory, for the fuzzer and the tests:
// 1 done, 0 not gzip data, -1 damaged (check value, length, early end, or
// more output than the trailer declares). `limit` bounds the output as
// well; more is damaged.
int GzExpandMemory(const std::string& in, std::string& out, std::size_t limit);
