/*
 * Turns console text into tokens, one at a time. SetText points the lexer at the caller's text;
 * NextToken then skips what carries no meaning, tries the token classes in a fixed order and
 * leaves a kind, an id and, for numbers, strings and words, data in a single buffer that the next
 * call overwrites. The typed readers save the position, call NextToken and put the position back
 * when the kind is not theirs, so a refused token can be read again as something else.
 */
#include "game/console/consolelexer.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The keyword table, group by group, each group ended by an empty entry.
// Entries are compared as prefixes of the text, first match wins.
const char* const kSeparators[] = {" ", ",", "\t", "\r\n", "\r", "\n", ""};
const char* const kComments[] = {"//", ""};
const char* const kTypes[] = {"char",  "byte",   "short",  "word",   "int", "dword",
                              "float", "string", "offset", "hybrid", ""};
// Id 112 has no command; its entry is a control character that no typed line
// holds, so it never takes a word away from the entries after it.
// clang-format off
const char* const kKeywords[] = {
    "if", "then", "else", "repeat", "END",                                             // 100
    "loadcharacter", "loadground", "motion", "chrlist", "setcontrol",                  // 105
    "event", "ver", "\x01", "ambientlight", "deletecharacter",                         // 110
    "fogcolor", "fogtype", "loaditem", "specular", "loadbg",                           // 115
    "loadground#", "loadweapon", "deleteweapon", "setposition", "magic",               // 120
    "macro", "cameraclip", "cameradist", "vmotion", "mrepeat",                         // 125
    "hp", "mp", "vidmem", "viewdist", "cameraheight",                                  // 130
    "ondebug", "sdf", "tdf", "god", "ig",                                              // 135
    "r_wireframe", "r_pdl", "r_pd", "net_debug1", "net_debug2",                        // 140
    "net_s_lossrate", "net_c_lossrate", "net_s_addbot", "net_s_removebot", "ui_test",  // 145
    "ui_cursor", "ui_create", "ui_destroy", "bgcolor", "multitexture",                 // 150
    "setchrcolor", "follow", "fps", ""};                                               // 155
// clang-format on
static_assert(sizeof kKeywords / sizeof kKeywords[0] == CK_FPS - CK_IF + 2, "one entry per keyword id");
// First match wins, so each two-character operator must stand before its one-character beginning:
// with ">" ahead of ">=", the text ">=" would read as ">" and "=".
const char* const kOperators[] = {"==", "!=", ">=", "<=", ">", "<", "&&", "||", "!", "~", "*", "/", "+", "-", "=", ""};
const char* const kBrackets[] = {"(", ")", "{", "}", ""};
const char* const kSymbols[] = {":", "#", ""};

// A token's id is its group's base plus its index in the table, so table order and the id enum
// must change together. "motion" has index 7 among the keywords and gives 107, CK_MOTION.
constexpr int kTypeBase = 0, kKeywordBase = 100, kOperatorBase = 200, kBracketBase = 300, kSymbolBase = 400;
constexpr int kErrorPriority = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for anything else, upper-case letters included, which ends the digit run in ReadNumber.
int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// A null text is given length 0 whatever the caller passed, and NextToken refuses it. Kind -1
// equals no token kind. The END flag and the recorded error are not reset here.
void CConsoleLexer::SetText(const char* text, std::size_t length) {
  m_pText = text;
  m_nLength = text ? length : 0;
  m_nPos = m_nTokenStart = 0;
  m_nKind = -1;
  m_nId = 0;
  m_Token[0] = '\0';
}

// pos must not be beyond the text, because m_nLength - pos is unsigned and would wrap. *length is
// written only on a match.
int CConsoleLexer::MatchGroup(const char* const* group, std::size_t pos, std::size_t* length) const {
  for (int i = 0; group[i][0] != '\0'; ++i) {
    std::size_t n = std::strlen(group[i]);
    if (n <= m_nLength - pos && std::memcmp(m_pText + pos, group[i], n) == 0) {
      if (length) *length = n;
      return i;
    }
  }
  return -1;
}

