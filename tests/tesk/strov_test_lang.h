// A language for the Strov engine's tests: scanner and parser tables (made at
// run time by the generator, or generated at build time) behind both
// definition interfaces, with line bookkeeping by token name.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "tesk/strov_parser.h"
#include "tesk/strov_scanner.h"
#include "tools/strovgen/lexer_gen.h"
#include "tools/strovgen/parser_gen.h"
#include "tools/strovgen/strov_input.h"

namespace tesk_test {

// Turns a grammar text, or tables made elsewhere, into one object that serves as both the
// scanner's and the parser's definition. Build runs the generator, copies its output into
// engine-typed vectors and points a TablesView at them; Use takes a ready view. Both then index
// the symbol names and make the language current. The hooks handed to the engine are captureless
// functions, so they find their data through that one current pointer, and a language must be
// active while its scanner or parser runs. ScanAll activates the language itself and collects a
// text's tokens for comparison.
struct TablesView {
  const tesk::STROV_TRANSITION* transitions = nullptr;
  DWORD transitionCount = 0;
  const tesk::STROV_ACCEPT* accepts = nullptr;
  DWORD acceptCount = 0;
  const tesk::STROV_RULE* rules = nullptr;
  DWORD ruleCount = 0;
  const tesk::STROV_PARSE_NODE* table = nullptr;
  DWORD tableCount = 0;
  std::vector<std::string> tokenNames;
  std::vector<std::string> symbolNames;
  DWORD states = 0, nonterminals = 0, terminals = 0, endSymbol = 0, longest = 0;
  int skipBelow = 0;  // token ids below this are skipped
};

// Records of the last syntax error the grammar was told about.
struct TESK_LOCAL SyntaxErrorCall {
  // Line and column are kept exactly as the parser passes them, without the +1 that ScanAll adds.
  // The count grows with each call and nothing here resets it, so a test that checks it must clear
  // the record first.
  DWORD line = 0, column = 0;
  std::string name, lexeme;
  int count = 0;
};

class TESK_LOCAL TestLanguage : public tesk::CStrovLexerDef, public tesk::CStrovGrammarDef {
 public:
  // Builds tables from a grammar text with the generator.
  bool Build(const std::string& grammarText, int skipBelow, std::string* error) {
    // A language built again starts from nothing: tables of the one before
    // must not stay in front of the new ones.
    lexer_ = {};
    parser_ = {};
    transitions_.clear();
    accepts_.clear();
    rules_.clear();
    table_.clear();
    strovgen::StrovInput input;
    if (!strovgen::ParseInput(grammarText, &input, error)) return false;
    if (!strovgen::BuildLexer(input, &lexer_, error)) return false;
    bool hasRules = !input.rules.empty();
    // A grammar without rules never reaches the parser generator. Its parser tables stay empty and
    // all parser sizes are 0, which is enough for scanner-only tests.
    if (hasRules && !strovgen::BuildParser(input, &parser_, error)) return false;
    for (const auto& t : lexer_.transitions)
      transitions_.push_back({t.from, t.to, t.input, {0, 0, 0}, t.left, t.right});
    for (const auto& a : lexer_.accepts) accepts_.push_back({a.state, a.token});
    // Each entry refers to the symbols held in parser_.rules, so parser_ has to stay alive and
    // unchanged for as long as rules_ is in use.
    for (const auto& r : parser_.rules) rules_.push_back({r.data(), static_cast<DWORD>(r.size())});
    for (const auto& n : parser_.table) table_.push_back({n.key, n.kind, n.target, n.left, n.right});
    // The token names below are appended, so without a fresh view a second Build would list the
    // new names after the old ones and ids would find the old names.
    view_ = TablesView{};
    // Pointers are taken only after the vectors are filled, because growth could move their
    // storage.
    view_.transitions = transitions_.data();
    view_.transitionCount = static_cast<DWORD>(transitions_.size());
    view_.accepts = accepts_.data();
    view_.acceptCount = static_cast<DWORD>(accepts_.size());
    view_.rules = rules_.data();
    view_.ruleCount = static_cast<DWORD>(rules_.size());
    view_.table = table_.data();
    view_.tableCount = static_cast<DWORD>(table_.size());
    // A token's id is its position in the grammar's token list: with BLANK, NUM, KW in that order,
    // KW is 2.
    for (const auto& t : input.tokens) view_.tokenNames.push_back(t.name);
    view_.symbolNames = parser_.symbols;
    view_.states = parser_.stateCount;
    view_.nonterminals = parser_.nonterminalCount;
    view_.terminals = parser_.terminalCount;
    view_.endSymbol = parser_.endSymbol;
    view_.longest = parser_.longestRule;
    view_.skipBelow = skipBelow;
    IndexSymbols();
    Activate();
    return true;
  }

  // Uses tables generated at build time.
  void Use(const TablesView& view) {
    // This copies the names but only the pointers to the tables. The caller's arrays must outlive
    // this use, and changes made to them in place show through.
    view_ = view;
    IndexSymbols();
    Activate();
  }

