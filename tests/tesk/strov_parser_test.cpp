/*
 * Runs the parser over a small list language built from the grammar text below, with tokens coming
 * from a text scanner. A parse yields a result that holds the tree, a message and the way to
 * evaluate it, here by summing the numbers. The evaluator and the syntax-error record are static
 * and shared by all languages, so tests install and clear the first and compare the second with an
 * earlier count. The last test covers the block-wise stack by itself.
 */
#include "tesk/strov_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tesk/strov_test_lang.h"

namespace {

using tesk::CStrovNode;
using tesk::CStrovParser;
using tesk::CStrovResult;
using tesk::CStrovTextScanner;
using tesk_test::TestLanguage;

// BAD occurs in no rule, so the scanner can produce it but the parser has no symbol for it. ITEMS
// recurses on the right, so no list can be reduced before its last item is read, and the stacks
// grow with its length.
const char* kListGrammar = R"gr(%name list
%tokens
0 NEWLINE "\n"
1 BLANK " "+
2 NUM [0-9]+
3 COMMA ","
4 LP "("
5 RP ")"
6 BAD "!"
%rules
0 LIST -> ITEMS
1 ITEMS -> ITEM
2 ITEMS -> ITEM COMMA ITEMS
3 ITEM -> NUM
4 ITEM -> LP OPT RP
5 OPT ->
6 OPT -> ITEMS
)gr";

// Sums the NUM tokens of a tree without recursion.
tesk::STROV_VALUE SumTree(CStrovParser*, CStrovNode* root) {
  tesk::STROV_VALUE sum = 0;
  // The tree of a right-recursive list is about as deep as the list is long, so pending nodes are
  // kept here and not on the call stack.
  std::vector<CStrovNode*> work{root};
  while (!work.empty()) {
    CStrovNode* n = work.back();
    work.pop_back();
    // Adds the value of every terminal, not only NUM, so the sums hold only while commas and
    // brackets have the value 0.
    if (n->bTerminal) sum += n->dwValue;
    for (DWORD i = 0; i < n->dwChildCount; ++i) work.push_back(n->ppChildren[i]);
  }
  return sum;
}

class StrovParserTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(lang.Build(kListGrammar, 2, &error)) << error;
    TestLanguage::Evaluator() = &SumTree;
  }
  // The evaluator slot is static and would otherwise stay set for tests outside this fixture.
  void TearDown() override { TestLanguage::Evaluator() = nullptr; }
  TestLanguage lang;
};

// Each parse below runs on tokens copied out of the text and on tokens as
// spans of it, with the same results.
TEST_F(StrovParserTest, ParsesBuildsTheTreeAndEvaluates) {
  for (bool spans : {false, true}) {
    lang.spans = spans;
    auto scanner = std::make_unique<CStrovTextScanner>(&lang, "1, (2, 3),\n()");
    CStrovParser parser(&lang, scanner.get());
    // Read before the parse because the counter is shared; only a change during this parse counts.
    int unterminated = TestLanguage::UnterminatedSpanValues();
    CStrovResult r = parser.Parse();
    ASSERT_TRUE(r.IsValid()) << r.strMessage.GetData();
    EXPECT_EQ(TestLanguage::UnterminatedSpanValues(), unterminated);
    // The tree keeps its texts when the scanner and its text are gone.
    scanner.reset();
    EXPECT_STREQ(r.strMessage.GetData(), "OK");
    EXPECT_TRUE(parser.IsAccepted());
    EXPECT_EQ(r.pRoot->nSymbol, parser.GetSymbolId("LIST"));
    EXPECT_EQ(r.pRoot->nRule, 0);
    EXPECT_EQ(r.Evaluate(), 6u);
    // The path down is LIST, ITEMS, ITEM and then the NUM token.
    EXPECT_STREQ(r.pRoot->ppChildren[0]->ppChildren[0]->ppChildren[0]->GetText(), "1");

    // Walk to the last item "()": its OPT is an empty rule with no children.
    CStrovNode* items = r.pRoot->ppChildren[0];
    while (items->dwChildCount == 3) items = items->ppChildren[2];
    // The loop stopped at an ITEMS made by rule 1, whose only child is the last ITEM.
    CStrovNode* item = items->ppChildren[0];
    ASSERT_EQ(item->nRule, 4);
    ASSERT_EQ(item->dwChildCount, 3u);
    CStrovNode* lp = item->ppChildren[0];
    EXPECT_TRUE(lp->bTerminal);
    EXPECT_STREQ(lp->GetText(), "(");
    EXPECT_EQ(lp->dwLine, 2u);
    EXPECT_EQ(lp->dwColumn, 1u);
    CStrovNode* opt = item->ppChildren[1];
    EXPECT_EQ(opt->nRule, 5);
    EXPECT_EQ(opt->dwChildCount, 0u);
    // An empty rule consumes no token from which it could take a position, so its line is 0.
    EXPECT_EQ(opt->dwLine, 0u);
    EXPECT_FALSE(opt->bTerminal);
    EXPECT_STREQ(opt->GetText(), "");
  }
}

