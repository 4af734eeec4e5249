/*
 * Turns a definition text into a linked chain of descriptions in two stages. Parse feeds scanner
 * tokens, mapped to grammar symbols, into a shift-reduce automaton whose state and node stacks
 * build a tree; evaluation then walks that tree by production number and copies out what it needs.
 * The production numbers and child counts tested here must match the generated rule table. Raw
 * pointers change hands on the way: the node stack owns unfinished subtrees, a node owns its
 * children, and the caller owns the finished chain.
 */
#include "game/equipment/optparser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Engine/log/tolvlog.h"
#include "platform/system/text.h"
#include "strov/option_tables.h"

namespace {

namespace tok = strov_option::tok;
namespace sym = strov_option::sym;

// Looks up the action in a binary search tree stored as an array, with record 0 as the root and a
// negative index for no child. The key is state times symbol count plus symbol, so a symbol of -1
// has to be refused first: in state 3 it would give the key of state 2's last symbol.
const tesk::STROV_PARSE_NODE* FindAction(int state, int symbol) {
  if (symbol < 0) return nullptr;
  const long sought = static_cast<long>(state) * static_cast<long>(strov_option::kSymbolCount) + symbol;
  long node = 0;
  while (node >= 0 && static_cast<unsigned long>(node) < strov_option::kParseNodeCount) {
    const tesk::STROV_PARSE_NODE& n = strov_option::aParseTable[node];
    if (n.lKey == sought) return &n;
    node = n.lKey < sought ? n.lRight : n.lLeft;
  }
  return nullptr;
}

// The value of a token that has one; numbers out of the int range are
// clamped rather than left to atoi's undefined overflow.
COPT_Token* TokenValue(const COPT_ScanToken& t) {
  switch (t.nKind) {
    case tok::T_INTEGER: {
      errno = 0;
      // strtol saturates at the limits of long, so the digits 99999999999 end up as 2147483647
      // whether long has 32 or 64 bits.
      long v = std::strtol(t.strText.c_str(), nullptr, 10);
      if (v > INT_MAX) v = INT_MAX;
      if (v < INT_MIN) v = INT_MIN;
      return COPT_Token::NewInteger(static_cast<int>(v));
    }
    case tok::T_FLOAT: return COPT_Token::NewFloat(static_cast<float>(std::strtod(t.strText.c_str(), nullptr)));
    case tok::T_CHARS: return COPT_Token::NewText(t.strText.c_str());
    case tok::T_STRING:
      // The quotes are not part of the value.
      return COPT_Token::NewText(t.strText.size() >= 2 ? t.strText.substr(1, t.strText.size() - 2).c_str() : "");
    default: return nullptr;
  }
}

// The grammar symbol of a token id (-1: none), looked up by name once.
int TokenSymbol(int kind) {
  static const std::vector<int> symbols = [] {
    // Ids without a name keep -1, for which FindAction has no action, so such a token stops the
    // parse as an error.
    std::vector<int> v(strov_option::kTokenCount, -1);
    for (int i = 0; i < strov_option::kTokenCount; ++i)
      if (const char* name = strov_option::TokenName(i)) v[static_cast<std::size_t>(i)] = strov_option::SymbolId(name);
    return v;
  }();
  return kind >= 0 && kind < strov_option::kTokenCount ? symbols[static_cast<std::size_t>(kind)] : -1;
}

void GrammarError() { TolvLog.WriteLog("Error in Grammer "); }

// OPTION_NAME .. OPTION_LARGEICON: a copy of the string child's text.
char* EvalString(const COPT_ParseNode* node, int production) {
  if (!node || node->nProduction != production || node->children.size() != 2) return nullptr;
  const COPT_ParseNode* leaf = node->children[1];
  if (!leaf || !leaf->pValue || !leaf->pValue->AsText()) return nullptr;
  return plat::CopyText(leaf->pValue->AsText());
}

// OPTION_PARAM: the list of its PARAM_LIST child, walked along the right
// recursion so a long list costs no stack.
COPT_ParamList* EvalParams(const COPT_ParseNode* node) {
  if (!node || node->nProduction != 8 || node->children.size() != 4) return nullptr;
  auto list = std::make_unique<COPT_ParamList>();
  // Productions 9 and 10 both hold a value in child 0, and 10 also holds the rest of the list in
  // child 2. A value node outside productions 11 to 13 returns null, and the unique_ptr frees what
  // was collected so far.
  for (const COPT_ParseNode* p = node->children[2]; p;) {
    if ((p->nProduction != 9 && p->nProduction != 10) || p->children.empty()) return nullptr;
    const COPT_ParseNode* data = p->children[0];
    if (!data || data->nProduction < 11 || data->nProduction > 13 || data->children.size() != 1 ||
        !data->children[0]->pValue)
      return nullptr;
    list->AddTail(data->children[0]->pValue->Clone());
    p = p->nProduction == 10 && p->children.size() == 3 ? p->children[2] : nullptr;
  }
  list->Rewind();
  return list.release();
}

// Frees one description without following pNext. Null members are accepted, so EvalOption can hand
// over a half-filled one.
void FreeDesc(COPT_OptionDesc* d) {
  delete[] d->pszName;
  delete[] d->pszDescription;
  delete[] d->pszIcon;
  delete[] d->pszLargeIcon;
  delete d->pParamList;
  delete d;
}

// OPTION: its STATE child's description.
COPT_OptionDesc* EvalOption(const COPT_ParseNode* node) {
  if (!node || node->nProduction != 2 || node->children.size() != 4) {
    GrammarError();
    return nullptr;
  }
  const COPT_ParseNode* state = node->children[2];
  if (!state || state->nProduction != 3 || state->children.size() != 5) {
    GrammarError();
    return nullptr;
  }
  auto* d = new COPT_OptionDesc{};
  d->pszName = EvalString(state->children[0], 4);
  d->pszDescription = EvalString(state->children[1], 5);
  d->pszIcon = EvalString(state->children[2], 6);
  d->pszLargeIcon = EvalString(state->children[3], 7);
  d->pParamList = EvalParams(state->children[4]);
  // One missing part discards the whole description, so the chain never holds a partial one.
  if (!d->pszName || !d->pszDescription || !d->pszIcon || !d->pszLargeIcon || !d->pParamList) {
    FreeDesc(d);
    GrammarError();
    return nullptr;
  }
  return d;
}

}  // namespace

