/*
 * Implements single INI keys as option items and the manager that owns a list of them. A manager
 * passes Read and Write on to its items in registration order and finds one by name for
 * UpdateItem. Number items can limit what they read and hand the value to a callback, while the
 * resolution, colour depth and macro items add their own packing or storage. Values reach the file
 * through Write, which SetValue calls itself only for number items marked with WriteOnSet.
 */
#include "game/settings/optionitem.h"

#include <cstdio>
#include <cstring>

#include "game/common/ownedtext.h"
#include "game/settings/settingsfile.h"
#include "platform/files/profile.h"

COptionItem::~COptionItem() { delete[] m_pName; }

void COptionItem::SetName(const char* name) { ReplaceOwnedText(m_pName, name); }

// The manager owns its items, so pointers obtained from FindItem die with it.
COptionManager::~COptionManager() {
  for (auto* n = m_Items.GetHead(); n; n = n->next) delete n->value;
}

void COptionManager::RegisterItem(COptionItem* item) {
  if (!item) return;
  // A name already registered leaves everything as it was: the caller keeps
  // its item (and still owns it).
  if (FindItem(item->GetName())) return;
  m_Items.AddTail(item);
}

void COptionManager::Read() {
  for (auto* n = m_Items.GetHead(); n; n = n->next) n->value->Read();
}

void COptionManager::Write() {
  for (auto* n = m_Items.GetHead(); n; n = n->next) n->value->Write();
}

COptionItem* COptionManager::FindItem(const char* name) {
  if (!name) return nullptr;
  for (auto* n = m_Items.GetHead(); n; n = n->next)
    if (std::strcmp(n->value->GetName(), name) == 0) return n->value;
  return nullptr;
}

void COptionManager::UpdateItem(const char* name, unsigned long value) {
  if (COptionItem* item = FindItem(name)) item->SetValue(value);
}

// The section pointer is kept without a copy, so its text must outlive the item. The key is copied
// by SetName.
COptionNumberItem::COptionNumberItem(const char* section, const char* key, long readDefault, Apply apply)
    : m_pSection(section), m_nReadDefault(readDefault), m_pApply(apply) {
  SetName(key);
}

// Returns the item so that the call can be chained inside RegisterItem. The limits take effect at
// the next Read, and a value already held is left alone.
COptionNumberItem* COptionNumberItem::Bounds(long lo, long hi, bool clamp, long otherwise) {
  m_bBounded = true;
  m_nLo = lo;
  m_nHi = hi;
  m_bClamp = clamp;
  m_nOtherwise = otherwise;
  return this;
}

void COptionNumberItem::Read() {
  long v = plat::GetPrivateProfileIntA(m_pSection, GetName(), static_cast<int>(m_nReadDefault), sINIFileName);
  // With limits 0 to 4 and clamp set, 9 becomes 4 and -1 becomes 0. With limits 0 to 1 and no
  // clamp, 5 becomes m_nOtherwise.
  if (m_bBounded && (v < m_nLo || v > m_nHi)) v = m_bClamp ? (v < m_nLo ? m_nLo : m_nHi) : m_nOtherwise;
  m_nValue = v;
  if (m_pApply) m_pApply(v);
}

void COptionNumberItem::Write() {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", m_nValue);
  plat::WritePrivateProfileStringA(m_pSection, GetName(), text, sINIFileName);
}

void COptionNumberItem::SetValue(unsigned long value) {
  // Going through int keeps the low 32 bits and their sign: where long has 64 bits, 0xFFFFFFFF is
  // stored as -1. The limits from Bounds belong to Read and aren't applied here.
  m_nValue = static_cast<long>(static_cast<int>(value));
  if (m_pApply) m_pApply(m_nValue);
  if (m_bWriteOnSet) Write();
}

namespace {

// Width and height are bounded: the engine divides by them, and each must
// fit its 16 bits of the packed value.
constexpr long kMinWidth = 320, kMinHeight = 200, kMaxSide = 8192;

long Side(long v, long lo) { return v < lo ? lo : v > kMaxSide ? kMaxSide : v; }

}  // namespace

COptionResolutionItem::COptionResolutionItem() { SetName("resolution"); }

