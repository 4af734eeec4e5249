// The UI script compiler on the Strov engine: the language's scanner and
// grammar definitions, the token values, and the evaluation that builds the
// dialog set.
#include "gui/framework/compiler.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "gui/framework/control.h"
#include "gui/framework/edit.h"
#include "gui/framework/param.h"
#include "gui/framework/registry.h"
#include "strov/ui_tables.h"
#include "tesk/mutex.h"
#include "tesk/strov_parser.h"
#include "tesk/strov_scanner.h"

namespace {

using tesk::CStrovNode;
using tesk::STROV_VALUE;

char g_szScriptError[4096];

// The value a word, string or number token carries into the tree: the
// compile keeps them in bulk until it ends, and the evaluation makes
// CGUI_Params only for what a control keeps.
struct TokenVal {
  std::uint32_t dwType;  // CGUI_Param::INTEGER, FLOAT or STRING
  std::int32_t nInteger;
  float fFloat;
  // STRING: nLength bytes (no NUL among them), in the lexeme the parser
  // keeps in its tree, which outlives the evaluation.
  const char* pszText;
  std::uint32_t nLength;
  std::string_view Text() const { return {pszText, nLength}; }
};

// The compile running now (compiles run on the main thread, one at a time):
// the values the scanner made for the tokens, freed when the compile ends
// whether or not the parse got through, and the evaluation's own error.
struct CompileRun {
  std::deque<TokenVal> TokenValues;
  std::vector<std::unique_ptr<char[]>> TextBlocks;
  char* pTextFree = nullptr;
  std::size_t nTextFree = 0;
  bool bFailed = false;
  bool bSyntaxError = false;  // the grammar's syntax error was reported

  // A zero-terminated copy of n bytes, kept until the compile ends.
  const char* CopyText(const char* text, std::size_t n) {
    if (n + 1 > nTextFree) {
      std::size_t size = n + 1 > kTextBlock ? n + 1 : kTextBlock;
      TextBlocks.emplace_back(new char[size]);
      pTextFree = TextBlocks.back().get();
      nTextFree = size;
    }
    char* copy = pTextFree;
    std::memcpy(copy, text, n);
    copy[n] = 0;
    pTextFree += n + 1;
    nTextFree -= n + 1;
    return copy;
  }
  static constexpr std::size_t kTextBlock = 16384;
};
CompileRun* g_pRun = nullptr;

// ---- Scanner definition --------------------------------------------------------

// The decimal value of an INTEGER lexeme of n bytes, wrapping around in 32
// bits.
std::int32_t IntegerValue(const char* text, std::size_t n) {
  const char* end = text + n;
  bool negative = false;
  if (text < end && (*text == '+' || *text == '-')) negative = *text++ == '-';
  std::uint32_t v = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) v = v * 10u + static_cast<std::uint32_t>(*text - '0');
  if (negative) v = 0u - v;
  return static_cast<std::int32_t>(v);
}

float FloatValue(const char* text, std::size_t n) {
  const char* end = text + n;
  if (text < end && *text == '+') ++text;
  float v = 0;
  std::from_chars(text, end, v);  // locale-free; too large gives 0
  return v;
}

// The value of a token whose lexeme is the n bytes at text, which stay
// where they are until the compile ends.
bool SpanTokenValue(int id, const char* text, DWORD n, STROV_VALUE* out) {
  *out = 0;
  if (!g_pRun || !text) return false;
  TokenVal v{CGUI_Param::STRING, 0, 0.0f, text, n};
  switch (id) {
    case strov_ui::tok::INTEGER:
      v.dwType = CGUI_Param::INTEGER;
      v.nInteger = IntegerValue(text, n);
      break;
    case strov_ui::tok::FLOAT:
      v.dwType = CGUI_Param::FLOAT;
      v.fFloat = FloatValue(text, n);
      break;
    case strov_ui::tok::CHARS:
      break;
    case strov_ui::tok::STRING:
      // The text between the quotes.
      v.pszText = n >= 2 ? text + 1 : "";
      v.nLength = n >= 2 ? n - 2 : 0;
      break;
    default:
      return false;
  }
  g_pRun->TokenValues.push_back(v);
  *out = reinterpret_cast<STROV_VALUE>(&g_pRun->TokenValues.back());
  return true;
}

