// The system's three languages through the generated tables and the engine.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "strov/event_tables.h"
#include "strov/option_tables.h"
#include "strov/ui_tables.h"
#include "tests/tesk/strov_test_lang.h"

namespace {

using tesk_test::ScanAll;
using tesk_test::TablesView;
using tesk_test::TestLanguage;
using tesk_test::Tok;

// The lambda is called on the spot, so VIEW_OF is an expression that yields a filled TablesView
// for the namespace given as ns. The view holds pointers to the generated arrays, not copies of
// them, while the token and symbol names are gathered into lists of its own. skip ends up in
// skipBelow and has to suit the token numbering of that language.
#define VIEW_OF(ns, skip)                                                                         \
  [] {                                                                                            \
    TablesView v;                                                                                 \
    v.transitions = ns::aTransitions;                                                             \
    v.transitionCount = ns::kTransitionCount;                                                     \
    v.accepts = ns::aAccepts;                                                                     \
    v.acceptCount = ns::kAcceptCount;                                                             \
    v.rules = ns::aRules;                                                                         \
    v.ruleCount = ns::kRuleCount;                                                                 \
    v.table = ns::aParseTable;                                                                    \
    v.tableCount = ns::kParseNodeCount;                                                           \
    for (int i = 0; i < ns::kTokenCount; ++i) v.tokenNames.push_back(ns::aTokenNames[i]);         \
    for (unsigned i = 0; i < ns::kSymbolCount; ++i) v.symbolNames.push_back(ns::aSymbolNames[i]); \
    v.states = ns::kStateCount;                                                                   \
    v.nonterminals = ns::kNonterminalCount;                                                       \
    v.terminals = ns::kTerminalCount;                                                             \
    v.endSymbol = ns::kEndSymbol;                                                                 \
    v.longest = ns::kLongestRule;                                                                 \
    v.skipBelow = skip;                                                                           \
    return v;                                                                                     \
  }()

// One text and the full list of tokens expected from it, in order. Lines and columns count from 1.
// Blanks and comments are not listed, but a piece the scanner cannot match is, under the name
// "failed".
struct ScanCase {
  const char* text;
  std::vector<Tok> tokens;  // tokens the parser sees
};

// Scans each text whole and compares name, lexeme and position token by token.
void CheckScans(TestLanguage* lang, const std::vector<ScanCase>& cases) {
  for (const ScanCase& c : cases) {
    std::vector<Tok> got = ScanAll(lang, c.text);
    // A wrong count leaves the function here, since the loop below indexes c.tokens by the size of
    // got and could run past its end. The remaining cases of the list then go unchecked, so mend
    // the first reported text before judging the later ones.
    ASSERT_EQ(got.size(), c.tokens.size()) << c.text;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.tokens[i].name) << c.text << " #" << i;
      EXPECT_EQ(got[i].text, c.tokens[i].text) << c.text << " #" << i;
      EXPECT_EQ(got[i].line, c.tokens[i].line) << c.text << " #" << i;
      EXPECT_EQ(got[i].column, c.tokens[i].column) << c.text << " #" << i;
    }
  }
}

// What one parse left behind: the verdict, the result's message, and the details of the syntax
// error reported through TestLanguage. A parse can fail with the message alone, as at the end of
// the text, and then error keeps its cleared state.
struct ParseOutcome {
  bool ok;
  std::string message;
  tesk_test::SyntaxErrorCall error;
};

ParseOutcome ParseText(TestLanguage* lang, const char* text) {
  lang->Activate();
  tesk::CStrovTextScanner scanner(lang, text);
  tesk::CStrovParser parser(lang, &scanner);
  // The last syntax error is kept by the class, not by lang, so one from an earlier parse would
  // still be there. Clearing it before Parse() lets a caller read a count of 0 as "nothing was
  // reported this time".
  TestLanguage::LastSyntaxError() = tesk_test::SyntaxErrorCall();
  tesk::CStrovResult r = parser.Parse();
  return ParseOutcome{r.IsValid(), r.strMessage.GetData(), TestLanguage::LastSyntaxError()};
}

