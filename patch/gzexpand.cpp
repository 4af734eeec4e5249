#include "patch/gzexpand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "platform/files/fs.h"

CZipException::CZipException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(m_szMessage, sizeof m_szMessage, format, args);
  va_end(args);
}

CGzFileOp::CGzFileOp(const char* source, const char* operation)
    : m_strSource(source ? source : ""), m_strOperation(operation) {}

void CGzFileOp::Run(const char* target) {
  if (!target || m_strSource == target) throw CZipException("target name must be different than source name");
  std::FILE* in = plat::OpenFile(m_strSource, "rb");
  if (!in) throw CZipException("unable to open source file");
  // Read and write, created with owner read and write, emptied when present.
  int fd = ::open(plat::NormalizePath(target).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  std::FILE* out = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
  if (!out) {
    if (fd >= 0) ::close(fd);
    std::fclose(in);
    throw CZipException("unable to create target file");
  }
  int result;
  try {
    result = Operate(in, out);
  } catch (...) {
    std::fclose(in);
    std::fclose(out);
    throw;
  }
  std::fclose(in);
  if (std::fclose(out) != 0 && result == 0) result = 1;
  if (result != 0) throw CZipException("problem while %s file", m_strOperation.c_str());
}

namespace {

// The length a gzip member's trailer declares: its last four bytes, little
// endian (the length modulo 2^32; no file past the size limit is wanted).
std::uint64_t DeclaredLength(const unsigned char* tail, std::size_t have) {
  if (have < 4) return 0;
  const unsigned char* p = tail + have - 4;
  return std::uint64_t(p[0]) | std::uint64_t(p[1]) << 8 | std::uint64_t(p[2]) << 16 | std::uint64_t(p[3]) << 24;
}

// Streams one gzip member from `read` to `write`: 1 done, 0 not gzip, -1
// damaged. zlib's gzip mode checks the header, the CRC-32 and the length;
// output past `limit` is damage found before it is written.
template <typename Read, typename Write>
int Inflate(Read read, Write write, std::uint64_t limit) {
  unsigned char inBuf[65536], outBuf[65536];
  std::size_t have = read(inBuf, sizeof inBuf);
  if (have == 0) return -1;  // an empty input ends before the header
  if (have < 2 || inBuf[0] != 0x1f || inBuf[1] != 0x8b) return 0;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return -1;
  int rc = Z_OK;
  std::uint64_t written = 0;
  z.next_in = inBuf;
  z.avail_in = static_cast<uInt>(have);
  for (;;) {
    z.next_out = outBuf;
    z.avail_out = sizeof outBuf;
    rc = inflate(&z, Z_NO_FLUSH);
    std::size_t produced = sizeof outBuf - z.avail_out;
    if (produced > limit - written) {
      rc = Z_DATA_ERROR;  // longer than declared: stop before writing it
      break;
    }
    written += produced;
    if (produced && !write(outBuf, produced)) rc = Z_DATA_ERROR;
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    if (z.avail_in == 0) {
      have = read(inBuf, sizeof inBuf);
      if (have == 0) {
        rc = Z_DATA_ERROR;  // the input ended inside the member
        break;
      }
      z.next_in = inBuf;
      z.avail_in = static_cast<uInt>(have);
    }
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? 1 : -1;
}

}  // namespace

int CGzExpand::Operate(std::FILE* in, std::FILE* out) {
  // The declared length, read from the end before the expansion starts.
  unsigned char tail[4];
  std::size_t tailSize = 0;
  if (std::fseek(in, -4, SEEK_END) == 0) tailSize = std::fread(tail, 1, sizeof tail, in);
  if (std::fseek(in, 0, SEEK_SET) != 0) throw CZipException("problem with zipping/unzipping operation : %d", 1);
  std::uint64_t limit = std::min(DeclaredLength(tail, tailSize), kGzExpandMaxSize);
  int r = Inflate([&](unsigned char* b, std::size_t n) { return std::fread(b, 1, n, in); },
                  [&](const unsigned char* b, std::size_t n) { return std::fwrite(b, 1, n, out) == n; }, limit);
  // Damaged data, a check value that does not match, or an early end: Run
  // closes both files at once and passes this on.
  if (r < 0) throw CZipException("problem with zipping/unzipping operation : %d", 1);
  return r == 1 ? 0 : 1;
}

int GzExpandMemory(const std::string& in, std::string& out, std::size_t limit) {
  std::size_t at = 0;
  out.clear();
  std::uint64_t declared = DeclaredLength(reinterpret_cast<const unsigned char*>(in.data()), in.size());
  return Inflate(
      [&](unsigned char* b, std::size_t n) {
        std::size_t k = std::min(n, in.size() - at);
        std::memcpy(b, in.data() + at, k);
        at += k;
        return k;
      },
      [&](const unsigned char* b, std::size_t n) {
        out.append(reinterpret_cast<const char*>(b), n);
        return true;
      },
      std::min<std::uint64_t>({declared, limit, kGzExpandMaxSize}));
}
