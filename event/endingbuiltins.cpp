// The ending built-ins, processes of the draw group: `e_bitmap` draws a
// picture of "ending/" moving and fading, `e_text` a text through the
// script's label, `e_scroll` scrolls a credit text file, `e_sound` plays a
// sound while it runs.
#include <cmath>
#include <cstdio>

#include "Engine/render/device.h"
#include "Engine/sound/sound.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/creditfile.h"
#include "event/endingfsm.h"
#include "event/function.h"
#include "event/scheduler.h"

namespace {

// Finds the script that owns this scheduler through the "g_fsm" entry that CEventFSM::Start puts
// in its dictionary. The dynamic_cast gives null for a script of another type, so callers have to
// test the result.
CEventEndingFSM* EndingOf(CEventScheduler* scheduler) {
  if (!scheduler) return nullptr;
  auto* p = reinterpret_cast<CEventProcess*>(scheduler->GetDictionary()->Lookup("g_fsm"));
  return p ? dynamic_cast<CEventEndingFSM*>(p) : nullptr;
}

// A process of the draw group.
class CEventEndingProcess : public CEventProcess {
 public:
  // Group 1 is the pass that CEventEndingFSM::Update runs after the states' group 0, so these
  // processes draw after the script logic has run.
  explicit CEventEndingProcess(const char* name) : CEventProcess(name) { SetGroup(1); }

 protected:
  // Elapsed over the span, at most 1; 0 for a span of 0 or less.
  float Progress(float span) const {
    // Avoids a division by zero. With no span the mix stays at its start values and never jumps to
    // the end ones. Otherwise, a start at 10 s and a span of 4 s give 0.25 at 11 s, and 1 from 14
    // s on.
    if (span <= 0.0f) return 0.0f;
    return std::fmin((GetScriptTime() - m_fStartTime) / span, 1.0f);
  }
  static float Mix(float a, float b, float t) { return a + (b - a) * t; }
  static DWORD MixAlpha(int a, int b, float t) {
    // The fraction is cut off, so 0 to 255 at t = 0.5 gives 127. The clamp then keeps the result
    // within eight bits, because callers shift it into the top byte of a colour.
    int alpha = static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * t);
    return static_cast<DWORD>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
  }
};

// Loads its picture at the first update, draws it at each update with position, size and alpha
// mixed between start and end values, and releases it in Finish. Once the time is up it keeps
// drawing the end values, since Update never returns true; something else has to stop it.
class CEventEBitmap : public CEventEndingProcess {
 public:
  CEventEBitmap() : CEventEndingProcess("e_bitmap") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT,
               CEventValue::INTEGER, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT,
               CEventValue::INTEGER, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    // Parameters 1 to 4 are the start x, y, width and height, 5 the start alpha; 6 to 10 repeat
    // this for the end, and 11 is the time in between. The picture name is kept as a pointer, so
    // its text must still exist at the first update.
    if (i == 0) m_pPicture = v->GetString();
    if (i >= 1 && i <= 4) m_afFrom[i - 1] = v->GetFloat();
    if (i == 5) m_nAlpha0 = v->GetInt();
    if (i >= 6 && i <= 9) m_afTo[i - 6] = v->GetFloat();
    if (i == 10) m_nAlpha1 = v->GetInt();
    if (i == 11) m_fTime = v->GetFloat();
    return true;
  }
  bool Update(DWORD count) override {
    if (count == 0) {
      m_pTexture = nullptr;
      char path[256];
      // snprintf returns the length the full path needs, so a path of 256 characters or more is
      // not loaded at all, rather than loaded under a shortened name.
      if (std::snprintf(path, sizeof path, "ending/%s", m_pPicture ? m_pPicture : "") < static_cast<int>(sizeof path)) {
        RegisterNewTexture(&InterfaceTexture, path, &m_pTexture, 0);
        LoadTexture(&InterfaceTexture, 0);
      }
    }
    // Without a texture the process draws nothing but goes on running, so a missing picture does
    // not end it early.
    if (!m_pTexture) return false;
    float t = Progress(m_fTime);
    float f[4];
    for (int k = 0; k < 4; ++k) f[k] = Mix(m_afFrom[k], m_afTo[k], t);
    // The four mixed values are fractions of the screen: an x of 0.5 becomes half of SCREEN_X. The
    // alpha fills the top byte above a white colour.
    DrawFrameBitmap(m_pTexture, f[0] * SCREEN_X, f[1] * SCREEN_Y, 0.01f, f[2] * SCREEN_X, f[3] * SCREEN_Y, 5, 6,
                    (MixAlpha(m_nAlpha0, m_nAlpha1, t) << 24) | 0xFFFFFF, V3DALIGN_LEFT);
    return false;
  }
  void Finish() override {
    if (m_pTexture) ReleaseTexture(m_pTexture, 0);
    // Cleared so that a second Finish cannot release the same texture twice.
    m_pTexture = nullptr;
    CEventEndingProcess::Finish();
  }

 private:
  const char* m_pPicture = nullptr;
  float m_afFrom[4] = {};
  float m_afTo[4] = {};
  int m_nAlpha0 = 0, m_nAlpha1 = 0;
  float m_fTime = 0.0f;
  TEXTURE* m_pTexture = nullptr;
};

