// Feeds arbitrary texts to the scanner and parser of the system's three
// languages: any input must end in a result or an error, never a crash; and
// the tokens and the parse must be the same whether the scanner copies its
// lexemes or hands them over as spans of the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "strov/event_tables.h"
#include "strov/option_tables.h"
#include "strov/ui_tables.h"
#include "tests/tesk/strov_test_lang.h"

namespace {

template <class Fill>
tesk_test::TestLanguage* Make(Fill fill) {
  auto* lang = new tesk_test::TestLanguage;
  tesk_test::TablesView v;
  fill(&v);
  lang->Use(v);
  return lang;
}

#define FILL(ns, skip)                                                                             \
  [](tesk_test::TablesView* v) {                                                                   \
    v->transitions = ns::aTransitions;                                                             \
    v->transitionCount = ns::kTransitionCount;                                                     \
    v->accepts = ns::aAccepts;                                                                     \
    v->acceptCount = ns::kAcceptCount;                                                             \
    v->rules = ns::aRules;                                                                         \
    v->ruleCount = ns::kRuleCount;                                                                 \
    v->table = ns::aParseTable;                                                                    \
    v->tableCount = ns::kParseNodeCount;                                                           \
    for (int i = 0; i < ns::kTokenCount; ++i) v->tokenNames.push_back(ns::aTokenNames[i]);         \
    for (unsigned i = 0; i < ns::kSymbolCount; ++i) v->symbolNames.push_back(ns::aSymbolNames[i]); \
    v->states = ns::kStateCount;                                                                   \
    v->nonterminals = ns::kNonterminalCount;                                                       \
    v->terminals = ns::kTerminalCount;                                                             \
    v->endSymbol = ns::kEndSymbol;                                                                 \
    v->longest = ns::kLongestRule;                                                                 \
    v->skipBelow = skip;                                                                           \
  }

// The tree written out: symbol, rule, position, value and text of every
// node, depth first.
std::string TreeText(tesk::CStrovNode* root) {
  std::string out;
  std::vector<tesk::CStrovNode*> work{root};
  while (!work.empty()) {
    tesk::CStrovNode* n = work.back();
    work.pop_back();
    if (!n) {
      out += "-;";
      continue;
    }
    out += std::to_string(n->nSymbol) + "," + std::to_string(n->nRule) + "," + std::to_string(n->dwLine) + "," +
           std::to_string(n->dwColumn) + "," + std::to_string(n->dwValue) + "," + n->GetText() + ";";
    for (DWORD i = n->dwChildCount; i-- > 0;) work.push_back(n->ppChildren[i]);
  }
  return out;
}

// Everything a parse shows: the tokens, the result's message and its tree.
std::string ParseText(tesk_test::TestLanguage* lang, const std::string& text) {
  std::string out;
  for (const tesk_test::Tok& t : tesk_test::ScanAll(lang, text.c_str(), true))
    out += t.name + "|" + t.text + "|" + std::to_string(t.line) + "|" + std::to_string(t.column) + "\n";
  tesk::CStrovTextScanner scanner(lang, text.c_str());
  tesk::CStrovParser parser(lang, &scanner);
  tesk::CStrovResult r = parser.Parse();
  out += r.strMessage.GetData();
  if (r.IsValid()) out += TreeText(r.pRoot);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tesk_test::TestLanguage* langs[3] = {Make(FILL(strov_event, 5)), Make(FILL(strov_ui, 4)),
                                              Make(FILL(strov_option, 5))};
  if (size == 0) return 0;
  tesk_test::TestLanguage* lang = langs[data[0] % 3];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  lang->Activate();
  lang->spans = false;
  std::string copied = ParseText(lang, text);
  lang->spans = true;
  std::string spans = ParseText(lang, text);
  lang->spans = false;
  if (copied != spans) __builtin_trap();
  return 0;
}