// The value for a scanner that copies its lexemes: the text of a word or
// string goes into the compile's own blocks first.
bool TokenValue(int id, tesk::CString* lexeme, STROV_VALUE* out) {
  *out = 0;
  if (!g_pRun || !lexeme) return false;
  const char* text = lexeme->GetData();
  std::size_t n = std::strlen(text);
  if (id == strov_ui::tok::CHARS || id == strov_ui::tok::STRING) text = g_pRun->CopyText(text, n);
  return SpanTokenValue(id, text, static_cast<DWORD>(n), out);
}

// Line breaks, counted for the positions of error messages.
void CountLines(tesk::CStrovScanner* scanner, int id, const char* text, std::size_t n) {
  if (id == strov_ui::tok::T_NEWLINE || id == strov_ui::tok::T_COMMENTLINE) {
    scanner->NewLine();
  } else if (id == strov_ui::tok::T_COMMENTBLOCK) {
    for (const char* p = text; p < text + n; ++p) {
      if (*p == '\n') scanner->NewLine();
    }
  }
}

class TESK_LOCAL CGUI_ScriptLexerDef : public tesk::CStrovLexerDef {
 public:
  const tesk::STROV_TRANSITION* GetTransitions(DWORD* count) override {
    *count = strov_ui::kTransitionCount;
    return strov_ui::aTransitions;
  }
  const tesk::STROV_ACCEPT* GetAccepts(DWORD* count) override {
    *count = strov_ui::kAcceptCount;
    return strov_ui::aAccepts;
  }
  tesk::STROV_SKIP_FN GetSkipFn() override {
    return [](int id) { return id >= strov_ui::tok::T_NEWLINE && id <= strov_ui::tok::T_COMMENTBLOCK; };
  }
  tesk::STROV_NAME_FN GetTokenNameFn() override { return &strov_ui::TokenName; }
  tesk::STROV_VALUE_FN GetValueFn() override { return &TokenValue; }
  tesk::STROV_ACTION_FN GetActionFn() override {
    return [](tesk::CStrovScanner* scanner, int id, const tesk::CString& lexeme) {
      CountLines(scanner, id, lexeme.GetData(), std::strlen(lexeme.GetData()));
      return lexeme;
    };
  }
  // The text scanner hands the lexemes over as spans of the script.
  tesk::STROV_SPAN_VALUE_FN GetSpanValueFn() override { return &SpanTokenValue; }
  tesk::STROV_SPAN_ACTION_FN GetSpanActionFn() override {
    return [](tesk::CStrovScanner* scanner, int id, const char* text, DWORD n) { CountLines(scanner, id, text, n); };
  }
};

// ---- Grammar definition -----------------------------------------------------

STROV_VALUE Evaluate(tesk::CStrovParser* parser, CStrovNode* root);

class TESK_LOCAL CGUI_ScriptGrammarDef : public tesk::CStrovGrammarDef {
 public:
  const tesk::STROV_RULE* GetRules(DWORD* count) override {
    *count = strov_ui::kRuleCount;
    return strov_ui::aRules;
  }
  const tesk::STROV_PARSE_NODE* GetParseTable(DWORD* count) override {
    *count = strov_ui::kParseNodeCount;
    return strov_ui::aParseTable;
  }
  tesk::STROV_SYMBOL_NAME_FN GetSymbolNameFn() override { return &strov_ui::SymbolName; }
  tesk::STROV_SYMBOL_ID_FN GetSymbolIdFn() override { return &SymbolOfToken; }

