// The Strov scanner: a table-driven automaton that cuts a text into tokens,
// taking the longest run of bytes the automaton follows, never backing up.
// A language plugs in by implementing CStrovLexerDef.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/types.h"
#include "tesk/strov_heap.h"
#include "tesk/strov_tables.h"
#include "tesk/tstring.h"

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

class CStrovScanner;
struct SStrovDfaTables;

using STROV_SKIP_FN = bool (*)(int id);
using STROV_NAME_FN = const char* (*)(int id);
using STROV_VALUE_FN = bool (*)(int id, CString* lexeme, STROV_VALUE* out);
using STROV_ACTION_FN = CString (*)(CStrovScanner* scanner, int id, const CString& lexeme);
// The same two for a language scanned without copying its lexemes: the
// lexeme is `length` bytes at `text`. The value function is given the copy
// the parser keeps in its tree (zero-terminated, valid until the parser is
// released), so a value may point into it; the action sees the scanner's own
// text and cannot change the lexeme.
using STROV_SPAN_VALUE_FN = bool (*)(int id, const char* text, DWORD length, STROV_VALUE* out);
using STROV_SPAN_ACTION_FN = void (*)(CStrovScanner* scanner, int id, const char* text, DWORD length);

class CStrovLexerDef {
 public:
  virtual const STROV_TRANSITION* GetTransitions(DWORD* count) = 0;
  virtual const STROV_ACCEPT* GetAccepts(DWORD* count) = 0;
  virtual STROV_SKIP_FN GetSkipFn() = 0;
  virtual STROV_NAME_FN GetTokenNameFn() = 0;
  virtual STROV_VALUE_FN GetValueFn() = 0;
  virtual STROV_ACTION_FN GetActionFn() = 0;
  // A language that gives both (or needs no value or no action) is scanned
  // as spans of the text where the scanner can (see NextSpan).
  virtual STROV_SPAN_VALUE_FN GetSpanValueFn() { return nullptr; }
  virtual STROV_SPAN_ACTION_FN GetSpanActionFn() { return nullptr; }
  virtual ~CStrovLexerDef() = default;
};

// A token as a span of the scanner's text: no copy of its bytes is made.
struct SStrovSpanToken {
  int nId = -1;
  const char* pText = nullptr;  // into the scanner's text: valid while the scanner lives
  DWORD dwLength = 0;
  DWORD dwLine = 0;    // from 0
  DWORD dwColumn = 0;  // from 0
  bool bSkip = false;
  bool bFailed = false;  // no token accepted the bytes (the name is "failed")
};

class CStrovToken {
 public:
  CStrovToken() = default;
  // A token that takes over the buffers of `name` and `lexeme`.
  CStrovToken(int id, CString&& name, CString&& lexeme, DWORD line, DWORD column, bool skip, STROV_VALUE_FN value);
  void Set(int id, const char* name, const char* lexeme, DWORD line, DWORD column, bool skip, STROV_VALUE_FN value);
  // The value function's answer for this token, or false with `out` = 0.
  bool GetValue(STROV_VALUE* out);

  CString strName;
  CString strLexeme;
  int nId = -1;
  DWORD dwLine = 0;    // from 0
  DWORD dwColumn = 0;  // from 0
  bool bSkip = false;
  STROV_VALUE_FN pfnValue = nullptr;
};

class CStrovDfa {
 public:
  CStrovDfa() = default;
  virtual ~CStrovDfa() = default;
  virtual void Init(CStrovLexerDef* def);
  virtual bool Reset();
  virtual void Restart() { m_nState = 0; }

  bool Step(BYTE input) {
    if (m_pDense) {
      if (m_nState < 0 || static_cast<DWORD>(m_nState) >= m_dwDenseStates) return false;
      int to = m_pDense[static_cast<std::size_t>(m_nState) * m_dwByteClasses + m_pByteClass[input]];
      if (to < 0) return false;
      m_nState = to;
      return true;
    }
    return StepTree(input);
  }
  bool GetAcceptToken(int* out);
  int GetState() const { return m_nState; }
  bool IsInitialised() const { return m_bInit; }

 private:
  bool StepTree(BYTE input);

