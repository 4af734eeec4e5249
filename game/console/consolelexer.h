// CConsoleLexer: the developer console's tokenizer. It reads one text (a
// console line) token by token against a fixed keyword table: separators and
// "//" comments are skipped; type words, keywords, operators and brackets are
// recognised by prefix (no word-boundary test, so "mpx" reads as the keyword
// "mp" followed by the word "x"); strings, numbers and words are copied into
// the lexer's token buffer.
#pragma once
#include <cstddef>
#include <cstdint>

// Token kinds.
enum CONSOLE_TOKEN_KIND {
  CTK_TYPE = 0,      // id 0..9: "char" .. "hybrid"
  CTK_KEYWORD = 1,   // id 100..157 (CONSOLE_KEYWORD)
  CTK_NUMBER = 2,    // id 10000; data: CONSOLE_NUMBER
  CTK_STRING = 3,    // id 10000; data: the text without its quotes
  CTK_WORD = 4,      // id 10000; data: the text
  CTK_OPERATOR = 5,  // id 200..214
  CTK_BRACKET = 6,   // id 300..303
  CTK_SYMBOL = 7,    // id 400..401
};

constexpr int CONSOLE_TEXT_TOKEN_ID = 10000;

// Keyword ids: the control words, then the console commands in table order.
enum CONSOLE_KEYWORD {
  CK_IF = 100,
  CK_THEN,
  CK_ELSE,
  CK_REPEAT,
  CK_END,
  CK_LOADCHARACTER,  // 105
  CK_LOADGROUND,
  CK_MOTION,
  CK_CHRLIST,
  CK_SETCONTROL,
  CK_EVENT,  // 110
  CK_VER,
  CK_RESERVED,  // 112: a table entry without a command
  CK_AMBIENTLIGHT,
  CK_DELETECHARACTER,
  CK_FOGCOLOR,  // 115
  CK_FOGTYPE,
  CK_LOADITEM,
  CK_SPECULAR,
  CK_LOADBG,
  CK_LOADGROUND_SHARP,  // 120
  CK_LOADWEAPON,
  CK_DELETEWEAPON,
  CK_SETPOSITION,
  CK_MAGIC,
  CK_MACRO,  // 125
  CK_CAMERACLIP,
  CK_CAMERADIST,
  CK_VMOTION,
  CK_MREPEAT,
  CK_HP,  // 130
  CK_MP,
  CK_VIDMEM,
  CK_VIEWDIST,
  CK_CAMERAHEIGHT,
  CK_ONDEBUG,  // 135
  CK_SDF,
  CK_TDF,
  CK_GOD,
  CK_IG,
  CK_R_WIREFRAME,  // 140
  CK_R_PDL,
  CK_R_PD,
  CK_NET_DEBUG1,
  CK_NET_DEBUG2,
  CK_NET_S_LOSSRATE,  // 145
  CK_NET_C_LOSSRATE,
  CK_NET_S_ADDBOT,
  CK_NET_S_REMOVEBOT,
  CK_UI_TEST,
  CK_UI_CURSOR,  // 150
  CK_UI_CREATE,
  CK_UI_DESTROY,
  CK_BGCOLOR,
  CK_MULTITEXTURE,
  CK_SETCHRCOLOR,  // 155
  CK_FOLLOW,
  CK_FPS,  // 157
};

// The record a number token leaves in the token buffer.
struct CONSOLE_NUMBER {
  std::int32_t sign;   // 2 positive, 4 negative
  std::int32_t kind;   // 1 integer, 3 decimal
  std::int32_t width;  // bytes: 4 for decimals; 1, 2 or 4 for integers
  union {
    std::uint32_t integer;  // the magnitude
    float decimal;          // the magnitude
  } value;
};

constexpr int CONSOLE_NUMBER_POSITIVE = 2, CONSOLE_NUMBER_NEGATIVE = 4;
constexpr int CONSOLE_NUMBER_INTEGER = 1, CONSOLE_NUMBER_DECIMAL = 3;

class CConsoleLexer {
 public:
  // Size of the token buffer; a string or word keeps at most one byte less
  // (the rest of a longer one is skipped with it, not read as more tokens).
  static constexpr int TOKEN_BUFFER_SIZE = 100;

  CConsoleLexer() = default;
  CConsoleLexer(const CConsoleLexer&) = delete;
  CConsoleLexer& operator=(const CConsoleLexer&) = delete;

  // The text to read (not copied: it must outlive the reading) and its
  // length; reading starts at position 0.
  void SetText(const char* text, std::size_t length);

  // Reads the next token: false at the end of the text or on an error (an
  // unclosed string), which leaves the position where it was.
  bool NextToken();
  int GetKind() const { return m_nKind; }
  int GetId() const { return m_nId; }
  // The token buffer: the text of a string or word (NUL-terminated), or a
  // CONSOLE_NUMBER.
  const char* GetTokenText() const { return m_Token; }
  CONSOLE_NUMBER GetNumber() const;
  std::size_t GetPosition() const { return m_nPos; }
  // Where the last token began.
  std::size_t GetTokenStart() const { return m_nTokenStart; }
  // Number of CR characters before the position, plus one.
  int GetLineNumber() const;
  // True once the keyword END was read.
  bool IsEndSeen() const { return m_bEndSeen; }
  // The last recorded error ("Line %3d : <message>\n"); empty when none.
  const char* GetLastError() const { return m_LastError; }

  // Readers on top of NextToken. Each takes the next token when it is of the
  // right kind and gives true; otherwise it gives false and leaves the
  // position before that token, so that the token can still be read.
  // The next token as an integer: a decimal is truncated toward zero (and
  // held to the int range), the sign applied.
  bool ReadInteger(int* value);
  // The next token as a float: an integer is converted, the sign applied.
  bool ReadFloat(float* value);
  // The next token's text when it is a word, cut to fit size bytes.
  bool ReadWord(char* out, std::size_t size);

  // The integer value of a number record (see ReadInteger).
  static int NumberToInt(const CONSOLE_NUMBER& number);

 private:
  bool IsSeparatorAt(std::size_t pos, std::size_t* length = nullptr) const;
  // A number, operator or bracket (or a separator) ends a number and a word.
  bool IsTokenEndAt(std::size_t pos) const;
  // Index of the first entry of a group that the text at pos begins with.
  int MatchGroup(const char* const* group, std::size_t pos, std::size_t* length) const;
  bool ReadString(std::size_t* end);
  bool ReadNumber(std::size_t* end);
  void ReadWordToken(std::size_t* end);
  void CopyToken(std::size_t from, std::size_t count);
  void RecordError(int priority, const char* message);
  // Restores the state before the last NextToken (for a reader that failed).
  struct Saved {
    std::size_t pos, tokenStart;
    int kind, id;
  };
  Saved Save() const { return {m_nPos, m_nTokenStart, m_nKind, m_nId}; }
  void Restore(const Saved& s);

  const char* m_pText = nullptr;
  std::size_t m_nLength = 0;
  std::size_t m_nPos = 0;
  std::size_t m_nTokenStart = 0;
  int m_nKind = -1;
  int m_nId = 0;
  char m_Token[TOKEN_BUFFER_SIZE] = {};
  bool m_bEndSeen = false;
  char m_LastError[160] = {};
  int m_nErrorPriority = 0;
};
