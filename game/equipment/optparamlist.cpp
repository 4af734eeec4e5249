/*
 * Stores a definition's values as typed tokens and reads them back in order. Every read goes
 * through Next, which moves the cursor on by one token whatever its kind, so a reader must ask for
 * the values in the order they were added. The list owns its tokens and deletes them with itself.
 */
#include "game/equipment/optparamlist.h"

#include <cstring>

#include "platform/system/text.h"

COPT_Token* COPT_Token::NewInteger(int value) {
  COPT_Token* t = new COPT_Token();
  t->m_nKind = INTEGER;
  t->m_nInt = value;
  return t;
}

COPT_Token* COPT_Token::NewFloat(float value) {
  COPT_Token* t = new COPT_Token();
  t->m_nKind = FLOAT;
  t->m_fFloat = value;
  return t;
}

COPT_Token* COPT_Token::NewText(const char* text) {
  COPT_Token* t = new COPT_Token();
  t->m_nKind = TEXT;
  // A text token holds an empty text for none.
  t->m_pszText = plat::CopyText(text ? text : "");
  return t;
}

COPT_Token::~COPT_Token() { delete[] m_pszText; }

COPT_Token* COPT_Token::Clone() const {
  switch (m_nKind) {
    case INTEGER: return NewInteger(m_nInt);
    case FLOAT: return NewFloat(m_fFloat);
    default: return NewText(m_pszText);
  }
}

// A value read as another kind is converted, not reinterpreted: a file that
// writes "5" where a kind reads a decimal still gives 5.0.
int COPT_Token::AsInt() const {
  switch (m_nKind) {
    case INTEGER: return m_nInt;
    case FLOAT:
      // Out-of-range decimals would make the conversion undefined.
      if (!(m_fFloat > -2147483648.0f && m_fFloat < 2147483648.0f)) return 0;
      // The fraction is dropped towards zero, so -5.7 gives -5. NaN fails the range test above and
      // reads as 0.
      return static_cast<int>(m_fFloat);
    default: return 0;
  }
}

float COPT_Token::AsFloat() const {
  switch (m_nKind) {
    case INTEGER: return static_cast<float>(m_nInt);
    case FLOAT: return m_fFloat;
    default: return 0;
  }
}

COPT_ParamList::~COPT_ParamList() {
  // The tokens are deleted first, while the nodes that lead to them still exist.
  for (auto* n = m_List.GetHead(); n; n = n->next) delete n->value;
  m_List.RemoveAll();
}

COPT_ParamList* COPT_ParamList::Clone() const {
  COPT_ParamList* copy = new COPT_ParamList();
  for (auto* n = m_List.GetHead(); n; n = n->next) copy->AddTail(n->value->Clone());
  // Adding values does not set the cursor, so without this the copy would read as empty.
  copy->Rewind();
  return copy;
}

void COPT_ParamList::AddHead(COPT_Token* value) {
  if (value) m_List.AddHead(value);
}

void COPT_ParamList::AddTail(COPT_Token* value) {
  if (value) m_List.AddTail(value);
}

void COPT_ParamList::Rewind() { m_pCursor = m_List.GetHead(); }

const COPT_Token* COPT_ParamList::Next() {
  if (!m_pCursor) return nullptr;
  const COPT_Token* t = m_pCursor->value;
  m_pCursor = m_pCursor->next;
  return t;
}

int COPT_ParamList::GetInt() {
  const COPT_Token* t = Next();
  return t ? t->AsInt() : 0;
}

float COPT_ParamList::GetFloat() {
  const COPT_Token* t = Next();
  return t ? t->AsFloat() : 0.0f;
}

std::size_t COPT_ParamList::GetString(char* out, std::size_t size) {
  // The token is consumed even when out is null or size is 0, which keeps later reads in step.
  const COPT_Token* t = Next();
  if (!out || size == 0) return 0;
  const char* text = t ? t->AsText() : nullptr;
  std::size_t n = text ? std::strlen(text) : 0;
  // Room is kept for the terminator: with size 4, "mine" is stored as "min" and 3 is returned.
  if (n >= size) n = size - 1;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
  return n;
}