  // The parser asks for the symbol of every token by its name, the skipped
  // ones included: those are answered at once, the others by comparing with
  // the few token names that share the first letter; anything else goes to
  // the full look-up.
  static int SymbolOfToken(const char* name) {
    // The skipped tokens (line breaks, blanks, comments) are no symbols.
    if (!name || (name[0] == 'T' && name[1] == '_')) return -1;
    struct Entry {
      const char* name;
      int symbol;
    };
    struct Buckets {
      std::vector<Entry> byFirst[256];
    };
    static const Buckets* kBuckets = [] {
      static Buckets buckets;
      for (int id : {strov_ui::tok::BEGIN, strov_ui::tok::END, strov_ui::tok::DIALOG, strov_ui::tok::PARAM,
                     strov_ui::tok::COMMA, strov_ui::tok::OR, strov_ui::tok::INTEGER, strov_ui::tok::FLOAT,
                     strov_ui::tok::CHARS, strov_ui::tok::STRING}) {
        const char* candidate = strov_ui::TokenName(id);
        buckets.byFirst[static_cast<unsigned char>(candidate[0])].push_back(
            Entry{candidate, strov_ui::SymbolId(candidate)});
      }
      return &buckets;
    }();
    for (const Entry& e : kBuckets->byFirst[static_cast<unsigned char>(name[0])]) {
      if (std::strcmp(e.name, name) == 0) return e.symbol;
    }
    return strov_ui::SymbolId(name);
  }
  tesk::STROV_EVALUATE_FN GetEvaluateFn() override { return &Evaluate; }
  tesk::STROV_SYNTAX_ERROR_FN GetSyntaxErrorFn() override { return &SyntaxError; }
  void GetSizes(DWORD* states, DWORD* nonterminals, DWORD* terminals, DWORD* endSymbol, DWORD* longest) override {
    *states = strov_ui::kStateCount;
    *nonterminals = strov_ui::kNonterminalCount;
    *terminals = strov_ui::kTerminalCount;
    *endSymbol = strov_ui::kEndSymbol;
    *longest = strov_ui::kLongestRule;
  }

  static tesk::CString SyntaxError(DWORD line, DWORD column, const char* name, const char* lexeme) {
    if (g_pRun) g_pRun->bSyntaxError = true;
    GUI_SetScriptError("Error (%d, %d) : %s (%s) is not expected here.", static_cast<int>(line),
                       static_cast<int>(column), name ? name : "", lexeme ? lexeme : "");
    tesk::CString message;
    message.Format("error (%d, %d) : token %s (%s) is not expected here\n", static_cast<int>(line),
                   static_cast<int>(column), lexeme ? lexeme : "", name ? name : "");
    return message;
  }
};

// ---- Evaluation -----------------------------------------------------------------

CStrovNode* Child(CStrovNode* n, DWORD i) { return n && i < n->dwChildCount ? n->ppChildren[i] : nullptr; }

bool IsRule(CStrovNode* n, int rule) { return n && n->nRule == rule; }

const TokenVal* TokenParam(CStrovNode* n) {
  return n && n->bTerminal ? reinterpret_cast<const TokenVal*>(n->dwValue) : nullptr;
}

// The text of a nonterminal that holds one word or string token, in `out`.
const std::string& TextOf(CStrovNode* n, std::string& out) {
  const TokenVal* p = TokenParam(Child(n, 0));
  if (p && p->dwType == CGUI_Param::STRING) {
    out.assign(p->Text());
  } else {
    out.clear();
  }
  return out;
}

// The evaluation's text buffers, kept from window to window.
struct Texts {
  std::string classWord, id, caption, word;
};

// A region (DLG_REGION or CTRL_ATTR_REGION -> BOX -> FLOAT , FLOAT , FLOAT , FLOAT).
void RegionOf(CStrovNode* region, float out[4]) {
  CStrovNode* box = Child(region, 0);
  for (DWORD i = 0; i < 4; ++i) {
    const TokenVal* p = TokenParam(Child(box, i * 2));
    out[i] = p && p->dwType == CGUI_Param::FLOAT ? p->fFloat : 0.0f;
  }
}

// Calls apply(window, word) for each flag word of an optional flag block
// (rule 18 or 29 hold a FLAG_BLK), in written order; `word` is the caller's
// buffer, kept from word to word.
void ApplyFlagsOf(CStrovNode* optional, CGUI_Window* window, std::string& word,
                  void (*apply)(CGUI_Window*, const std::string&)) {
  CStrovNode* blk = Child(optional, 0);
  while (blk && blk->nSymbol == strov_ui::sym::FLAG_BLK) {
    const TokenVal* p = TokenParam(Child(Child(blk, 0), 0));
    if (p && p->dwType == CGUI_Param::STRING) {
      word.assign(p->Text());
    } else {
      word.clear();
    }
    apply(window, word);
    blk = Child(blk, 2);  // FLAG OR FLAG_BLK; none for a single FLAG
  }
}

