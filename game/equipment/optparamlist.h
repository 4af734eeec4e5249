// The typed values of one equipment definition's PARAM block, in file order,
// with a read cursor: each kind reads its tuning numbers and model names from
// the start with GetInt, GetFloat and GetString in its own fixed order.
#pragma once
#include <cstddef>

#include "Engine/container/list.h"

// One value of the definition file: an integer, a decimal or a text.
class COPT_Token {
 public:
  enum Kind { TEXT = 0, INTEGER = 1, FLOAT = 2 };

  static COPT_Token* NewInteger(int value);
  static COPT_Token* NewFloat(float value);
  // Takes a copy of text (null counts as empty).
  static COPT_Token* NewText(const char* text);
  ~COPT_Token();
  COPT_Token(const COPT_Token&) = delete;
  COPT_Token& operator=(const COPT_Token&) = delete;

  // A new value of the same kind and contents.
  COPT_Token* Clone() const;
  int GetKind() const { return m_nKind; }
  // The value converted to the requested kind: a decimal read as an integer
  // is truncated, an integer read as a decimal keeps its number; a text
  // reads as 0.
  int AsInt() const;
  float AsFloat() const;
  // The text; null for a number.
  const char* AsText() const { return m_nKind == TEXT ? m_pszText : nullptr; }

 private:
  COPT_Token() = default;
  int m_nKind = TEXT;
  int m_nInt = 0;
  float m_fFloat = 0;
  char* m_pszText = nullptr;
};

class COPT_ParamList {
 public:
  COPT_ParamList() = default;
  ~COPT_ParamList();
  COPT_ParamList(const COPT_ParamList&) = delete;
  COPT_ParamList& operator=(const COPT_ParamList&) = delete;

  // A new list with copies of every value, in the same order, cursor at the
  // first.
  COPT_ParamList* Clone() const;
  // The list takes ownership of the value.
  void AddHead(COPT_Token* value);
  void AddTail(COPT_Token* value);
  int GetCount() const { return m_List.GetCount(); }
  // The cursor to the first value (none for an empty list).
  void Rewind();
  // The value at the cursor, converted to the kind asked for, and the cursor
  // moves on. Past the last value (or on an empty list) the numbers read 0.
  int GetInt();
  float GetFloat();
  // Copies the text at the cursor into out (size bytes, always terminated;
  // empty for a number or past the end) and moves on. Returns the length
  // copied.
  std::size_t GetString(char* out, std::size_t size);

 private:
  const COPT_Token* Next();

  CList<COPT_Token*> m_List;
  CList<COPT_Token*>::Node* m_pCursor = nullptr;
};