COPT_ParseNode::~COPT_ParseNode() {
  // Blocks and parameters nest to the right: free with a work list, so a
  // long file cannot exhaust the stack.
  std::vector<COPT_ParseNode*> work(children.begin(), children.end());
  children.clear();
  while (!work.empty()) {
    COPT_ParseNode* n = work.back();
    work.pop_back();
    if (!n) continue;
    // The children move to the work list before the node is deleted, so the nested destructor call
    // finds an empty vector and has nothing to descend into.
    work.insert(work.end(), n->children.begin(), n->children.end());
    n->children.clear();
    delete n;
  }
}

// Frees the subtrees still on the node stack. m_nState is left alone; Parse resets it itself.
void COPT_Parser::ClearStack() {
  for (COPT_ParseNode* n : m_Nodes) delete n;
  m_Nodes.clear();
  m_States.clear();
}

// A shift and a reduce each push a node together with the state it was entered from; m_nState is
// the current state, held outside the stack.
bool COPT_Parser::Step(int symbol, const COPT_ScanToken* token) {
  // Reduces repeat in this loop (not by recursion) until the symbol is
  // shifted or accepted.
  for (;;) {
    if (m_bError) return false;
    const tesk::STROV_PARSE_NODE* a = FindAction(m_nState, symbol);
    if (!a) {
      m_bError = true;
      return false;
    }
    switch (a->dwKind) {
      case tesk::STROV_SHIFT: {
        auto* leaf = new COPT_ParseNode();
        leaf->nSymbol = symbol;
        leaf->bLeaf = true;
        if (token) {
          leaf->strText = token->strText;
          leaf->pValue.reset(TokenValue(*token));
          leaf->nLine = token->nLine + 1;
          leaf->nColumn = token->nColumn + 1;
        }
        m_Nodes.push_back(leaf);
        m_States.push_back(m_nState);
        m_nState = static_cast<int>(a->dwTarget);
        return true;
      }
      case tesk::STROV_GOTO:
        m_States.push_back(m_nState);
        m_nState = static_cast<int>(a->dwTarget);
        return true;
      case tesk::STROV_REDUCE: {
        if (a->dwTarget >= strov_option::kRuleCount) {
          m_bError = true;
          return false;
        }
        const tesk::STROV_RULE& rule = strov_option::aRules[a->dwTarget];
        // dwLength counts the left side too, so OPTION_BLK -> OPTION OPTION_BLK has length 3 and
        // takes n = 2 entries off both stacks. An empty right side takes none and leaves the state
        // as it is.
        const std::size_t n = rule.dwLength - 1;
        if (m_States.size() < n || m_Nodes.size() < n) {
          m_bError = true;
          return false;
        }
        auto* node = new COPT_ParseNode();
        node->nSymbol = static_cast<int>(rule.pSymbols[0]);
        node->nProduction = static_cast<int>(a->dwTarget);
        // The last state popped is the one in force before the first right-hand symbol; the goto
        // lookup starts from there.
        for (std::size_t i = 0; i < n; ++i) {
          m_nState = m_States.back();
          m_States.pop_back();
        }
        // The new node takes over the children; the resize only drops their pointers from the
        // stack.
        node->children.assign(m_Nodes.end() - static_cast<long>(n), m_Nodes.end());
        m_Nodes.resize(m_Nodes.size() - n);
        if (!node->children.empty()) {
          node->nLine = node->children[0]->nLine;
          node->nColumn = node->children[0]->nColumn;
        }
        // Pushed before the goto lookup, so that ClearStack frees the node if the lookup fails.
        m_Nodes.push_back(node);
        // The left side's goto, then the symbol again.
        const tesk::STROV_PARSE_NODE* g = FindAction(m_nState, node->nSymbol);
        if (!g || g->dwKind != tesk::STROV_GOTO) {
          m_bError = true;
          return false;
        }
        m_States.push_back(m_nState);
        m_nState = static_cast<int>(g->dwTarget);
        continue;
      }
      case tesk::STROV_ACCEPT_ACTION: m_bAccepted = true; return true;
      default: m_bError = true; return false;
    }
  }
}