TEST_F(StrovParserTest, SyntaxErrorsNameTheTokenAndItsPlace) {
  struct Case {
    const char* text;
    DWORD line, column;
    const char* name;
    const char* lexeme;
  } cases[] = {
      {"1,,2", 1, 3, "COMMA", ","},  {"1\n  )", 2, 3, "RP", ")"},
      {"1 !", 1, 3, "BAD", "!"},      // a token without a grammar symbol
      {"1, #", 1, 4, "failed", "#"},  // a scanning failure
      {"1, 2#", 1, 5, "failed", "#"},
      {"(1 2)", 1, 4, "NUM", "2"},
  };
  for (bool spans : {false, true}) {
    lang.spans = spans;
    for (const Case& c : cases) {
      CStrovTextScanner scanner(&lang, c.text);
      CStrovParser parser(&lang, &scanner);
      int before = TestLanguage::LastSyntaxError().count;
      CStrovResult r = parser.Parse();
      EXPECT_FALSE(r.IsValid()) << c.text;
      EXPECT_TRUE(parser.IsError()) << c.text;
      // Exactly one report for each parse: the parser stops at the first error and does not try to
      // recover.
      EXPECT_EQ(TestLanguage::LastSyntaxError().count, before + 1) << c.text;
      char expected[256];
      std::snprintf(expected, sizeof(expected), "error (%u, %u) : token %s (%s) is not expected here\n", c.line,
                    c.column, c.lexeme, c.name);
      EXPECT_STREQ(r.strMessage.GetData(), expected) << c.text << " spans " << spans;
      EXPECT_EQ(r.Evaluate(), 0u);
    }
  }
}

TEST_F(StrovParserTest, InputEndingEarlyIsAnEndOfFileError) {
  for (bool spans : {false, true}) {
    lang.spans = spans;
    // The last text holds only a newline and blanks, which are skipped, so it must fail just like
    // the empty text.
    for (const char* text : {"1,", "", "(1", "  \n"}) {
      CStrovTextScanner scanner(&lang, text);
      CStrovParser parser(&lang, &scanner);
      int before = TestLanguage::LastSyntaxError().count;
      CStrovResult r = parser.Parse();
      EXPECT_FALSE(r.IsValid()) << text;
      EXPECT_STREQ(r.strMessage.GetData(), "error : Unexpected end-of-file") << text << " spans " << spans;
      // Running out of input has its own message and does not go through the syntax-error hook.
      EXPECT_EQ(TestLanguage::LastSyntaxError().count, before) << text;
      EXPECT_EQ(parser.GetNodeStack().GetCount(), 0u);
    }
  }
}

TEST_F(StrovParserTest, ALongRightRecursiveListParses) {
  std::string text = "1";
  // Adds 9999 items to the first one, so the sum is 10000.
  for (int i = 1; i < 10000; ++i) text += ",1";
  CStrovTextScanner scanner(&lang, text.c_str());
  CStrovParser parser(&lang, &scanner);
  CStrovResult r = parser.Parse();
  ASSERT_TRUE(r.IsValid()) << r.strMessage.GetData();
  EXPECT_EQ(r.Evaluate(), 10000u);
  // The stacks grew past one block and gave the extra blocks back.
  EXPECT_EQ(parser.GetStateStack().GetBlockCount(), 1u);
  EXPECT_EQ(parser.GetNodeStack().GetBlockCount(), 1u);
}

// The parse table is searched as it stands: with the root's subtrees swapped
// or a child pointing back at the root, actions on the wrong side are never
// found (and the search ends), so the parse fails where the intact table
// parses.
TEST_F(StrovParserTest, DamagedParseTablesAreSearchedAsTheyStand) {
  std::vector<tesk::STROV_PARSE_NODE> table(lang.View().table, lang.View().table + lang.View().tableCount);
  ASSERT_GE(table.size(), 3u);
  // The damage below needs both children: the swap has to move two real subtrees, and the left
  // link is used as an index.
  ASSERT_TRUE(table[0].lLeft >= 0 && table[0].lRight >= 0);
  std::vector<tesk::STROV_PARSE_NODE> swapped = table;
  std::swap(swapped[0].lLeft, swapped[0].lRight);
  std::vector<tesk::STROV_PARSE_NODE> cycle = table;
  // Both links of the root's left child now lead back to node 0, which also cuts off everything
  // that was below that child.
  cycle[cycle[0].lLeft].lLeft = 0;
  cycle[cycle[0].lLeft].lRight = 0;
  struct Case {
    const char* what;
    const std::vector<tesk::STROV_PARSE_NODE>* table;
    bool parses;
  } cases[] = {{"intact", &table, true}, {"swapped", &swapped, false}, {"cycle", &cycle, false}};
  for (const Case& c : cases) {
    tesk_test::TablesView view = lang.View();
    // The view only borrows the table's storage, so the vectors are declared outside the loop and
    // outlive each damaged language.
    view.table = c.table->data();
    TestLanguage damaged;
    damaged.Use(view);
    CStrovTextScanner scanner(&damaged, "1, (2, 3), 4");
    CStrovParser parser(&damaged, &scanner);
    CStrovResult r = parser.Parse();
    EXPECT_EQ(r.IsValid(), c.parses) << c.what;
    if (c.parses) {
      EXPECT_EQ(r.Evaluate(), 10u);
    }
  }
  // Each damaged language is destroyed at the end of its pass, so the fixture's own is made active
  // once more.
  lang.Activate();
}

