// The scanner of the special-equipment definition file: a table-driven
// automaton (tables generated from tools/strovgen/grammars/option.strov)
// that returns one token per call, the longest run of characters the
// automaton can follow without backing up.
#pragma once
#include <string>

// A token as the scanner returns it. Line and column count from 0.
struct COPT_ScanToken {
  int nKind = -1;                  // token id (0..19); -1 for "failed"
  const char* pszKindName = "";    // the token's name, "failed" for -1
  std::string strText;             // the characters of the token
  int nLine = 0;
  int nColumn = 0;
  bool bSkip = false;              // line ends, blanks, comments and tabs
};

class COPT_Scanner {
 public:
  // The longest token text kept; a longer token fails at this length.
  static constexpr std::size_t kMaxTokenText = 65535;

  // Scans a copy of text (null counts as empty).
  explicit COPT_Scanner(const char* text);
  COPT_Scanner(const COPT_Scanner&) = delete;
  COPT_Scanner& operator=(const COPT_Scanner&) = delete;

  COPT_ScanToken NextToken();
  // True once the end of the text was read.
  bool IsEnd() const { return m_bEnd; }

 private:
  void Read(bool countColumn);

  std::string m_strText;
  std::size_t m_nPosition = 0;
  unsigned char m_byCurrent = 0;
  bool m_bEnd = false;
  int m_nLine = 0;
  int m_nColumn = 0;
  int m_nStartLine = 0;
  int m_nStartColumn = 0;
};

// The automaton's next state for (state, byte), or -1 when there is none.
int OPT_ScannerTransition(int state, unsigned char byte);
// The token id a state accepts, or -1 when it accepts none.
int OPT_ScannerAccept(int state);
