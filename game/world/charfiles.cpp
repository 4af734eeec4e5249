/*
 * Turns the bytes of character files already in memory into records, motions, combo tables and
 * object trees. The parsers read through a CByteReader and test Ok after a group of reads, not
 * after each one. Before an array is allocated, its count is compared with the bytes left divided
 * by the smallest entry size, so a damaged count cannot ask for a huge block. Directory records
 * and object trees are built in locals and moved out on success; motions and combo entries are
 * plain arrays, freed by hand on failure and by ReleaseMotions or ReleaseCombo afterwards.
 */
#include "game/world/charfiles.h"

#include <cmath>
#include <memory>
#include <new>

#include "game/world/bytereader.h"

namespace {

// Objects of one character file: the motion walk keeps at most 100 pending
// packages, and weapons add a few more to the model.
constexpr WORD kMaxChrObjects = 90;
constexpr DWORD kChunkCloth = 16;
constexpr DWORD kChunkBoundBox = 528;

// Returns false so that a parser can store its reason and leave in one statement; a null error
// just drops the reason.
bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The directory is a 16-bit count followed by one 32-bit offset per record, measured from the
// start of the data. The offset of id 3 therefore lies at byte 2 + 4 * 3 = 14. A count of -1 from
// a damaged directory refuses every id here.
bool SeekRecord(CByteReader& r, int id, int count) {
  if (id < 0 || id >= count) return false;
  r.Seek(2 + 4 * static_cast<std::size_t>(id));
  DWORD at = r.U32();
  return r.Ok() && r.Seek(at);
}

}  // namespace

int ParseCharDirectoryCount(const unsigned char* data, std::size_t size) {
  CByteReader r(data, size);
  WORD n = r.U16();
  // For n = 3 the table needs 12 bytes; with 11 left the division gives 2 and the directory is
  // refused.
  if (!r.Ok() || r.Left() / 4 < n) return -1;
  return n;
}

bool ParseCharDisplayName(const unsigned char* data, std::size_t size, int id, std::string* name) {
  int count = ParseCharDirectoryCount(data, size);
  CByteReader r(data, size);
  if (!SeekRecord(r, id, count)) return false;
  std::string s = r.Line();
  if (!r.Ok()) return false;
  if (name) *name = s;
  return true;
}

bool ParseCharRecord(const unsigned char* data, std::size_t size, int id, CHAR_RECORD* out, std::string* error) {
  int count = ParseCharDirectoryCount(data, size);
  if (count < 0) return Refuse(error, "damaged directory");
  if (id < 0 || id >= count) return Refuse(error, "There is no data for character");
  CByteReader r(data, size);
  if (!SeekRecord(r, id, count)) return Refuse(error, "record offset outside the file");
  CHAR_RECORD rec;
  rec.displayName = r.Line();
  rec.pak = r.Line();
  rec.chr = r.Line();
  BYTE k = r.U8();
  if (!r.Ok()) return Refuse(error, "record cut short");
  // A character holds the starts of at most 8 motion sets.
  if (k < 1 || k > MAX_MOTION_SETS) return Refuse(error, "action file count out of range");
  for (BYTE i = 0; i < k; ++i) rec.actions.push_back(r.Line());
  rec.vertexMotion = r.Line();
  rec.combo = r.Line();
  rec.cameraDistance = r.F32();
  rec.kind = r.U32();
  rec.align = r.U32();
  rec.soundSet = r.U32();
  rec.controllerType = r.U32();
  DWORD m = r.U32();
  if (!r.Ok()) return Refuse(error, "record cut short");
  if (m > CHAR_INIT_VALUES_MAX || m > r.Left() / 4) return Refuse(error, "controller block too large");
  for (DWORD i = 0; i < m; ++i) rec.init.push_back(r.U32());
  DWORD w = r.U32();
  if (!r.Ok()) return Refuse(error, "record cut short");
  if (w > CHAR_WEAPONS_MAX || w > r.Left() / 4) return Refuse(error, "weapon list too long");
  for (DWORD i = 0; i < w; ++i) rec.weapons.push_back(r.U32());
  if (!r.Ok()) return Refuse(error, "record cut short");
  if (!std::isfinite(rec.cameraDistance)) return Refuse(error, "camera distance is not a number");
  if (rec.pak.empty() || rec.chr.empty()) return Refuse(error, "record names no model");
  // Written only after the last check, so a refused record leaves the caller's *out as it was.
  if (out) *out = std::move(rec);
  return true;
}

