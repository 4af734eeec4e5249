// Option items (one key of one section of "velko3d.ini") and the managers
// that hold one section's items.
#pragma once
#include "Engine/container/list.h"
#include "platform/system/types.h"

class COptionItem {
 public:
  COptionItem() = default;
  virtual ~COptionItem();
  COptionItem(const COptionItem&) = delete;
  COptionItem& operator=(const COptionItem&) = delete;

  // Reads the value from the file and applies it.
  virtual void Read() = 0;
  // Stores the value in the file.
  virtual void Write() = 0;
  // Sets and applies.
  virtual void SetValue(unsigned long value) = 0;
  virtual unsigned long GetValue() = 0;

  // Frees the old copy and copies the text.
  void SetName(const char* name);
  const char* GetName() const { return m_pName ? m_pName : ""; }

 protected:
  char* m_pName = nullptr;
};

class COptionManager {
 public:
  COptionManager() = default;
  virtual ~COptionManager();  // deletes every item
  COptionManager(const COptionManager&) = delete;
  COptionManager& operator=(const COptionManager&) = delete;

  // Appends the item and takes ownership of it, unless an item of the same
  // name is registered: then nothing happens and the caller keeps its item.
  void RegisterItem(COptionItem* item);
  void Read();
  void Write();
  // Exact names (letter case counts).
  COptionItem* FindItem(const char* name);
  void UpdateItem(const char* name, unsigned long value);
  int GetCount() const { return m_Items.GetCount(); }

 private:
  CList<COptionItem*> m_Items;  // in registration order
};

// One numeric key: reads with a default, may bound the value, applies it.
class COptionNumberItem : public COptionItem {
 public:
  using Apply = void (*)(long value);
  COptionNumberItem(const char* section, const char* key, long readDefault, Apply apply);
  void Read() override;
  void Write() override;
  void SetValue(unsigned long value) override;
  unsigned long GetValue() override { return static_cast<unsigned long>(m_nValue); }
  // Values read from the file outside [lo, hi] become `otherwise` (or are
  // clamped when clamp is set).
  COptionNumberItem* Bounds(long lo, long hi, bool clamp, long otherwise);
  // SetValue also writes the key to the file at once.
  COptionNumberItem* WriteOnSet() {
    m_bWriteOnSet = true;
    return this;
  }

 protected:
  const char* m_pSection;
  long m_nValue = 0;
  long m_nReadDefault;
  Apply m_pApply;
  bool m_bBounded = false, m_bClamp = false, m_bWriteOnSet = false;
  long m_nLo = 0, m_nHi = 0, m_nOtherwise = 0;
};

// "resolution": resolution_x and resolution_y; value = width + height << 16.
class COptionResolutionItem : public COptionItem {
 public:
  COptionResolutionItem();
  void Read() override;
  void Write() override;
  void SetValue(unsigned long value) override;
  unsigned long GetValue() override;

 private:
  DWORD m_dwWidth = 800, m_dwHeight = 600;
};

// "colordepth", which keeps colordepth_old as the file holds it.
class COptionColorDepthItem : public COptionNumberItem {
 public:
  COptionColorDepthItem();
  void Read() override;
  void Write() override;
};

// The engine draws into 16- or 32-bit surfaces only: any other depth read
// from the file is taken as 16.
int NormalColorDepth(int bits);

// "macro0" .. "macro11": a chat text of at most 64 characters.
class COptionMacroItem : public COptionItem {
 public:
  explicit COptionMacroItem(int index);
  void Read() override;
  void Write() override;
  void SetValue(unsigned long textAddress) override;
  unsigned long GetValue() override { return reinterpret_cast<unsigned long>(m_szText); }

 private:
  char m_szText[65] = {};
};
