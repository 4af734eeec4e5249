/*
 * Builds, copies and frees tagged values and the singly linked lines that hold them. The tag set
 * by the New functions tells which union member is live, so cloning and destruction branch on it.
 * A list owns its nodes and their values, and a clone shares nothing with its source.
 */
#include "gui/framework/param.h"

#include <cstdlib>
#include <cstring>

CGUI_Param* CGUI_Param::NewInteger(std::int32_t value) {
  auto* p = new CGUI_Param;
  p->m_dwType = INTEGER;
  p->m_Value.nInteger = value;
  return p;
}

CGUI_Param* CGUI_Param::NewFloat(float value) {
  auto* p = new CGUI_Param;
  p->m_dwType = FLOAT;
  p->m_Value.fFloat = value;
  return p;
}

CGUI_Param* CGUI_Param::NewString(const char* text) { return NewString(text, text ? std::strlen(text) : 0); }

CGUI_Param* CGUI_Param::NewString(const char* text, std::size_t n) {
  auto* p = new CGUI_Param;
  p->m_dwType = STRING;
  // With the length forced to 0 the copy is skipped and the block holds just the terminator.
  if (!text) n = 0;
  p->m_Value.pszString = new char[n + 1];
  if (n) std::memcpy(p->m_Value.pszString, text, n);
  p->m_Value.pszString[n] = 0;
  return p;
}

CGUI_Param* CGUI_Param::Clone() const {
  switch (m_dwType) {
    case INTEGER:
      return NewInteger(m_Value.nInteger);
    case FLOAT:
      return NewFloat(m_Value.fFloat);
    default:
      return NewString(m_Value.pszString);
  }
}

CGUI_Param::~CGUI_Param() {
  if (m_dwType == STRING) delete[] m_Value.pszString;
}

CGUI_ParamList::~CGUI_ParamList() {
  for (NODE* n = m_pHead; n;) {
    // The link is read before its node is freed.
    NODE* next = n->pNext;
    delete n->pParam;
    delete n;
    n = next;
  }
}

void CGUI_ParamList::Append(CGUI_Param* param) {
  if (!param) return;
  NODE* n = new NODE{param, nullptr};
  if (m_pTail) {
    m_pTail->pNext = n;
  } else {
    m_pHead = n;
  }
  m_pTail = n;
}

CGUI_ParamList* CGUI_ParamList::Clone() const {
  auto* copy = new CGUI_ParamList;
  for (const NODE* n = m_pHead; n; n = n->pNext) copy->Append(n->pParam->Clone());
  return copy;
}

int CGUI_ParamList::GetCount() const {
  int count = 0;
  for (const NODE* n = m_pHead; n; n = n->pNext) ++count;
  return count;
}

// Counts i down along the chain: Get(2) on a line of two values runs off the end and gives null.
const CGUI_Param* CGUI_ParamList::Get(int i) const {
  if (i < 0) return nullptr;
  for (const NODE* n = m_pHead; n; n = n->pNext, --i) {
    if (i == 0) return n->pParam;
  }
  return nullptr;
}