// Every node of a table tree is reached from node 0 and the in-order walk is
// strictly increasing.
template <class Node, class Key>
void CheckTree(const Node* nodes, unsigned count, Key key) {
  std::vector<int> stack;
  std::set<int> seen;
  bool first = true;
  long long last = 0;
  int cur = count ? 0 : -1;
  while (cur >= 0 || !stack.empty()) {
    while (cur >= 0) {
      // The range check comes before nodes[cur] is read, so a bad link fails the test instead of
      // reading outside the table.
      ASSERT_LT(static_cast<unsigned>(cur), count);
      // A node met twice means a cycle or a shared child. Stopping here also guarantees that the
      // walk ends on a damaged tree.
      ASSERT_TRUE(seen.insert(cur).second);
      stack.push_back(cur);
      cur = nodes[cur].lLeft;
    }
    cur = stack.back();
    stack.pop_back();
    long long k = key(nodes[cur]);
    // The first key has nothing before it to compare with, and the starting 0 in last must not
    // count as a key. From then on equal keys fail as well as falling ones, since a search could
    // reach just one of two equal nodes.
    if (!first) {
      ASSERT_LT(last, k);
    }
    first = false;
    last = k;
    cur = nodes[cur].lRight;
  }
  // The order can be right while some nodes hang on no link at all. Comparing the number seen with
  // the table's size finds those.
  EXPECT_EQ(seen.size(), count);
}

TEST(StrovLanguages, TablesAreWellFormedSearchTrees) {
  // State and input byte are packed into one number, ordered by state first. A byte stays below
  // 256, so two different pairs cannot meet: state 2 with byte 65 gives 577, and state 3 starts at
  // 768.
  auto transKey = [](const tesk::STROV_TRANSITION& n) { return static_cast<long long>(n.dwFrom) * 256 + n.byInput; };
  auto parseKey = [](const tesk::STROV_PARSE_NODE& n) { return static_cast<long long>(n.lKey); };
  CheckTree(strov_event::aTransitions, strov_event::kTransitionCount, transKey);
  CheckTree(strov_ui::aTransitions, strov_ui::kTransitionCount, transKey);
  CheckTree(strov_option::aTransitions, strov_option::kTransitionCount, transKey);
  CheckTree(strov_event::aParseTable, strov_event::kParseNodeCount, parseKey);
  CheckTree(strov_ui::aParseTable, strov_ui::kParseNodeCount, parseKey);
  CheckTree(strov_option::aParseTable, strov_option::kParseNodeCount, parseKey);
}