// Also used on arrays that were filled only in part, so count must be the allocated count and
// untouched motions must be zeroed.
void ReleaseMotions(MOTION* motions, int count) {
  if (!motions) return;
  for (int i = 0; i < count; ++i) {
    MOTION& m = motions[i];
    // ParseMotion sets keyCount before it allocates keys, so a motion refused in between has a
    // count but no array.
    if (m.keys)
      for (WORD k = 0; k < m.keyCount; ++k) {
        delete[] m.keys[k].events;
        delete[] m.keys[k].tracks;
      }
    delete[] m.keys;
    delete[] m.trackKeys;
  }
  delete[] motions;
}

namespace {

// On failure the arrays allocated so far stay in m; the caller frees them with the rest of the
// motion array.
bool ParseMotion(CByteReader& r, int index, MOTION* m) {
  m->index = index;
  m->trackCount = r.U16();
  if (!r.Ok() || r.Left() / 4 < m->trackCount) return false;
  m->trackKeys = new DWORD[m->trackCount ? m->trackCount : 1]();
  for (WORD t = 0; t < m->trackCount; ++t) m->trackKeys[t] = r.U32();
  m->keyCount = r.U16();
  // Each key takes at least its fixed 24 bytes and 18 per track.
  std::size_t keyMin = 24 + 18 * std::size_t(m->trackCount);
  // The fixed 24 bytes are five 32-bit values, two single bytes and the 16-bit event count. With 2
  // tracks keyMin is 24 + 36 = 60, so 600 bytes left allow at most 10 keys. Event lists come on
  // top and are checked key by key.
  if (!r.Ok() || r.Left() / keyMin < m->keyCount) return false;
  m->keys = new MOTION_KEY[m->keyCount ? m->keyCount : 1]();
  DWORD start = 0;
  for (WORD k = 0; k < m->keyCount; ++k) {
    MOTION_KEY& key = m->keys[k];
    key.flags = r.U32();
    key.value1 = r.U32();
    key.packed = r.U8();
    // Bits 0-2, 3-5 and 7 are split out; bit 6 survives only in packed. For 0xD1 the parts are 1,
    // 2 and 1.
    key.packedPart[0] = key.packed & 7;
    key.packedPart[1] = (key.packed >> 3) & 7;
    key.packedPart[2] = (key.packed >> 7) & 1;
    key.value2 = r.U32();
    WORD events = r.U16();
    if (!r.Ok() || r.Left() / 4 < events) return false;
    // Without the flag, eventCount and events keep their zeroed values, but the list still has to
    // be stepped over to reach the fields behind it.
    if (key.flags & MOTION_KEY_KEEP_EVENTS) {
      key.eventCount = events;
      key.events = new DWORD[events ? events : 1]();
      for (WORD e = 0; e < events; ++e) key.events[e] = r.U32();
    } else {
      // The event list is kept only with flag bit 0.
      r.Skip(4 * std::size_t(events));
    }
    key.word = 0;
    key.value3 = r.U32();
    key.soundCue = r.S32();
    key.length = r.U8();
    // Tested again because the event list just read may have used bytes that the keyMin estimate
    // counted for tracks.
    if (!r.Ok() || r.Left() / 18 < m->trackCount) return false;
    key.tracks = new MOTION_KEY::TRACK_VALUE[m->trackCount ? m->trackCount : 1]();
    for (WORD t = 0; t < m->trackCount; ++t) {
      MOTION_KEY::TRACK_VALUE& v = key.tracks[t];
      v.x = r.F32(), v.y = r.F32(), v.z = r.F32();
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
      for (short& a : v.angle) a = r.S16();
    }
    // Each key starts where the previous ones end: lengths 10, 5 and 20 give starts 0, 10 and 15
    // and a totalLength of 35.
    key.startFrame = start;
    start += key.length;
  }
  m->totalLength = static_cast<int>(start);
  return r.Ok();
}

}  // namespace

