#include "tesk/strov_scanner.h"

#include "tesk/strov_table_cache.h"

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace tesk {

// ---- token ----

void CStrovToken::Set(int id, const char* name, const char* lexeme, DWORD line, DWORD column, bool skip,
                      STROV_VALUE_FN value) {
  nId = id;
  strName.Assign(name);
  strLexeme.Assign(lexeme);
  dwLine = line;
  dwColumn = column;
  bSkip = skip;
  pfnValue = value;
}

CStrovToken::CStrovToken(int id, CString&& name, CString&& lexeme, DWORD line, DWORD column, bool skip,
                         STROV_VALUE_FN value)
    : strName(std::move(name)),
      strLexeme(std::move(lexeme)),
      nId(id),
      dwLine(line),
      dwColumn(column),
      bSkip(skip),
      pfnValue(value) {}

bool CStrovToken::GetValue(STROV_VALUE* out) {
  STROV_VALUE dummy = 0;
  if (!out) out = &dummy;
  *out = 0;
  if (!pfnValue) return false;
  return pfnValue(nId, &strLexeme, out);
}

// ---- automaton ----

// What an automaton derives from its definition's tables; immutable once
// built and shared by every automaton over equal tables.
struct SStrovDfaTables {
  // The state x byte-class table (empty when the tree cannot be held), the
  // same with row offsets, and the byte classes.
  std::vector<std::int16_t> dense;
  DWORD denseStates = 0;
  DWORD byteClasses = 0;
  std::vector<std::int32_t> rowOffsets;
  DWORD rowStates = 0;
  BYTE byteClass[256] = {};
  // Each state's first accept entry (index + 1; 0: none); empty when an
  // accepting state is too large to index.
  std::vector<DWORD> acceptOf;
};

namespace {

void BuildAcceptTable(const STROV_ACCEPT* accepts, DWORD count, SStrovDfaTables* out) {
  DWORD states = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (accepts[i].dwState >= 0x10000) return;
    states = std::max(states, accepts[i].dwState + 1);
  }
  // Entry index + 1 (0: none); the first entry of a state wins.
  std::vector<DWORD> table(states, 0);
  for (DWORD i = count; i-- > 0;) table[accepts[i].dwState] = i + 1;
  out->acceptOf.swap(table);
}

void BuildDense(const STROV_TRANSITION* nodes, DWORD count, SStrovDfaTables* out) {
  DWORD states = 0;
  for (DWORD i = 0; i < count; ++i) states = std::max(states, nodes[i].dwFrom + 1);
  if (states == 0 || states > 4096) return;
  // The table answers a look-up the way the tree walk does only when the
  // nodes the walk can reach form a proper tree whose in-order sequence of
  // (from state, byte) pairs strictly increases: then the walk finds a pair
  // exactly when a reachable node holds it. That is checked in one in-order
  // pass; any other tree (a damaged one) keeps the walk.
  auto valid = [count](LONG i) { return i >= 0 && static_cast<DWORD>(i) < count; };
  std::vector<int> dense(static_cast<std::size_t>(states) * 256, -1);
  std::vector<bool> seen(count, false);
  std::vector<LONG> path;
  bool havePrevious = false;
  LONG previousFrom = 0;
  BYTE previousByte = 0;
  LONG i = count ? 0 : -1;
  while (valid(i) || !path.empty()) {
    while (valid(i)) {
      if (seen[i]) return;  // a cycle or a shared node
      seen[i] = true;
      path.push_back(i);
      i = nodes[i].lLeft;
    }
    i = path.back();
    path.pop_back();
    const STROV_TRANSITION& n = nodes[i];
    LONG from = static_cast<LONG>(n.dwFrom);
    if (havePrevious && (from < previousFrom || (from == previousFrom && n.byInput <= previousByte))) return;
    havePrevious = true;
    previousFrom = from;
    previousByte = n.byInput;
    if (n.dwTo > 0x7FFF) return;  // beyond what the table's entries hold
    dense[static_cast<std::size_t>(n.dwFrom) * 256 + n.byInput] = static_cast<int>(n.dwTo);
    i = n.lRight;
  }
  // Bytes whose columns are equal share a class.
  std::map<std::vector<int>, BYTE> classes;
  std::vector<int> column(states);
  BYTE classOf[256];
  for (int b = 0; b < 256; ++b) {
    for (DWORD st = 0; st < states; ++st) column[st] = dense[static_cast<std::size_t>(st) * 256 + b];
    auto found = classes.emplace(column, static_cast<BYTE>(classes.size()));
    classOf[b] = found.first->second;
  }
  DWORD classCount = static_cast<DWORD>(classes.size());
  std::vector<std::int16_t> table(static_cast<std::size_t>(states) * classCount, -1);
  for (DWORD st = 0; st < states; ++st) {
    for (int b = 0; b < 256; ++b) {
      table[static_cast<std::size_t>(st) * classCount + classOf[b]] =
          static_cast<std::int16_t>(dense[static_cast<std::size_t>(st) * 256 + b]);
    }
  }
  // The same table with each entry as the offset of the next state's row,
  // and rows (of no transitions) for the states that are only entered, so
  // a walk needs neither a multiplication nor a range check per byte.
  DWORD rows = states;
  for (std::int16_t to : table) rows = std::max(rows, static_cast<DWORD>(to + 1));
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(rows) * classCount, -1);
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (table[k] >= 0) offsets[k] = static_cast<std::int32_t>(table[k]) * static_cast<std::int32_t>(classCount);
  }
  out->dense.swap(table);
  out->rowOffsets.swap(offsets);
  out->denseStates = states;
  out->rowStates = rows;
  out->byteClasses = classCount;
  std::copy(classOf, classOf + 256, out->byteClass);
}