bool CConsoleLexer::IsSeparatorAt(std::size_t pos, std::size_t* length) const {
  return pos < m_nLength && MatchGroup(kSeparators, pos, length) >= 0;
}

// "/" is an operator, so a comment directly after a word ends it as well: "xy//z" gives the word
// "xy".
bool CConsoleLexer::IsTokenEndAt(std::size_t pos) const {
  if (pos >= m_nLength) return true;
  return MatchGroup(kSeparators, pos, nullptr) >= 0 || MatchGroup(kOperators, pos, nullptr) >= 0 ||
         MatchGroup(kBrackets, pos, nullptr) >= 0;
}

// An error of lower priority than the recorded one is dropped; an equal one replaces it. The line
// number comes from m_nPos, so this must run before the position moves on.
void CConsoleLexer::RecordError(int priority, const char* message) {
  if (priority < m_nErrorPriority) return;
  m_nErrorPriority = priority;
  std::snprintf(m_LastError, sizeof m_LastError, "Line %3d : %s\n", GetLineNumber(), message);
}

// "\r\n" counts as one line and a lone "\n" as none.
int CConsoleLexer::GetLineNumber() const {
  int line = 1;
  for (std::size_t i = 0; i < m_nPos && i < m_nLength; ++i)
    if (m_pText[i] == '\r') ++line;
  return line;
}

void CConsoleLexer::CopyToken(std::size_t from, std::size_t count) {
  // The buffer holds 99 characters and the end mark; a longer text is cut.
  if (count > TOKEN_BUFFER_SIZE - 1) count = TOKEN_BUFFER_SIZE - 1;
  std::memcpy(m_Token, m_pText + from, count);
  m_Token[count] = '\0';
}

// Expects m_nPos on the opening quote. There is no escape character, and the string may run across
// line ends. For "ab" in quotes at position 0 the closing quote is at 3, two characters are copied
// and *end is 4.
bool CConsoleLexer::ReadString(std::size_t* end) {
  const void* close = std::memchr(m_pText + m_nPos + 1, '"', m_nLength - m_nPos - 1);
  if (!close) {
    RecordError(kErrorPriority, "\" not found");
    return false;
  }
  std::size_t closeAt = static_cast<std::size_t>(static_cast<const char*>(close) - m_pText);
  CopyToken(m_nPos + 1, closeAt - m_nPos - 1);
  *end = closeAt + 1;
  return true;
}

// Works on a local index and gives false without moving m_nPos, so NextToken can try the same text
// as an operator or a word.
bool CConsoleLexer::ReadNumber(std::size_t* end) {
  std::size_t i = m_nPos;
  bool negative = false;
  // A minus before a separator or the end of the text is left to the operators. Directly after a
  // number it is still a sign: "5-3" gives 5 and then -3.
  if (m_pText[i] == '-' && i + 1 < m_nLength && !IsSeparatorAt(i + 1)) {
    negative = true;
    ++i;
  }
  CONSOLE_NUMBER number = {};
  number.sign = negative ? CONSOLE_NUMBER_NEGATIVE : CONSOLE_NUMBER_POSITIVE;
  int digits = 0;
  // "0x1f" gives 31. "0x" alone has no digits after the prefix and so ends up as a word.
  if (i + 1 < m_nLength && m_pText[i] == '0' && (m_pText[i + 1] == 'x' || m_pText[i + 1] == 'X')) {
    // Hexadecimal: lower-case digits only; the value wraps at 32 bits.
    std::uint32_t value = 0;
    for (i += 2; i < m_nLength && HexDigit(m_pText[i]) >= 0; ++i, ++digits)
      value = value * 16u + static_cast<std::uint32_t>(HexDigit(m_pText[i]));
    number.kind = CONSOLE_NUMBER_INTEGER;
    number.value.integer = value;
  } else {
    // Whether a point follows is not known yet, so the digits are gathered both as a wrapping
    // 32-bit integer and as a float; the one that fits the kind is kept.
    std::uint32_t integer = 0;
    float whole = 0, fraction = 0;
    int fractionDigits = 0;
    bool decimal = false;
    for (; i < m_nLength; ++i) {
      char c = m_pText[i];
      if (IsDigit(c)) {
        ++digits;
        if (decimal) {
          fraction = fraction * 10 + static_cast<float>(c - '0');
          ++fractionDigits;
        } else {
          integer = integer * 10u + static_cast<std::uint32_t>(c - '0');
          whole = whole * 10 + static_cast<float>(c - '0');
        }
      } else if (c == '.' && !decimal) {
        decimal = true;
      } else {
        break;
      }
    }
    // For "2.25" the fraction is 25 with two digits, scaled twice by 0.1 to about 0.25.
    for (int k = 0; k < fractionDigits; ++k) fraction *= 0.1f;
    number.kind = decimal ? CONSOLE_NUMBER_DECIMAL : CONSOLE_NUMBER_INTEGER;
    if (decimal)
      number.value.decimal = whole + fraction;
    else
      number.value.integer = integer;
  }
  // Anything but the end of the text, a separator, an operator or a bracket
  // after the digits makes the text a word ("12ab", "1.2.3").
  if (digits == 0 || !IsTokenEndAt(i)) return false;
  if (number.kind == CONSOLE_NUMBER_DECIMAL) {
    number.width = 4;
  } else {
    // The limits of 8 and 16 bits, signed for a negative number.
    std::uint32_t v = number.value.integer;
    // 200 needs one byte, but -200 needs two, since a signed byte reaches only -128.
    std::uint32_t max8 = negative ? 0x80u : 0xFFu, max16 = negative ? 0x8000u : 0xFFFFu;
    number.width = v > max16 ? 4 : v > max8 ? 2 : 1;
  }
  std::memcpy(m_Token, &number, sizeof number);
  *end = i;
  return true;
}