int ParseActionFile(const unsigned char* data, std::size_t size, MOTION** out, std::string* error) {
  if (out) *out = nullptr;
  CByteReader r(data, size);
  WORD n = r.U16();
  if (!r.Ok() || r.Left() / 4 < n) {
    Refuse(error, "motion directory cut short");
    return -1;
  }
  if (n == 0) {
    Refuse(error, "no motions");
    return -1;
  }
  MOTION* motions = new (std::nothrow) MOTION[n]();
  if (!motions) {
    Refuse(error, "out of memory");
    return -1;
  }
  for (WORD i = 0; i < n; ++i) {
    // ParseMotion leaves the reader inside the motion data, so each round goes back to the offset
    // table first.
    r.Seek(2 + 4 * std::size_t(i));
    DWORD at = r.U32();
    if (!r.Ok() || !r.Seek(at) || !ParseMotion(r, i, &motions[i])) {
      // The full n is passed, not i: the later motions are still zeroed and cost nothing to
      // release.
      ReleaseMotions(motions, n);
      Refuse(error, "motion " + std::to_string(i) + " damaged");
      return -1;
    }
  }
  // With a null out the file is only checked: the motions are freed and the count is still
  // returned.
  if (out)
    *out = motions;
  else
    ReleaseMotions(motions, n);
  return n;
}

void ReleaseCombo(COMBO_ENTRY* combo, WORD count) {
  if (!combo) return;
  for (WORD i = 0; i < count; ++i) delete[] combo[i].values;
  delete[] combo;
}

bool ParseComboFile(const unsigned char* data, std::size_t size, COMBO_ENTRY** out, WORD* count, std::string* error) {
  CByteReader r(data, size);
  WORD n = r.U16();
  // An entry takes at least 6 bytes and the 50 skipped.
  if (!r.Ok() || r.Left() / 56 < n) return Refuse(error, "combo table cut short");
  // The smart pointer frees the table itself but not the values arrays its entries point to; every
  // path that does not hand the table over must delete those separately.
  auto table = std::make_unique<COMBO_ENTRY[]>(n ? n : 1);
  WORD made = 0;
  bool ok = true;
  for (WORD i = 0; i < n && ok; ++i) {
    COMBO_ENTRY& e = table[i];
    e.a = r.U16();
    e.b = r.U16();
    e.count = r.U16();
    if (!r.Ok() || r.Left() / 2 < e.count) {
      ok = false;
      break;
    }
    e.values = new WORD[e.count ? e.count : 1]();
    // made counts the entries that own a values array, including one whose later reads fail, so
    // the clean-up below frees exactly those.
    ++made;
    for (WORD v = 0; v < e.count; ++v) e.values[v] = r.U16();
    r.Skip(50);
    ok = r.Ok();
  }
  if (!ok) {
    for (WORD i = 0; i < made; ++i) delete[] table[i].values;
    return Refuse(error, "combo entry damaged");
  }
  if (out) {
    *out = table.release();
    if (count) *count = n;
  } else {
    for (WORD i = 0; i < n; ++i) delete[] table[i].values;
  }
  return true;
}

namespace {

// The chunks of a block: id, check word, data size, data; fn(id, reader at
// the data, size) for each. False when a chunk runs past the block.
template <typename Fn>
bool WalkChunks(CByteReader& r, std::size_t end, Fn fn) {
  // A chunk header is 12 bytes; a shorter rest ends the walk without an error. Since the header
  // fits before end, the subtraction in the size test cannot wrap below zero.
  while (r.Ok() && r.Position() + 12 <= end) {
    DWORD id = r.U32();
    r.U32();
    DWORD size = r.U32();
    if (!r.Ok() || size > end - r.Position()) return false;
    std::size_t next = r.Position() + size;
    if (!fn(id, size)) return false;
    // The callback may read all, part or none of its chunk, so the next header is found from the
    // stated size and not from where the reader stopped.
    r.Seek(next);
  }
  return r.Ok();
}

}  // namespace

