#include "tesk/strov_scanner.h"

#include <gtest/gtest.h>

#include "tests/tesk/strov_test_lang.h"

namespace {

using tesk_test::ScanAll;
using tesk_test::TestLanguage;
using tesk_test::Tok;

const char* kGrammar = R"(%name t
%tokens
0 NEWLINE "\n"
1 BLANK " "+
2 NUM [0-9]+
3 DEC [0-9]+ "." [0-9]+
4 KW "if"
5 WORD [a-z]+
)";

class StrovScannerTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(lang.Build(kGrammar, 0, &error)) << error;
  }
  TestLanguage lang;
};

TEST_F(StrovScannerTest, TokensWithTheirPositions) {
  struct Case {
    const char* text;
    std::vector<Tok> tokens;
  } cases[] = {
      {"12", {{"NUM", "12", 1, 1}}},
      {"12 ab", {{"NUM", "12", 1, 1}, {"BLANK", " ", 1, 3}, {"WORD", "ab", 1, 4}}},
      {"if iff", {{"KW", "if", 1, 1}, {"BLANK", " ", 1, 3}, {"WORD", "iff", 1, 4}}},
      {"3.25x", {{"DEC", "3.25", 1, 1}, {"WORD", "x", 1, 5}}},
      // A longer prefix would need backing up: one failed token, no NUM.
      {"1.x", {{"failed", "1.x", 1, 1}}},
      {"1.", {{"failed", "1.", 1, 1}}},
      {"#a", {{"failed", "#", 1, 1}, {"WORD", "a", 1, 2}}},
      {"ab\ncd", {{"WORD", "ab", 1, 1}, {"NEWLINE", "\n", 1, 3}, {"WORD", "cd", 2, 1}}},
  };
  // Tokens copied out of the text and tokens as spans of it alike.
  for (bool spans : {false, true}) {
    lang.spans = spans;
    tesk::CStrovTextScanner scanner(&lang, "12");
    ASSERT_EQ(scanner.HasSpans(), spans);
    for (const Case& c : cases) {
      std::vector<Tok> got = ScanAll(&lang, c.text, true);
      ASSERT_EQ(got.size(), c.tokens.size()) << c.text << " spans " << spans;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, c.tokens[i].name) << c.text << " #" << i << " spans " << spans;
        EXPECT_EQ(got[i].text, c.tokens[i].text) << c.text << " #" << i << " spans " << spans;
        EXPECT_EQ(got[i].line, c.tokens[i].line) << c.text << " #" << i << " spans " << spans;
        EXPECT_EQ(got[i].column, c.tokens[i].column) << c.text << " #" << i << " spans " << spans;
      }
    }
  }
}

// A language with a value or an action but no span hook for it keeps
// copying lexemes: its hook may change the lexeme.
TEST_F(StrovScannerTest, SpansOnlyWithSpanHooks) {
  tesk::CStrovTextScanner copying(&lang, "12");
  EXPECT_FALSE(copying.HasSpans());
  tesk::SStrovSpanToken t;
  EXPECT_FALSE(copying.NextSpan(&t));
  EXPECT_FALSE(copying.IsEnd());  // nothing was read
  EXPECT_EQ(copying.NextToken().nId, 2);
  lang.spans = true;
  tesk::CStrovTextScanner spanning(&lang, "12");
  EXPECT_TRUE(spanning.HasSpans());
  EXPECT_TRUE(spanning.Reset());
  EXPECT_FALSE(spanning.HasSpans());
}

TEST_F(StrovScannerTest, EmptyTextIsAtItsEndAtOnce) {
  tesk::CStrovTextScanner s(&lang, "");
  EXPECT_TRUE(s.IsEnd());
}

TEST_F(StrovScannerTest, LastTokenEndsTheText) {
  tesk::CStrovTextScanner s(&lang, "ab");
  tesk::CStrovToken t = s.NextToken();
  EXPECT_EQ(t.nId, 5);
  EXPECT_TRUE(s.IsEnd());
}