  // The callbacks are plain functions, so they reach the language in use here.
  void Activate() { Current() = this; }
  // Whichever language was last built, used or activated is the current one, for hooks obtained
  // from another language too. The pointer starts null and the hooks don't check it.
  static TestLanguage*& Current() {
    static TestLanguage* current = nullptr;
    return current;
  }

  // A test may put its own evaluation function here. It is shared by all languages and stays set
  // until replaced; while it is null, evaluation gives 0.
  static tesk::STROV_EVALUATE_FN& Evaluator() {
    static tesk::STROV_EVALUATE_FN fn = nullptr;
    return fn;
  }
  static SyntaxErrorCall& LastSyntaxError() {
    static SyntaxErrorCall call;
    return call;
  }

  // ---- scanner definition ----
  const tesk::STROV_TRANSITION* GetTransitions(DWORD* count) override {
    *count = view_.transitionCount;
    return view_.transitions;
  }
  const tesk::STROV_ACCEPT* GetAccepts(DWORD* count) override {
    *count = view_.acceptCount;
    return view_.accepts;
  }
  tesk::STROV_SKIP_FN GetSkipFn() override {
    // The limit itself is not skipped: with skipBelow 1 only id 0 is, with 0 nothing is. Negative
    // ids are never skipped.
    return [](int id) { return id >= 0 && id < Current()->view_.skipBelow; };
  }
  tesk::STROV_NAME_FN GetTokenNameFn() override {
    return [](int id) -> const char* {
      const auto& names = Current()->view_.tokenNames;
      // The returned pointer belongs to the current view's string and is good only until that view
      // is replaced.
      return id >= 0 && static_cast<std::size_t>(id) < names.size() ? names[id].c_str() : nullptr;
    };
  }
  tesk::STROV_VALUE_FN GetValueFn() override {
    return [](int id, tesk::CString* lexeme, tesk::STROV_VALUE* out) {
      return Value(id, lexeme->GetData(), std::strlen(lexeme->GetData()), out);
    };
  }
  tesk::STROV_ACTION_FN GetActionFn() override {
    return [](tesk::CStrovScanner* scanner, int id, const tesk::CString& lexeme) {
      Action(scanner, id, lexeme.GetData(), std::strlen(lexeme.GetData()));
      return lexeme;
    };
  }
  // With `spans` set, the same two as span hooks: a text scanner then gives
  // its tokens as spans of the text.
  bool spans = false;
  tesk::STROV_SPAN_VALUE_FN GetSpanValueFn() override {
    // The switch is read when the hook is requested, so it must be set before a scanner or parser
    // asks for it.
    if (!spans) return nullptr;
    return [](int id, const char* text, DWORD length, tesk::STROV_VALUE* out) {
      // The parser's copy of the lexeme is zero-terminated.
      if (text[length] != '\0') UnterminatedSpanValues() += 1;
      return Value(id, text, length, out);
    };
  }
  tesk::STROV_SPAN_ACTION_FN GetSpanActionFn() override {
    if (!spans) return nullptr;
    return [](tesk::CStrovScanner* scanner, int id, const char* text, DWORD length) {
      Action(scanner, id, text, length);
    };
  }
  // Counts the span values whose text had no zero right after it. The check reads text[length], so
  // that byte must be readable.
  static int& UnterminatedSpanValues() {
    static int count = 0;
    return count;
  }
  // Only NUM, or a name containing INTEGER, has a value; otherwise the result is false and out is
  // left untouched. The text is copied first because atoi needs a terminating zero and a span
  // carries only a length.
  static bool Value(int id, const char* text, std::size_t length, tesk::STROV_VALUE* out) {
    const char* name = Current()->GetTokenNameFn()(id);
    if (!name || (std::strcmp(name, "NUM") != 0 && !std::strstr(name, "INTEGER"))) return false;
    *out = static_cast<tesk::STROV_VALUE>(std::atoi(std::string(text, length).c_str()));
    return true;
  }
  // Keeps the scanner's position right for tokens that span lines or columns. Names are matched by
  // suffix, so a prefixed token name works too, except TABTABTAB, which must match whole. A block
  // comment moves down once per line break inside it: two breaks give two NewLine calls.
  static void Action(tesk::CStrovScanner* scanner, int id, const char* text, std::size_t length) {
    std::string name = Current()->GetTokenNameFn()(id) ? Current()->GetTokenNameFn()(id) : "";
    auto ends = [&](const char* suffix) {
      std::size_t n = std::strlen(suffix);
      // The size test must come first: for a name shorter than the suffix the subtraction would
      // wrap and compare would throw.
      return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    if (ends("NEWLINE") || ends("COMMENTLINE")) {
      scanner->NewLine();
    } else if (ends("COMMENTBLOCK")) {
      for (const char* p = text; p < text + length; ++p) {
        if (*p == '\n') scanner->NewLine();
      }
    } else if (name == "TABTABTAB") {
      for (int i = 0; i < 4; ++i) scanner->NextColumn();
    }
  }

  // ---- grammar definition ----
  const tesk::STROV_RULE* GetRules(DWORD* count) override {
    *count = view_.ruleCount;
    return view_.rules;
  }
  const tesk::STROV_PARSE_NODE* GetParseTable(DWORD* count) override {
    *count = view_.tableCount;
    return view_.table;
  }
  tesk::STROV_SYMBOL_NAME_FN GetSymbolNameFn() override {
    return [](int s) -> const char* {
      const auto& names = Current()->view_.symbolNames;
      return s >= 0 && static_cast<std::size_t>(s) < names.size() ? names[s].c_str() : nullptr;
    };
  }
  tesk::STROV_SYMBOL_ID_FN GetSymbolIdFn() override {
    return [](const char* name) {
      // Null and unknown names both give -1, which is never a valid symbol number.
      if (!name) return -1;
      const auto& ids = Current()->symbolIds_;
      auto it = ids.find(name);
      return it == ids.end() ? -1 : it->second;
    };
  }
  tesk::STROV_EVALUATE_FN GetEvaluateFn() override {
    return [](tesk::CStrovParser* p, tesk::CStrovNode* root) -> tesk::STROV_VALUE {
      return Evaluator() ? Evaluator()(p, root) : 0;
    };
  }
  tesk::STROV_SYNTAX_ERROR_FN GetSyntaxErrorFn() override {
    return [](DWORD line, DWORD column, const char* name, const char* lexeme) {
      // The texts are copied into strings, so the record outlives the call; neither pointer may be
      // null.
      SyntaxErrorCall& c = LastSyntaxError();
      c.line = line;
      c.column = column;
      c.name = name;
      c.lexeme = lexeme;
      ++c.count;
      tesk::CString msg;
      // The message puts the lexeme before the name, the reverse of the parameter order.
      msg.Format("error (%u, %u) : token %s (%s) is not expected here\n", line, column, lexeme, name);
      return msg;
    };
  }
  void GetSizes(DWORD* states, DWORD* nonterminals, DWORD* terminals, DWORD* endSymbol, DWORD* longest) override {
    *states = view_.states;
    *nonterminals = view_.nonterminals;
    *terminals = view_.terminals;
    *endSymbol = view_.endSymbol;
    *longest = view_.longest;
  }

  const TablesView& View() const { return view_; }

 private:
  strovgen::LexerTables lexer_;
  strovgen::ParserTables parser_;
  std::vector<tesk::STROV_TRANSITION> transitions_;
  std::vector<tesk::STROV_ACCEPT> accepts_;
  std::vector<tesk::STROV_RULE> rules_;
  std::vector<tesk::STROV_PARSE_NODE> table_;
  // After Build this points into the vectors above; after Use it points at the caller's arrays.
  TablesView view_;
  // Symbol numbers by name (the first of equal names), for the parser's
  // look-up of every token.
  std::unordered_map<std::string, int> symbolIds_;
  void IndexSymbols() {
    // emplace never overwrites, so numbers left from an earlier grammar would win over the new
    // ones.
    symbolIds_.clear();
    for (std::size_t i = 0; i < view_.symbolNames.size(); ++i)
      symbolIds_.emplace(view_.symbolNames[i], static_cast<int>(i));
  }
};

// One scanned token, for tables of expected tokens.
struct Tok {
  std::string name;
  std::string text;
  DWORD line;    // from 1
  DWORD column;  // from 1
};

// The tokens of a text, as spans where the scanner gives them.
inline std::vector<Tok> ScanAll(TestLanguage* lang, const char* text, bool keepSkipped = false) {
  // Another language may have been built since, and the hooks would then answer with its names and
  // skip limit.
  lang->Activate();
  tesk::CStrovTextScanner scanner(lang, text);
  std::vector<Tok> out;
  // The guard bounds the loop should the scanner stop advancing; skipped tokens count towards it
  // as well.
  for (int guard = 0; !scanner.IsEnd() && guard < 100000; ++guard) {
    if (scanner.HasSpans()) {
      tesk::SStrovSpanToken t;
      if (!scanner.NextSpan(&t)) break;
      if (t.bSkip && !keepSkipped) continue;
      // The span is copied, so the result does not depend on the text's lifetime. Positions count
      // from 0 in the scanner and from 1 here.
      out.push_back(Tok{scanner.SpanTokenName(t), std::string(t.pText, t.dwLength), t.dwLine + 1, t.dwColumn + 1});
      continue;
    }
    tesk::CStrovToken t = scanner.NextToken();
    if (t.bSkip && !keepSkipped) continue;
    out.push_back(Tok{t.strName.GetData(), t.strLexeme.GetData(), t.dwLine + 1, t.dwColumn + 1});
  }
  return out;
}

}  // namespace tesk_test