// Gives the control the PARAM lines of a CTRL_PARAM_BLK, in written order.
void AddParamListsOf(CGUI_Control* control, CStrovNode* blk) {
  while (IsRule(blk, 31)) {  // PARAM PARAM_BLK CTRL_PARAM_BLK
    auto* list = new CGUI_ParamList;
    for (CStrovNode* values = Child(blk, 1); values && values->nSymbol == strov_ui::sym::PARAM_BLK;
         values = Child(values, 2)) {
      const TokenVal* p = TokenParam(Child(Child(values, 0), 0));
      if (!p) continue;
      switch (p->dwType) {
        case CGUI_Param::INTEGER:
          list->Append(CGUI_Param::NewInteger(p->nInteger));
          break;
        case CGUI_Param::FLOAT:
          list->Append(CGUI_Param::NewFloat(p->fFloat));
          break;
        default:
          list->Append(CGUI_Param::NewString(p->pszText, p->nLength));
      }
    }
    control->AdoptParamList(list);
    blk = Child(blk, 2);
  }
}

// Stops the compile with an error at the token.
void Fail(CStrovNode* at, const char* format, const std::string& text) {
  if (g_pRun) g_pRun->bFailed = true;
  char what[512];
  std::snprintf(what, sizeof what, format, text.c_str());
  GUI_SetScriptError("Error (%d, %d) : %s", at ? static_cast<int>(at->dwLine) : 0,
                     at ? static_cast<int>(at->dwColumn) : 0, what);
}

CGUI_Window* BuildWindow(const std::string& classWord, const std::string& id, CStrovNode* at) {
  CGUI_ClassRegistry* registry = GUI_GetClassRegistry();
  CGUI_Window* w = registry ? registry->CreateWindow(classWord, id) : nullptr;
  if (!w) Fail(at, "window class %s is not registered.", classWord);
  return w;
}

// CTRL -> CTRL_TYPE CTRL_ATTR CTRL_PARAM_BLK
CGUI_Window* BuildControl(CStrovNode* ctrl, Texts& t) {
  CStrovNode* type = Child(ctrl, 0);
  CStrovNode* attr = Child(ctrl, 1);
  const std::string& id = TextOf(Child(attr, 1), t.id);
  CGUI_Window* w = BuildWindow(TextOf(type, t.classWord), id, Child(type, 0));
  if (!w) return nullptr;
  float region[4];
  RegionOf(Child(attr, 3), region);
  w->SetCaption(TextOf(Child(attr, 0), t.caption));
  w->SetId(id);
  w->SetRegion(region);
  ApplyFlagsOf(Child(attr, 2), w, t.word, &ApplyControlFlag);
  // A window that is no control (a class word bound to a dialog class) keeps
  // no PARAM lines.
  if (auto* control = dynamic_cast<CGUI_Control*>(w)) AddParamListsOf(control, Child(ctrl, 2));
  return w;
}

// DLG -> DIALOG DLG_ATTR DLG_BODY
CGUI_Window* BuildDialog(CStrovNode* dlg, Texts& t) {
  CStrovNode* keyword = Child(dlg, 0);
  CStrovNode* attr = Child(dlg, 1);
  // The tree is evaluated bottom-up: the controls (the body) are built
  // before the dialog window that receives them.
  std::vector<std::unique_ptr<CGUI_Window>> controls;
  for (CStrovNode* blk = Child(Child(dlg, 2), 1); IsRule(blk, 21); blk = Child(blk, 1)) {
    std::unique_ptr<CGUI_Window> control(BuildControl(Child(blk, 0), t));
    if (!control) return nullptr;  // the controls built so far go with the vector
    controls.push_back(std::move(control));
  }
  const std::string& id = TextOf(Child(attr, 1), t.id);
  t.classWord.assign(keyword ? keyword->GetText() : "DIALOG");
  std::unique_ptr<CGUI_Window> dialog(BuildWindow(t.classWord, id, keyword));
  if (!dialog) return nullptr;
  float region[4];
  RegionOf(Child(attr, 3), region);
  dialog->SetCaption(TextOf(Child(attr, 0), t.caption));
  dialog->SetId(id);
  dialog->SetRegion(region);
  ApplyFlagsOf(Child(attr, 2), dialog.get(), t.word, &ApplyWindowFlag);
  for (auto& control : controls) dialog->AddChild(control.release());
  return dialog.release();
}

