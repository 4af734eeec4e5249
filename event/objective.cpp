// The script type `objective` (a briefing's script: the plain state
// machine) and its built-ins, which any script may call: `text` adds a line
// to the briefing's objective text, `bitmap`, `bitmapex` and `bitmapalpha`
// show a picture of "ms/" on the screen for as long as they run, the latter
// two moving and fading it.
#include <algorithm>
#include <cstdio>

#include "Engine/render/device.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/fsm.h"
#include "event/services.h"
#include "event/function.h"

namespace {

class CEventObjectiveFSM : public CEventFSM {
 public:
  CEventObjectiveFSM() : CEventFSM("objective") {}
};

class CEventText : public CEventCommand {
 public:
  CEventText() : CEventCommand("text") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pText = v->GetString();
    return true;
  }
  void Execute() override {
    char line[1024];
    std::snprintf(line, sizeof line, "%s", m_pText ? m_pText : "");
    GUI_NextString(line, 0xFFFFFFFF);
  }

 private:
  const char* m_pText = nullptr;
};

// A screen rectangle in fractions of the screen, with an alpha 0..1.
struct SFrame {
  float x = 0, y = 0, w = 0, h = 0, alpha = 1.0f;
};

SFrame Mix(const SFrame& a, const SFrame& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t, a.h + (b.h - a.h) * t,
          a.alpha + (b.alpha - a.alpha) * t};
}

// The picture processes: the texture is loaded at the first update and
// queued for the frame at every update, until the process ends.
class CEventBitmapBase : public CEventProcess {
 public:
  explicit CEventBitmapBase(const char* name) : CEventProcess(name) {}
  bool Update(DWORD count) override {
    if (count == 0) Load();
    if (!m_pTexture) return false;
    SFrame f = Current();
    DWORD alpha = static_cast<DWORD>(std::clamp(f.alpha, 0.0f, 1.0f) * 255.0f);
    ShowFrameBitmap(m_pTexture, f.x * SCREEN_X, f.y * SCREEN_Y, 0.01f, f.w * SCREEN_X, f.h * SCREEN_Y, 5, 6,
                    (alpha << 24) | 0xFFFFFF, V3DALIGN_LEFT);
    return false;
  }
  void Finish() override {
    if (m_pTexture) ReleaseTexture(m_pTexture, 0);
    m_pTexture = nullptr;
    CEventProcess::Finish();
  }

 protected:
  // Where the picture is now.
  virtual SFrame Current() = 0;
  // Elapsed over the span, at most 1; 0 for a span of 0 or less (the
  // picture then stays at its start).
  float Progress(float span) const {
    if (span <= 0.0f) return 0.0f;
    return std::min((GetScriptTime() - m_fStartTime) / span, 1.0f);
  }
  const char* m_pPicture = nullptr;

 private:
  void Load() {
    m_pTexture = nullptr;
    char path[256];
    if (std::snprintf(path, sizeof path, "ms/%s", m_pPicture ? m_pPicture : "") >= static_cast<int>(sizeof path))
      return;
    RegisterNewTexture(&InterfaceTexture, path, &m_pTexture, 0);
    LoadTexture(&InterfaceTexture, 0);
  }
  TEXTURE* m_pTexture = nullptr;
};

class CEventBitmap : public CEventBitmapBase {
 public:
  CEventBitmap() : CEventBitmapBase("bitmap") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pPicture = v->GetString();
    float* f[] = {&m_Frame.x, &m_Frame.y, &m_Frame.w, &m_Frame.h};
    if (i >= 1 && i <= 4) *f[i - 1] = v->GetFloat();
    return true;
  }

 protected:
  SFrame Current() override { return m_Frame; }

 private:
  SFrame m_Frame;
};

class CEventBitmapEx : public CEventBitmapBase {
 public:
  CEventBitmapEx() : CEventBitmapBase("bitmapex") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT,
               CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pPicture = v->GetString();
    float* f[] = {&m_From.x, &m_From.y, &m_From.w, &m_From.h, &m_To.x, &m_To.y, &m_To.w, &m_To.h, &m_fTime};
    if (i >= 1 && i <= 9) *f[i - 1] = v->GetFloat();
    return true;
  }

 protected:
  SFrame Current() override { return Mix(m_From, m_To, Progress(m_fTime)); }

 private:
  SFrame m_From, m_To;
  float m_fTime = 0.0f;
};

class CEventBitmapAlpha : public CEventBitmapBase {
 public:
  CEventBitmapAlpha() : CEventBitmapBase("bitmapalpha") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT,
               CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT,
               CEventValue::FLOAT, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pPicture = v->GetString();
    float* f[] = {&m_From.x, &m_From.y, &m_From.w, &m_From.h, &m_From.alpha, &m_To.x,
                  &m_To.y,   &m_To.w,   &m_To.h,   &m_To.alpha, &m_fTime};
    if (i >= 1 && i <= 11) *f[i - 1] = v->GetFloat();
    return true;
  }

 protected:
  SFrame Current() override { return Mix(m_From, m_To, Progress(m_fTime)); }

 private:
  SFrame m_From, m_To;
  float m_fTime = 0.0f;
};

}  // namespace

void RegisterObjectiveType() { RegisterBuiltinClass<CEventObjectiveFSM>(EVT_FLAG_SCRIPT_TYPE); }

void RegisterObjectiveBuiltins() {
  RegisterBuiltinClass<CEventText>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventBitmap>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CEventBitmapEx>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CEventBitmapAlpha>(EVT_FLAG_PROCESS);
}
