/*
 * Runs an ending script as a full-screen mode. Start changes the frame rate, dialog stack and
 * music and makes the text label; Finish puts back a rate of 30, the previous dialog and the main
 * music. In between, each update runs the states and then the drawing processes, which share the
 * one label through the text methods here.
 */
#include "event/endingfsm.h"

#include <cstring>
#include <string>

#include "Engine/render/device.h"
#include "Engine/text/font.h"
#include "Engine/text/v3dtext.h"
#include "Engine/timing/frameclock.h"
#include "event/services.h"

namespace {
// DirectInput code of Escape.
constexpr int kEscape = 1;
}  // namespace

CEventEndingFSM::CEventEndingFSM() : CEventFSM("ending") { SetGroup(1); }

CEventEndingFSM::~CEventEndingFSM() { delete m_pText; }

bool CEventEndingFSM::Start(CEventScheduler* scheduler, float delay, float duration) {
  bool ok = CEventFSM::Start(scheduler, delay, duration);
  SetFrameRate(75);
  // A restart without a Finish in between would otherwise leak the old label.
  delete m_pText;
  m_pText = new CV3DText(V3DFONT_BITMAP, &GFontNormal, 0.0f, 0.0f, V3DALIGN_LEFT, 0.0f, 0.0f, 0);
  GUI_NextDialog(nullptr);
  StopBGM();
  return ok;
}

bool CEventEndingFSM::Update(DWORD count) {
  // The base result is ignored because it is always false; Escape alone decides the return value.
  // The count is passed on because the base enters the start state at 0.
  CEventFSM::Update(count);
  GetOwnScheduler()->Update(1);
  return (Key[kEscape] & 0x80) != 0;
}

void CEventEndingFSM::Finish() {
  // Goes first, so that the label still exists while the own scheduler is released and LEAVE lists
  // run.
  CEventFSM::Finish();
  SetFrameRate(30);
  StopBGM();
  PlayMainBGM();
  delete m_pText;
  m_pText = nullptr;
  GUI_PrevDialog(1, true);
}

void CEventEndingFSM::SetTextPosition(float x, float y) {
  if (m_pText) m_pText->SetScreenPosition(SCREEN_X * x, SCREEN_Y * y);
}

void CEventEndingFSM::SetTextColor(DWORD argb) {
  if (m_pText) m_pText->SetColor(argb);
}

void CEventEndingFSM::SetTextSize(float width, float height) {
  if (m_pText) m_pText->SetSize(width, height);
}

void CEventEndingFSM::DrawText(const char* text) {
  if (!m_pText) return;
  // The label takes a writable buffer, so it gets a copy, which stays alive until the draw is
  // done.
  std::string copy = text ? text : "";
  m_pText->SetText(copy.data());
  m_pText->Draw(nullptr);
}

void CEventEndingFSM::MeasureText(const char* text, float* width, float* height) {
  int w = 0, h = 0;
  if (m_pText) {
    // An empty line is as high as a blank and has no width.
    std::string copy = text && *text ? text : " ";
    m_pText->GetTextMetric(copy.data(), static_cast<int>(copy.size()), &w, &h);
    if (!text || !*text) w = 0;
  }
  if (width) *width = SCREEN_X ? static_cast<float>(w) / SCREEN_X : 0.0f;
  if (height) *height = SCREEN_Y ? static_cast<float>(h) / SCREEN_Y : 0.0f;
}
