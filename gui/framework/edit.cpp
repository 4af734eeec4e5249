// EDIT: typing, deletion and caret movement over double-byte text, the IME
// composition shown at the caret, and the number style.
#include "gui/framework/edit.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The text is kept as a left and a right part, with the IME composition held apart from both.
// Caret moves change only the byte offset m_nCaret; SplitAtCaret brings the two parts back in line
// before the next edit. Edits then report to OnTextChange, which tidies numbers.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 128; }

// The decimal value of a text of digits; saturates instead of overflowing.
long long DecimalValue(const std::string& text) {
  long long v = 0;
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digits stop counting once v reaches 100000000000, so v stays below 10^12 yet far above the
    // int range, and GetValue still sees it as too large.
    if (v < 100000000000LL) v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

}  // namespace

bool CGUI_Edit::GetCaption(std::string& out) {
  // Typing changes only the two parts, so the stored caption is refreshed on reading.
  m_strCaption = WholeText();
  out = m_strCaption;
  return true;
}

bool CGUI_Edit::SetCaption(const std::string& text) {
  CGUI_Control::SetCaption(text);
  m_strLeft = m_strCaption;
  m_strRight.clear();
  // This must come before SetCaret, whose end position includes the composition's bytes.
  EndComposition();
  SetCaret(-1);
  return true;
}

bool CGUI_Edit::OnKillFocus() {
  if (m_bNumber) {
    int v;
    // Called for its side effect: an out-of-range number is clamped and written back, and an empty
    // field becomes 0.
    GetValue(&v);
  }
  return true;
}

bool CGUI_Edit::OnChar(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  // The unsigned copy matters: bytes from 128 up would be negative in a signed char and be dropped
  // here.
  if (b < 32) return true;
  if (m_bNumber && (b < '0' || b > '9')) return true;
  InsertChar(c);
  return true;
}

bool CGUI_Edit::OnKeyDown(int key) {
  SplitAtCaret();
  switch (key) {
    case 8:  // Backspace
      if (!m_strLeft.empty()) {
        int step = StepSize(true);
        m_strLeft.erase(m_strLeft.size() - step);
        // The caret moves back by the bytes erased, so it still equals the size of the left part.
        m_nCaret -= step;
      }
      return OnTextChange(WholeText());
    case 46:  // Delete
      if (!m_strRight.empty()) m_strRight.erase(0, StepSize(false));
      return OnTextChange(WholeText());
    case 37:  // Left
      // Only the offset moves; the parts are split anew by the next call that needs them.
      if (m_nCaret > 0) m_nCaret -= StepSize(true);
      return true;
    case 39:  // Right
      if (!m_strRight.empty()) m_nCaret += StepSize(false);
      return true;
    case 36:  // Home
      m_nCaret = 0;
      return true;
    case 35:  // End
      return SetCaret(-1);
    default:
      return true;
  }
}

bool CGUI_Edit::OnComposition(char lead, char trail) {
  SplitAtCaret();
  if (lead == 0 && trail == 0) {
    EndComposition();
  } else {
    BeginComposition();
    // Each call replaces the previous composition instead of adding to it.
    m_strComposition.assign({lead, trail});
  }
  return OnTextChange(WholeText());
}

int CGUI_Edit::GetCaret() { return m_nCaret; }

bool CGUI_Edit::SetCaret(int position) {
  int length = static_cast<int>(m_strLeft.size() + m_strComposition.size() + m_strRight.size());
  if (position == -1 || position > length) position = length;
  if (position < 0) position = 0;
  m_nCaret = position;
  return true;
}

bool CGUI_Edit::SplitAtCaret() {
  if (static_cast<int>(m_strLeft.size()) == m_nCaret) return true;
  // The composition is shown at the caret and not part of either side.
  std::string whole = m_strLeft + m_strRight;
  // The caret may have been set with the composition counted in, so the cut is limited to the two
  // parts.
  std::size_t at = static_cast<std::size_t>(m_nCaret) > whole.size() ? whole.size() : m_nCaret;
  m_strLeft = whole.substr(0, at);
  m_strRight = whole.substr(at);
  return true;
}