// Pins the sizes and numbers of the generated tables, so a changed language description or a
// changed numbering in the generator shows up here.
TEST(StrovLanguages, SizesAndNumberingFollowTheLanguages) {
  EXPECT_EQ(strov_event::kStateCount, 109u);
  EXPECT_EQ(strov_event::kNonterminalCount, 34u);
  EXPECT_EQ(strov_event::kTerminalCount, 35u);
  EXPECT_EQ(strov_event::kLongestRule, 8u);
  EXPECT_EQ(strov_event::kRuleCount, 62u);
  // SymbolId gives -1 for a name that the grammar does not use. The scanner still knows both
  // names, and a text holding such a token is refused by the parser, as SyntaxErrors shows for
  // FPS.
  EXPECT_EQ(strov_event::SymbolId("T_FPS"), -1);
  EXPECT_EQ(strov_event::SymbolId("failed"), -1);
  // A rule's length counts its left side too, hence 6 for five symbols on the right. The left side
  // is stored first, which the check of pSymbols[0] against BOX relies on below.
  EXPECT_EQ(strov_event::aRules[55].dwLength, 6u);  // PROCESS -> 5 symbols

  EXPECT_EQ(strov_ui::kStateCount, 54u);
  EXPECT_EQ(strov_ui::kNonterminalCount, 24u);
  EXPECT_EQ(strov_ui::kTerminalCount, 11u);
  // Nonterminals take the numbers 0 to 23, the end symbol comes next at 24, and the other
  // terminals follow from 25 to 34. The end symbol is one of the 11 terminals, which makes 24 + 11
  // = 35 symbols.
  EXPECT_EQ(strov_ui::kEndSymbol, 24u);
  EXPECT_EQ(strov_ui::kLongestRule, 8u);
  EXPECT_EQ(strov_ui::SymbolId("CTRL_ATTR_FLAG_BLK"), 0);
  EXPECT_EQ(strov_ui::SymbolId("COMMA"), 25);
  EXPECT_EQ(strov_ui::SymbolId("CHARS"), 34);
  EXPECT_EQ(strov_ui::SymbolId("MENU"), -1);
  EXPECT_EQ(strov_ui::aRules[1].pSymbols[0], static_cast<DWORD>(strov_ui::sym::BOX));
  EXPECT_EQ(strov_ui::aRules[1].dwLength, 8u);

  EXPECT_EQ(strov_option::kStateCount, 31u);
  EXPECT_EQ(strov_option::kNonterminalCount + strov_option::kTerminalCount, 23u);
  EXPECT_EQ(strov_option::SymbolId("T_STRING"), 10);
  EXPECT_EQ(strov_option::SymbolId("$"), 11);
  EXPECT_EQ(strov_option::SymbolId("T_COMMA"), 22);
  // The same name has two numbers: 10 as a grammar symbol, checked above, and 19 as a token of the
  // scanner. They are not interchangeable.
  EXPECT_EQ(strov_option::tok::T_STRING, 19);
}

class EventLanguage : public testing::Test {
 protected:
  void SetUp() override { lang.Use(VIEW_OF(strov_event, 5)); }
  TestLanguage lang;
};