// Starts one character on, so a word is never empty and NextToken always advances. *end lies after
// the whole word even when the copy was cut.
void CConsoleLexer::ReadWordToken(std::size_t* end) {
  std::size_t i = m_nPos + 1;
  while (!IsTokenEndAt(i)) ++i;
  CopyToken(m_nPos, i - m_nPos);
  *end = i;
}

// Numbers are tried before operators so that "-5" is one number. On false the kind and id keep
// their old values, though separators and comments may already have been passed; the typed readers
// undo that with Restore.
bool CConsoleLexer::NextToken() {
  if (!m_pText) return false;
  // Separators and comments, until the position stays.
  for (std::size_t before = m_nPos + 1; before != m_nPos;) {
    before = m_nPos;
    std::size_t n = 0;
    while (IsSeparatorAt(m_nPos, &n)) m_nPos += n;
    if (m_nPos >= m_nLength) return false;
    if (MatchGroup(kComments, m_nPos, nullptr) >= 0) {
      // Only a CR ends a comment; without one the rest of the text belongs to it.
      const void* cr = std::memchr(m_pText + m_nPos, '\r', m_nLength - m_nPos);
      if (!cr) {
        m_nPos = m_nLength;
        return false;
      }
      m_nPos = static_cast<std::size_t>(static_cast<const char*>(cr) - m_pText) + 1;
      if (m_nPos < m_nLength && m_pText[m_nPos] == '\n') ++m_nPos;
    }
  }

  std::size_t length = 0, end = m_nPos;
  int index;
  // Types, keywords, operators and brackets store no text, so clearing keeps an earlier word from
  // showing through.
  m_Token[0] = '\0';
  if ((index = MatchGroup(kTypes, m_nPos, &length)) >= 0) {
    m_nKind = CTK_TYPE;
    m_nId = kTypeBase + index;
    end = m_nPos + length;
  } else if ((index = MatchGroup(kKeywords, m_nPos, &length)) >= 0) {
    m_nKind = CTK_KEYWORD;
    m_nId = kKeywordBase + index;
    if (m_nId == CK_END) m_bEndSeen = true;
    end = m_nPos + length;
  } else if (m_pText[m_nPos] == '"') {
    if (!ReadString(&end)) return false;
    m_nKind = CTK_STRING;
    m_nId = CONSOLE_TEXT_TOKEN_ID;
  } else if (ReadNumber(&end)) {
    m_nKind = CTK_NUMBER;
    m_nId = CONSOLE_TEXT_TOKEN_ID;
  } else if ((index = MatchGroup(kOperators, m_nPos, &length)) >= 0) {
    m_nKind = CTK_OPERATOR;
    m_nId = kOperatorBase + index;
    end = m_nPos + length;
  } else if ((index = MatchGroup(kBrackets, m_nPos, &length)) >= 0) {
    m_nKind = CTK_BRACKET;
    m_nId = kBracketBase + index;
    end = m_nPos + length;
  } else if (m_nPos < m_nLength) {
    // A word runs to the next separator, operator or bracket, so ":" and "#"
    // are read as words: the symbol group below is only a fall-back.
    ReadWordToken(&end);
    m_nKind = CTK_WORD;
    m_nId = CONSOLE_TEXT_TOKEN_ID;
  } else if ((index = MatchGroup(kSymbols, m_nPos, &length)) >= 0) {
    m_nKind = CTK_SYMBOL;
    m_nId = kSymbolBase + index;
    end = m_nPos + length;
  } else {
    RecordError(kErrorPriority, "Unknown token type");
    return false;
  }
  // The position moves only here, because the readers above take m_nPos as the start of the token.
  m_nTokenStart = m_nPos;
  m_nPos = end;
  return true;
}

