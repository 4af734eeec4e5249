#include "tesk/strov_scanner.h"

#include <algorithm>
#include <string>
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

CStrovToken::CStrovToken(int id, const char* name, CString&& lexeme, DWORD line, DWORD column, bool skip,
                         STROV_VALUE_FN value)
    : strName(name), strLexeme(std::move(lexeme)), nId(id), dwLine(line), dwColumn(column), bSkip(skip), pfnValue(value) {}

bool CStrovToken::GetValue(STROV_VALUE* out) {
  STROV_VALUE dummy = 0;
  if (!out) out = &dummy;
  *out = 0;
  if (!pfnValue) return false;
  return pfnValue(nId, &strLexeme, out);
}

// ---- automaton ----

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
  m_nState = 0;
  m_bInit = true;
  BuildDense();
}

void CStrovDfa::BuildDense() {
  m_Dense.clear();
  m_dwDenseStates = 0;
  DWORD states = 0;
  for (DWORD i = 0; i < m_dwTransitions; ++i) states = std::max(states, m_pTransitions[i].dwFrom + 1);
  if (states == 0 || states > 4096) return;
  // The table answers a look-up the way the tree walk does only when the
  // nodes the walk can reach form a proper tree whose in-order sequence of
  // (from state, byte) pairs strictly increases: then the walk finds a pair
  // exactly when a reachable node holds it. That is checked in one in-order
  // pass; any other tree (a damaged one) keeps the walk.
  auto valid = [this](LONG i) { return i >= 0 && static_cast<DWORD>(i) < m_dwTransitions; };
  std::vector<int> dense(static_cast<std::size_t>(states) * 256, -1);
  std::vector<bool> seen(m_dwTransitions, false);
  std::vector<LONG> path;
  bool havePrevious = false;
  LONG previousFrom = 0;
  BYTE previousByte = 0;
  LONG i = m_dwTransitions ? 0 : -1;
  while (valid(i) || !path.empty()) {
    while (valid(i)) {
      if (seen[i]) return;  // a cycle or a shared node
      seen[i] = true;
      path.push_back(i);
      i = m_pTransitions[i].lLeft;
    }
    i = path.back();
    path.pop_back();
    const STROV_TRANSITION& n = m_pTransitions[i];
    LONG from = static_cast<LONG>(n.dwFrom);
    if (havePrevious && (from < previousFrom || (from == previousFrom && n.byInput <= previousByte))) return;
    havePrevious = true;
    previousFrom = from;
    previousByte = n.byInput;
    dense[static_cast<std::size_t>(n.dwFrom) * 256 + n.byInput] = static_cast<int>(n.dwTo);
    i = n.lRight;
  }
  m_Dense.swap(dense);
  m_dwDenseStates = states;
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
  m_Dense.clear();
  m_dwDenseStates = 0;
  m_nState = 0;
  m_bInit = false;
  return was;
}

bool CStrovDfa::Step(BYTE input) {
  if (!m_bInit) return false;
  if (!m_Dense.empty()) {
    if (m_nState < 0 || static_cast<DWORD>(m_nState) >= m_dwDenseStates) return false;
    int to = m_Dense[static_cast<std::size_t>(m_nState) * 256 + input];
    if (to < 0) return false;
    m_nState = to;
    return true;
  }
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

CStrovToken CStrovScanner::MakeToken(int id, const char* name, CString&& lexeme, bool skip) {
  // The result takes the lexeme's buffer; the current token keeps a copy in
  // buffers of its own, which it reuses from token to token.
  m_Token.Set(id, name, lexeme.GetData(), m_dwStartLine, m_dwStartColumn, skip, m_pfnValue);
  return CStrovToken(id, name, std::move(lexeme), m_dwStartLine, m_dwStartColumn, skip, m_pfnValue);
}

CStrovToken CStrovScanner::NextToken() {
  if (!m_bInit) return CStrovToken();
  // Bytes are gathered in a growing buffer and copied into the lexeme once,
  // so a long token (a string, a comment, a 10 MB line) costs linear time;
  // appending to the string piece by piece measured its whole length and
  // copied it again at every piece.
  m_Gathered.clear();
  if (!m_bStarted) {
    Advance(false);
    m_bStarted = true;
  }
  while (!IsEnd()) {
    if (!Step(m_byCurrent)) break;
    m_Gathered += static_cast<char>(m_byCurrent);
    Advance(false);
  }
  CString& lexeme = m_strLexeme;
  lexeme.Assign(m_Gathered.c_str());
  int id = -1;
  bool accepted = GetAcceptToken(&id);
  auto build = [&]() {
    CString text = m_pfnAction ? m_pfnAction(this, id, lexeme) : lexeme;
    const char* name = m_pfnName ? m_pfnName(id) : nullptr;
    return MakeToken(id, name, std::move(text), m_pfnSkip ? m_pfnSkip(id) : false);
  };
  if (IsEnd()) {
    // The text ran out inside the walk.
    if (accepted) return build();
    return MakeToken(-1, "failed", CString(lexeme), false);
  }
  if (accepted) {
    CStrovToken token = build();
    // An empty token (the start state accepts) still moves the scanner on.
    if (lexeme.GetLength() == 0) Advance(false);
    BeginToken();
    return token;
  }
  char byte[2] = {static_cast<char>(m_byCurrent), 0};
  lexeme.Append(byte);
  CStrovToken token = MakeToken(-1, "failed", CString(lexeme), false);
  Advance(false);
  BeginToken();
  return token;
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