// A failed token takes in the character that broke the match, and scanning goes on after it. In
// "ab\rcd" the CR wants an LF, so "\rc" fails as one piece and leaves "d", which fails in turn
// because a lone letter is no name.
TEST_F(EventLanguage, ScannerTraps) {
  CheckScans(
      &lang,
      {
          {"NAME NAMEs", {{"T_NAME", "NAME", 1, 1}, {"T_CHARS", "NAMEs", 1, 6}}},
          // A name has two characters at least.
          {"a b1", {{"failed", "a ", 1, 1}, {"T_CHARS", "b1", 1, 3}}},
          {"_x a", {{"T_CHARS", "_x", 1, 1}, {"failed", "a", 1, 4}}},
          // Signs belong to numbers; a lone minus is a token, a lone plus is not.
          {"-5 +3 - xy",
           {{"T_INTEGER", "-5", 1, 1}, {"T_INTEGER", "+3", 1, 4}, {"T_MINUS", "-", 1, 7}, {"T_CHARS", "xy", 1, 9}}},
          {"+ 1", {{"failed", "+ ", 1, 1}, {"T_INTEGER", "1", 1, 3}}},
          {"1.5 2. 3", {{"T_FLOAT", "1.5", 1, 1}, {"failed", "2. ", 1, 5}, {"T_INTEGER", "3", 1, 8}}},
          {"!= !x <= >= < >",
           {{"T_NOTEQUAL", "!=", 1, 1},
            {"failed", "!x", 1, 4},
            {"T_LESSEQUAL", "<=", 1, 7},
            {"T_GREATEREQUAL", ">=", 1, 10},
            {"T_LESSTHAN", "<", 1, 13},
            {"T_GREATERTHAN", ">", 1, 15}}},
          {"ifx(1) if(",
           {{"T_CHARS", "ifx", 1, 1},
            {"T_LPAREN", "(", 1, 4},
            {"T_INTEGER", "1", 1, 5},
            {"T_RPAREN", ")", 1, 6},
            {"T_IF", "if", 1, 8},
            {"T_LPAREN", "(", 1, 10}}},
          // Block comments are read in pairs.
          {"/* a */ab", {{"T_CHARS", "ab", 1, 8}}},
          // One or three stars before the slash close a comment; two do not.
          {"/****/ab /**/cd", {{"T_CHARS", "ab", 1, 7}, {"T_CHARS", "cd", 1, 14}}},
          {"/***/ab */cd", {{"T_CHARS", "cd", 1, 11}}},
          {"/* **/ ab", {{"failed", "/* **/ ab", 1, 1}}},
          {"/* /* */", {{"failed", "/* /*", 1, 1}, {"failed", "*", 1, 7}, {"failed", "/", 1, 8}}},
          {"/*\n\n*/ ab", {{"T_CHARS", "ab", 3, 2}}},
          // A line comment needs its line break.
          {"// note\nab", {{"T_CHARS", "ab", 2, 1}}},
          {"ab // note", {{"T_CHARS", "ab", 1, 1}, {"failed", "// note", 1, 4}}},
          // Line ends: LF or CR LF; a lone CR is an error.
          {"ab\r\ncd", {{"T_CHARS", "ab", 1, 1}, {"T_CHARS", "cd", 2, 1}}},
          {"ab\rcd", {{"T_CHARS", "ab", 1, 1}, {"failed", "\rc", 1, 3}, {"failed", "d", 1, 5}}},
          // A tab counts five columns.
          {"\tab\t\tcd", {{"T_CHARS", "ab", 1, 6}, {"T_CHARS", "cd", 1, 18}}},
          // Strings run over lines without counting them.
          {"\"a\nb\" xy\nzz", {{"T_STRING", "\"a\nb\"", 1, 1}, {"T_CHARS", "xy", 1, 7}, {"T_CHARS", "zz", 2, 1}}},
          {"\"open", {{"failed", "\"open", 1, 1}}},
          {"; #", {{"failed", ";", 1, 1}, {"failed", "#", 1, 3}}},
      });
}

// Specifiers stand in the one order the grammar takes, delayed before during, with float amounts,
// while call arguments may be integers. The nested "if" with a single "else" is there to be
// accepted; the test does not look at which "if" the "else" joins.
const char* kEventScript = R"(// a script of every construct
NAME test_script
TYPE mission
DESC "a test
over two lines"
START begin
STATE begin
ENTER
  debugmsg("hi")
  global delayed 1.5, during 2.0, foo(1, 2.5, "x", -3)
  delayed 0.5, bar()
LEAVE
UPDATE
	if (get_armor() <= 10 and true or (1 = 1) and not_a(false))
    if (xx()) goto done else { break goto begin }
  if (aa() != bb()) break
  if (cc()) if (dd()) break else goto done
STATE done ENTER LEAVE UPDATE
/* the end */
)";

TEST_F(EventLanguage, ParsesAScript) {
  ParseOutcome r = ParseText(&lang, kEventScript);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "OK");
}