// Draws one text with the label owned by the ending script, moving and fading it as e_bitmap does
// its picture. The label is shared with other processes, so position, colour and size are all set
// again before each draw.
class CEventEText : public CEventEndingProcess {
 public:
  CEventEText() : CEventEndingProcess("e_text") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::INTEGER, CEventValue::INTEGER, CEventValue::INTEGER,
               CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::INTEGER,
               CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::INTEGER, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pText = v->GetString();
    // Parameters 1 to 3 are red, green and blue, as the shifts in Update show. Size comes next and
    // stays fixed; only position and alpha have both a start and an end value.
    if (i >= 1 && i <= 3) m_anColor[i - 1] = v->GetInt();
    if (i == 4) m_fCharWidth = v->GetFloat();
    if (i == 5) m_fCharHeight = v->GetFloat();
    if (i == 6) m_afFrom[0] = v->GetFloat();
    if (i == 7) m_afFrom[1] = v->GetFloat();
    if (i == 8) m_nAlpha0 = v->GetInt();
    if (i == 9) m_afTo[0] = v->GetFloat();
    if (i == 10) m_afTo[1] = v->GetFloat();
    if (i == 11) m_nAlpha1 = v->GetInt();
    if (i == 12) m_fTime = v->GetFloat();
    return true;
  }
  bool Update(DWORD) override {
    CEventEndingFSM* script = EndingOf(m_pScheduler);
    if (!script) return false;
    float t = Progress(m_fTime);
    // Colour parts are masked and not clamped like the alpha: 300 becomes 44. The mask keeps one
    // part from spilling into its neighbour.
    auto byte = [](int c) { return static_cast<DWORD>(c) & 0xFF; };
    DWORD colour = (MixAlpha(m_nAlpha0, m_nAlpha1, t) << 24) | (byte(m_anColor[0]) << 16) |
                   (byte(m_anColor[1]) << 8) | byte(m_anColor[2]);
    script->SetTextPosition(Mix(m_afFrom[0], m_afTo[0], t), Mix(m_afFrom[1], m_afTo[1], t));
    script->SetTextColor(colour);
    script->SetTextSize(m_fCharWidth, m_fCharHeight);
    script->DrawText(m_pText);
    return false;
  }

 private:
  const char* m_pText = nullptr;
  int m_anColor[3] = {};
  float m_fCharWidth = 0, m_fCharHeight = 0;
  float m_afFrom[2] = {};
  float m_afTo[2] = {};
  int m_nAlpha0 = 0, m_nAlpha1 = 0;
  float m_fTime = 0.0f;
};