// Meaningful only while the last token read is a CTK_NUMBER; otherwise these bytes are text.
CONSOLE_NUMBER CConsoleLexer::GetNumber() const {
  CONSOLE_NUMBER number;
  std::memcpy(&number, m_Token, sizeof number);
  return number;
}

int CConsoleLexer::NumberToInt(const CONSOLE_NUMBER& number) {
  bool negative = number.sign == CONSOLE_NUMBER_NEGATIVE;
  if (number.kind == CONSOLE_NUMBER_DECIMAL) {
    // Held to the int range: a float cast beyond it is undefined.
    float v = number.value.decimal;
    // Also catches infinity, which a very long run of digits produces.
    if (!(v < 2147483648.0f)) return negative ? INT_MIN : INT_MAX;
    int truncated = static_cast<int>(v);
    return negative ? -truncated : truncated;
  }
  // The magnitude wraps at 32 bits, as the unsigned value it is read into.
  std::uint32_t v = negative ? 0u - number.value.integer : number.value.integer;
  // Both "-1" and "4294967295" therefore give -1.
  return static_cast<int>(v);
}

// The token buffer is not brought back, so after a failed reader GetTokenText no longer holds the
// earlier token.
void CConsoleLexer::Restore(const Saved& s) {
  m_nPos = s.pos;
  m_nTokenStart = s.tokenStart;
  m_nKind = s.kind;
  m_nId = s.id;
}

// *value is untouched on false. In "fps | ver" the word "|" is refused and put back here, and
// ProcessCommand then finds it as its pipe.
bool CConsoleLexer::ReadInteger(int* value) {
  Saved before = Save();
  if (!NextToken() || m_nKind != CTK_NUMBER) {
    Restore(before);
    return false;
  }
  *value = NumberToInt(GetNumber());
  return true;
}

bool CConsoleLexer::ReadFloat(float* value) {
  Saved before = Save();
  if (!NextToken() || m_nKind != CTK_NUMBER) {
    Restore(before);
    return false;
  }
  CONSOLE_NUMBER number = GetNumber();
  // The magnitude is converted before the sign is applied, so 3000000000 stays positive here,
  // while ReadInteger wraps it to a negative value.
  float v = number.kind == CONSOLE_NUMBER_DECIMAL ? number.value.decimal : static_cast<float>(number.value.integer);
  *value = number.sign == CONSOLE_NUMBER_NEGATIVE ? -v : v;
  return true;
}

// Text beginning with a type word or keyword is not a word token: "integer" starts with "int" and
// is refused. A null out or a size of 0 still consumes the word.
bool CConsoleLexer::ReadWord(char* out, std::size_t size) {
  Saved before = Save();
  if (!NextToken() || m_nKind != CTK_WORD) {
    Restore(before);
    return false;
  }
  if (out && size > 0) std::snprintf(out, size, "%s", m_Token);
  return true;
}