// Each text breaks one rule, and the error must name the exact token at which the parser gave up,
// with its place in the text. Text the scanner cannot match arrives the same way, under the name
// "failed".
TEST_F(EventLanguage, SyntaxErrors) {
  struct Case {
    std::string text;
    std::string name, lexeme;
    DWORD line, column;
  } cases[] = {
      // Specifiers in the wrong order, or an integer amount.
      {"NAME a1 TYPE t1 DESC \"\" START s1 STATE s1 ENTER during 1.0, delayed 2.0, f1() LEAVE UPDATE", "T_DELAYED",
       "delayed", 1, 61},
      {"NAME a1 TYPE t1 DESC \"\" START s1 STATE s1 ENTER delayed 2, f1() LEAVE UPDATE", "T_INTEGER", "2", 1, 57},
      // A block outside "if", the FPS keyword, a colon.
      {"NAME a1 TYPE t1 DESC \"\" START s1 STATE s1 ENTER { } LEAVE UPDATE", "T_BEGIN", "{", 1, 49},
      {"NAME a1 TYPE t1\nFPS", "T_FPS", "FPS", 2, 1},
      // The header order is fixed.
      {"TYPE t1", "T_TYPE", "TYPE", 1, 1},
      // A last-line comment without a line break.
      {"NAME a1 TYPE t1 DESC \"\" START s1\n// end", "failed", "// end", 2, 1},
  };
  for (const Case& c : cases) {
    ParseOutcome r = ParseText(&lang, c.text.c_str());
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error.name, c.name) << c.text;
    EXPECT_EQ(r.error.lexeme, c.lexeme) << c.text;
    EXPECT_EQ(r.error.line, c.line) << c.text;
    EXPECT_EQ(r.error.column, c.column) << c.text;
  }
  // The text stops where START is due. This failure shows in the message alone: no syntax error
  // call is made, so the count stays at the 0 that ParseText set.
  ParseOutcome eof = ParseText(&lang, "NAME a1 TYPE t1 DESC \"\"");
  EXPECT_EQ(eof.message, "error : Unexpected end-of-file");
  EXPECT_EQ(eof.error.count, 0);
}

class UiLanguage : public testing::Test {
 protected:
  // The ui tables go with 4, where the event and option tables go with 5.
  void SetUp() override { lang.Use(VIEW_OF(strov_ui, 4)); }
  TestLanguage lang;
};

TEST_F(UiLanguage, ScannerTraps) {
  CheckScans(&lang, {
                        {"PARAMS DIALOGX dialog DIALOG",
                         {{"CHARS", "PARAMS", 1, 1},
                          {"CHARS", "DIALOGX", 1, 8},
                          {"CHARS", "dialog", 1, 16},
                          {"DIALOG", "DIALOG", 1, 23}}},
                        {"\tBEGIN", {{"BEGIN", "BEGIN", 1, 2}}},
                        {"1. x1", {{"failed", "1. ", 1, 1}, {"CHARS", "x1", 1, 4}}},
                        {"-0.5 | ; MENU",
                         {{"FLOAT", "-0.5", 1, 1}, {"OR", "|", 1, 6}, {"failed", ";", 1, 8}, {"MENU", "MENU", 1, 10}}},
                        // Block comments end after an odd number of stars in a row.
                        {"/**/ab /*/ */cd /***/ef */ gh",
                         {{"CHARS", "ab", 1, 5}, {"CHARS", "cd", 1, 14}, {"CHARS", "gh", 1, 28}}},
                        {"/***/ x1", {{"failed", "/***/ x1", 1, 1}}},
                        {"\xB0\xA1", {{"failed", "\xB0", 1, 1}, {"failed", "\xA1", 1, 2}}},
                        {"// c\r\nEND", {{"END", "END", 2, 1}}},
                    });
}

