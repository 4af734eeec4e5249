// CGUI_Control: a window that can be a tab stop of its dialog, anchors its
// rectangle by an alignment, can pass mouse events up to its parent, and
// keeps deep copies of the PARAM lines the UI script gave it. The simple
// built-in classes (CUSTOM, BITMAP, BUTTON, PUSHBUTTON) and STATIC, with its
// inline colour codes and password style. Built-in controls draw nothing:
// drawn types and screen classes derive from them and override OnDraw.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/param.h"
#include "gui/framework/window.h"

// Alignment bits: horizontal group (bits 0-2), vertical group (bits 3-5).
enum : unsigned {
  GUI_ALIGN_LEFT = 1,
  GUI_ALIGN_RIGHT = 2,
  GUI_ALIGN_HCENTER = 4,
  GUI_ALIGN_TOP = 8,
  GUI_ALIGN_BOTTOM = 16,
  GUI_ALIGN_VCENTER = 32,
};

class CGUI_Control : public CGUI_Window {
 public:
  CGUI_Control();
  explicit CGUI_Control(const std::string& className);
  // Deletes every PARAM list with its values.
  ~CGUI_Control() override;

  // Registers the stored tab-stop flag with the parent dialog, then the base.
  bool OnCreate() override;
  bool OnDestroy() override;
  // With mouse-to-parent set, the parent's same handler runs too; its false
  // is passed on.
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  bool OnLButtonDown() override;
  bool OnLButtonUp() override;
  // Inside the aligned rectangle, both ends inclusive.
  bool HitTest(const float point[2]) override;

  virtual bool IsTabStop();
  // With a parent of class "DIALOG": registered or unregistered there; the
  // flag is stored in every case.
  virtual bool SetTabStop(bool tabStop);
  virtual bool IsAutoSize();
  virtual bool SetAutoSize(bool autoSize);
  virtual unsigned GetAlign();
  // A bit of a group clears that group first, then the bits are OR-ed in.
  virtual bool SetAlign(unsigned bits);
  // The top-left corner of the rectangle that the alignment anchors at the
  // region's x, y; relative to the parent, or absolute (origin added).
  virtual bool GetAlignedPos(float out[2], bool absolute);
  virtual bool IsMouseToParent();
  virtual bool SetMouseToParent(bool toParent);
  virtual int GetNumParamLists();
  // Appends a deep copy; null adds nothing. The caller keeps `list`.
  virtual bool AddParamList(const CGUI_ParamList* list);
  // Appends `list` itself, which the control takes over (the script
  // compiler's lines, made for the control alone); null adds nothing.
  void AdoptParamList(CGUI_ParamList* list) {
    if (list) m_ParamLists.push_back(list);
  }
  // List i (owned by the control), or null.
  virtual CGUI_ParamList* GetParamList(int i);

 protected:
  bool m_bTabStop = false;
  bool m_bAutoSize = false;
  unsigned m_dwAlign = GUI_ALIGN_LEFT | GUI_ALIGN_TOP;
  bool m_bMouseToParent = false;
  std::vector<CGUI_ParamList*> m_ParamLists;
};

class CGUI_Custom : public CGUI_Control {
 public:
  CGUI_Custom() : CGUI_Control("CUSTOM") {}
};

class CGUI_Bitmap : public CGUI_Control {
 public:
  CGUI_Bitmap() : CGUI_Control("BITMAP") {}
};

class CGUI_Button : public CGUI_Control {
 public:
  CGUI_Button() : CGUI_Control("BUTTON") {}
  // For PUSHBUTTON and the rotating buttons.
  explicit CGUI_Button(const std::string& className) : CGUI_Control(className) {}
};

class CGUI_PushButton : public CGUI_Button {
 public:
  CGUI_PushButton() : CGUI_Button("PUSHBUTTON") {}
};

// A run of the caption drawn in one palette colour from `position` on.
struct SGUI_ColorRun {
  unsigned char byColor;
  int nPosition;
};

class CGUI_Static : public CGUI_Control {
 public:
  enum { MAX_COLOR_RUNS = 8, CAPTION_BUFFER = 1024 };

  CGUI_Static() : CGUI_Control("STATIC") {}
  explicit CGUI_Static(const std::string& className) : CGUI_Control(className) {}

  // Takes the colour codes out of the text ("#c NN " palette colour NN, "#r "
  // back to the label's own colour, a final "##" one hash) and stores the
  // rest as the caption.
  bool SetCaption(const std::string& text) override;
  virtual bool SetPasswordStyle(bool password);
  virtual bool IsPasswordStyle();

  // Ignored when 8 runs are stored.
  void AddColorRun(int colorIndex, int position);
  int GetNumColorRuns() const { return m_nRunCount; }
  // Run i, or null.
  const SGUI_ColorRun* GetColorRun(int i) const;

 protected:
  SGUI_ColorRun m_aRuns[MAX_COLOR_RUNS] = {};
  int m_nRunCount = 0;
  bool m_bPassword = false;
};