bool CGUI_Edit::IsDoubleByteAtCaret(bool left) {
  SplitAtCaret();
  if (left) return !m_strLeft.empty() && IsLeadByte(m_strLeft.back());
  return !m_strRight.empty() && IsLeadByte(m_strRight.front());
}

int CGUI_Edit::StepSize(bool left) {
  if (!left) return IsDoubleByteAtCaret(false) && m_strRight.size() >= 2 ? 2 : 1;
  SplitAtCaret();
  // A trail byte may be below 128 as well as above, so the last character of the
  // left text is found by walking it from the start: a lead byte with a byte
  // after it is one character of two bytes. The caret then never stops
  // between a lead byte and its trail byte.
  std::size_t last = 0;
  // For the bytes 41 B0 41 (hex) the walk visits 0 and 1, so last = 1 and the step is 3 - 1 = 2.
  // Looking only at the final 41 would give 1 and split the character.
  for (std::size_t i = 0; i < m_strLeft.size();) {
    last = i;
    i += IsLeadByte(m_strLeft[i]) && i + 1 < m_strLeft.size() ? 2 : 1;
  }
  return static_cast<int>(m_strLeft.size() - last);
}

bool CGUI_Edit::InsertChar(char c) {
  SplitAtCaret();
  // The limit counts bytes, so a double-byte character uses two. A full field swallows the
  // character and still returns true.
  if (static_cast<int>(m_strLeft.size() + m_strComposition.size() + m_strRight.size()) >= m_nMaxLength) return true;
  m_strLeft += c;
  ++m_nCaret;
  return OnTextChange(WholeText());
}

bool CGUI_Edit::GetText(std::string& out) {
  out = WholeText();
  return true;
}

bool CGUI_Edit::BeginComposition() {
  if (!m_bComposing) {
    m_bComposing = true;
    m_strComposition.clear();
  }
  return true;
}

bool CGUI_Edit::EndComposition() {
  if (m_bComposing) {
    m_bComposing = false;
    m_strComposition.clear();
  }
  return true;
}

bool CGUI_Edit::SetPasswordStyle(bool password) {
  m_bPassword = password;
  return true;
}
bool CGUI_Edit::IsPasswordStyle() { return m_bPassword; }
bool CGUI_Edit::SetNumberStyle(bool number) {
  m_bNumber = number;
  return true;
}
bool CGUI_Edit::IsNumberStyle() { return m_bNumber; }
bool CGUI_Edit::SetMinValue(int value) {
  m_nMinValue = value;
  return true;
}

bool CGUI_Edit::SetMaxValue(int value) {
  m_nMaxValue = value;
  int digits = 1;
  // The length limit follows from the maximum: 250 goes to 25, then 2, giving 3 digits. This
  // replaces a limit set earlier by SetMaxLength; values below 10 give 1.
  for (long long v = value; v >= 10; v /= 10) ++digits;
  m_nMaxLength = digits;
  return true;
}

bool CGUI_Edit::SetValue(int value) {
  if (!m_bNumber) return false;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetCaption(text);
  return true;
}

bool CGUI_Edit::GetValue(int* out) {
  if (!m_bNumber) return false;
  std::string text = WholeText();
  if (text.empty()) {
    *out = 0;
    SetValue(0);
    return true;
  }
  // Comparing as long long lets a number too big for int be clamped before the cast: "99999999999"
  // with a maximum of 100 yields 100.
  long long v = DecimalValue(text);
  if (v < m_nMinValue) {
    v = m_nMinValue;
    SetValue(m_nMinValue);
  } else if (v > m_nMaxValue) {
    v = m_nMaxValue;
    SetValue(m_nMaxValue);
  }
  *out = static_cast<int>(v);
  return true;
}

bool CGUI_Edit::SetMaxLength(int length) {
  m_nMaxLength = length;
  return true;
}
int CGUI_Edit::GetMaxLength() { return m_nMaxLength; }

bool CGUI_Edit::OnTextChange(const std::string& text) {
  // Leading zeros vanish as soon as they appear: "007" becomes "7". The rewrite goes through
  // SetCaption, so the caret jumps to the end.
  if (m_bNumber && !text.empty() && text[0] == '0') SetValue(static_cast<int>(DecimalValue(text)));
  return true;
}
