// Scanning and parsing a UI script of many dialogs, and the string pool.
#include <benchmark/benchmark.h>

#include <string>

#include "strov/ui_tables.h"
#include "tesk/tstring.h"
#include "tests/tesk/strov_test_lang.h"

namespace {

// Times two separate things: scanning plus parsing a generated dialog script, and building,
// appending to and copying a pooled string. The parser's tables are gathered into one language
// object on the first call and kept for the rest of the process, so both script sizes share it.
// The script text is also made ahead of the timed loop, which leaves only scanner, parser and
// result inside it.
tesk_test::TestLanguage* UiLanguage() {
  static tesk_test::TestLanguage* lang = [] {
    auto* l = new tesk_test::TestLanguage;
    tesk_test::TablesView v;
    v.transitions = strov_ui::aTransitions;
    v.transitionCount = strov_ui::kTransitionCount;
    v.accepts = strov_ui::aAccepts;
    v.acceptCount = strov_ui::kAcceptCount;
    v.rules = strov_ui::aRules;
    v.ruleCount = strov_ui::kRuleCount;
    v.table = strov_ui::aParseTable;
    v.tableCount = strov_ui::kParseNodeCount;
    for (int i = 0; i < strov_ui::kTokenCount; ++i) v.tokenNames.push_back(strov_ui::aTokenNames[i]);
    for (unsigned i = 0; i < strov_ui::kSymbolCount; ++i) v.symbolNames.push_back(strov_ui::aSymbolNames[i]);
    v.states = strov_ui::kStateCount;
    v.nonterminals = strov_ui::kNonterminalCount;
    v.terminals = strov_ui::kTerminalCount;
    v.endSymbol = strov_ui::kEndSymbol;
    v.longest = strov_ui::kLongestRule;
    v.skipBelow = 4;
    l->Use(v);
    return l;
  }();
  return lang;
}

std::string Script(int dialogs) {
  std::string s = "// generated\n";
  for (int d = 0; d < dialogs; ++d) {
    s += "DIALOG \"Dialog\" DLG_" + std::to_string(d) + " WF_HIDE 0.0, 0.0, 1.0, 1.0\nBEGIN\n";
    // Ten buttons go into each dialog, so the argument 50 gives 500 buttons, with IDC_0 to IDC_9
    // repeated in every dialog.
    for (int c = 0; c < 10; ++c) {
      s += "  BUTTON \"Caption\" IDC_" + std::to_string(c) +
           " CF_TABSTOP | CF_ALIGN_LEFT 0.1, 0.2, 0.3, 0.05\n    PARAM 1, 2.5, \"image.tga\"\n";
    }
    s += "END\n";
  }
  return s;
}

void BM_ParseUiScript(benchmark::State& state) {
  std::string text = Script(static_cast<int>(state.range(0)));
  tesk_test::TestLanguage* lang = UiLanguage();
  for (auto _ : state) {
    // Scanner and parser are built anew for each pass, so their construction and destruction count
    // in the measured time.
    tesk::CStrovTextScanner scanner(lang, text.c_str());
    tesk::CStrovParser parser(lang, &scanner);
    tesk::CStrovResult r = parser.Parse();
    if (!r.IsValid()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(r.pRoot);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseUiScript)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_StringAssignAppend(benchmark::State& state) {
  // One iteration covers the construction, the append, the copy and the destruction of both
  // strings.
  for (auto _ : state) {
    tesk::CString s("T_CHARS");
    s.Append(" token text of a node");
    tesk::CString copy(s);
    benchmark::DoNotOptimize(copy.GetData());
  }
}
BENCHMARK(BM_StringAssignAppend);

}  // namespace