// Reads a credit file once, then walks its records from the top at each update, because the
// records change size, colour and alignment as they go and those settings must be rebuilt for the
// texts that follow.
class CEventEScroll : public CEventEndingProcess {
 public:
  CEventEScroll() : CEventEndingProcess("e_scroll") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::FLOAT, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pFile = v->GetString();
    if (i == 1) m_fOffset = v->GetFloat();
    if (i == 2) m_fSpeed = v->GetFloat();
    return true;
  }
  bool Update(DWORD count) override {
    // A file that cannot be read ends the process at once, as true means done.
    if (count == 0 && !m_Credit.Read(m_pFile)) return true;
    CEventEndingFSM* script = EndingOf(m_pScheduler);
    if (!script) return false;
    // Offset and speed are in screen heights: offset 1 and speed -0.1 start at the bottom edge and
    // reach 0.5 after 5 s. A negative speed moves the text up.
    float y = m_fOffset + (GetScriptTime() - m_fStartTime) * m_fSpeed;
    // Defaults are set again for each pass, since the last records of the previous pass, or
    // another process, may have left the shared label different.
    script->SetTextColor(0xFFFFFFFF);
    script->SetTextPosition(0.0f, y);
    script->SetTextSize(0.3f, 0.3f);
    float x = 0.0f, leading = 0.01f;
    int align = 0;
    for (const SCreditRecord& r : m_Credit.Records()) {
      switch (r.kind) {
        case SCreditRecord::TEXT: {
          float w = 0.0f, h = 0.0f;
          script->MeasureText(r.text, &w, &h);
          float line = h + leading;
          // Skips only lines wholly off the screen. With y = -0.02 and a line of 0.05 the lower
          // part is still visible, so it is drawn. Skipped lines are measured all the same,
          // because their height moves the later ones.
          if (y + line >= 0.0f && y <= 1.0f) {
            // x is the left edge, the centre (1) or the right edge (2) of the text. For x = 0.5
            // and a width of 0.2 the text starts at 0.5, 0.4 or 0.3.
            float left = align == 1 ? x - w * 0.5f : align == 2 ? x - w : x;
            script->SetTextPosition(left, y);
            script->DrawText(r.text);
          }
          // The text advances by whole pixels.
          y += SCREEN_Y ? std::trunc(line * SCREEN_Y) / SCREEN_Y : line;
          break;
        }
        case SCreditRecord::SIZE:
          script->SetTextSize(r.a, r.b);
          break;
        case SCreditRecord::POS:
          x = r.a;
          break;
        case SCreditRecord::LEADING:
          leading = r.a;
          break;
        case SCreditRecord::ALIGN:
          align = r.align;
          break;
        case SCreditRecord::COLOR:
          script->SetTextColor(r.color);
          break;
      }
    }
    return false;
  }
  void Finish() override {
    m_Credit.Clear();
    CEventEndingProcess::Finish();
  }

 private:
  const char* m_pFile = nullptr;
  float m_fOffset = 0.0f;
  float m_fSpeed = 0.0f;
  CCreditText m_Credit;
};

// Starts the sound at the first update only, then stays alive without further work so that Finish
// can stop it.
class CEventESound : public CEventEndingProcess {
 public:
  CEventESound() : CEventEndingProcess("e_sound") {}
  EVENT_PARAMS(CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_nSound = v->GetInt();
    return true;
  }
  bool Update(DWORD count) override {
    if (count == 0) PlaySoundA(m_nSound);
    return false;
  }
  void Finish() override {
    if (m_bStarted) StopSound(m_nSound);
    CEventEndingProcess::Finish();
  }

 private:
  int m_nSound = 0;
};

}  // namespace

// Registers the script type itself, apart from the processes below, which carry a different flag.
void RegisterEndingType() { RegisterBuiltinClass<CEventEndingFSM>(EVT_FLAG_SCRIPT_TYPE); }

void RegisterEndingBuiltins() {
  RegisterBuiltinClass<CEventEBitmap>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CEventEText>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CEventEScroll>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CEventESound>(EVT_FLAG_PROCESS);
}
