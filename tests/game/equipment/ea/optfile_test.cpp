// The definition file's scanner and parser: tokens and their positions, the
// grammar's errors with their log lines, and the descriptions a file gives.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/equipment/optparser.h"
#include "game/equipment/optscanner.h"
#include "strov/option_tables.h"
#include "tests/game/equipment/ea/logtail.h"

namespace {

std::vector<std::pair<std::string, std::string>> Scan(const char* text) {
  COPT_Scanner s(text);
  std::vector<std::pair<std::string, std::string>> out;
  while (!s.IsEnd()) {
    COPT_ScanToken t = s.NextToken();
    out.emplace_back(t.pszKindName, t.strText);
  }
  return out;
}

using Tokens = std::vector<std::pair<std::string, std::string>>;

TEST(OptionScanner, TokensByTheLongestMatch) {
  const std::vector<std::pair<const char*, Tokens>> cases = {
      {"OPTION{", {{"T_OPTION", "OPTION"}, {"T_LLPAREN", "{"}}},
      {"OPTION_A", {{"T_CHARS", "OPTION_A"}}},
      {"Name OPTIONS", {{"T_CHARS", "Name"}, {"WHITESPACE", " "}, {"T_CHARS", "OPTIONS"}}},
      {"-12", {{"T_INTEGER", "-12"}}},
      {"- 1", {{"failed", "- "}, {"T_INTEGER", "1"}}},
      {"3.25", {{"T_FLOAT", "3.25"}}},
      {"3.", {{"failed", "3."}}},
      {"1e5", {{"T_INTEGER", "1"}, {"T_CHARS", "e5"}}},
      {"a,", {{"failed", "a,"}}},
      {"\r\n\rx", {{"NEWLINE", "\r\n"}, {"failed", "\rx"}}},
      {"\"abc", {{"failed", "\"abc"}}},
      {"\"a\nb\"", {{"T_STRING", "\"a\nb\""}}},
      {"// c\n1", {{"COMMENTLINE", "// c\n"}, {"T_INTEGER", "1"}}},
      // A second star does not close: the comment runs to the next "*/".
      {"/* x **/ y */1", {{"COMMENTBLOCK", "/* x **/ y */"}, {"T_INTEGER", "1"}}},
      {"/* a /* b */", {{"failed", "/* a /*"}, {"WHITESPACE", " "}, {"failed", "b "}, {"failed", "*"}, {"failed", "/"}}},
      {"/* open", {{"failed", "/* open"}}},
      // Inside a comment a star or a slash takes the next character with it:
      // a third star closes, and "//*" is a pair of slashes, then a star.
      {"/* ***/", {{"COMMENTBLOCK", "/* ***/"}}},
      {"/**/", {{"COMMENTBLOCK", "/**/"}}},
      {"/* //* */", {{"COMMENTBLOCK", "/* //* */"}}},
      {"\t\t", {{"TABTABTAB", "\t"}, {"TABTABTAB", "\t"}}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(Scan(text), want) << "text: " << text;
}

// The tables as the scanner searches them: every record is found by the
// tree search from record 0; every state is reached from the start; and no
// two states behave alike (same token, same next states for every byte), so
// the automaton is the smallest one of its token rules. The figures are
// that automaton's: 58 states, 40 accepting, 3538 transitions (a second,
// equivalent word state would make 59, 41 and 3601).
TEST(OptionScanner, TheAutomatonIsTheSmallestOneOfItsRules) {
  const unsigned states = strov_option::kDfaStateCount;
  std::vector<std::vector<int>> next(states, std::vector<int>(256, -1));
  for (unsigned i = 0; i < strov_option::kTransitionCount; ++i) {
    const tesk::STROV_TRANSITION& t = strov_option::aTransitions[i];
    ASSERT_LT(t.dwFrom, states);
    ASSERT_LT(t.dwTo, states);
    ASSERT_EQ(next[t.dwFrom][t.byInput], -1) << "a second record of " << t.dwFrom << ", " << int(t.byInput);
    next[t.dwFrom][t.byInput] = static_cast<int>(t.dwTo);
  }
  for (unsigned s = 0; s < states; ++s)
    for (int b = 1; b < 256; ++b)
      ASSERT_EQ(OPT_ScannerTransition(static_cast<int>(s), static_cast<unsigned char>(b)), next[s][b]) << s << " " << b;
  std::vector<bool> reached(states, false);
  std::vector<unsigned> todo{0};
  reached[0] = true;
  while (!todo.empty()) {
    unsigned s = todo.back();
    todo.pop_back();
    for (int b = 1; b < 256; ++b)
      if (next[s][b] >= 0 && !reached[next[s][b]]) {
        reached[next[s][b]] = true;
        todo.push_back(static_cast<unsigned>(next[s][b]));
      }
  }
  EXPECT_EQ(std::count(reached.begin(), reached.end(), true), static_cast<long>(states));
  // Refinement from the accepted tokens: as many classes as states.
  std::vector<int> cls(states);
  for (unsigned s = 0; s < states; ++s) cls[s] = OPT_ScannerAccept(static_cast<int>(s));
  std::size_t classes = 0;
  for (;;) {
    std::map<std::vector<int>, int> signature;
    std::vector<int> refined(states);
    for (unsigned s = 0; s < states; ++s) {
      std::vector<int> key{cls[s]};
      for (int b = 1; b < 256; ++b) key.push_back(next[s][b] < 0 ? -2 : cls[next[s][b]]);
      refined[s] = signature.emplace(std::move(key), static_cast<int>(signature.size())).first->second;
    }
    cls.swap(refined);
    if (signature.size() == classes) break;
    classes = signature.size();
  }
  EXPECT_EQ(classes, states) << "two states behave alike";
  int accepting = 0;
  for (unsigned s = 0; s < states; ++s) accepting += OPT_ScannerAccept(static_cast<int>(s)) >= 0;
  EXPECT_EQ(states, 58u);
  EXPECT_EQ(accepting, 40);
  EXPECT_EQ(strov_option::kTransitionCount, 3538u);
}

TEST(OptionScanner, LinesAndColumns) {
  // A tab counts five columns; a string's own line end is not counted.
  COPT_Scanner s("\tNAME \"a\nb\"\n/* 1\n2 */ ICON\nPARAM");
  std::vector<COPT_ScanToken> tokens;
  while (!s.IsEnd()) tokens.push_back(s.NextToken());
  auto find = [&](const char* text) {
    for (const auto& t : tokens)
      if (t.strText == text) return t;
    return COPT_ScanToken{};
  };
  EXPECT_EQ(find("NAME").nLine, 0);
  EXPECT_EQ(find("NAME").nColumn, 5);
  EXPECT_TRUE(find("\t").bSkip);
  EXPECT_EQ(find("ICON").nLine, 2);
  EXPECT_EQ(find("PARAM").nLine, 3);
  EXPECT_EQ(find("PARAM").nColumn, 0);
}

TEST(OptionScanner, OverlongTokenFails) {
  std::string text = "\"" + std::string(70000, 'x') + "\"";
  COPT_Scanner s(text.c_str());
  COPT_ScanToken t = s.NextToken();
  EXPECT_EQ(t.nKind, -1);
  EXPECT_LE(t.strText.size(), COPT_Scanner::kMaxTokenText + 1);
}

const char* const kOneBlock =
    "// one block\n"
    "OPTION {\n"
    "\tNAME \"A\"\n"
    "\tDESC \"B\"\n"
    "\tICON \"c.tga\"\n"
    "\tLARGEICON \"d.tga\"\n"
    "\tPARAM { 1, 2.5, \"x\" }\n"
    "}\n";

TEST(OptionParser, OneBlockGivesItsDescription) {
  COPT_OptionDesc* d = OPT_ParseOptionText(kOneBlock);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->pszName, "A");
  EXPECT_STREQ(d->pszDescription, "B");
  EXPECT_STREQ(d->pszIcon, "c.tga");
  EXPECT_STREQ(d->pszLargeIcon, "d.tga");
  EXPECT_EQ(d->nId, 0);
  EXPECT_EQ(d->pNext, nullptr);
  COPT_ParamList* p = d->pParamList;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetCount(), 3);
  p->Rewind();
  EXPECT_EQ(p->GetInt(), 1);
  EXPECT_FLOAT_EQ(p->GetFloat(), 2.5f);
  char text[8] = "?";
  p->GetString(text, sizeof text);
  EXPECT_STREQ(text, "x");
  OPT_DeleteDescChain(d);
}

TEST(OptionParser, ChainKeepsFileOrder) {
  std::string text = std::string(kOneBlock) + "OPTION{NAME \"Z\" DESC \"\" ICON \"\" LARGEICON \"\" PARAM{7}}";
  COPT_OptionDesc* d = OPT_ParseOptionText(text.c_str());
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->pNext, nullptr);
  EXPECT_STREQ(d->pNext->pszName, "Z");
  EXPECT_EQ(d->pNext->pNext, nullptr);
  OPT_DeleteDescChain(d);
  // Only comments and blanks: an empty chain, parsed.
  EXPECT_EQ(OPT_ParseOptionText("  // nothing\n/* here */\n"), nullptr);
}