// The module's one store of derived tables: every scanner of a language
// shares its build (the event language's takes longer than scanning most
// scripts).
CStrovTableCache<SStrovDfaTables>& DerivedTables() {
  static CStrovTableCache<SStrovDfaTables> cache;
  return cache;
}

}  // namespace

void CStrovDfa::Init(CStrovLexerDef* def) {
  if (!def) return;
  m_pTransitions = def->GetTransitions(&m_dwTransitions);
  m_pAccepts = def->GetAccepts(&m_dwAccepts);
  if (!m_pTransitions) m_dwTransitions = 0;
  if (!m_pAccepts) m_dwAccepts = 0;
  m_pfnSkip = def->GetSkipFn();
  m_pfnName = def->GetTokenNameFn();
  m_pfnValue = def->GetValueFn();
  m_pfnAction = def->GetActionFn();
  m_pfnSpanValue = def->GetSpanValueFn();
  m_pfnSpanAction = def->GetSpanActionFn();
  m_bSpanHooks = (m_pfnSpanValue || !m_pfnValue) && (m_pfnSpanAction || !m_pfnAction);
  m_nState = 0;
  m_bInit = true;
  const STROV_TRANSITION* nodes = m_pTransitions;
  const STROV_ACCEPT* accepts = m_pAccepts;
  DWORD nodeCount = m_dwTransitions;
  DWORD acceptCount = m_dwAccepts;
  m_pDerived = DerivedTables().Get(
      {{nodes, sizeof(STROV_TRANSITION) * static_cast<std::size_t>(nodeCount)},
       {accepts, sizeof(STROV_ACCEPT) * static_cast<std::size_t>(acceptCount)}},
      [&] {
        SStrovDfaTables t;
        BuildDense(nodes, nodeCount, &t);
        BuildAcceptTable(accepts, acceptCount, &t);
        return t;
      });
  const SStrovDfaTables& t = *m_pDerived;
  m_pDense = t.dense.empty() ? nullptr : t.dense.data();
  m_dwDenseStates = t.denseStates;
  m_dwByteClasses = t.byteClasses;
  m_pRowOffsets = t.rowOffsets.empty() ? nullptr : t.rowOffsets.data();
  m_dwRowStates = t.rowStates;
  m_pByteClass = t.byteClass;
  m_pAcceptOf = t.acceptOf.empty() ? nullptr : t.acceptOf.data();
  m_dwAcceptOf = static_cast<DWORD>(t.acceptOf.size());
}

bool CStrovDfa::Reset() {
  bool was = m_bInit;
  m_pTransitions = nullptr;
  m_pAccepts = nullptr;
  m_dwTransitions = m_dwAccepts = 0;
  m_pfnSkip = nullptr;
  m_pfnName = nullptr;
  m_pfnValue = nullptr;
  m_pfnAction = nullptr;
  m_pfnSpanValue = nullptr;
  m_pfnSpanAction = nullptr;
  m_bSpanHooks = false;
  m_pDense = nullptr;
  m_dwDenseStates = 0;
  m_dwByteClasses = 0;
  m_pRowOffsets = nullptr;
  m_dwRowStates = 0;
  m_pByteClass = nullptr;
  m_pAcceptOf = nullptr;
  m_dwAcceptOf = 0;
  m_pDerived.reset();
  m_nState = 0;
  m_bInit = false;
  return was;
}