TEST_F(StrovParserTest, AResultOfAnEarlierRunIsNotEvaluated) {
  CStrovTextScanner scanner(&lang, "5");
  CStrovParser parser(&lang, &scanner);
  CStrovResult r = parser.Parse();
  ASSERT_TRUE(r.IsValid());
  CStrovResult copy = r;
  EXPECT_EQ(parser.EvaluateResult(copy), 5u);
  CStrovTextScanner again(&lang, "7");
  parser.Init(&lang, &again);
  // Init starts a new run, and a result is tied to the run that made it. The old copy therefore
  // gives 0, not the old 5 or anything from the new text.
  EXPECT_EQ(parser.EvaluateResult(copy), 0u);
  CStrovResult second = parser.Parse();
  EXPECT_EQ(second.Evaluate(), 7u);
  EXPECT_TRUE(parser.Release());
  EXPECT_EQ(parser.EvaluateResult(second), 0u);
  // Only the first Release has something to release. From here on calls on the parser fail quietly
  // with null, 0 or -1.
  EXPECT_FALSE(parser.Release());
  EXPECT_EQ(parser.NewNode(), nullptr);
  EXPECT_EQ(parser.GetSymbolId("LIST"), 0);
  EXPECT_EQ(parser.Push(0, "", 0, 0, 0), -1);
  EXPECT_EQ(CStrovResult().Evaluate(), 0u);
  EXPECT_STREQ(CStrovResult().strMessage.GetData(), "null parsed result");
}

TEST_F(StrovParserTest, NodesOfAnEarlierRunStayValidUntilRelease) {
  CStrovTextScanner scanner(&lang, "5, 6");
  CStrovParser parser(&lang, &scanner);
  CStrovResult first = parser.Parse();
  ASSERT_TRUE(first.IsValid());
  // A second run of the same shape takes new nodes of the same size.
  CStrovTextScanner again(&lang, "8, 9");
  parser.Init(&lang, &again);
  ASSERT_TRUE(parser.Parse().IsValid());
  // Calls SumTree directly, because evaluating a result of an earlier run gives 0. Nodes reused by
  // the second run would show as 17 (8 + 9) instead of 11.
  EXPECT_EQ(SumTree(&parser, first.pRoot), 11u) << "the first run's tree is intact";
  EXPECT_EQ(first.pRoot->nSymbol, parser.GetSymbolId("LIST"));
}

TEST_F(StrovParserTest, EvaluationRecords) {
  CStrovTextScanner scanner(&lang, "1");
  CStrovParser parser(&lang, &scanner);
  tesk::CStrovValue* v = parser.NewValue();
  ASSERT_NE(v, nullptr);
  v->Set(3, 4, "text", 99);
  EXPECT_STREQ(v->strText.GetData(), "text");
  EXPECT_EQ(v->dwUserValue, 99u);
  parser.DeleteValue(v);
}

TEST(CStack, GrowsByBlocksAndGivesThemBack) {
  tesk::CStack stack;
  for (tesk::STROV_VALUE i = 0; i < 3000; ++i) ASSERT_TRUE(stack.Push(i));
  EXPECT_EQ(stack.GetBlockCount(), 3u);
  EXPECT_EQ(stack.GetCount(), 3000u);
  tesk::STROV_VALUE v = 0;
  // The test compares before it decrements, so the body sees 2999 down to 0, the reverse of the
  // order pushed.
  for (tesk::STROV_VALUE i = 3000; i-- > 0;) {
    ASSERT_TRUE(stack.Pop(&v));
    ASSERT_EQ(v, i);
  }
  EXPECT_FALSE(stack.Pop(&v));
  // Emptying the stack gives back two of its three blocks; the last one is kept.
  EXPECT_EQ(stack.GetBlockCount(), 1u);
}

}  // namespace
