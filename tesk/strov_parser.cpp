#include "tesk/strov_parser.h"

#include "tesk/strov_table_cache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace tesk {
namespace {

constexpr DWORD kStackFrame = 0x20000;
constexpr DWORD kStrovFrame = 0x100000;
// The parser's text blocks for the lexemes of a parse of spans.
constexpr std::size_t kTextBlock = 0x8000;
// A slot of the symbol table not filled yet; token ids beyond kSpanSymbolIds
// are looked up by name every time.
constexpr int kUnknownSymbol = -0x7FFFFFFF;
constexpr int kSpanSymbolIds = 0x10000;

}  // namespace

// ---- records ----

// The text starts without a buffer: a token's node takes its lexeme's buffer
// from the parse, and a reduction's text stays empty.
CStrovNode::CStrovNode()
    : strText(CString::Unallocated{}),
      ppChildren(reinterpret_cast<CStrovNode**>(reinterpret_cast<BYTE*>(this) + sizeof(*this))) {}

void CStrovNode::Set(int symbol, DWORD column, DWORD line, int rule, DWORD childCount, STROV_VALUE value,
                     const char* text, bool terminal) {
  nSymbol = symbol;
  dwColumn = column;
  dwLine = line;
  nRule = rule;
  dwChildCount = childCount;
  dwValue = value;
  // No text on a text that has no buffer yet leaves it so: it reads "" as
  // well.
  if (text || strText.GetCapacity() != 0) strText.Assign(text);
  bTerminal = terminal;
}

void CStrovValue::Set(DWORD column, DWORD line, const char* text, STROV_VALUE user) {
  dwColumn = column;
  dwLine = line;
  strText.Assign(text);
  dwUserValue = user;
}

CStrovResult::CStrovResult() : strMessage("null parsed result") {}

CStrovResult::CStrovResult(CStrovParser* parser, CStrovNode* root, int runId, const char* message)
    : pParser(parser), pRoot(root), nRunId(runId), strMessage(message) {}

STROV_VALUE CStrovResult::Evaluate() const {
  if (!pRoot || !pParser) return 0;
  return pParser->EvaluateResult(*this);
}

// ---- node arena ----

namespace {
constexpr std::size_t kArenaBlock = 0x10000;
}

namespace {
// The bytes of an arena record before its node: the record's size.
constexpr std::size_t kRecordHead = alignof(CStrovNode) > sizeof(std::size_t) ? alignof(CStrovNode) : sizeof(std::size_t);
}  // namespace

CStrovNodeArena::CStrovNodeArena(DWORD nodeSize)
    : m_dwNodeSize(nodeSize < sizeof(CStrovNode) ? static_cast<DWORD>(sizeof(CStrovNode)) : nodeSize) {}

CStrovNode* CStrovNodeArena::New() { return Take(m_dwNodeSize); }

CStrovNode* CStrovNodeArena::NewWithChildren(DWORD children) {
  return Take(sizeof(CStrovNode) + sizeof(CStrovNode*) * static_cast<std::size_t>(children));
}

CStrovNode* CStrovNodeArena::Take(std::size_t nodeBytes) {
  constexpr std::size_t align = kRecordHead;
  std::size_t record = kRecordHead + (nodeBytes + align - 1) / align * align;
  if (m_Blocks.empty() || m_Blocks.back().nSize - m_Blocks.back().nUsed < record) {
    std::size_t size = record > kArenaBlock ? record : kArenaBlock;
    BYTE* data = new (std::nothrow) BYTE[size];
    if (!data) return nullptr;
    m_Blocks.push_back(BLOCK{std::unique_ptr<BYTE[]>(data), 0, size});
  }
  BLOCK& b = m_Blocks.back();
  BYTE* at = b.pData.get() + b.nUsed;
  b.nUsed += record;
  *reinterpret_cast<std::size_t*>(at) = record;
  return new (at + kRecordHead) CStrovNode();
}