TEST(OptionParser, SyntaxErrorsNameTheirToken) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      // DESC before NAME.
      {"OPTION {\n DESC \"B\" NAME \"A\" ICON \"c\" LARGEICON \"d\" PARAM {1} }", "Error (2, 2) : 'DESC'"},
      // An empty parameter list.
      {"OPTION { NAME \"A\" DESC \"B\" ICON \"c\" LARGEICON \"d\" PARAM {} }", "Error (1, 58) : '}'"},
      // A bare word.
      {"OPTION { NAME a.tga", "Error (1, 15) : 'a.'"},
      {"OPTION { NAME \"A\" DESC \"B\" ICON \"c\" LARGEICON \"d\" PARAM { 3. } }", "Error (1, 59) : '3. '"},
  };
  for (const auto& [text, line] : cases) {
    eqtest::LogTail log;
    EXPECT_EQ(OPT_ParseOptionText(text.c_str()), nullptr) << text;
    EXPECT_NE(log.Text().find(line + " is not expected here.\r\n"), std::string::npos) << text << "\n" << log.Text();
  }
  // The whole file is rejected, not just the faulty block.
  eqtest::LogTail log;
  std::string text = std::string(kOneBlock) + "OPTION { NAME \"A\" }";
  EXPECT_EQ(OPT_ParseOptionText(text.c_str()), nullptr);
  EXPECT_NE(log.Text().find("is not expected here."), std::string::npos);
}

