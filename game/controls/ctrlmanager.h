// The control bindings: named inputs (keys, mouse buttons, wheel turns) bound
// to named commands, each command owning one bit of the command word. Once
// per frame the manager sets the bit of every command one of whose inputs is
// held; everything else reads only the command word.
#pragma once
#include <string>

#include "Engine/container/list.h"
#include "platform/graphics/d3dtypes.h"

// SCtrlItem::type
constexpr int CTRL_KEYBOARD = 1;
constexpr int CTRL_MOUSE = 2;
// Mouse codes beyond the buttons 0, 1, 2.
constexpr int CTRL_WHEEL_UP = 10;
constexpr int CTRL_WHEEL_DOWN = 11;

// One bindable input.
struct SCtrlItem {
  int type;          // CTRL_KEYBOARD or CTRL_MOUSE
  const char* name;  // points into the item's own copy
  int code;          // keyboard: DirectInput key code; mouse: button 0-2, wheel 10/11
  std::string text;  // the name's storage
};

// One command and its bindings, in binding order (the items belong to the
// manager; the command only points at them).
struct SCtrlClient {
  const char* name;
  DWORD bit;
  CList<SCtrlItem*> items;
  std::string text;
};

class CCtrlManager {
 public:
  CCtrlManager() = default;
  virtual ~CCtrlManager();  // deletes every item and command
  CCtrlManager(const CCtrlManager&) = delete;
  CCtrlManager& operator=(const CCtrlManager&) = delete;

  // false when an item of that name exists; else appends a new item.
  bool AddItem(int type, const char* name, int code);
  bool RemoveAllItem();
  // false when a command of that name exists; else appends it unbound.
  bool AddClient(const char* name, int bit);
  bool RemoveAllClient();
  // Exact names (letter case counts); null when there is none.
  SCtrlClient* FindClient(const char* name);
  SCtrlItem* FindItem(const char* name);
  // false for an unknown command; else the command loses all its bindings.
  bool ClearAssignment(const char* name);
  bool ClearAllAssignment();
  // Binds the item to the command: the item first leaves every command that
  // has it (an input drives one command), then is appended; with
  // maxBindings > 0 the command's oldest binding goes when it has more.
  // false when the command or the item is unknown.
  bool AssignItemToClient(const char* command, const char* item, int maxBindings);
  // OR the bits of held commands into dwCurrentFrameKey. Always true.
  bool UpdateKeyboardState(unsigned char* keys);
  bool UpdateMouseState(DIMOUSESTATE* mouse);
  // The name of the first item (registration order) that is active; null
  // when none is. The control screen captures a binding with them.
  const char* GetFirstItem(unsigned char* keys);
  const char* GetFirstItem(DIMOUSESTATE* mouse);
  // [CONTROLS] of the settings file: each command's keys NAME_0, NAME_1...
  // naming its inputs. Reading replaces every binding and stops a command's
  // list at the first "NULL" or unknown name. Always true.
  bool ReadINI();
  bool WriteINI();

  CList<SCtrlItem*>& Items() { return m_Items; }
  CList<SCtrlClient*>& Clients() { return m_Clients; }

 private:
  CList<SCtrlItem*> m_Items;      // registration order
  CList<SCtrlClient*> m_Clients;  // registration order
};

extern CCtrlManager* CtrlManager;
extern int iMouseSensitivity, bInvertMouseH, bInvertMouseV;

// Creates CtrlManager with the 90 inputs and 20 commands, then reads the
// section.
void InitOptionControls();
// Bindings and the three mouse keys from [CONTROLS].
void ReadOptionControlINI();
// Empties [CONTROLS], writes every binding and the three mouse keys.
void WriteOptionControlINI();
// The default bindings, sensitivity 50, no inversion.
void AssignDefaultOptionControls();
// The default bindings only, when the section holds none at all (a section
// with the mouse keys alone, as an earlier version wrote it); the mouse
// settings read from it stay. true when it assigned them.
bool RepairOptionControls();
void ReleaseOptionControls();