void CStrovNodeArena::Clear() {
  for (BLOCK& b : m_Blocks) {
    for (std::size_t at = 0; at < b.nUsed;) {
      BYTE* record = b.pData.get() + at;
      reinterpret_cast<CStrovNode*>(record + kRecordHead)->~CStrovNode();
      at += *reinterpret_cast<std::size_t*>(record);
    }
  }
  m_Blocks.clear();
}

// ---- stack ----

CStack::CStack() {
  m_pAlloc = new CAllocator<BLOCK>("default", "Stack Allocator", kStackFrame, sizeof(BLOCK), true, true, false);
  m_pTop = m_pAlloc->New(1);
}

CStack::~CStack() {
  m_pAlloc->DeleteAll();
  delete m_pAlloc;
}

bool CStack::PushBlock(STROV_VALUE v) {
  if (!m_pTop || m_pTop->dwCount == BLOCK_ENTRIES) {
    BLOCK* b = m_pAlloc->New(1);
    if (!b) return false;
    b->pNext = m_pTop;
    m_pTop = b;
  }
  m_pTop->aEntries[m_pTop->dwCount++] = v;
  return true;
}

bool CStack::PopBlock(STROV_VALUE* out) {
  if (!m_pTop || m_pTop->dwCount == 0) return false;
  *out = m_pTop->aEntries[--m_pTop->dwCount];
  if (m_pTop->dwCount == 0 && m_pTop->pNext) {
    BLOCK* empty = m_pTop;
    m_pTop = empty->pNext;
    m_pAlloc->Delete(empty);
  }
  return true;
}

void CStack::Clear() {
  STROV_VALUE v;
  while (Pop(&v)) {
  }
}

DWORD CStack::GetCount() const {
  DWORD n = 0;
  for (BLOCK* b = m_pTop; b; b = b->pNext) n += b->dwCount;
  return n;
}

DWORD CStack::CountBlocksUpTo(DWORD limit) const {
  DWORD n = 0;
  for (BLOCK* b = m_pTop; b && n < limit; b = b->pNext) n += b->dwCount;
  return n;
}

DWORD CStack::GetBlockCount() const {
  DWORD n = 0;
  for (BLOCK* b = m_pTop; b; b = b->pNext) ++n;
  return n;
}

// ---- parser ----

namespace {
// Whether the stack holds at least n entries. A rule is short, so this stops
// after a block or two, where counting a deep stack (a long list) would walk
// all of its blocks at every reduction.
bool HoldsAtLeast(const CStack& stack, DWORD n) { return stack.GetCountUpTo(n) >= n; }
}  // namespace

// The value allocator is built at the first NewValue: a parse whose
// evaluation takes no working records (the UI script's) then costs no frame,
// record table or sweep for them.
CStrovParser::CStrovParser(CStrovGrammarDef* grammar, CStrovScanner* scanner) { Init(grammar, scanner); }

CStrovParser::~CStrovParser() {
  Release();
  DeleteNodeAllocators();
  if (m_pValueAlloc) {
    m_pValueAlloc->DeleteAll();
    delete m_pValueAlloc;
  }
}

void CStrovParser::Init(CStrovGrammarDef* grammar, CStrovScanner* scanner) {
  if (!grammar) return;
  grammar->GetSizes(&m_dwStates, &m_dwNonterminals, &m_dwTerminals, &m_dwEndSymbol, &m_dwLongest);
  m_pRules = grammar->GetRules(&m_dwRules);
  m_pTable = grammar->GetParseTable(&m_dwTable);
  if (!m_pRules) m_dwRules = 0;
  if (!m_pTable) m_dwTable = 0;
  m_pfnSymbolName = grammar->GetSymbolNameFn();
  m_pfnSymbolId = grammar->GetSymbolIdFn();
  m_pfnEvaluate = grammar->GetEvaluateFn();
  m_pfnSyntaxError = grammar->GetSyntaxErrorFn();
  UseActions();
  m_bInit = true;
  m_nState = 0;
  m_nStatus = 0;
  m_dwNodeSize = static_cast<DWORD>(sizeof(CStrovNode) + sizeof(CStrovNode*) * m_dwLongest);
  ++m_dwRunId;
  // Nodes of an earlier run stay valid until Release: their allocator is
  // kept aside.
  if (m_pNodeAlloc) m_EarlierNodeAllocs.push_back(m_pNodeAlloc);
  m_pNodeAlloc = new CStrovNodeArena(m_dwNodeSize);
  m_pScanner = scanner;
  m_StateStack.Clear();
  m_NodeStack.Clear();
}

