// The exported entry points that start, feed, update, draw and stop the
// library; its last-error text and texture path; the wrapper classes.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/framework/compiler.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/infotables.h"
#include "gui/screens/bindings.h"
#include "gui/framework/registry.h"
#include "gui/framework/root.h"
#include "gui/framework/services.h"

namespace {
const char kUIScriptPath[] = "data/script/ui/ui_script.txt";
}

// The built-in types go in first, so that the bindings and replacement classes registered
// afterwards can take precedence over them.
void GUI_Initialize() {
  RegisterBuiltinClasses();
  RegisterAllBindings();
  GUI_InitOptionInfo();
}

// The old set is released before the archive is read, so a failed compile leaves no dialog set at
// all rather than the previous one.
bool GUI_Compile() {
  GUI_ReleaseDialogSet();
  char path[sizeof kUIScriptPath];
  std::memcpy(path, kUIScriptPath, sizeof path);
  void* image = nullptr;
  unsigned long size = 0;
  if (!GetFileImageInDVA(path, &image, &size)) {
    GUI_ReportError("Compile Error : %s not found", path);
    return false;
  }
  // The copy is bounded by size and gives the compiler a terminated string. It also lets the file
  // image be released before compiling starts.
  std::string text(static_cast<const char*>(image), size);
  ReleaseFileImage(image);
  GUI_STATE& s = GUI_State();
  s.pDialogSet = s.Compiler.Compile(text.c_str());
  if (!s.pDialogSet) {
    GUI_ReportError("Compile Error : %s", GUI_GetScriptError());
    return false;
  }
  return true;
}

// This bypasses the queue, so a click queued before a move is handled after it, at the next
// GUI_Update.
void GUI_MouseMove(float x, float y) {
  const float point[2] = {x, y};
  CGUI_Root::MouseMove(point);
}

void GUI_LButtonDown() { GUI_State().Queue.Put(GUI_EVENT_LBUTTONDOWN); }
void GUI_LButtonUp() { GUI_State().Queue.Put(GUI_EVENT_LBUTTONUP); }

// Only the low 16 bits of the key survive the shift. Key 38 (0x26) becomes the word 0x00260002.
void GUI_KeyDown(int key) {
  GUI_State().Queue.Put(GUI_EVENT_KEY | static_cast<std::uint32_t>(key) << 16);
}

void GUI_Char(char c) {
  // Widened with its sign, then shifted: only the low 8 bits are read back.
  GUI_State().Queue.Put(GUI_EVENT_CHAR | static_cast<std::uint32_t>(static_cast<std::int32_t>(c)) << 16);
}

// Lead 0xB0 and trail 0xA1 become the word 0xB0A10001; GUI_Update takes the lead from bits 24-31
// and the trail from bits 16-23.
void GUI_CompositionChar(char lead, char trail) {
  // The bytes are widened without their sign: a sign-extended trail byte
  // would run into the lead byte's bits. (A whole 16-bit code passed as the
  // trail arrives here as its low byte, so it gives the same word.)
  std::uint32_t l = static_cast<unsigned char>(lead);
  std::uint32_t t = static_cast<unsigned char>(trail);
  GUI_State().Queue.Put(GUI_EVENT_COMPOSITION | ((l << 8) | t) << 16);
}

void GUI_FlushInput() { GUI_State().Queue.Flush(); }

// Get hands out a copy of each word and the loop runs until the queue is empty, so a word queued
// by a handler is still handled in this call. The update pass comes last and sees the windows
// after all that input.
void GUI_Update() {
  CGUI_InputQueue& queue = GUI_State().Queue;
  std::uint32_t word;
  while (queue.Get(&word)) {
    // The low half alone picks the case, so both button words, 0x00010004 and 0x00020004, arrive
    // at GUI_EVENT_MOUSE.
    switch (word & 0xFFFF) {
      case GUI_EVENT_COMPOSITION:
        CGUI_Root::Composition(static_cast<char>(word >> 24), static_cast<char>((word >> 16) & 0xFF));
        break;
      case GUI_EVENT_KEY:
        CGUI_Root::KeyDown(static_cast<int>(word >> 16));
        break;
      case GUI_EVENT_CHAR:
        CGUI_Root::Char(static_cast<char>((word >> 16) & 0xFF));
        break;
      case GUI_EVENT_MOUSE:
        // Bit 16 marks a press and bit 17 a release.
        if (word & 0x10000) {
          CGUI_Root::LButtonDown();
        } else if (word & 0x20000) {
          CGUI_Root::LButtonUp();
        }
        break;
      default:
        break;
    }
  }
  CGUI_Root::Update();
}

