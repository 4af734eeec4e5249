/*
 * Checks the scanner and parser generator on small descriptions held in strings: which ones it
 * must refuse, with what message, and what tables it builds from good ones. A text goes through
 * ParseInput into a StrovInput and from there to BuildLexer or BuildParser. Tests of refusals look
 * for a fragment of the error text, so the rest of the wording may change. Token priority is
 * checked by scanning real text with a TestLanguage, and the last test runs the generator program
 * itself through the shell.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/tesk/strov_test_lang.h"
#include "tools/strovgen/lexer_gen.h"
#include "tools/strovgen/parser_gen.h"
#include "tools/strovgen/strov_input.h"

namespace {

using strovgen::BuildLexer;
using strovgen::BuildParser;
using strovgen::LexerTables;
using strovgen::ParserTables;
using strovgen::ParseInput;
using strovgen::StrovInput;

bool Parser(const std::string& text, ParserTables* out, std::string* error) {
  StrovInput input;
  // The build is skipped when parsing fails, so the error is the parser's own and *out stays as it
  // was passed in.
  return ParseInput(text, &input, error) && BuildParser(input, out, error);
}

bool Lexer(const std::string& text, LexerTables* out, std::string* error) {
  StrovInput input;
  return ParseInput(text, &input, error) && BuildLexer(input, out, error);
}

// Shared head for the grammar tests, which append their sections to it. The order NUM, PLUS, X
// matters: the numbering test below expects it in the symbol table.
const char* kTokens = "%name g\n%tokens\nNUM [0-9]+\nPLUS \"+\"\nX \"x\"\n";

TEST(StrovGen, ConflictsStopTheGenerator) {
  // In the first grammar, NUM PLUS NUM PLUS NUM can group either way, so at the second PLUS both
  // shifting and reducing fit. In the second, a lone X can become A or B.
  struct Case {
    const char* rules;
    const char* expect;
  } cases[] = {
      {"%rules\nE -> E PLUS E\nE -> NUM\n", "conflict in state"},      // shift/reduce
      {"%rules\nS -> A\nS -> B\nA -> X\nB -> X\n", "reduce by rule"},  // reduce/reduce
  };
  for (const Case& c : cases) {
    ParserTables t;
    std::string error;
    EXPECT_FALSE(Parser(std::string(kTokens) + c.rules, &t, &error)) << c.rules;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

TEST(StrovGen, BadInputIsReported) {
  // The last number exceeds 64 bits, and the message still has to quote it digit for digit.
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"%rules\nS -> NOPE\n", "NOPE is neither a token nor a left side"},
      {"%symbols\nS $\n%rules\nS -> NUM\n", "%symbols misses NUM"},
      {"%rules\n1 S -> NUM\n", "rule number 1 out of order"},
      {"%rules\nS NUM\n", "\"->\""},
      {"%bogus\n", "unknown directive"},
      {"%rules\n99999999999999999999999 S -> NUM\n", "rule number 99999999999999999999999 out of order"},
  };
  for (const Case& c : cases) {
    ParserTables t;
    std::string error;
    EXPECT_FALSE(Parser(std::string(kTokens) + c.text, &t, &error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  struct LexCase {
    const char* pattern;
    const char* expect;
  } lexCases[] = {
      {"\"abc", "unterminated string"}, {"[a-", "unterminated class"}, {"{NOPE}", "unknown pattern"},
      {"(\"a\"", "missing ')'"},        {"\"\"", "empty string"},      {"[z-a]", "reversed range"},
  };
  for (const LexCase& c : lexCases) {
    LexerTables t;
    std::string error;
    EXPECT_FALSE(Lexer(std::string("%name g\n%tokens\nT ") + c.pattern + "\n", &t, &error)) << c.pattern;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

// Descriptions of a few hundred bytes that would exhaust the stack, the
// memory or the time are refused with a message.
TEST(StrovGen, DescriptionsTooLargeToBuildAreRefused) {
  // Each definition doubles the one before: D0 has 2 characters, D1 has 4, and D29 would expand to
  // 2^30, over a thousand million.
  std::string doubling = "%name g\n%define D0 \"ab\"\n";
  for (int i = 1; i < 30; ++i)
    doubling += "%define D" + std::to_string(i) + " {D" + std::to_string(i - 1) + "}{D" + std::to_string(i - 1) + "}\n";
  doubling += "%tokens\nT {D29}\n";
  // With 16 more [ab] after the "a", a deterministic scanner must remember which of the last 17
  // characters were "a", which takes 2^17 = 131072 states.
  std::string window = "%name g\n%tokens\nT [ab]* \"a\"";
  for (int i = 0; i < 16; ++i) window += " [ab]";
  struct Case {
    std::string text;
    const char* expect;
  } cases[] = {
      {"%name g\n%tokens\nT " + std::string(100000, '(') + "\"a\"" + std::string(100000, ')') + "\n",
       "parentheses nest deeper than"},
      {doubling, "the patterns need more than"},
      {window + "\n", "the scanner needs more than 4096 states"},
      {"%name strov_x{}\n%tokens\nT \"a\"\n", "%name needs an identifier"},
  };
  for (const Case& c : cases) {
    LexerTables t;
    std::string error;
    EXPECT_FALSE(Lexer(c.text, &t, &error)) << c.expect;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error.substr(0, 200);
  }
}

TEST(StrovGen, TheAutomatonIsMinimalAndLowerIdsWinTies) {
  LexerTables t;
  std::string error;
  // Two patterns of one language: the minimal automaton has two states.
  ASSERT_TRUE(Lexer("%name g\n%tokens\nN ([0-9] | [0-9][0-9])+\n", &t, &error)) << error;
  // The pattern equals [0-9]+: a start state and one accepting state, each with ten digit
  // transitions, 20 in all.
  EXPECT_EQ(t.stateCount, 2u);
  EXPECT_EQ(t.accepts.size(), 1u);
  EXPECT_EQ(t.transitions.size(), 20u);

  ASSERT_TRUE(Lexer("%name g\n%tokens\nKW \"do\"\nWORD [a-z]+\n", &t, &error)) << error;
  tesk_test::TestLanguage lang;
  // Both patterns match "do" at the same length, so the token declared first wins; swapping the
  // declarations below must swap the result.
  ASSERT_TRUE(lang.Build("%name g\n%tokens\nKW \"do\"\nWORD [a-z]+\n", 0, &error));
  auto toks = tesk_test::ScanAll(&lang, "do");
  ASSERT_EQ(toks.size(), 1u);
  EXPECT_EQ(toks[0].name, "KW");
  ASSERT_TRUE(lang.Build("%name g\n%tokens\nWORD [a-z]+\nKW \"do\"\n", 0, &error));
  toks = tesk_test::ScanAll(&lang, "do");
  ASSERT_EQ(toks.size(), 1u);
  EXPECT_EQ(toks[0].name, "WORD");
}

TEST(StrovGen, DefaultNumberingPutsNonterminalsFirst) {
  ParserTables t;
  std::string error;
  ASSERT_TRUE(Parser(std::string(kTokens) + "%rules\nS -> T\nT -> NUM PLUS T\nT -> X\n", &t, &error)) << error;
  // Nonterminals come first, then "$", then the tokens as declared. That puts "$" at index 2,
  // right after S and T, and it counts among the four terminals.
  std::vector<std::string> expected{"S", "T", "$", "NUM", "PLUS", "X"};
  EXPECT_EQ(t.symbols, expected);
  EXPECT_EQ(t.nonterminalCount, 2u);
  EXPECT_EQ(t.terminalCount, 4u);
  EXPECT_EQ(t.endSymbol, 2u);
  // The longest rule is T -> NUM PLUS T, which makes four symbols with its left side included.
  EXPECT_EQ(t.longestRule, 4u);
}

TEST(StrovGen, TheProgramFailsOnAConflict) {
  std::string path = testing::TempDir() + "strovgen_conflict.strov";
  {
    // The inner block closes the stream, so the text is on disk before the program opens it.
    std::ofstream f(path);
    f << kTokens << "%rules\nE -> E PLUS E\nE -> NUM\n";
  }
  // popen captures standard output only, so error output is redirected into it.
  std::string cmd = std::string(STROVGEN_PATH) + " --check " + path + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[256];
  while (std::fgets(buf, sizeof(buf), p)) output += buf;
  int status = pclose(p);
  EXPECT_NE(status, 0);
  // A program that could not be started would also give a nonzero status; the word in the output
  // shows that the conflict was the cause.
  EXPECT_NE(output.find("conflict"), std::string::npos) << output;
  std::remove(path.c_str());
}

}  // namespace
