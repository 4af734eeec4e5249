/*
 * Turns in-memory descriptions of characters, motions, combos and weapons into the bytes of their
 * data files, one function per format, each returning the finished bytes as a string. Apart from
 * the combo format, each file begins with a table of offsets written as zeros and patched once the
 * position of each record is known. Those offsets count from the start of the returned string, so
 * it has to land at the start of its file. Counts come before the items they count, and text goes
 * through ScrambledLine.
 */
#include "tools/datagen/charwriter.h"

#include "Engine/file/textscramble.h"
#include "Engine/text/memwriter.h"

namespace {

// Overwrites four bytes that must already be in the string, low byte first: 0x1234 is stored as 34
// 12 00 00.
void Patch32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The size field counts the data alone, not the 12 header bytes before it.
void Chunk(std::string& s, std::uint32_t id, const std::string& data) {
  MemPut32(s, id);
  MemPut32(s, 0);
  MemPut32(s, static_cast<std::uint32_t>(data.size()));
  s += data;
}

}  // namespace

// The terminating zero is scrambled like the text, so an empty string still takes one byte.
std::string ScrambledLine(const std::string& text) {
  std::string s;
  for (char c : text) s.push_back(static_cast<char>(ScrambleTextByte(static_cast<BYTE>(c))));
  s.push_back(static_cast<char>(ScrambleTextByte(0)));
  return s;
}

std::string WriteChrFile(const std::vector<ChrObjectDesc>& objects, const float box[6]) {
  std::string s;
  MemPut32(s, 0x52484321);  // header word
  MemPut16(s, static_cast<std::uint16_t>(objects.size()));
  // Each table entry is an id and an offset, 8 bytes in all. With the table at byte 6, the offset
  // of object 1 is patched at 6 + 8 + 4 = 18.
  std::size_t table = s.size();
  for (const ChrObjectDesc& o : objects) {
    MemPut32(s, o.id);
    MemPut32(s, 0);
  }
  // One more offset follows the table, for the trailing chunks; it can only be filled in after the
  // last object.
  std::size_t trailingAt = s.size();
  MemPut32(s, 0);
  for (std::size_t j = 0; j < objects.size(); ++j) {
    const ChrObjectDesc& o = objects[j];
    Patch32(s, table + 8 * j + 4, static_cast<std::uint32_t>(s.size()));
    for (float f : o.offset) MemPutFloat(s, f);
    MemPut16(s, static_cast<std::uint16_t>(o.meshes.size()));
    for (const ChrMeshDesc& m : o.meshes) {
      MemPut32(s, m.tag);
      MemPut16(s, m.index);
    }
    MemPut32(s, static_cast<std::uint32_t>(o.children.size()));
    for (std::uint16_t c : o.children) MemPut16(s, c);
    // Built apart because its size is written ahead of it; an object without cloth gets size 0 and
    // no chunk.
    std::string block;
    if (o.cloth) {
      std::string cloth;
      MemPut32(cloth, o.clothAxis);
      for (float f : o.clothValues) MemPutFloat(cloth, f);
      Chunk(block, 16, cloth);
    }
    MemPut32(s, static_cast<std::uint32_t>(block.size()));
    s += block;
  }
  Patch32(s, trailingAt, static_cast<std::uint32_t>(s.size()));
  // The box chunk takes 12 + 24 bytes and the second one 12 + 4, so the size written before them
  // is 52.
  std::string trailing, boxData, extra;
  for (int i = 0; i < 6; ++i) MemPutFloat(boxData, box[i]);
  Chunk(trailing, 528, boxData);
  MemPut32(extra, 0);
  Chunk(trailing, 544, extra);
  MemPut32(s, static_cast<std::uint32_t>(trailing.size()));
  s += trailing;
  return s;
}

// With 43 motions the table takes 172 bytes after the 2-byte count, so the first motion starts at
// 174.
std::string WriteActFile(const std::vector<ActMotionDesc>& motions) {
  std::string s;
  MemPut16(s, static_cast<std::uint16_t>(motions.size()));
  std::size_t table = s.size();
  for (std::size_t i = 0; i < motions.size(); ++i) MemPut32(s, 0);
  for (std::size_t i = 0; i < motions.size(); ++i) {
    const ActMotionDesc& m = motions[i];
    Patch32(s, table + 4 * i, static_cast<std::uint32_t>(s.size()));
    MemPut16(s, static_cast<std::uint16_t>(m.trackKeys.size()));
    for (std::uint32_t k : m.trackKeys) MemPut32(s, k);
    MemPut16(s, static_cast<std::uint16_t>(m.keys.size()));
    for (const ActKeyDesc& k : m.keys) {
      MemPut32(s, k.flags);
      MemPut32(s, 0);
      MemPut8(s, k.packed);
      MemPut32(s, k.value2);
      MemPut16(s, static_cast<std::uint16_t>(k.events.size()));
      for (std::uint32_t e : k.events) MemPut32(s, e);
      MemPut32(s, 0);
      // A cue of -1 is stored as 0xFFFFFFFF.
      MemPut32(s, static_cast<std::uint32_t>(k.soundCue));
      MemPut8(s, k.length);
      // Each key stores a position and three angles for every track of its motion, with no count
      // of its own. A key with fewer entries is padded with zero positions and angles of 2880;
      // surplus entries are dropped.
      for (std::size_t t = 0; t < m.trackKeys.size(); ++t) {
        std::array<float, 3> p = t < k.positions.size() ? k.positions[t] : std::array<float, 3>{0, 0, 0};
        std::array<std::int16_t, 3> a =
            t < k.angles.size() ? k.angles[t] : std::array<std::int16_t, 3>{2880, 2880, 2880};
        for (float f : p) MemPutFloat(s, f);
        for (std::int16_t v : a) MemPut16(s, static_cast<std::uint16_t>(v));
      }
    }
  }
  return s;
}