TEST(OptionParser, TextEndingInsideABlockGivesNothingAndLogsNothing) {
  COPT_Scanner s("OPTION { NAME \"A\" DESC \"B\"");
  COPT_Parser parser(&s);
  eqtest::LogTail log;
  EXPECT_EQ(parser.Parse(), nullptr);
  EXPECT_EQ(log.Text().find("not expected"), std::string::npos);
  // A syntax error gives the error result instead.
  COPT_Scanner bad("OPTION OPTION");
  COPT_Parser p2(&bad);
  auto r = p2.Parse();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nSymbol, COPT_ParseNode::kErrorSymbol);
  EXPECT_EQ(r->strText, COPT_Parser::kErrorText);
  EXPECT_EQ(OPT_EvaluateOptionTree(r.get()), nullptr);
}

TEST(OptionParser, ManyBlocksAndLongListsParseWithoutDeepRecursion) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "OPTION{NAME\"n\"DESC\"d\"ICON\"i\"LARGEICON\"l\"PARAM{1,2,3}}";
  text += "OPTION{NAME\"last\"DESC\"d\"ICON\"i\"LARGEICON\"l\"PARAM{";
  for (int i = 0; i < 50000; ++i) text += "1,";
  text += "2}}";
  COPT_OptionDesc* d = OPT_ParseOptionText(text.c_str());
  int count = 0;
  COPT_OptionDesc* last = nullptr;
  for (COPT_OptionDesc* p = d; p; p = p->pNext, ++count) last = p;
  EXPECT_EQ(count, 5001);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->pParamList->GetCount(), 50001);
  OPT_DeleteDescChain(d);
}

TEST(OptionParamList, ReadersConvertAndStopAtTheEnd) {
  COPT_ParamList list;
  list.AddTail(COPT_Token::NewInteger(5));
  list.AddTail(COPT_Token::NewFloat(2.75f));
  list.AddHead(COPT_Token::NewText("model"));
  list.Rewind();
  char text[4];
  EXPECT_EQ(list.GetString(text, sizeof text), 3u);  // cut to fit, terminated
  EXPECT_STREQ(text, "mod");
  // An integer read as a decimal keeps its number, not its bits.
  EXPECT_FLOAT_EQ(list.GetFloat(), 5.0f);
  EXPECT_EQ(list.GetInt(), 2);
  // Past the end the readers give nothing.
  EXPECT_EQ(list.GetInt(), 0);
  EXPECT_EQ(list.GetFloat(), 0.0f);
  EXPECT_EQ(list.GetString(text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
  // A copy has the same values and its own cursor.
  std::unique_ptr<COPT_ParamList> copy(list.Clone());
  EXPECT_STREQ((copy->GetString(text, sizeof text), text), "mod");
  COPT_ParamList empty;
  empty.Rewind();
  EXPECT_EQ(empty.GetInt(), 0);
}

}  // namespace
