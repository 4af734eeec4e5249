// Fuzzing the table generator's reader of language descriptions: any text
// is read, built and written out as sources, or refused with a message,
// never a crash or a hang. Tables it does build must be ones the engine can
// use: they drive a scanner and a parser over the description's own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tesk/strov_test_lang.h"
#include "tools/strovgen/emit.h"
#include "tools/strovgen/lexer_gen.h"
#include "tools/strovgen/parser_gen.h"
#include "tools/strovgen/strov_input.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "grammar_fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  strovgen::StrovInput input;
  std::string error;
  if (!strovgen::ParseInput(text, &input, &error)) {
    if (error.empty()) Fault("refused without a message", text);
    return 0;
  }
  strovgen::LexerTables lexer;
  strovgen::ParserTables parser;
  bool hasLexer = !input.tokens.empty() && strovgen::BuildLexer(input, &lexer, &error);
  bool hasParser = !input.rules.empty() && strovgen::BuildParser(input, &parser, &error);
  std::string header, body;
  strovgen::EmitTables(input, hasLexer ? &lexer : nullptr, hasParser ? &parser : nullptr, "fuzz.strov",
                       "strov/fuzz_tables.h", &header, &body);
  if (!hasLexer) return 0;
  for (const strovgen::DfaTransition& t : lexer.transitions) {
    if (t.from >= lexer.stateCount || t.to >= lexer.stateCount)
      Fault("a transition leaves the automaton", std::to_string(t.from) + " -> " + std::to_string(t.to));
    if (t.left >= static_cast<std::int32_t>(lexer.transitions.size()) ||
        t.right >= static_cast<std::int32_t>(lexer.transitions.size()))
      Fault("a tree link is out of range", std::to_string(t.left) + ", " + std::to_string(t.right));
  }
  // The tables as the engine takes them, from what was built above.
  std::vector<tesk::STROV_TRANSITION> transitions;
  std::vector<tesk::STROV_ACCEPT> accepts;
  std::vector<tesk::STROV_RULE> rules;
  std::vector<tesk::STROV_PARSE_NODE> table;
  for (const auto& t : lexer.transitions) transitions.push_back({t.from, t.to, t.input, {0, 0, 0}, t.left, t.right});
  for (const auto& a : lexer.accepts) accepts.push_back({a.state, a.token});
  for (const auto& r : parser.rules) rules.push_back({r.data(), static_cast<DWORD>(r.size())});
  for (const auto& n : parser.table) table.push_back({n.key, n.kind, n.target, n.left, n.right});
  tesk_test::TablesView view;
  view.transitions = transitions.data();
  view.transitionCount = static_cast<DWORD>(transitions.size());
  view.accepts = accepts.data();
  view.acceptCount = static_cast<DWORD>(accepts.size());
  view.rules = rules.data();
  view.ruleCount = static_cast<DWORD>(rules.size());
  view.table = table.data();
  view.tableCount = static_cast<DWORD>(table.size());
  for (const auto& t : input.tokens) view.tokenNames.push_back(t.name);
  view.symbolNames = parser.symbols;
  view.states = parser.stateCount;
  view.nonterminals = parser.nonterminalCount;
  view.terminals = parser.terminalCount;
  view.endSymbol = parser.endSymbol;
  view.longest = parser.longestRule;
  tesk_test::TestLanguage lang;
  lang.Use(view);
  tesk::CStrovTextScanner scanner(&lang, text.c_str());
  if (hasParser) {
    tesk::CStrovParser p(&lang, &scanner);
    (void)p.Parse().IsValid();
  } else {
    while (!scanner.IsEnd()) scanner.NextToken();
  }
  return 0;
}