void COptionResolutionItem::Read() {
  m_dwWidth =
      static_cast<DWORD>(Side(plat::GetPrivateProfileIntA("GRAPHICS", "resolution_x", 800, sINIFileName), kMinWidth));
  m_dwHeight =
      static_cast<DWORD>(Side(plat::GetPrivateProfileIntA("GRAPHICS", "resolution_y", 600, sINIFileName), kMinHeight));
}

void COptionResolutionItem::Write() {
  char text[32];
  // The file's present width must be read before the new one is written, or the fall-back would
  // equal the new mode. If the file holds 1024 and the item 1280, resolution_x_old becomes 1024
  // and resolution_x 1280. Height follows the same order.
  int oldX = plat::GetPrivateProfileIntA("GRAPHICS", "resolution_x", 800, sINIFileName);
  std::snprintf(text, sizeof text, "%d", oldX);
  plat::WritePrivateProfileStringA("GRAPHICS", "resolution_x_old", text, sINIFileName);
  std::snprintf(text, sizeof text, "%u", m_dwWidth);
  plat::WritePrivateProfileStringA("GRAPHICS", "resolution_x", text, sINIFileName);
  int oldY = plat::GetPrivateProfileIntA("GRAPHICS", "resolution_y", 600, sINIFileName);
  std::snprintf(text, sizeof text, "%d", oldY);
  plat::WritePrivateProfileStringA("GRAPHICS", "resolution_y_old", text, sINIFileName);
  std::snprintf(text, sizeof text, "%u", m_dwHeight);
  plat::WritePrivateProfileStringA("GRAPHICS", "resolution_y", text, sINIFileName);
}

void COptionResolutionItem::SetValue(unsigned long value) {
  // Unpacks width from the low half and height from the high half: 50332672 is 768 * 65536 + 1024,
  // so it gives 1024 by 768.
  m_dwWidth = static_cast<DWORD>(value & 0xFFFF);
  m_dwHeight = static_cast<DWORD>((value >> 16) & 0xFFFF);
}

unsigned long COptionResolutionItem::GetValue() { return m_dwWidth | (static_cast<unsigned long>(m_dwHeight) << 16); }

COptionColorDepthItem::COptionColorDepthItem() : COptionNumberItem("GRAPHICS", "colordepth", 16, nullptr) {}

void COptionColorDepthItem::Read() {
  COptionNumberItem::Read();
  // The base class stores the number as read, so it is narrowed afterwards: 24 in the file becomes
  // 16.
  m_nValue = NormalColorDepth(static_cast<int>(m_nValue));
}

int NormalColorDepth(int bits) { return bits == 32 ? 32 : 16; }

void COptionColorDepthItem::Write() {
  char text[32];
  // Writes the fall-back depth back as found, so the current depth never moves into it here. An
  // absent key is created as 16.
  int old = plat::GetPrivateProfileIntA("GRAPHICS", "colordepth_old", 16, sINIFileName);
  std::snprintf(text, sizeof text, "%d", old);
  plat::WritePrivateProfileStringA("GRAPHICS", "colordepth_old", text, sINIFileName);
  COptionNumberItem::Write();
}

COptionMacroItem::COptionMacroItem(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "macro%d", index);
  SetName(name);
}

void COptionMacroItem::Read() {
  plat::GetPrivateProfileStringA("MACRO", GetName(), "", m_szText, sizeof m_szText, sINIFileName);
}

void COptionMacroItem::Write() { plat::WritePrivateProfileStringA("MACRO", GetName(), m_szText, sINIFileName); }

void COptionMacroItem::SetValue(unsigned long textAddress) {
  // The number carries the address of a text, so unsigned long must be wide enough for a pointer.
  // The text is copied, and the caller's buffer may go away after the call.
  const char* text = reinterpret_cast<const char*>(textAddress);
  if (!text) text = "";
  std::strncpy(m_szText, text, sizeof m_szText - 1);
  // strncpy adds no terminator when the text fills the space: of 70 characters the first 64 are
  // kept and this line ends them.
  m_szText[sizeof m_szText - 1] = '\0';
}