std::string WriteCharDat(const std::vector<CharRecordDesc>& records) {
  std::string s;
  MemPut16(s, static_cast<std::uint16_t>(records.size()));
  std::size_t table = s.size();
  for (std::size_t i = 0; i < records.size(); ++i) MemPut32(s, 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CharRecordDesc& r = records[i];
    Patch32(s, table + 4 * i, static_cast<std::uint32_t>(s.size()));
    s += ScrambledLine(r.name) + ScrambledLine(r.pak) + ScrambledLine(r.chr);
    // This count is a single byte, so a record can hold at most 255 action names.
    MemPut8(s, static_cast<std::uint8_t>(r.actions.size()));
    for (const std::string& a : r.actions) s += ScrambledLine(a);
    s += ScrambledLine(r.vertexMotion) + ScrambledLine(r.combo);
    MemPutFloat(s, r.cameraDistance);
    MemPut32(s, r.kind);
    MemPut32(s, r.align);
    MemPut32(s, r.soundSet);
    MemPut32(s, r.controller);
    MemPut32(s, static_cast<std::uint32_t>(r.init.size()));
    for (std::uint32_t v : r.init) MemPut32(s, v);
    MemPut32(s, static_cast<std::uint32_t>(r.weapons.size()));
    for (std::uint32_t w : r.weapons) MemPut32(s, w);
  }
  return s;
}

// Entries follow one another without an offset table, so each is found by walking the ones before
// it. An entry with three values takes 6 + 6 + 50 = 62 bytes.
std::string WriteComboFile(const std::vector<ComboDesc>& entries) {
  std::string s;
  MemPut16(s, static_cast<std::uint16_t>(entries.size()));
  for (const ComboDesc& e : entries) {
    MemPut16(s, e.a);
    MemPut16(s, e.b);
    MemPut16(s, static_cast<std::uint16_t>(e.values.size()));
    for (std::uint16_t v : e.values) MemPut16(s, v);
    s.append(50, '\0');
  }
  return s;
}

std::string WriteWeaponDat(const std::vector<WeaponRecordDesc>& records) {
  std::string s;
  MemPut16(s, static_cast<std::uint16_t>(records.size()));
  std::size_t table = s.size();
  for (std::size_t i = 0; i < records.size(); ++i) MemPut32(s, 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const WeaponRecordDesc& r = records[i];
    Patch32(s, table + 4 * i, static_cast<std::uint32_t>(s.size()));
    MemPut32(s, r.flags);
    MemPut16(s, r.type);
    MemPut32(s, r.initFlag);
    // Offset of the first byte after the init block: the size is taken before this field is
    // appended, hence the 4 added for the field itself.
    MemPut32(s, static_cast<std::uint32_t>(s.size() + 4 + r.initBlock.size()));
    s += r.initBlock;
    MemPut16(s, static_cast<std::uint16_t>(r.sets.size()));
    for (const WeaponSetDesc& set : r.sets) {
      s += ScrambledLine(set.first);
      MemPut32(s, set.kind);
      // The kind decides the layout of the rest of the set: kind 0 has a second name, a root id
      // and number pairs, any other kind a list of items.
      if (set.kind == 0) {
        s += ScrambledLine(set.second);
        MemPut16(s, set.rootId);
        MemPut16(s, static_cast<std::uint16_t>(set.pairs.size()));
        for (const auto& p : set.pairs) {
          MemPut16(s, p[0]);
          MemPut16(s, p[1]);
        }
      } else {
        MemPut16(s, static_cast<std::uint16_t>(set.items.size()));
        for (const auto& item : set.items) {
          MemPut16(s, item.index);
          s += ScrambledLine(item.mode);
          MemPut16(s, item.id);
        }
      }
    }
    MemPut32(s, static_cast<std::uint32_t>(r.hidden.size()));
    for (const auto& h : r.hidden) {
      MemPut16(s, h[0]);
      MemPut16(s, h[1]);
    }
  }
  return s;
}
