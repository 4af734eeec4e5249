// EDIT: a one-line text field with a caret, double-byte (IME) input, a
// maximum length and a number style with a value range. Text is a byte
// string in the game's code page (CP949): a byte of 128 or above is the
// first byte of a double-byte character when the caret steps over or deletes
// it, so the caret never stops inside a character it steps over.
#pragma once

#include <string>

#include "gui/framework/control.h"

class CGUI_Edit : public CGUI_Control {
 public:
  CGUI_Edit() : CGUI_Control("EDIT") {}
  explicit CGUI_Edit(const std::string& className) : CGUI_Control(className) {}

  // Copies the whole text into the caption member, then out.
  bool GetCaption(std::string& out) override;
  // The whole text becomes the caption, composition ended, caret at the end;
  // the maximum length does not apply.
  bool SetCaption(const std::string& text) override;
  // In number style the text is clamped into the value range.
  bool OnKillFocus() override;
  bool OnChar(char c) override;
  bool OnKeyDown(int key) override;
  bool OnComposition(char lead, char trail) override;

  virtual int GetCaret();
  // -1 is the end; clamped to 0 .. text length.
  virtual bool SetCaret(int position);
  virtual bool SplitAtCaret();
  virtual bool IsDoubleByteAtCaret(bool left);
  virtual bool InsertChar(char c);
  virtual bool GetText(std::string& out);
  virtual bool BeginComposition();
  virtual bool EndComposition();
  virtual bool SetPasswordStyle(bool password);
  virtual bool IsPasswordStyle();
  virtual bool SetNumberStyle(bool number);
  virtual bool IsNumberStyle();
  virtual bool SetMinValue(int value);
  // Also sets the maximum length to the number of decimal digits of value.
  virtual bool SetMaxValue(int value);
  // Number style only (else false).
  virtual bool SetValue(int value);
  // Number style only (else false): the clamped value, written back.
  virtual bool GetValue(int* out);
  virtual bool SetMaxLength(int length);
  virtual int GetMaxLength();
  // Called after every change by typing; the base drops leading zeros in
  // number style. Screens override it.
  virtual bool OnTextChange(const std::string& text);
  // The kind of font the text is drawn with: 0 a plain (GDI-kind) font, the
  // only kind that takes double-byte and IME input. The drawn edit answers
  // with its own font; the built-in edit draws nothing and answers 0.
  virtual int GetTextFontKind() { return 0; }

  // Direct reads for drawing and tests.
  const std::string& LeftText() const { return m_strLeft; }
  const std::string& CompositionText() const { return m_strComposition; }
  const std::string& RightText() const { return m_strRight; }
  bool IsComposing() const { return m_bComposing; }
  int GetMinValue() const { return m_nMinValue; }
  int GetMaxValue() const { return m_nMaxValue; }

 protected:
  std::string WholeText() const { return m_strLeft + m_strComposition + m_strRight; }
  // One character step on a side: two bytes for a double-byte character
  // with two bytes available there, else one.
  int StepSize(bool left);

  std::string m_strLeft;
  std::string m_strComposition;
  std::string m_strRight;
  bool m_bComposing = false;
  bool m_bPassword = false;
  bool m_bNumber = false;
  int m_nCaret = 0;
  int m_nMaxLength = 65535;
  int m_nMinValue = 0;
  int m_nMaxValue = 9999;
};