void GUI_Draw() { CGUI_Root::Draw(); }

// The windows are deleted while the factories that built them still exist.
void GUI_Release() {
  GUI_ReleaseDialogSet();
  ReleaseBuiltinClasses();
}

// No argument may point into the last-error text, since that buffer is overwritten while the
// arguments are read.
void GUI_ReportError(const char* format, ...) {
  char* buffer = GUI_State().szLastError;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof GUI_State().szLastError, format, args);
  va_end(args);
}

char* GUI_GetLastError() { return GUI_State().szLastError; }

char* GUI_GetTexPath(const char* name) {
  char* buffer = GUI_State().szTexPath;
  // The size comes from the member array; sizeof buffer would be the size of a pointer. A null
  // name gives "menu/".
  std::snprintf(buffer, sizeof GUI_State().szTexPath, "menu/%s", name ? name : "");
  return buffer;
}

// The wrappers cast this handle straight back to CGUI_Window, so a handle from elsewhere must also
// have been a CGUI_Window pointer when it became void*.
void* GUI_GetFocusWindow() { return CGUI_Root::GetFocus(); }

// ---- Wrappers ----------------------------------------------------------------------

CGUI_Wrapper_Window::~CGUI_Wrapper_Window() { m_pWindow = nullptr; }

bool CGUI_Wrapper_Window::SetCaption(char* text) {
  auto* w = static_cast<CGUI_Window*>(m_pWindow);
  return w && w->SetCaption(text ? text : "");
}

// With the caption "ABCDE", size 8 copies five bytes and one terminator, while size 5 copies the
// five bytes alone. Unlike strncpy, the rest of the buffer is not zero-filled.
bool CGUI_Wrapper_Window::GetCaption(char* buffer, int size) {
  auto* w = static_cast<CGUI_Window*>(m_pWindow);
  if (!w || !buffer || size <= 0) return false;
  std::string caption;
  w->GetCaption(caption);
  std::size_t count = std::min(static_cast<std::size_t>(size), caption.size());
  std::memcpy(buffer, caption.data(), count);
  if (count < static_cast<std::size_t>(size)) buffer[count] = 0;
  return true;
}

// This compares the class word, not the C++ type: an edit built with another class word answers
// false here, though EditOf still finds it.
bool CGUI_Wrapper_Window::IsEditable() {
  auto* w = static_cast<CGUI_Window*>(m_pWindow);
  return w && w->ClassNameRef() == "EDIT";
}

namespace {
// The edit behind a handle, or null when the handle names no edit.
CGUI_Edit* EditOf(void* handle) { return dynamic_cast<CGUI_Edit*>(static_cast<CGUI_Window*>(handle)); }
}  // namespace

// A null handle or a window that is no edit gives false; the other edit calls below answer 0 or
// false in the same way.
bool CGUI_Wrapper_Edit::SetCursor(int position) {
  CGUI_Edit* e = EditOf(m_pWindow);
  return e && e->SetCaret(position);
}

int CGUI_Wrapper_Edit::GetCursor() {
  CGUI_Edit* e = EditOf(m_pWindow);
  return e ? e->GetCaret() : 0;
}

bool CGUI_Wrapper_Edit::IsCompositionAvailable() {
  CGUI_Edit* e = EditOf(m_pWindow);
  return e && e->GetTextFontKind() == 0;
}

// 1024 is returned as it is and 1025 becomes 0. An edit left at its default maximum of 65535
// therefore answers 0, the same as a handle that names no edit.
int CGUI_Wrapper_Edit::GetMaxNumChar() {
  CGUI_Edit* e = EditOf(m_pWindow);
  if (!e) return 0;
  int n = e->GetMaxLength();
  return n > 1024 ? 0 : n;
}
