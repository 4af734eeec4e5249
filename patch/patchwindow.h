// What the patch procedures see of their dialog: control texts, two progress
// bars, message boxes and the one result message. Every call is synchronous:
// from the worker thread it runs on the dialog's thread and returns when
// done, as a window call would. The GTK dialog and the terminal procedure
// implement it (patch/dialoghost.h); tests record it.
#pragma once
#include <string>

// Control ids of the patch dialog.
enum {
  IDC_FILE_BAR = 1017,
  IDC_STATUS = 1018,
  IDC_TOTAL_TEXT = 1019,
  IDC_COUNT_TEXT = 1020,
  IDC_TOTAL_BAR = 1021,
  IDC_FILE_SIZE = 1025,
};

// Result messages of the worker (WM_USER + 100 ...).
enum {
  WM_PATCH_CONNECT_FAILED = 1124,
  WM_PATCH_DONE = 1125,
  WM_PATCH_INCOMPLETE = 1126,
  WM_PATCH_ERROR = 1127,
  WM_PATCH_UP_TO_DATE = 1128,
};

class CPatchWindow {
 public:
  virtual ~CPatchWindow() = default;
  virtual void SetControlText(int id, const std::string& text) = 0;
  // pos 0..100
  virtual void SetBarPos(int id, int pos) = 0;
  // plat::MB_* type; returns plat::IDYES etc. Headless: the default button.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;
  // Hands the result to the dialog and waits until its handler is done.
  virtual void SendPatchMessage(int message) = 0;

  void SetStatusText(const std::string& t) { SetControlText(IDC_STATUS, t); }
  void SetTotalText(const std::string& t) { SetControlText(IDC_TOTAL_TEXT, t); }
  void SetCountText(const std::string& t) { SetControlText(IDC_COUNT_TEXT, t); }
};

// printf into a std::string.
std::string PatchFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
