/*
 * Keeps the type tag and the shared payload in step, with every change of type going through a
 * setter. The tag alone tells whether the payload is an owned string, so the old text must be
 * freed before the tag changes. Copying goes through the same setters and duplicates the text.
 */
#include "event/value.h"

#include <cstring>

// The member defaults have already made this a VOID value, so the assignment finds no string to
// free.
CEventValue::CEventValue(const CEventValue& other) { *this = other; }

CEventValue& CEventValue::operator=(const CEventValue& other) {
  if (this == &other) return *this;
  switch (other.m_dwType) {
    case BOOLEAN: SetBool(other.m_byBool != 0); break;
    case INTEGER: SetInt(other.m_nInt); break;
    case FLOAT: SetFloat(other.m_fFloat); break;
    case STRING: SetString(other.GetString()); break;
    default: SetVoid(); break;
  }
  return *this;
}

CEventValue::~CEventValue() { FreeString(); }

void CEventValue::FreeString() {
  if (m_dwType == STRING) {
    delete[] m_pString;
    m_pString = nullptr;
  }
}

void CEventValue::SetVoid() {
  FreeString();
  m_dwType = VOID;
  m_pString = nullptr;
}

void CEventValue::SetBool(bool value) {
  FreeString();
  m_pString = nullptr;
  m_dwType = BOOLEAN;
  m_byBool = value ? 1 : 0;
}

void CEventValue::SetInt(int value) {
  FreeString();
  m_dwType = INTEGER;
  m_nInt = value;
}

void CEventValue::SetFloat(float value) {
  FreeString();
  m_dwType = FLOAT;
  m_fFloat = value;
}

void CEventValue::SetString(const char* text) {
  if (!text) text = "";
  std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  // Freed only after copying, because the text may be this value's own string.
  FreeString();
  m_dwType = STRING;
  m_pString = copy;
}

const char* CEventValue::TypeName(DWORD type) {
  static const char* const names[] = {"VOID", "BOOLEAN", "INTEGER", "FLOAT", "STRING"};
  return type <= STRING ? names[type] : "UNKNOWN";
}
