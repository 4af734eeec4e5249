// The console's tokenizer: prefix matching of the keyword table, numbers and
// their widths, strings, words, comments, errors and the readers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/console/consolelexer.h"

namespace {

// "kind:id" for fixed tokens, "kind:text" for strings and words, and
// "2:<sign>/<kind>/<width>/<value>" for numbers.
std::string Describe(const CConsoleLexer& lexer) {
  switch (lexer.GetKind()) {
    case CTK_STRING:
    case CTK_WORD:
      return std::to_string(lexer.GetKind()) + ":" + lexer.GetTokenText();
    case CTK_NUMBER: {
      CONSOLE_NUMBER n = lexer.GetNumber();
      char value[32];
      if (n.kind == CONSOLE_NUMBER_DECIMAL)
        std::snprintf(value, sizeof value, "%g", n.value.decimal);
      else
        std::snprintf(value, sizeof value, "%u", n.value.integer);
      return "2:" + std::to_string(n.sign) + "/" + std::to_string(n.kind) + "/" + std::to_string(n.width) + "/" + value;
    }
    default:
      return std::to_string(lexer.GetKind()) + ":" + std::to_string(lexer.GetId());
  }
}

std::vector<std::string> Tokens(const std::string& text) {
  CConsoleLexer lexer;
  lexer.SetText(text.c_str(), text.size());
  std::vector<std::string> tokens;
  while (lexer.NextToken()) tokens.push_back(Describe(lexer));
  return tokens;
}

struct TokenCase {
  const char* text;
  std::vector<std::string> tokens;
};

TEST(ConsoleLexer, ReadsTheTokensOfTheTable) {
  const TokenCase cases[] = {
      // Prefix matching without a word boundary.
      {"loadground#", {"1:106", "4:#"}},
      {"mpx", {"1:131", "4:x"}},
      {"r_pdl 1", {"1:141", "2:2/1/1/1"}},
      {"r_pd 1", {"1:142", "2:2/1/1/1"}},
      {"fps", {"1:157"}},
      {"if then else repeat END", {"1:100", "1:101", "1:102", "1:103", "1:104"}},
      // Type words come before the keywords.
      {"char int hybrid", {"0:0", "0:4", "0:9"}},
      {"== != || = ! - ( } : #",
       {"5:200", "5:201", "5:207", "5:214", "5:208", "5:213", "6:300", "6:303", "4::", "4:#"}},
      // Separators: blank, comma, tab, line ends.
      {"a,b\tc\r\nd\re\nf", {"4:a", "4:b", "4:c", "4:d", "4:e", "4:f"}},
      // Numbers: widths by the 8- and 16-bit limits, signed when negative.
      {"255 256 65535 65536", {"2:2/1/1/255", "2:2/1/2/256", "2:2/1/2/65535", "2:2/1/4/65536"}},
      {"-128 -129 -32768 -32769", {"2:4/1/1/128", "2:4/1/2/129", "2:4/1/2/32768", "2:4/1/4/32769"}},
      {"0x1f 0X100 -0x10", {"2:2/1/1/31", "2:2/1/2/256", "2:4/1/1/16"}},
      {"1.5 -0.25 2.", {"2:2/3/4/1.5", "2:4/3/4/0.25", "2:2/3/4/2"}},
      // A "-" followed by a separator is the operator.
      {"- 3", {"5:213", "2:2/1/1/3"}},
      // A "-" before a digit is a sign, even right after a number.
      {"3-4", {"2:2/1/1/3", "2:4/1/1/4"}},
      {"3 -x", {"2:2/1/1/3", "5:213", "4:x"}},
      // Any other character after the digits makes a word.
      {"12ab 1.2.3 0xAB", {"4:12ab", "4:1.2.3", "4:0xAB"}},
      {"data/x.txt", {"4:data", "5:211", "4:x.txt"}},
      // Strings keep their blanks and lose their quotes.
      {"\"a b, c\" x", {"3:a b, c", "4:x"}},
      {"\"\"", {"3:"}},
      // Comments run to the CR and take one LF after it.
      {"// note\r\nver", {"1:111"}},
      {"ver // the rest", {"1:111"}},
      {"ver // no line end\nfps", {"1:111"}},
      {"", {}},
      {"   \r\n ", {}},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ConsoleLexer, UnclosedStringIsAnErrorThatStopsTheReading) {
  CConsoleLexer lexer;
  const std::string text = "ver\r\n\"never closed";
  lexer.SetText(text.c_str(), text.size());
  ASSERT_TRUE(lexer.NextToken());
  EXPECT_FALSE(lexer.NextToken());
  EXPECT_STREQ(lexer.GetLastError(), "Line   2 : \" not found\n");
  // The position stays at the string, so reading again fails the same way.
  EXPECT_EQ(lexer.GetPosition(), 5u);
  EXPECT_FALSE(lexer.NextToken());
}

TEST(ConsoleLexer, LongWordsAndStringsAreCutToTheTokenBuffer) {
  const std::string word(5000, 'w');
  const std::string cut(CConsoleLexer::TOKEN_BUFFER_SIZE - 1, 'w');
  EXPECT_EQ(Tokens(word + " next"), (std::vector<std::string>{"4:" + cut, "4:next"}));
  EXPECT_EQ(Tokens("\"" + word + "\" next"), (std::vector<std::string>{"3:" + cut, "4:next"}));
  // A long number is a number whatever its length; its value wraps.
  EXPECT_EQ(Tokens(std::string(5000, '9')).size(), 1u);
}

TEST(ConsoleLexer, LineNumberCountsCarriageReturns) {
  CConsoleLexer lexer;
  const std::string text = "a\r\nb\rc\nd";
  lexer.SetText(text.c_str(), text.size());
  std::vector<int> lines;
  while (lexer.NextToken()) lines.push_back(lexer.GetLineNumber());
  // Each taken after its token: a LF alone does not count.
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 3}));
  EXPECT_FALSE(CConsoleLexer().IsEndSeen());
  lexer.SetText("x END", 5);
  while (lexer.NextToken()) {
  }
  EXPECT_TRUE(lexer.IsEndSeen());
}

TEST(ConsoleLexer, ReadersTakeTheirKindOrLeaveTheToken) {
  CConsoleLexer lexer;
  const std::string text = "name -2.7 3 99999999999.5 -4000000000.0";
  lexer.SetText(text.c_str(), text.size());
  int i = 0;
  float f = 0;
  char word[8];
  EXPECT_FALSE(lexer.ReadInteger(&i));
  EXPECT_FALSE(lexer.ReadFloat(&f));
  ASSERT_TRUE(lexer.ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "name");
  EXPECT_FALSE(lexer.ReadWord(word, sizeof word));
  ASSERT_TRUE(lexer.ReadInteger(&i));
  EXPECT_EQ(i, -2);  // truncated, then the sign
  ASSERT_TRUE(lexer.ReadFloat(&f));
  EXPECT_EQ(f, 3.0f);
  // Decimals beyond the int range are held to it.
  ASSERT_TRUE(lexer.ReadInteger(&i));
  EXPECT_EQ(i, INT_MAX);
  ASSERT_TRUE(lexer.ReadInteger(&i));
  EXPECT_EQ(i, INT_MIN);
  EXPECT_FALSE(lexer.ReadInteger(&i));

  // A word longer than the reader's buffer is cut to it.
  lexer.SetText("abcdefghijkl", 12);
  ASSERT_TRUE(lexer.ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "abcdefg");
}

}  // namespace