bool CStrovParser::Release() {
  bool was = m_bInit;
  if (!m_bInit) return was;
  m_bInit = false;
  m_nState = 0;
  m_nStatus = 0;
  m_dwRules = m_dwTable = m_dwStates = m_dwEndSymbol = m_dwNonterminals = m_dwTerminals = m_dwLongest = 0;
  m_pRules = nullptr;
  m_pTable = nullptr;
  m_pScanner = nullptr;
  m_pfnSymbolName = nullptr;
  m_pfnSymbolId = nullptr;
  m_pfnEvaluate = nullptr;
  m_pfnSyntaxError = nullptr;
  m_pActionTable.reset();
  m_pActions = nullptr;
  m_dwActions = 0;
  m_SpanSymbols.clear();
  m_StateStack.Clear();
  m_NodeStack.Clear();
  DeleteNodeAllocators();
  if (m_pValueAlloc) m_pValueAlloc->DeleteAll();
  return was;
}

void CStrovParser::FreeNodeTexts() {
  StringAlloc().FreeAll(m_NodeTexts.data(), m_NodeTexts.size());
  m_NodeTexts.clear();
}

void CStrovParser::DeleteNodeAllocators() {
  FreeNodeTexts();
  m_TextBlocks.clear();
  m_pTextFree = nullptr;
  m_nTextFree = 0;
  m_EarlierNodeAllocs.push_back(m_pNodeAlloc);
  m_pNodeAlloc = nullptr;
  for (CStrovNodeArena* a : m_EarlierNodeAllocs) delete a;
  m_EarlierNodeAllocs.clear();
}

void CStrovParser::UseActions() {
  // The module's one store of action tables: every parse of a language
  // shares its build.
  static CStrovTableCache<std::vector<ACTION>> cache;
  const STROV_PARSE_NODE* table = m_pTable;
  DWORD count = m_dwTable;
  m_pActionTable = cache.Get({{table, sizeof(STROV_PARSE_NODE) * static_cast<std::size_t>(count)}},
                             [&] { return BuildActions(table, count); });
  m_pActions = m_pActionTable->empty() ? nullptr : m_pActionTable->data();
  m_dwActions = static_cast<DWORD>(m_pActionTable->size());
}

std::vector<CStrovParser::ACTION> CStrovParser::BuildActions(const STROV_PARSE_NODE* table, DWORD count) {
  // As for the scanner's transitions: only a proper tree whose in-order keys
  // strictly increase answers every key the way the walk does. Keys below 0
  // are never looked up and stay out of the table.
  auto valid = [count](LONG i) { return i >= 0 && static_cast<DWORD>(i) < count; };
  LONG largest = -1;
  for (DWORD i = 0; i < count; ++i) largest = std::max(largest, table[i].lKey);
  if (largest < 0 || largest >= (1 << 20)) return {};
  std::vector<ACTION> actions(static_cast<std::size_t>(largest) + 1, ACTION{0, 0, false});
  std::vector<bool> seen(count, false);
  std::vector<LONG> path;
  bool havePrevious = false;
  LONG previous = 0;
  LONG i = count ? 0 : -1;
  while (valid(i) || !path.empty()) {
    while (valid(i)) {
      if (seen[i]) return {};  // a cycle or a shared node
      seen[i] = true;
      path.push_back(i);
      i = table[i].lLeft;
    }
    i = path.back();
    path.pop_back();
    const STROV_PARSE_NODE& n = table[i];
    if (havePrevious && n.lKey <= previous) return {};
    havePrevious = true;
    previous = n.lKey;
    if (n.lKey >= 0) actions[static_cast<std::size_t>(n.lKey)] = ACTION{n.dwKind, n.dwTarget, true};
    i = n.lRight;
  }
  return actions;
}

