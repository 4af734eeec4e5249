// The credit text reader: line ends, commands and their values, and the
// line named in each refusal.
#include <string>

#include "event/creditfile.h"
#include "tests/event/eventtest.h"

namespace {

using evtest::Console;

class Credit : public evtest::EventTest {
 protected:
  // Clearing the console first leaves only this parse's messages to compare. The reader itself is
  // reused, so the tests also depend on each parse replacing the records of the one before.
  bool Parse(const std::string& text) {
    Console().clear();
    return credit.Parse("credit.txt", text.data(), text.size());
  }
  CCreditText credit;
};

TEST_F(Credit, LinesEndAtCarriageReturns) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\rthree", {"one", "two", "three"}},
      // A line feed alone ends nothing: the whole file is one line.
      {"one\ntwo\nthree\n", {"one\ntwo\nthree\n"}},
      // A final CR LF gives one more, empty, line.
      {"one\r\n", {"one", ""}},
      {"", {""}},
      {"\r\n\r\n", {"", "", ""}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Parse(c.text)) << evtest::ConsoleText();
    std::vector<std::string> lines;
    for (const SCreditRecord& r : credit.Records()) {
      // The kind is checked before the text is used, so a line wrongly taken for a command stops
      // the test here.
      ASSERT_EQ(r.kind, SCreditRecord::TEXT);
      lines.push_back(r.text);
    }
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

// Each command becomes a record of its own, in file order alongside the text lines: six commands
// and one name make seven.
TEST_F(Credit, CommandsInAnyCaseGiveTheirValues) {
  ASSERT_TRUE(Parse("\\COLOR:255,0,0,128\r\\size:0.5,0.25\r\\Pos:0.5\r\\leading:0.02\r\\align:2\r\\pos:x\rname"))
      << evtest::ConsoleText();
  const auto& r = credit.Records();
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0].kind, SCreditRecord::COLOR);
  // The file gives red, green, blue, alpha, while the record packs alpha on top: 255,0,0,128
  // becomes 80 FF 00 00.
  EXPECT_EQ(r[0].color, 0x80FF0000u);
  EXPECT_EQ(r[1].kind, SCreditRecord::SIZE);
  EXPECT_FLOAT_EQ(r[1].a, 0.5f);
  EXPECT_FLOAT_EQ(r[1].b, 0.25f);
  EXPECT_FLOAT_EQ(r[2].a, 0.5f);
  EXPECT_EQ(r[3].kind, SCreditRecord::LEADING);
  EXPECT_FLOAT_EQ(r[3].a, 0.02f);
  EXPECT_EQ(r[4].align, 2);
  // A value that does not parse is 0.
  EXPECT_EQ(r[5].kind, SCreditRecord::POS);
  EXPECT_FLOAT_EQ(r[5].a, 0.0f);
  EXPECT_STREQ(r[6].text, "name");
}

TEST_F(Credit, ABadLineStopsTheReadingWithItsNumber) {
  struct Case {
    std::string text;
    const char* message;
    std::size_t kept;
  } cases[] = {
      {"a\r\n\\align:3\r\nb", "'credit.txt' line2 : invalid alignment", 1},
      {"\\align:-1", "'credit.txt' line1 : invalid alignment", 0},
      {"a\rb\r\\colour:1,2,3,4", "'credit.txt' line3 : unknown command", 2},
      {"\\color:1,2,3", "'credit.txt' line1 : invalid param", 0},
      {"\\size:0.5", "'credit.txt' line1 : invalid param", 0},
      {"\\", "'credit.txt' line1 : unknown command", 0},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Parse(c.text)) << c.text;
    // The whole console is compared, so a second message for the same bad line would fail too.
    EXPECT_EQ(Console(), std::vector<std::string>{c.message}) << c.text;
    EXPECT_EQ(credit.Records().size(), c.kept) << c.text;
  }
}

// A missing file is a failure, unlike an empty text, which parses into one empty line.
TEST_F(Credit, AMissingFileIsNamed) {
  Console().clear();
  EXPECT_FALSE(credit.Read("data/script/ending/nosuch.txt"));
  EXPECT_EQ(Console(), std::vector<std::string>{"'data/script/ending/nosuch.txt' not found"});
}

}  // namespace