TEST_F(UiLanguage, ParsesAndRejects) {
  // A file without any dialog is valid, whether it is empty or holds nothing but comments.
  EXPECT_TRUE(ParseText(&lang, "").ok);
  EXPECT_TRUE(ParseText(&lang, "// only a comment\n/* and\n a block */\n").ok);
  EXPECT_TRUE(ParseText(&lang, "DIALOG \"caption\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN END").ok);
  ParseOutcome full = ParseText(&lang,
                                "DIALOG \"Main\" MAINMENU WF_HIDE 0.0, 0.0, 1.0, 1.0\nBEGIN\n"
                                "  BUTTON \"OK\" IDC_OK CF_TABSTOP | CF_ALIGN_RIGHT | WF_HIDE 0.1, 0.1, 0.2, 0.05\n"
                                "    PARAM 1, 2.5, \"s\"\n    PARAM 3\n"
                                "  STATIC \"\" IDC_TEXT 0.1, 0.2, 0.2, 0.05\nEND\n"
                                "DIALOG \"Two\" SECOND 0.0, 0.0, 1.0, 1.0 BEGIN END\n");
  EXPECT_TRUE(full.ok) << full.message;

  // Coordinates must be written as floats. The first 0, at column 17, is already refused.
  ParseOutcome ints = ParseText(&lang, "DIALOG \"c\" DLG1 0, 0, 1, 1 BEGIN END");
  EXPECT_FALSE(ints.ok);
  EXPECT_EQ(ints.error.name, "INTEGER");
  EXPECT_EQ(ints.error.lexeme, "0");
  EXPECT_EQ(ints.error.column, 17u);
  // MENU is a keyword to the scanner but no symbol of the grammar, so it is refused even after a
  // complete dialog.
  ParseOutcome menu = ParseText(&lang, "DIALOG \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN END\nMENU");
  EXPECT_EQ(menu.error.name, "MENU");
  EXPECT_EQ(menu.error.line, 2u);
  ParseOutcome eof = ParseText(&lang, "DIALOG \"c\" DLG1 0.0, 0.0, 1.0, 1.0 BEGIN");
  EXPECT_EQ(eof.message, "error : Unexpected end-of-file");
}

class OptionLanguage : public testing::Test {
 protected:
  void SetUp() override { lang.Use(VIEW_OF(strov_option, 5)); }
  TestLanguage lang;
};

// The longest match wins, so OPTION_A is a name and not the keyword. There is no minus token here,
// so "- " fails, and no exponent either, so "1e5" splits into the integer 1 and the name e5.
TEST_F(OptionLanguage, ScannerTraps) {
  CheckScans(&lang, {
                        {"OPTION{ OPTION_A",
                         {{"T_OPTION", "OPTION", 1, 1}, {"T_LLPAREN", "{", 1, 7}, {"T_CHARS", "OPTION_A", 1, 9}}},
                        {"-12 - 1", {{"T_INTEGER", "-12", 1, 1}, {"failed", "- ", 1, 5}, {"T_INTEGER", "1", 1, 7}}},
                        {"3.25 3.", {{"T_FLOAT", "3.25", 1, 1}, {"failed", "3.", 1, 6}}},
                        {"1e5", {{"T_INTEGER", "1", 1, 1}, {"T_CHARS", "e5", 1, 2}}},
                        {"\"a\nb\"\nNAME", {{"T_STRING", "\"a\nb\"", 1, 1}, {"T_NAME", "NAME", 2, 1}}},
                        {"\"open", {{"failed", "\"open", 1, 1}}},
                    });
}

const char* kOptionFile = R"(// equipment
OPTION
{
	NAME "A"
	DESC "B"
	ICON "c.tga"
	LARGEICON "d.tga"
	PARAM { 1, 2.5, "x" }
}
)";

TEST_F(OptionLanguage, ParsesAndRejects) {
  EXPECT_TRUE(ParseText(&lang, kOptionFile).ok);
  EXPECT_TRUE(ParseText(&lang, "/* nothing */\n").ok);
  // In turn: NAME must come before DESC, PARAM needs at least one value between its braces, and a
  // file name must be quoted. The last text is cut short on purpose, since the parser stops at cc
  // before reaching the end.
  struct Case {
    const char* text;
    const char* name;
    const char* lexeme;
  } cases[] = {
      {"OPTION { DESC \"B\" NAME \"A\" }", "T_DESC", "DESC"},
      {"OPTION { NAME \"A\" DESC \"B\" ICON \"c\" LARGEICON \"d\" PARAM { } }", "T_LRPAREN", "}"},
      {"OPTION { NAME \"A\" DESC \"B\" ICON cc.tga", "T_CHARS", "cc"},
  };
  for (const Case& c : cases) {
    ParseOutcome r = ParseText(&lang, c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error.name, c.name) << c.text;
    EXPECT_EQ(r.error.lexeme, c.lexeme) << c.text;
  }
}

}  // namespace
