// The patch programs' dialog: one window with the status texts, two progress
// bars and a cancel button, run modally on the main thread while one worker
// thread does the patch. With a display it is a GTK window; without one (or
// with QUARN_HEADLESS=1) the same procedure runs on the terminal: texts are
// printed, boxes print their text and answer their default button, and
// Ctrl+C asks the cancel question.
#pragma once
#include <memory>
#include <string>

#include "patch/patchwindow.h"

// What a program does in its dialog; every call comes on the dialog's thread.
class CPatchDialogHandler {
 public:
  virtual ~CPatchDialogHandler() = default;
  // Before the window shows; the handler may call EndDialog.
  virtual void OnInitDialog() = 0;
  // Once, after the window was first drawn.
  virtual void OnFirstPaint() = 0;
  // The cancel button, Esc, closing the window or Ctrl+C.
  virtual void OnCancel() = 0;
  virtual void OnPatchMessage(int message) = 0;
  // The worker posted that it has ended.
  virtual void OnWorkerEnded() = 0;
};

class CPatchDialogHost : public CPatchWindow {
 public:
  // Runs the dialog until EndDialog; returns its result.
  virtual int DoModal(CPatchDialogHandler& handler, const std::string& caption) = 0;
  virtual void EndDialog(int result) = 0;
  // The release notes of the file at `path`, modal (on the dialog's
  // thread). Headless: the lines are printed.
  virtual void ShowPatchNotes(const std::string& path) = 0;
  // From the worker, without waiting: OnWorkerEnded follows on the dialog's
  // thread.
  virtual void PostWorkerEnded() = 0;
  virtual bool IsGraphical() const = 0;
};

// The GTK dialog when a display can be opened and QUARN_HEADLESS is not set,
// else the terminal one.
std::unique_ptr<CPatchDialogHost> CreatePatchDialogHost();
std::unique_ptr<CPatchDialogHost> CreateTerminalDialogHost();
// Null when GTK cannot open a display.
std::unique_ptr<CPatchDialogHost> CreateGtkDialogHost();
