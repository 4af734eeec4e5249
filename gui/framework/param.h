// The typed values of the UI script's PARAM lines: CGUI_Param is one value
// (INTEGER, FLOAT or an owned STRING), CGUI_ParamList one PARAM line of
// values in the order written. Controls keep deep copies of their lines.
#pragma once

#include <cstddef>
#include <cstdint>

// A reading target of a PARAM line: the type the value must have and where
// it goes (INTEGER: int32_t, FLOAT: float, STRING: const char*, pointing into
// the line).
struct SGUI_ParamTarget {
  std::uint32_t dwType;
  void* pAddress;
};

class CGUI_Param {
 public:
  enum : std::uint32_t { INTEGER = 0, FLOAT = 1, STRING = 2 };

  static CGUI_Param* NewInteger(std::int32_t value);
  static CGUI_Param* NewFloat(float value);
  // Copies the text (null counts as empty).
  static CGUI_Param* NewString(const char* text);
  // Copies the `length` bytes at text.
  static CGUI_Param* NewString(const char* text, std::size_t length);
  // A deep copy (strings duplicated).
  CGUI_Param* Clone() const;
  ~CGUI_Param();
  CGUI_Param(const CGUI_Param&) = delete;
  CGUI_Param& operator=(const CGUI_Param&) = delete;

  std::uint32_t GetType() const { return m_dwType; }
  std::int32_t GetInteger() const { return m_Value.nInteger; }
  float GetFloat() const { return m_Value.fFloat; }
  // The text of a STRING value, null for the other types.
  const char* GetString() const { return m_dwType == STRING ? m_Value.pszString : nullptr; }
  // Copies the value as 32 bits to out (a STRING as its pointer).
  void GetValue(void* out) const;

 private:
  CGUI_Param() = default;
  std::uint32_t m_dwType = INTEGER;
  union {
    std::int32_t nInteger;
    float fFloat;
    char* pszString;
  } m_Value{};
};

// One PARAM line: a singly linked list of owned values.
class CGUI_ParamList {
 public:
  struct NODE {
    CGUI_Param* pParam;
    NODE* pNext;
  };

  CGUI_ParamList() = default;
  ~CGUI_ParamList();
  CGUI_ParamList(const CGUI_ParamList&) = delete;
  CGUI_ParamList& operator=(const CGUI_ParamList&) = delete;

  // Appends a value; the list takes it over.
  void Append(CGUI_Param* param);
  // A deep copy of the whole line.
  CGUI_ParamList* Clone() const;
  int GetCount() const;
  // Value i in written order, or null.
  const CGUI_Param* Get(int i) const;
  const NODE* GetHead() const { return m_pHead; }

  // Reads the values in order into targets[0], [1] ...; the values are
  // numbered from first. A type that differs from its target's sets the
  // script error "type mismatch : param n" and gives 0; a line that ends
  // early sets "additional k param(s) needed" and gives the number of the
  // last value read; a full read gives count (later values are ignored).
  // (skinparam.cpp)
  int ReadFrom(const SGUI_ParamTarget* targets, int first, int count) const;
  // The same from the first value, numbered from 1; count < 1 sets
  // "len is zero" and gives 0.
  int Read(const SGUI_ParamTarget* targets, int count) const;

 private:
  NODE* m_pHead = nullptr;
  NODE* m_pTail = nullptr;
};