// UI_SCRIPT -> DLG_BLK MENU_BLK
STROV_VALUE Evaluate(tesk::CStrovParser*, CStrovNode* root) {
  auto set = std::make_unique<CGUI_DialogSet>();
  Texts texts;
  for (CStrovNode* blk = Child(root, 0); IsRule(blk, 11); blk = Child(blk, 1)) {
    CGUI_Window* dialog = BuildDialog(Child(blk, 0), texts);
    if (!dialog) {
      CGUI_ScriptCompiler().Release(set.release());
      return 0;
    }
    if (!set->Dialogs.emplace(dialog->IdRef(), dialog).second) delete dialog;  // the first of an id stays
  }
  return reinterpret_cast<STROV_VALUE>(set.release());
}

}  // namespace

// ---- Script error text ---------------------------------------------------------

void GUI_SetScriptError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_szScriptError, sizeof g_szScriptError, format, args);
  va_end(args);
}

char* GUI_GetScriptError() { return g_szScriptError; }

// ---- Flags ----------------------------------------------------------------------

void ApplyWindowFlag(CGUI_Window* window, const std::string& word) {
  if (word == "WF_HIDE") {
    window->SetVisible(false, false);
  } else if (word == "WF_NOHITTEST") {
    window->SetHitTest(false);
  } else if (word == "WF_FOREGROUND") {
    window->SetForeground(true);
  }
}

void ApplyControlFlag(CGUI_Window* window, const std::string& word) {
  ApplyWindowFlag(window, word);
  auto* control = dynamic_cast<CGUI_Control*>(window);
  if (!control) return;
  static const struct {
    const char* word;
    unsigned bits;
  } kAlign[] = {{"CF_ALIGN_LEFT", GUI_ALIGN_LEFT},     {"CF_ALIGN_RIGHT", GUI_ALIGN_RIGHT},
                {"CF_ALIGN_HCENTER", GUI_ALIGN_HCENTER}, {"CF_ALIGN_TOP", GUI_ALIGN_TOP},
                {"CF_ALIGN_BOTTOM", GUI_ALIGN_BOTTOM}, {"CF_ALIGN_VCENTER", GUI_ALIGN_VCENTER}};
  if (word == "CF_TABSTOP") {
    control->SetTabStop(true);
    return;
  }
  if (word == "CF_AUTOSIZE") {
    control->SetAutoSize(true);
    return;
  }
  for (const auto& a : kAlign) {
    if (word == a.word) {
      control->SetAlign(a.bits);
      return;
    }
  }
  if (word == "ES_NUMBER" || word == "ES_PASSWORD") {
    if (control->ClassNameRef() != "EDIT") return;
    auto* edit = dynamic_cast<CGUI_Edit*>(control);
    if (!edit) return;
    if (word == "ES_NUMBER") {
      edit->SetNumberStyle(true);
    } else {
      edit->SetPasswordStyle(true);
    }
  }
}

// ---- Compiler -------------------------------------------------------------------

CGUI_DialogSet* CGUI_ScriptCompiler::CompileText(const char* text) {
  if (!text) text = "";
  CompileRun run;
  CompileRun* outer = g_pRun;
  g_pRun = &run;
  CGUI_DialogSet* set = nullptr;
  {
    CGUI_ScriptLexerDef lexer;
    CGUI_ScriptGrammarDef grammar;
    tesk::CStrovTextScanner scanner(&lexer, text);
    tesk::CStrovParser parser(&grammar, &scanner);
    tesk::CStrovResult result = parser.Parse();
    if (result.IsValid()) {
      set = reinterpret_cast<CGUI_DialogSet*>(parser.EvaluateResult(result));
    } else if (!run.bSyntaxError) {
      // The input ended inside a construct: the engine's own message.
      GUI_SetScriptError("%s", result.strMessage.GetData());
    }
  }
  g_pRun = outer;
  return set;
}

CGUI_DialogSet* CGUI_ScriptCompiler::Compile(const char* text) { return CompileText(text); }

CGUI_Window* CGUI_ScriptCompiler::FindDialog(CGUI_DialogSet* set, const std::string& id) {
  if (set) {
    auto it = set->Dialogs.find(id);
    if (it != set->Dialogs.end()) return it->second;
  }
  GUI_SetScriptError("dlg_id'%s' not found", id.c_str());
  return nullptr;
}

void CGUI_ScriptCompiler::Release(CGUI_DialogSet* set) {
  if (!set) return;
  for (auto& e : set->Dialogs) {
    if (e.second->IsCreated()) e.second->Destroy();
    delete e.second;
  }
  delete set;
}