bool CStrovDfa::StepTree(BYTE input) {
  if (!m_bInit) return false;
  LONG i = m_dwTransitions ? 0 : -1;
  // A well-formed tree is never deeper than its node count.
  for (DWORD guard = 0; i >= 0 && static_cast<DWORD>(i) < m_dwTransitions && guard <= m_dwTransitions; ++guard) {
    const STROV_TRANSITION& n = m_pTransitions[i];
    LONG from = static_cast<LONG>(n.dwFrom);
    if (from < m_nState) {
      i = n.lRight;
    } else if (from > m_nState) {
      i = n.lLeft;
    } else if (n.byInput < input) {
      i = n.lRight;
    } else if (n.byInput > input) {
      i = n.lLeft;
    } else {
      m_nState = static_cast<int>(n.dwTo);
      return true;
    }
  }
  return false;
}

bool CStrovDfa::GetAcceptToken(int* out) {
  int dummy;
  if (!out) out = &dummy;
  *out = -1;
  if (!m_bInit) return false;
  if (m_pAcceptOf || m_dwAccepts == 0) {
    if (m_nState < 0 || static_cast<DWORD>(m_nState) >= m_dwAcceptOf || !m_pAcceptOf[m_nState]) return false;
    *out = static_cast<int>(m_pAccepts[m_pAcceptOf[m_nState] - 1].dwToken);
    return true;
  }
  for (DWORD i = 0; i < m_dwAccepts; ++i) {
    if (static_cast<LONG>(m_pAccepts[i].dwState) == m_nState) {
      *out = static_cast<int>(m_pAccepts[i].dwToken);
      return true;
    }
  }
  return false;
}

// ---- scanner ----

void CStrovScanner::Init(CStrovLexerDef* def) {
  CStrovDfa::Init(def);
  m_dwLine = m_dwColumn = m_dwStartLine = m_dwStartColumn = 0;
  m_bStarted = false;
  m_bEnd = false;
}

bool CStrovScanner::Reset() { return CStrovDfa::Reset(); }

void CStrovScanner::BeginToken() {
  Restart();
  m_dwStartLine = m_dwLine;
  m_dwStartColumn = m_dwColumn;
}

CStrovToken CStrovScanner::MakeToken(int id, const char* name, CString&& lexeme, bool skip, bool keepCurrent) {
  // The result takes the lexeme's buffer; the current token keeps a copy in
  // buffers of its own, which it reuses from token to token.
  if (keepCurrent) m_Token.Set(id, name, lexeme.GetData(), m_dwStartLine, m_dwStartColumn, skip, m_pfnValue);
  CString copy(std::move(m_strSpareName));
  copy.Assign(name);
  return CStrovToken(id, std::move(copy), std::move(lexeme), m_dwStartLine, m_dwStartColumn, skip, m_pfnValue);
}

template <class S>
CStrovToken CStrovScanner::ScanToken(S* scanner) {
  CStrovScanner& self = *scanner;
  if (!self.m_bInit) return CStrovToken();
  // The current token is kept for classes derived from the scanner; the
  // text scanner is final and never reads it, so it is spared the copies.
  constexpr bool keep = !std::is_same_v<S, CStrovTextScanner>;
  // Bytes are gathered in a growing buffer and copied into the lexeme once,
  // so a long token (a string, a comment, a 10 MB line) costs linear time;
  // appending to the string piece by piece measured its whole length and
  // copied it again at every piece.
  std::string& gathered = self.m_Gathered;
  gathered.clear();
  if (!self.m_bStarted) {
    scanner->Advance(false);
    self.m_bStarted = true;
  }
  scanner->Walk(gathered);
  CString& lexeme = self.m_strLexeme;
  if constexpr (std::is_same_v<S, CStrovTextScanner>) {
    lexeme.Assign(gathered.data(), static_cast<DWORD>(gathered.size()));  // a text holds no NUL
  } else {
    lexeme.Assign(gathered.c_str());
  }
  int id = -1;
  bool accepted = self.GetAcceptToken(&id);
  auto build = [&]() {
    CString text = self.m_pfnAction ? self.m_pfnAction(&self, id, lexeme) : lexeme;
    const char* name = self.m_pfnName ? self.m_pfnName(id) : nullptr;
    return self.MakeToken(id, name, std::move(text), self.m_pfnSkip ? self.m_pfnSkip(id) : false, keep);
  };
  if (scanner->IsEnd()) {
    // The text ran out inside the walk.
    if (accepted) return build();
    return self.MakeToken(-1, "failed", CString(lexeme), false, keep);
  }
  if (accepted) {
    CStrovToken token = build();
    // An empty token (the start state accepts) still moves the scanner on.
    if (lexeme.GetData()[0] == '\0') scanner->Advance(false);
    scanner->BeginToken();
    return token;
  }
  char byte[2] = {static_cast<char>(self.m_byCurrent), 0};
  lexeme.Append(byte);
  CStrovToken token = self.MakeToken(-1, "failed", CString(lexeme), false, keep);
  scanner->Advance(false);
  scanner->BeginToken();
  return token;
}