bool CStrovParser::Lookup(int symbol, int* kind, DWORD* target) {
  *kind = -1;
  *target = 0;
  if (m_nState < 0) return false;
  long long key64 = static_cast<long long>(m_nState) * (m_dwNonterminals + m_dwTerminals) + symbol;
  if (key64 > 0x7FFFFFFFLL) return false;
  LONG key = static_cast<LONG>(key64);
  if (m_pActions && key >= 0) {
    if (static_cast<DWORD>(key) >= m_dwActions || !m_pActions[key].bFound) return false;
    *kind = static_cast<int>(m_pActions[key].dwKind);
    *target = m_pActions[key].dwTarget;
    return true;
  }
  LONG i = m_dwTable ? 0 : -1;
  for (DWORD guard = 0; i >= 0 && static_cast<DWORD>(i) < m_dwTable && guard <= m_dwTable; ++guard) {
    const STROV_PARSE_NODE& n = m_pTable[i];
    if (n.lKey < key) {
      i = n.lRight;
    } else if (n.lKey > key) {
      i = n.lLeft;
    } else {
      *kind = static_cast<int>(n.dwKind);
      *target = n.dwTarget;
      return true;
    }
  }
  return false;
}

int CStrovParser::Push(int symbol, const char* text, DWORD line, DWORD column, STROV_VALUE value) {
  if (!m_bInit || IsError()) return -1;
  DWORD symbols = m_dwNonterminals + m_dwTerminals;
  // Reductions loop here rather than recurse, so a long list cannot exhaust
  // the stack: each one is followed by the goto on its left-hand symbol and
  // a retry of the same symbol.
  for (;;) {
    int kind = -1;
    DWORD target = 0;
    if (symbol >= 0 && static_cast<DWORD>(symbol) < symbols) Lookup(symbol, &kind, &target);
    switch (kind) {
      case STROV_SHIFT: {
        CStrovNode* node = NewTokenNode();
        if (!node || !m_NodeStack.Push(reinterpret_cast<STROV_VALUE>(node)) ||
            !m_StateStack.Push(static_cast<STROV_VALUE>(m_nState))) {
          m_nStatus = -1;
          return -1;
        }
        // The token that Parse is pushing hands its lexeme's buffer to the
        // node rather than having it copied; a parse of spans has its text
        // kept already.
        if (m_bTextKept) {
          node->Set(symbol, column, line, -1, 0, value, nullptr, true);
          node->pszKeptText = text;
          m_nState = static_cast<int>(target);
          return 0;
        }
        if (m_pPendingText && text == m_pPendingText->GetData() && m_pPendingText->GetCapacity() != 0) {
          node->Set(symbol, column, line, -1, 0, value, nullptr, true);
          node->strText.Swap(*m_pPendingText);
          m_pPendingText = nullptr;
          m_pTakenBy = node;
        } else {
          node->Set(symbol, column, line, -1, 0, value, text, true);
        }
        m_NodeTexts.push_back(&node->strText);
        m_nState = static_cast<int>(target);
        return 0;
      }
      case STROV_GOTO:
        if (!m_StateStack.Push(static_cast<STROV_VALUE>(m_nState))) {
          m_nStatus = -1;
          return -1;
        }
        m_nState = static_cast<int>(target);
        return 0;
      case STROV_REDUCE: {
        if (target >= m_dwRules || m_pRules[target].dwLength == 0 || m_pRules[target].dwLength > m_dwLongest ||
            !m_pRules[target].pSymbols) {
          m_nStatus = -1;
          return -1;
        }
        const STROV_RULE& rule = m_pRules[target];
        DWORD children = rule.dwLength - 1;
        int lhs = static_cast<int>(rule.pSymbols[0]);
        CStrovNode* node = NewRuleNode(children);
        if (!node || !HoldsAtLeast(m_NodeStack, children) || !HoldsAtLeast(m_StateStack, children)) {
          m_nStatus = -1;
          return -1;
        }
        node->Set(lhs, 0, 0, static_cast<int>(target), children, 0, nullptr, false);
        for (DWORD c = children; c-- > 0;) {
          STROV_VALUE s = 0, n = 0;
          m_StateStack.Pop(&s);
          m_NodeStack.Pop(&n);
          m_nState = static_cast<int>(s);
          node->ppChildren[c] = reinterpret_cast<CStrovNode*>(n);
        }
        if (!m_NodeStack.Push(reinterpret_cast<STROV_VALUE>(node))) {
          m_nStatus = -1;
          return -1;
        }
        // The goto on the left-hand symbol.
        int gkind = -1;
        DWORD gtarget = 0;
        if (lhs < 0 || static_cast<DWORD>(lhs) >= symbols || !Lookup(lhs, &gkind, &gtarget) || gkind != STROV_GOTO ||
            !m_StateStack.Push(static_cast<STROV_VALUE>(m_nState))) {
          m_nStatus = -1;
          return -1;
        }
        m_nState = static_cast<int>(gtarget);
        continue;
      }
      case STROV_ACCEPT_ACTION:
        m_nStatus = 1;
        return 1;
      default:
        m_nStatus = -1;
        return -1;
    }
  }
}