TEST_F(StrovScannerTest, UninitialisedScannerGivesDefaultTokens) {
  tesk::CStrovTextScanner s(&lang, "ab");
  EXPECT_TRUE(s.Reset());
  tesk::CStrovToken t = s.NextToken();
  EXPECT_EQ(t.nId, -1);
  EXPECT_STREQ(t.strName.GetData(), "");
  EXPECT_FALSE(s.Step('a'));
  int id = 0;
  EXPECT_FALSE(s.GetAcceptToken(&id));
  EXPECT_EQ(id, -1);
}

TEST_F(StrovScannerTest, TokenValuesComeFromTheValueFunction) {
  tesk::CStrovTextScanner s(&lang, "");
  lang.Activate();
  tesk::CStrovToken t;
  t.Set(2, "NUM", "123", 0, 0, false, lang.GetValueFn());
  tesk::STROV_VALUE v = 9;
  EXPECT_TRUE(t.GetValue(&v));
  EXPECT_EQ(v, 123u);
  tesk::CStrovToken none;
  v = 9;
  EXPECT_FALSE(none.GetValue(&v));
  EXPECT_EQ(v, 0u);
}

TEST(StrovScanner, AcceptingStartStateGivesAnEmptyTokenAndDropsAByte) {
  TestLanguage lang;
  std::string error;
  ASSERT_TRUE(lang.Build("%name e\n%tokens\nEMPTY \"x\"*\n", 0, &error)) << error;
  for (bool spans : {false, true}) {
    lang.spans = spans;
    std::vector<Tok> got = ScanAll(&lang, "yx", true);
    ASSERT_EQ(got.size(), 2u) << spans;
    EXPECT_EQ(got[0].name, "EMPTY");
    EXPECT_EQ(got[0].text, "");
    EXPECT_EQ(got[1].name, "EMPTY");
    EXPECT_EQ(got[1].text, "x");
    EXPECT_EQ(got[1].column, 2u);
  }
}

// The scanner searches the transition tree as it stands: a node on the wrong
// side of its parent is never found, and a cycle ends the search. (The
// scanner steps through a flattened copy of a well-formed tree, which must
// not take in such nodes.)
TEST(StrovScanner, DamagedTransitionTreesAreSearchedAsTheyStand) {
  // State 0 goes to 1 on 'a' and to 2 on 'b'; 1 accepts A, 2 accepts B.
  const tesk::STROV_ACCEPT accepts[] = {{1, 0}, {2, 1}};
  struct Case {
    const char* what;
    LONG rootLeft, rootRight, bRight;
    std::vector<std::string> names;  // of the tokens of "ab"
  } cases[] = {
      {"well formed", -1, 1, -1, {"A", "B"}},
      {"'b' left of 'a'", 1, -1, -1, {"A", "failed"}},
      {"cycle back to the root", -1, 1, 0, {"A", "B"}},
  };
  for (const Case& c : cases) {
    const tesk::STROV_TRANSITION tree[] = {{0, 1, 'a', {0, 0, 0}, c.rootLeft, c.rootRight},
                                           {0, 2, 'b', {0, 0, 0}, -1, c.bRight}};
    tesk_test::TablesView view;
    view.transitions = tree;
    view.transitionCount = 2;
    view.accepts = accepts;
    view.acceptCount = 2;
    view.tokenNames = {"A", "B"};
    TestLanguage lang;
    lang.Use(view);
    std::vector<Tok> got = ScanAll(&lang, "abc", true);
    ASSERT_EQ(got.size(), c.names.size() + 1) << c.what;
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(got[i].name, c.names[i]) << c.what << " #" << i;
    EXPECT_EQ(got.back().name, "failed") << c.what;  // no 'c' anywhere, even round the cycle
    EXPECT_EQ(got.back().text, "c") << c.what;
  }
}

}  // namespace