void CStrovScanner::Walk(std::string& out) {
  while (!IsEnd()) {
    if (!Step(m_byCurrent)) break;
    out += static_cast<char>(m_byCurrent);
    Advance(false);
  }
}

CStrovToken CStrovScanner::NextToken() { return ScanToken(this); }

const char* CStrovScanner::SpanTokenName(const SStrovSpanToken& token) const {
  if (token.bFailed) return "failed";
  const char* name = m_pfnName ? m_pfnName(token.nId) : nullptr;
  return name ? name : "";
}

// ---- text scanner ----

CStrovTextScanner::CStrovTextScanner(CStrovLexerDef* def, const char* text) {
  Init(def);
  m_dwPosition = 0;
  m_strText.Assign(text);
  if (m_strText.GetLength() > 0)
    Advance(true);
  else
    SetEnd();
  m_bStarted = true;
}

CStrovToken CStrovTextScanner::NextToken() { return ScanToken(this); }

void CStrovTextScanner::Walk(std::string& out) {
  if (!m_pRowOffsets || !m_bInit) {
    CStrovScanner::Walk(out);
    return;
  }
  DWORD first = 0, length = 0;
  WalkSpan(&first, &length);
  out.append(m_strText.GetData() + first, length);
}

void CStrovTextScanner::WalkSpan(DWORD* first, DWORD* length) {
  // The same steps as the general walk (Step, then Advance without the
  // silent flag), on locals: the current byte is always the one before the
  // read position, so the walked bytes are one run of the text.
  *first = 0;
  *length = 0;
  if (IsEnd()) return;
  const char* text = m_strText.GetData();
  const DWORD start = m_dwPosition - 1;
  DWORD position = m_dwPosition;
  BYTE current = m_byCurrent;
  bool end = false;
  if (m_nState >= 0 && static_cast<DWORD>(m_nState) < m_dwRowStates) {
    const std::int32_t* offsets = m_pRowOffsets;
    const BYTE* classOf = m_pByteClass;
    std::int32_t at = m_nState * static_cast<std::int32_t>(m_dwByteClasses);
    for (;;) {
      std::int32_t to = offsets[at + classOf[current]];
      if (to < 0) break;
      at = to;
      char c = text[position];
      if (c == '\0') {
        end = true;
        ++position;  // counts the walked byte below; the position itself stays
        break;
      }
      current = static_cast<BYTE>(c);
      ++position;
    }
    m_nState = at / static_cast<std::int32_t>(m_dwByteClasses);
  }
  *first = start;
  *length = position - 1 - start;
  if (end) --position;
  m_byCurrent = current;
  m_dwColumn += position - m_dwPosition;
  m_dwPosition = position;
  if (end) SetEnd();
}

bool CStrovTextScanner::NextSpan(SStrovSpanToken* out) {
  if (!HasSpans()) return false;
  // The steps of ScanToken without its copies: the lexeme is the run of
  // text the walk went over.
  DWORD first = 0, length = 0;
  WalkSpan(&first, &length);
  *out = SStrovSpanToken{};
  out->pText = m_strText.GetData() + first;
  out->dwLength = length;
  out->dwLine = m_dwStartLine;
  out->dwColumn = m_dwStartColumn;
  int id = -1;
  bool accepted = GetAcceptToken(&id);
  auto accept = [&] {
    if (m_pfnSpanAction) m_pfnSpanAction(this, id, out->pText, length);
    out->nId = id;
    out->bSkip = m_pfnSkip ? m_pfnSkip(id) : false;
  };
  if (IsEnd()) {
    // The text ran out inside the walk.
    if (accepted) {
      accept();
    } else {
      out->bFailed = true;
    }
    return true;
  }
  if (accepted) {
    accept();
    // An empty token (the start state accepts) still moves the scanner on.
    if (length == 0) Advance(false);
    BeginToken();
    return true;
  }
  // The byte the automaton refused ends the failed lexeme: it is the next
  // byte of the text.
  out->bFailed = true;
  out->dwLength = length + 1;
  Advance(false);
  BeginToken();
  return true;
}

void CStrovTextScanner::Advance(bool silent) {
  if (!m_bInit || IsEnd()) return;
  char c = m_strText.GetData()[m_dwPosition];
  if (c == '\0') {
    SetEnd();
    return;
  }
  m_byCurrent = static_cast<BYTE>(c);
  ++m_dwPosition;
  if (!silent) NextColumn();
}

}  // namespace tesk
