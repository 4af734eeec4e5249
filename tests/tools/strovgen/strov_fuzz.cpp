// Feeds arbitrary texts to the scanner and parser of the system's three
// languages: any input must end in a result or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tesk_test::TestLanguage* langs[3] = {Make(FILL(strov_event, 5)), Make(FILL(strov_ui, 4)),
                                              Make(FILL(strov_option, 5))};
  if (size == 0) return 0;
  tesk_test::TestLanguage* lang = langs[data[0] % 3];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  lang->Activate();
  tesk::CStrovTextScanner scanner(lang, text.c_str());
  tesk::CStrovParser parser(lang, &scanner);
  tesk::CStrovResult r = parser.Parse();
  (void)r.IsValid();
  return 0;
}
