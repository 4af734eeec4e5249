// CGUI_Window: the base of everything on screen in the GUI (the root window,
// every dialog, every control). A window has a class name (its type word in
// the UI script), an id, a caption, a rectangle in normalised screen units
// relative to its parent's origin, a few flags, and an ordered list of
// children that it owns. Also the library's 16-colour palette.
//
// Coordinates are normalised screen units: 0..1 spans the screen on each
// axis (pixels divided by SCREEN_X / SCREEN_Y).
#pragma once

#include <string>
#include <vector>

class CGUI_Window {
 public:
  // Everything else starts at its default: not created, visible, hit-test on,
  // not exclusive, not foreground, no parent, no children.
  explicit CGUI_Window(const std::string& className);
  // A created window is destroyed first; the root forgets the window (hover,
  // focus) whether or not it was created; it leaves its parent, then deletes
  // its children.
  virtual ~CGUI_Window();
  CGUI_Window(const CGUI_Window&) = delete;
  CGUI_Window& operator=(const CGUI_Window&) = delete;

  // Appends a text description of the window and its subtree.
  virtual bool Dump(std::string& out);
  // Create: OnCreate when not created yet; sets created when it succeeds.
  virtual bool Create();
  // Destroy: the root forgets the window (hover, focus), then OnDestroy.
  virtual bool Destroy();

  virtual bool SetClassName(const std::string& name);
  virtual bool GetClassName(std::string& out);
  virtual bool SetExclusive(bool exclusive);
  virtual bool IsExclusive();
  virtual bool GetId(std::string& out);
  virtual bool SetId(const std::string& id);
  // The address of the caption member (lives as long as the window).
  virtual bool GetCaptionPtr(std::string** out);
  virtual bool GetCaption(std::string& out);
  virtual bool SetCaption(const std::string& caption);
  virtual bool GetRegion(float out[4]);
  // Stores x, y, w, h and moves the origins of the direct children.
  virtual bool SetRegion(const float region[4]);
  virtual bool Move(const float delta[2]);
  virtual bool GetOrigin(float out[2]);
  // Stores the origin only (children are not moved).
  virtual bool SetOrigin(const float origin[2]);
  virtual bool GetMousePos(float out[2]);
  virtual bool IsCreated();
  virtual bool SetVisible(bool visible, bool recursive);
  virtual bool IsHidden();
  virtual bool SetHitTest(bool hitTest);
  virtual bool IsHitTest();
  // Always reaches the whole subtree.
  virtual bool SetForeground(bool foreground);
  virtual bool IsForeground();
  virtual bool SetParent(CGUI_Window* parent);
  virtual CGUI_Window* GetParent();
  // false when already a child; else appended, parent set, origin placed.
  virtual bool AddChild(CGUI_Window* child);
  // false when not a child; else unlinked and its parent cleared.
  virtual bool RemoveChild(CGUI_Window* child);
  // The first direct child with exactly this id, or null.
  virtual CGUI_Window* FindChild(const std::string& id);

  virtual bool OnCreate();
  virtual bool OnDestroy();
  // Event handlers: returning false stops the traversal that called them
  // (update and draw passes).
  virtual bool OnSetFocus();
  virtual bool OnKillFocus();
  virtual bool OnChar(char c);
  virtual bool OnKeyDown(int key);
  virtual bool OnComposition(char lead, char trail);
  virtual bool OnMouseEnter();
  virtual bool OnMouseLeave();
  // Stores the point (absolute) as the mouse position.
  virtual bool OnMouseMove(const float point[2]);
  virtual bool OnLButtonDown();
  virtual bool OnLButtonUp();
  virtual bool OnUpdate();
  virtual bool OnDraw();
  // Inside origin + region, both ends inclusive.
  virtual bool HitTest(const float point[2]);

  // Direct reads for the framework's own traversals (no copies).
  const std::string& ClassNameRef() const { return m_strClassName; }
  const std::string& IdRef() const { return m_strId; }
  const std::string& CaptionRef() const { return m_strCaption; }
  const std::vector<CGUI_Window*>& Children() const { return m_Children; }

 protected:
  std::string m_strClassName;
  std::string m_strId;
  std::string m_strCaption;
  float m_afOrigin[2] = {0, 0};
  float m_afRegion[4] = {0, 0, 0, 0};
  float m_afMousePos[2] = {0, 0};
  bool m_bCreated = false;
  bool m_bVisible = true;
  bool m_bHitTest = true;
  bool m_bExclusive = false;
  bool m_bForeground = false;
  CGUI_Window* m_pParent = nullptr;
  std::vector<CGUI_Window*> m_Children;
};

// The palette: 16 ARGB colours. Set outside 0..15 is ignored; get outside
// 0..15 gives 0xFFFFFFFF.
void GUI_InitPalette();
void GUI_SetPaletteColor(int index, unsigned long argb);
unsigned long GUI_GetPaletteColor(int index);