bool ParseChrFile(const unsigned char* data, std::size_t size, CHR_FILE* out, std::string* error) {
  CByteReader r(data, size);
  r.U32();  // header word
  WORD c = r.U16();
  if (!r.Ok() || c == 0) return Refuse(error, "no objects");
  if (c > kMaxChrObjects) return Refuse(error, "too many objects");
  if (r.Left() / 8 < c) return Refuse(error, "object table cut short");
  CHR_FILE file;
  file.objects.resize(c);
  std::vector<DWORD> offsets(c);
  for (WORD j = 0; j < c; ++j) {
    file.objects[j].id = r.U32();
    offsets[j] = r.U32();
  }
  DWORD trailing = r.U32();
  if (!r.Ok()) return Refuse(error, "object table cut short");

  // Objects are read from the root through the child links; each at most
  // once, so a cycle or a shared child is refused.
  std::vector<bool> reached(c, false);
  // A stack of object numbers instead of recursion, so the depth of the tree costs no call stack.
  // The last child listed is read first.
  std::vector<int> pending = {0};
  reached[0] = true;
  while (!pending.empty()) {
    int j = pending.back();
    pending.pop_back();
    CHR_OBJECT& o = file.objects[j];
    if (!r.Seek(offsets[j])) return Refuse(error, "object record outside the file");
    for (float& f : o.offset) f = r.F32();
    WORD meshes = r.U16();
    if (!r.Ok() || r.Left() / 6 < meshes) return Refuse(error, "mesh list cut short");
    for (WORD m = 0; m < meshes; ++m) {
      CHR_MESH mesh;
      mesh.tag = r.U32();
      mesh.index = r.U16();
      o.meshes.push_back(mesh);
    }
    DWORD children = r.U32();
    if (!r.Ok() || r.Left() / 2 < children) return Refuse(error, "child list cut short");
    for (DWORD k = 0; k < children; ++k) {
      WORD child = r.U16();
      if (child >= c) return Refuse(error, "child number out of range");
      // If object 2 names object 0 as its child, reached[0] is already true from the start and the
      // file is refused. This also guarantees that the loop ends after at most c rounds.
      if (reached[child]) return Refuse(error, "object reached twice");
      reached[child] = true;
      o.children.push_back(child);
      pending.push_back(child);
    }
    DWORD block = r.U32();
    if (!r.Ok() || block > r.Left()) return Refuse(error, "object chunk block cut short");
    std::size_t end = r.Position() + block;
    bool chunksOk = WalkChunks(r, end, [&](DWORD id, DWORD chunkSize) {
      if (id != kChunkCloth) return true;
      // The data read are the axis word and seven floats, 4 + 28 = 32 bytes. A longer chunk is
      // accepted and its rest skipped.
      if (chunkSize < 32) return false;
      o.cloth = true;
      o.clothAxis = r.U32();
      for (float& f : o.clothValues) f = r.F32();
      return r.Ok();
    });
    if (!chunksOk) return Refuse(error, "object chunk damaged");
    for (float f : o.offset)
      if (!std::isfinite(f)) return Refuse(error, "object offset is not a number");
  }
  // The object walk has left the reader at the last record it visited, so the trailing block is
  // reached by its own offset from the table.
  if (!r.Seek(trailing)) return Refuse(error, "trailing block outside the file");
  DWORD block = r.U32();
  if (!r.Ok() || block > r.Left()) return Refuse(error, "trailing block cut short");
  std::size_t end = r.Position() + block;
  bool ok = WalkChunks(r, end, [&](DWORD id, DWORD chunkSize) {
    if (id != kChunkBoundBox) return true;
    if (chunkSize < 24) return false;
    _BOUNDBOX b;
    b.minx = r.F32(), b.maxx = r.F32(), b.miny = r.F32(), b.maxy = r.F32(), b.minz = r.F32(), b.maxz = r.F32();
    // Written as a negated test so that a NaN, which makes each comparison false, is refused along
    // with a minimum above its maximum. A file without this chunk keeps the default box of
    // CHR_FILE.
    if (!(b.minx <= b.maxx && b.miny <= b.maxy && b.minz <= b.maxz)) return false;
    file.box = b;
    return r.Ok();
  });
  if (!ok) return Refuse(error, "bound box damaged");
  if (out) *out = std::move(file);
  return true;
}
