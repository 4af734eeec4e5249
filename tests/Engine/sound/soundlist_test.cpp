// The sound list: which lines become entries, with which fields, and which
// are dropped.
#include "Engine/sound/soundlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length goes along with the pointer, so a NUL inside the text reaches the parser and one case
// below can check that parsing ends there. Without a list of its own, a caller passes null for the
// problems.
std::vector<SoundListEntry> Parse(const std::string& text, std::vector<std::string>* problems = nullptr) {
  return ParseSoundList(text.data(), text.size(), problems);
}

// The thirteen column names in the order of an entry's fields. The parser skips the first
// non-blank line whatever it says, so every text that expects all its entries must begin with this
// one.
const char* kHeader = "label\tid\tfile\tstatic\tdup\tgap\teax\tloop\tvol\tpan\tx\ty\tstop\r\n";

}  // namespace

// The label "shot" comes first in the line but is not checked in the entry. Negative volume, pan
// and y show that signs survive.
TEST(SoundList, FieldsOfAnEntryInOrder) {
  auto e = Parse(std::string(kHeader) + "shot\t50011\tdata/sound/a.wav\t1\t2\t0.25\t7\t1\t-300\t-1200\t5\t-6\t1\r\n");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].soundId, 50011);
  EXPECT_EQ(e[0].file, "data/sound/a.wav");
  EXPECT_EQ(e[0].isStatic, 1);
  EXPECT_EQ(e[0].duplicates, 2);
  EXPECT_FLOAT_EQ(e[0].minimumGap, 0.25f);
  EXPECT_EQ(e[0].eaxEnvironment, 7);
  EXPECT_EQ(e[0].loop, 1);
  EXPECT_EQ(e[0].volume, -300);
  EXPECT_EQ(e[0].pan, -1200);
  EXPECT_EQ(e[0].x, 5);
  EXPECT_EQ(e[0].y, -6);
  EXPECT_EQ(e[0].stop, 1);
}

TEST(SoundList, WhichLinesBecomeEntries) {
  const std::string good = "a\t1\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0";
  struct Case {
    const char* name;
    std::string text;
    std::size_t entries;
    // A dropped line adds one message. The header, blank lines and whatever follows a NUL add
    // none.
    std::size_t problems;
  } cases[] = {
      {"header only", kHeader, 0, 0},
      {"blank lines before the header and between entries", "\r\n\r\n" + std::string(kHeader) + good + "\n\n" + good, 2,
       0},
      {"first non-blank line is the header even when it looks like an entry", good + "\n" + good, 1, 0},
      {"LF only, no final line end", std::string(kHeader) + good + "\n" + good, 2, 0},
      {"runs of TABs count as one separator", std::string(kHeader) + "a\t\t1\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n", 1,
       0},
      {"twelve fields", std::string(kHeader) + "a\t1\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\n" + good, 1, 1},
      {"a word where a number belongs", std::string(kHeader) + "a\tone\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n", 0, 1},
      {"sound id 100000", std::string(kHeader) + "a\t100000\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n", 0, 1},
      {"negative sound id", std::string(kHeader) + "a\t-1\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n", 0, 1},
      {"sound id 99999", std::string(kHeader) + "a\t99999\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n", 1, 0},
      {"file name of 256 characters",
       std::string(kHeader) + "a\t1\t" + std::string(256, 'f') + "\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n", 0, 1},
      {"number too large for an int", std::string(kHeader) + "a\t1\tf.wav\t1\t99999999999\t0\t0\t0\t0\t0\t0\t0\t0\n", 0,
       1},
      {"text ends at a NUL", std::string(kHeader) + good + "\n" + std::string(1, '\0') + good, 1, 0},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so that messages do not add up from one case to the next.
    std::vector<std::string> problems;
    EXPECT_EQ(Parse(c.text, &problems).size(), c.entries) << c.name;
    EXPECT_EQ(problems.size(), c.problems) << c.name;
  }
}

// The ids run from 0 to 1004. The first 999 are kept, so the last entry has id 998, and each of
// the 1005 - 999 = 6 lines left over is reported.
TEST(SoundList, AtMost999Entries) {
  std::string text = kHeader;
  for (int i = 0; i < 1005; ++i) text += "a\t" + std::to_string(i) + "\tf.wav\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
  std::vector<std::string> problems;
  auto e = Parse(text, &problems);
  ASSERT_EQ(e.size(), 999u);
  EXPECT_EQ(e.back().soundId, 998);
  EXPECT_EQ(problems.size(), 6u);
}
