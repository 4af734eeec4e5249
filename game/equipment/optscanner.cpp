/*
 * Splits the text into tokens by running a table-driven automaton over it. NextToken follows
 * transitions from state 0 until none fits, then asks which token the reached state accepts. Until
 * the text ends, m_byCurrent holds the next unconsumed character and the line and column give its
 * place, so each call starts where the previous one stopped.
 */
#include "game/equipment/optscanner.h"

#include "strov/option_tables.h"

int OPT_ScannerTransition(int state, unsigned char byte) {
  // The records form a binary search tree rooted at record 0, ordered by
  // (state, byte).
  const long long sought = (static_cast<long long>(state) << 8) | byte;
  long node = 0;
  while (node >= 0 && static_cast<unsigned long>(node) < strov_option::kTransitionCount) {
    const tesk::STROV_TRANSITION& t = strov_option::aTransitions[node];
    const long long key = (static_cast<long long>(t.dwFrom) << 8) | t.byInput;
    if (key == sought) return static_cast<int>(t.dwTo);
    node = key < sought ? t.lRight : t.lLeft;
  }
  return -1;
}

int OPT_ScannerAccept(int state) {
  for (unsigned i = 0; i < strov_option::kAcceptCount; ++i)
    if (static_cast<int>(strov_option::aAccepts[i].dwState) == state)
      return static_cast<int>(strov_option::aAccepts[i].dwToken);
  return -1;
}

COPT_Scanner::COPT_Scanner(const char* text) : m_strText(text ? text : "") {
  // The first character is read without counting a column.
  Read(false);
}

void COPT_Scanner::Read(bool countColumn) {
  if (m_bEnd) return;
  const unsigned char b = m_nPosition < m_strText.size() ? static_cast<unsigned char>(m_strText[m_nPosition]) : 0;
  if (b == 0) {
    m_bEnd = true;
    return;
  }
  m_byCurrent = b;
  ++m_nPosition;
  if (countColumn) ++m_nColumn;
}

COPT_ScanToken COPT_Scanner::NextToken() {
  COPT_ScanToken token;
  int state = 0;
  int kind = -1;
  bool done = false;
  while (!m_bEnd) {
    const int next = OPT_ScannerTransition(state, m_byCurrent);
    if (next >= 0 && token.strText.size() < kMaxTokenText) {
      token.strText.push_back(static_cast<char>(m_byCurrent));
      state = next;
      Read(true);
      continue;
    }
    // Either no transition fits, or the text is full at 65535 characters, which fails whatever the
    // state accepts.
    kind = next >= 0 ? -1 : OPT_ScannerAccept(state);
    // Consuming a character on failure keeps a caller's loop moving.
    if (kind < 0) {
      // The character that did not fit belongs to the failed token.
      token.strText.push_back(static_cast<char>(m_byCurrent));
      Read(true);
    }
    done = true;
    break;
  }
  // The text ran out, so the state reached decides between a complete token and a failed one.
  if (!done) kind = OPT_ScannerAccept(state);
  token.nKind = kind;
  token.pszKindName = kind >= 0 ? strov_option::TokenName(kind) : "failed";
  if (!token.pszKindName) token.pszKindName = "failed";
  // The start was saved by the previous call; m_nColumn has already moved past this token.
  token.nLine = m_nStartLine;
  token.nColumn = m_nStartColumn;
  // Relies on the grammar numbering the skipped tokens 0 to 4.
  token.bSkip = kind >= 0 && kind <= 4;
  switch (kind) {
    case strov_option::tok::NEWLINE:
    case strov_option::tok::COMMENTLINE:
      ++m_nLine;
      m_nColumn = 0;
      break;
    case strov_option::tok::COMMENTBLOCK:
      for (char c : token.strText)
        if (c == '\n') {
          ++m_nLine;
          m_nColumn = 0;
        }
      break;
    case strov_option::tok::TABTABTAB: m_nColumn += 4; break;
    default: break;
  }
  m_nStartLine = m_nLine;
  m_nStartColumn = m_nColumn;
  return token;
}