CStrovResult CStrovParser::Parse() {
  if (!m_bInit || !m_pScanner) return CStrovResult();
  if (m_pScanner->HasSpans()) return ParseSpans();
  CStrovToken last;
  // The node that took the last token's lexeme, if one did.
  CStrovNode* lastTakenBy = nullptr;
  while (!m_pScanner->IsEnd() && !IsError()) {
    CStrovToken token = m_pScanner->NextToken();
    int symbol = GetSymbolId(token.strName.GetData());
    lastTakenBy = nullptr;
    if (!token.bSkip) {
      STROV_VALUE value = 0;
      token.GetValue(&value);
      m_pPendingText = &token.strLexeme;
      m_pTakenBy = nullptr;
      Push(symbol, token.strLexeme.GetData(), token.dwLine + 1, token.dwColumn + 1, value);
      m_pPendingText = nullptr;
      lastTakenBy = m_pTakenBy;
    }
    m_pScanner->ReuseName(last);
    last = std::move(token);
  }
  if (IsError()) {
    CString message;
    if (m_pfnSyntaxError) {
      const char* lexeme = lastTakenBy ? lastTakenBy->strText.GetData() : last.strLexeme.GetData();
      message = m_pfnSyntaxError(last.dwLine + 1, last.dwColumn + 1, last.strName.GetData(), lexeme);
    }
    return CStrovResult(this, nullptr, GetRunId(), message.GetData());
  }
  return FinishAtEnd();
}

// The end of the input: the end symbol is pushed, and an accepted run gives
// its root node.
CStrovResult CStrovParser::FinishAtEnd() {
  Push(static_cast<int>(m_dwEndSymbol), "", 0, 0, 0);
  if (IsAccepted()) {
    STROV_VALUE root = 0;
    m_NodeStack.Pop(&root);
    return CStrovResult(this, reinterpret_cast<CStrovNode*>(root), GetRunId(), "OK");
  }
  m_NodeStack.Clear();
  return CStrovResult(this, nullptr, GetRunId(), "error : Unexpected end-of-file");
}

const char* CStrovParser::KeepText(const char* text, DWORD length) {
  std::size_t need = static_cast<std::size_t>(length) + 1;
  if (need > m_nTextFree) {
    std::size_t size = std::max(need, kTextBlock);
    char* block = new (std::nothrow) char[size];
    if (!block) return nullptr;
    m_TextBlocks.emplace_back(block);
    m_pTextFree = block;
    m_nTextFree = size;
  }
  char* copy = m_pTextFree;
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  m_pTextFree += need;
  m_nTextFree -= need;
  return copy;
}