std::unique_ptr<COPT_ParseNode> COPT_Parser::Parse() {
  ClearStack();
  m_nState = 0;
  m_bError = m_bAccepted = false;
  // Declared outside the loop so that the log line can name the token that stopped the parse.
  COPT_ScanToken last;
  // IsEnd can turn true while the last token is being read, yet that token still goes through Step
  // in the same pass.
  while (m_pScanner && !m_pScanner->IsEnd() && !m_bError) {
    last = m_pScanner->NextToken();
    if (last.bSkip) continue;
    // Tokens without a symbol ("failed", words, round brackets) are errors.
    const int symbol = TokenSymbol(last.nKind);
    Step(symbol, &last);
  }
  if (m_bError) {
    ClearStack();
    TolvLog.WriteLog("Error (%d, %d) : '%s' is not expected here.\r\n", last.nLine + 1, last.nColumn + 1,
                     last.strText.c_str());
    auto error = std::make_unique<COPT_ParseNode>();
    error->nSymbol = COPT_ParseNode::kErrorSymbol;
    error->strText = kErrorText;
    return error;
  }
  // Step also returns true for a plain shift, so m_bAccepted is tested as well. A failure here, at
  // the end of the text, gives null and not the error node.
  if (Step(static_cast<int>(strov_option::kEndSymbol), nullptr) && m_bAccepted && !m_Nodes.empty()) {
    std::unique_ptr<COPT_ParseNode> root(m_Nodes.back());
    // Taken off the stack first; otherwise ClearStack would delete the tree that root owns.
    m_Nodes.pop_back();
    ClearStack();
    return root;
  }
  ClearStack();
  return nullptr;
}

// The symbol test also turns away the error node. tail points at the pointer to fill next, which
// appends in file order without a search. A failing block ends the walk but keeps what came
// before: if the third of five blocks is bad, the result is a chain of two.
COPT_OptionDesc* OPT_EvaluateOptionTree(const COPT_ParseNode* root) {
  if (!root || root->nSymbol != sym::OPTION_BLK) return nullptr;
  COPT_OptionDesc* head = nullptr;
  COPT_OptionDesc** tail = &head;
  // OPTION_BLK -> OPTION OPTION_BLK, walked along the chain.
  for (const COPT_ParseNode* n = root; n && n->nProduction == 1 && n->children.size() == 2; n = n->children[1]) {
    COPT_OptionDesc* d = EvalOption(n->children[0]);
    if (!d) {
      GrammarError();
      break;
    }
    *tail = d;
    tail = &d->pNext;
  }
  return head;
}

// The tree is freed on return; the chain stays valid because its strings are copies and its
// parameters clones.
COPT_OptionDesc* OPT_ParseOptionText(const char* text) {
  COPT_Scanner scanner(text);
  COPT_Parser parser(&scanner);
  std::unique_ptr<COPT_ParseNode> root = parser.Parse();
  return OPT_EvaluateOptionTree(root.get());
}

void OPT_DeleteDescChain(COPT_OptionDesc* head) {
  while (head) {
    COPT_OptionDesc* next = head->pNext;
    FreeDesc(head);
    head = next;
  }
}
