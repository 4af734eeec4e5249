// The gzip expand wrapper, through its memory form and its file form, which
// must agree. zlib itself is not instrumented, so arbitrary bytes rarely get
// past the header; most inputs are therefore made into well-formed gzip
// containers first, the first byte choosing how:
//   0: the bytes as they are;
//   1: a valid gzip of the rest, which must expand back to it;
//   2: a valid gzip of the rest (after three parameter bytes) with one byte
//      changed or the stream cut, anywhere in header, data or trailer;
//   3: the rest as raw deflate data in a gzip header, with the trailer that
//      matches what it inflates to, so the output must be exactly that.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "patch/gzexpand.h"
#include "platform/files/fs.h"
#include "tests/patch/fuzztempfile.h"
#include "tests/patch/gzipdata.h"

namespace {

constexpr std::size_t kMemoryLimit = 16 << 20;

void Put32(std::string& s, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>(v >> (8 * k)));
}

// Raw inflate of `deflate`: true and the output when it forms one whole
// stream (what it used of the input in `used`).
bool RawInflate(const std::string& deflate, std::string& out, std::size_t& used) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflate.data()));
  z.avail_in = static_cast<uInt>(deflate.size());
  unsigned char buf[65536];
  int rc;
  do {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(buf), sizeof buf - z.avail_out);
  } while (rc == Z_OK && out.size() <= kMemoryLimit);
  used = z.total_in;
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string stream, expected;
  bool mustExpand = false;
  switch (data[0] % 4) {
    case 0:
      stream = rest;
      break;
    case 1:
      stream = patchtest::Gzip(rest);
      expected = rest, mustExpand = true;
      break;
    case 2: {
      if (rest.size() < 3) return 0;
      unsigned at = static_cast<unsigned char>(rest[0]) << 8 | static_cast<unsigned char>(rest[1]);
      unsigned char change = static_cast<unsigned char>(rest[2]);
      stream = patchtest::Gzip(rest.substr(3));
      at %= stream.size();
      if (change == 0)
        stream.resize(at);
      else
        stream[at] = static_cast<char>(stream[at] ^ change);
      break;
    }
    default: {
      std::size_t used = 0;
      std::string inflated;
      bool whole = RawInflate(rest, inflated, used);
      stream = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + rest.substr(0, used);
      Put32(stream, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(inflated.data()),
                                                     static_cast<uInt>(inflated.size()))));
      Put32(stream, static_cast<std::uint32_t>(inflated.size()));
      if (whole && inflated.size() <= kMemoryLimit) expected = inflated, mustExpand = true;
      break;
    }
  }

  std::string out;
  int r = GzExpandMemory(stream, out, kMemoryLimit);
  if (mustExpand && (r != 1 || out != expected)) std::abort();
  // Never more than the trailer declares, whatever the stream holds.
  std::uint64_t declared = 0;
  if (stream.size() >= 4)
    for (int k = 0; k < 4; ++k) declared |= std::uint64_t(static_cast<unsigned char>(stream[stream.size() - 4 + k])) << (8 * k);
  if (out.size() > declared) std::abort();

  // The file form gives the same answer and the same bytes (its own limit is
  // higher: a stream cut by the memory form's limit is not compared).
  if (out.size() + 65536 > kMemoryLimit) return 0;
  patchtest::FuzzTempFile source(stream.data(), stream.size()), target;
  if (source.Path().empty() || target.Path().empty()) return 0;
  bool expanded = true;
  try {
    CGzExpand(source.Path().c_str()).Run(target.Path().c_str());
  } catch (CZipException e) {
    expanded = false;
  }
  std::string written;
  if (expanded != (r == 1) || (expanded && (!plat::ReadWholeFile(target.Path(), written) || written != out))) std::abort();
  return 0;
}