int CStrovParser::SymbolOfSpan(const SStrovSpanToken& token) {
  // The symbol is a function of the token's name, which is one of its id.
  std::size_t slot = token.bFailed ? 0 : static_cast<std::size_t>(token.nId) + 1;
  if (!token.bFailed && (token.nId < 0 || token.nId >= kSpanSymbolIds))
    return GetSymbolId(m_pScanner->SpanTokenName(token));
  if (slot >= m_SpanSymbols.size()) m_SpanSymbols.resize(slot + 1, kUnknownSymbol);
  if (m_SpanSymbols[slot] == kUnknownSymbol) m_SpanSymbols[slot] = GetSymbolId(m_pScanner->SpanTokenName(token));
  return m_SpanSymbols[slot];
}

CStrovResult CStrovParser::ParseSpans() {
  SStrovSpanToken last;
  while (!m_pScanner->IsEnd() && !IsError()) {
    SStrovSpanToken token;
    if (!m_pScanner->NextSpan(&token)) break;
    // A skipped token needs no symbol.
    if (!token.bSkip) {
      int symbol = SymbolOfSpan(token);
      const char* text = KeepText(token.pText, token.dwLength);
      if (!text) {
        m_nStatus = -1;
        break;
      }
      STROV_VALUE value = 0;
      m_pScanner->SpanValue(token.nId, text, token.dwLength, &value);
      m_bTextKept = true;
      Push(symbol, text, token.dwLine + 1, token.dwColumn + 1, value);
      m_bTextKept = false;
    }
    last = token;
  }
  if (IsError()) {
    CString message;
    if (m_pfnSyntaxError) {
      CString lexeme;
      lexeme.Assign(last.pText ? last.pText : "", last.pText ? last.dwLength : 0);
      CString name(last.pText ? m_pScanner->SpanTokenName(last) : "");
      message = m_pfnSyntaxError(last.dwLine + 1, last.dwColumn + 1, name.GetData(), lexeme.GetData());
    }
    return CStrovResult(this, nullptr, GetRunId(), message.GetData());
  }
  return FinishAtEnd();
}

STROV_VALUE CStrovParser::EvaluateResult(const CStrovResult& result) {
  if (result.pParser != this || !result.pRoot || result.nRunId != GetRunId() || !m_bInit || !m_pfnEvaluate) return 0;
  return m_pfnEvaluate(this, result.pRoot);
}

int CStrovParser::GetSymbolId(const char* name) {
  if (!m_bInit || !m_pfnSymbolId) return 0;
  return m_pfnSymbolId(name);
}

CStrovNode* CStrovParser::NewNode() { return m_bInit && m_pNodeAlloc ? m_pNodeAlloc->New() : nullptr; }

CStrovNode* CStrovParser::NewRuleNode(DWORD children) {
  return m_bInit && m_pNodeAlloc ? m_pNodeAlloc->NewWithChildren(children) : nullptr;
}

CStrovNode* CStrovParser::NewTokenNode() {
  CStrovNode* node = m_bInit && m_pNodeAlloc ? m_pNodeAlloc->NewWithChildren(0) : nullptr;
  if (node) node->ppChildren = nullptr;  // no child array behind it
  return node;
}

CStrovValue* CStrovParser::NewValue(DWORD count) {
  if (!m_pValueAlloc) {
    m_pValueAlloc =
        new CAllocator<CStrovValue>("Strov", "Strov Evaluated", kStrovFrame, sizeof(CStrovValue), true, true, false);
  }
  return m_pValueAlloc->New(count);
}

void CStrovParser::DeleteValue(CStrovValue* value) {
  if (value && m_pValueAlloc) m_pValueAlloc->Delete(value);
}

}  // namespace tesk
