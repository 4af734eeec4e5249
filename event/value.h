// The value of every script expression and parameter: a type tag and a
// payload. A STRING value owns a heap copy of its text.
#pragma once

#include "platform/system/types.h"

class CEventValue {
 public:
  // Type tags; the names are those the compiler prints in its messages.
  enum : DWORD { VOID = 0, BOOLEAN = 1, INTEGER = 2, FLOAT = 3, STRING = 4 };

  CEventValue() = default;
  CEventValue(const CEventValue& other);
  CEventValue& operator=(const CEventValue& other);
  ~CEventValue();

  // Each setter frees an old STRING payload first.
  void SetVoid();
  void SetBool(bool value);
  void SetInt(int value);
  void SetFloat(float value);
  // Copies the text (null counts as "").
  void SetString(const char* text);

  DWORD GetType() const { return m_dwType; }
  bool GetBool() const { return m_dwType == BOOLEAN && m_byBool != 0; }
  // The BOOLEAN byte as stored, whatever the tag says last.
  BYTE GetBoolByte() const { return m_byBool; }
  int GetInt() const { return m_dwType == INTEGER ? m_nInt : 0; }
  float GetFloat() const { return m_dwType == FLOAT ? m_fFloat : 0.0f; }
  // The owned text of a STRING value, "" for other types. Valid until the
  // value is next changed or destroyed.
  const char* GetString() const { return m_dwType == STRING && m_pString ? m_pString : ""; }

  // "VOID", "BOOLEAN", "INTEGER", "FLOAT", "STRING"; "UNKNOWN" otherwise.
  static const char* TypeName(DWORD type);

 private:
  void FreeString();

  DWORD m_dwType = VOID;
  union {
    BYTE m_byBool;
    int m_nInt;
    float m_fFloat;
    char* m_pString = nullptr;
  };
};