 protected:
  int m_nState = 0;
  bool m_bInit = false;
  const STROV_TRANSITION* m_pTransitions = nullptr;
  const STROV_ACCEPT* m_pAccepts = nullptr;
  DWORD m_dwTransitions = 0;
  DWORD m_dwAccepts = 0;
  STROV_SKIP_FN m_pfnSkip = nullptr;
  STROV_NAME_FN m_pfnName = nullptr;
  STROV_VALUE_FN m_pfnValue = nullptr;
  STROV_ACTION_FN m_pfnAction = nullptr;
  STROV_SPAN_VALUE_FN m_pfnSpanValue = nullptr;
  STROV_SPAN_ACTION_FN m_pfnSpanAction = nullptr;
  bool m_bSpanHooks = false;  // the definition's hooks allow scanning as spans
  // The look-up tables derived from the definition's tables (see
  // SStrovDfaTables in the source), built once per language and shared by
  // every automaton over the same tables; the pointers below point into it.
  std::shared_ptr<const SStrovDfaTables> m_pDerived;
  // The transition tree flattened into a state x byte-class table (each
  // byte of the text then costs one look-up, not a tree walk); -1 where the
  // tree has no transition. Null for a tree it cannot hold.
  const std::int16_t* m_pDense = nullptr;
  DWORD m_dwDenseStates = 0;
  DWORD m_dwByteClasses = 0;
  // The table again with each entry as the offset of the next state's row
  // (-1: none), with rows for every state an entry leads to: the text
  // scanner's walk.
  const std::int32_t* m_pRowOffsets = nullptr;
  DWORD m_dwRowStates = 0;
  const BYTE* m_pByteClass = nullptr;  // 256 entries, with m_pDense
  // Each state's first accept entry (its index + 1; 0: none), when every
  // accepting state is small enough to index; null otherwise.
  const DWORD* m_pAcceptOf = nullptr;
  DWORD m_dwAcceptOf = 0;
};

class CStrovScanner : public CStrovDfa {
 public:
  void Init(CStrovLexerDef* def) override;
  bool Reset() override;
  virtual void BeginToken();
  // Reads the next byte into the current byte; `silent` counts no column.
  virtual void Advance(bool silent) = 0;
  virtual CStrovToken NextToken();
  virtual void SetEnd() { m_bEnd = true; }
  virtual void NewLine() {
    ++m_dwLine;
    m_dwColumn = 0;
  }
  virtual void NextColumn() { ++m_dwColumn; }
  virtual bool IsEnd() { return m_bEnd; }
  // Whether NextSpan gives the tokens: a scanner over a text in memory, for
  // a language with the span hooks.
  virtual bool HasSpans() { return false; }
  // The next token as a span of the text, with the same bytes, position,
  // id and skip flag NextToken would give; false (nothing read) where the
  // scanner has no spans.
  virtual bool NextSpan(SStrovSpanToken* out) {
    (void)out;
    return false;
  }
  // The name NextToken would give the span token ("" where the language
  // names none).
  const char* SpanTokenName(const SStrovSpanToken& token) const;
  // The span value function's answer for a token's text, or false with
  // `out` = 0.
  bool SpanValue(int id, const char* text, DWORD length, STROV_VALUE* out) const {
    *out = 0;
    return m_pfnSpanValue ? m_pfnSpanValue(id, text, length, out) : false;
  }

  DWORD GetLine() const { return m_dwLine; }
  DWORD GetColumn() const { return m_dwColumn; }

  // Takes the name buffer of a token its user is done with, to hold the
  // next token's name: a name then costs the string pool nothing.
  void ReuseName(CStrovToken& done) { m_strSpareName.Swap(done.strName); }

 private:
  // Returns the token (and sets the current token to a copy when asked).
  CStrovToken MakeToken(int id, const char* name, CString&& lexeme, bool skip, bool keepCurrent);

 protected:
  // NextToken for a scanner of type S: on a final class the byte source's
  // calls are bound at compile time, and S's Walk is used.
  template <class S>
  static CStrovToken ScanToken(S* scanner);
  // The automaton's walk over the bytes of one token, gathered in `out`.
  void Walk(std::string& out);

 protected:
  CStrovToken m_Token;  // the last token made (not kept by the final text scanner)
  bool m_bStarted = false;
  bool m_bEnd = false;
  DWORD m_dwLine = 0;
  DWORD m_dwColumn = 0;
  DWORD m_dwStartLine = 0;
  DWORD m_dwStartColumn = 0;
  BYTE m_byCurrent = 0;

 private:
  // The bytes of the token being scanned and its lexeme, kept from token to
  // token so their buffers are reused.
  std::string m_Gathered;
  CString m_strLexeme;
  CString m_strSpareName{CString::Unallocated{}};
};

// A scanner over an in-memory text (its own copy).
class CStrovTextScanner final : public CStrovScanner {
 public:
  CStrovTextScanner(CStrovLexerDef* def, const char* text);
  void Advance(bool silent) override;
  CStrovToken NextToken() override;
  bool HasSpans() override { return m_bSpanHooks && m_pRowOffsets && m_bInit; }
  bool NextSpan(SStrovSpanToken* out) override;

 private:
  friend class CStrovScanner;
  // The walk straight over the text, with the state in a register.
  void Walk(std::string& out);
  // The same walk; the bytes walked are `*length` bytes of the text from
  // `*first`.
  void WalkSpan(DWORD* first, DWORD* length);

  CString m_strText;
  DWORD m_dwPosition = 0;
};

}  // namespace tesk

#pragma GCC visibility pop
