/*
 * Converts between the bytes of an animation file and a list of animations. Parsing compares each
 * count with the bytes still unread before reserving memory for it, and stops at the first error
 * with a reason. Writing puts out the same field order, so the two functions must change together.
 */
#include "Engine/anim2d/animfile.h"

#include <cstring>

#include "Engine/text/memreader.h"
#include "Engine/text/memwriter.h"

namespace {
// Returns false so that a caller can set the reason and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool ParseAnimFile(const void* data, std::size_t size, std::vector<ANIMFILE_ANIM>* out, std::string* error) {
  // A failure later on can leave the animations read so far in out, so its content counts only
  // when true is returned.
  out->clear();
  CMemReader r(data, size);
  std::uint16_t count;
  if (!r.U16(&count)) return Fail(error, "no animation count");
  // Each animation takes at least its header and reserved bytes.
  if (static_cast<std::size_t>(count) * (6 + kAnimFileReserved) > r.Remaining())
    return Fail(error, "animation count beyond the file");
  // The check above has bounded the count: 10 animations need at least 560 unread bytes.
  out->reserve(count);
  for (unsigned a = 0; a < count; ++a) {
    ANIMFILE_ANIM anim;
    std::uint16_t frames;
    if (!r.U16(&frames) || !r.U32(&anim.flags)) return Fail(error, "animation header cut short");
    // Each frame takes at least 35 bytes (empty name, duration, blends, floats).
    if (static_cast<std::size_t>(frames) * 35 > r.Remaining()) return Fail(error, "frame count beyond the file");
    anim.frames.reserve(frames);
    // 65535 frames of duration 65535 add up to 4294836225, more than an int holds, so the sum is
    // kept in 64 bits until it is checked.
    std::uint64_t length = 0;
    for (unsigned f = 0; f < frames; ++f) {
      ANIMFILE_FRAME fr;
      if (!r.String(&fr.texture, kAnimFileMaxName)) return Fail(error, "bad texture name");
      if (!r.U16(&fr.duration) || !r.U32(&fr.srcBlend) || !r.U32(&fr.dstBlend)) return Fail(error, "frame cut short");
      if (!r.F32(&fr.alpha) || !r.F32(&fr.x) || !r.F32(&fr.y) || !r.F32(&fr.z) || !r.F32(&fr.width) ||
          !r.F32(&fr.height))
        return Fail(error, "frame values cut short or not numbers");
      length += fr.duration;
      anim.frames.push_back(std::move(fr));
    }
    // The engine keeps an animation's length in an int.
    if (length > 0x7FFFFFFF) return Fail(error, "animation too long");
    if (!r.Skip(kAnimFileReserved)) return Fail(error, "reserved bytes cut short");
    out->push_back(std::move(anim));
  }
  return true;
}

// Both counts are stored in 16 bits, so the caller must stay within 65535 animations and 65535
// frames in each.
std::string WriteAnimFile(const std::vector<ANIMFILE_ANIM>& anims) {
  std::string s;
  MemPut16(s, static_cast<std::uint16_t>(anims.size()));
  for (const ANIMFILE_ANIM& a : anims) {
    MemPut16(s, static_cast<std::uint16_t>(a.frames.size()));
    MemPut32(s, a.flags);
    for (const ANIMFILE_FRAME& f : a.frames) {
      s.append(f.texture);
      MemPut8(s, 0);
      MemPut16(s, f.duration);
      MemPut32(s, f.srcBlend);
      MemPut32(s, f.dstBlend);
      for (float v : {f.alpha, f.x, f.y, f.z, f.width, f.height}) MemPutFloat(s, v);
    }
    // The reserved bytes are written as zeros; what a parsed file held there is not kept.
    s.append(kAnimFileReserved, '\0');
  }
  return s;
}
