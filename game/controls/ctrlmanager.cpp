/*
 * Keeps the inputs and commands in two lists that own them, while each command's own list only
 * points at inputs. Bindings come from AssignItemToClient or from ReadINI, which both find inputs
 * by name, so registration has to come first. Each frame the two update methods walk the commands
 * and OR the bits of the active ones into the shared dwCurrentFrameKey. They only add bits, so
 * keyboard and mouse results combine in either order, and clearing the word is left to the caller.
 */
#include "game/controls/ctrlmanager.h"

#include <cstdio>
#include <cstring>

#include "game/input/input.h"
#include "game/settings/settingsfile.h"
#include "platform/files/profile.h"

namespace {

constexpr char kSection[] = "CONTROLS";

// A null on either side never matches, so looking up a null name finds nothing.
bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Walks by node, leaving the lists' own walk cursor to their other users.
#define EACH(node, list) for (auto* node = (list).GetHead(); node; node = node->next)

// The wheel is told by the sign of the movement in lZ, not by a held state, so a wheel input is
// active only while the mouse state reports movement. Unknown codes are never active.
bool MouseActive(const SCtrlItem* item, const DIMOUSESTATE* mouse) {
  if (item->code >= 0 && item->code <= 2) return (mouse->rgbButtons[item->code] & KEY_HELD) != 0;
  if (item->code == CTRL_WHEEL_UP) return mouse->lZ > 0;
  if (item->code == CTRL_WHEEL_DOWN) return mouse->lZ < 0;
  return false;
}

}  // namespace

CCtrlManager::~CCtrlManager() {
  RemoveAllClient();
  RemoveAllItem();
}

bool CCtrlManager::AddItem(int type, const char* name, int code) {
  if (!name || FindItem(name)) return false;
  // The name can be set only once the item exists, because it points into the item's own text. The
  // list holds the pointer, not a copy of the item; a copied item's name would still point into
  // the original.
  auto* item = new SCtrlItem{type, nullptr, code, name};
  item->name = item->text.c_str();
  m_Items.AddTail(item);
  return true;
}

bool CCtrlManager::RemoveAllItem() {
  // Commands must not keep pointers to deleted items.
  ClearAllAssignment();
  EACH(n, m_Items) delete n->value;
  m_Items.RemoveAll();
  return true;
}

bool CCtrlManager::AddClient(const char* name, int bit) {
  if (!name || FindClient(name)) return false;
  auto* client = new SCtrlClient{nullptr, static_cast<DWORD>(bit), {}, name};
  client->name = client->text.c_str();
  m_Clients.AddTail(client);
  return true;
}

bool CCtrlManager::RemoveAllClient() {
  // Only the commands go; the items they point at stay registered in m_Items.
  EACH(n, m_Clients) delete n->value;
  m_Clients.RemoveAll();
  return true;
}

SCtrlClient* CCtrlManager::FindClient(const char* name) {
  EACH(n, m_Clients) if (Same(n->value->name, name)) return n->value;
  return nullptr;
}

SCtrlItem* CCtrlManager::FindItem(const char* name) {
  EACH(n, m_Items) if (Same(n->value->name, name)) return n->value;
  return nullptr;
}

bool CCtrlManager::ClearAssignment(const char* name) {
  SCtrlClient* client = FindClient(name);
  if (!client) return false;
  client->items.RemoveAll();
  return true;
}

bool CCtrlManager::ClearAllAssignment() {
  EACH(n, m_Clients) n->value->items.RemoveAll();
  return true;
}

bool CCtrlManager::AssignItemToClient(const char* command, const char* name, int maxBindings) {
  SCtrlClient* client = FindClient(command);
  SCtrlItem* item = FindItem(name);
  if (!client || !item) return false;
  // The inner loop repeats until Remove fails, since ReadINI appends without looking for
  // duplicates. The target command is included, so binding an input it already has moves that
  // input to the end. With a limit of 2, adding E to a command holding UP, W gives UP, W, E, and
  // then UP is dropped.
  EACH(n, m_Clients) while (n->value->items.Remove(item)) {}
  client->items.AddTail(item);
  if (maxBindings > 0 && client->items.GetCount() > maxBindings) client->items.RemoveNode(client->items.GetHead());
  return true;
}

bool CCtrlManager::UpdateKeyboardState(unsigned char* keys) {
  if (!keys) return true;
  EACH(c, m_Clients) EACH(i, c->value->items) {
    const SCtrlItem* item = i->value;
    if (item->type == CTRL_KEYBOARD && item->code >= 0 && item->code < 256 && (keys[item->code] & KEY_HELD)) {
      dwCurrentFrameKey |= c->value->bit;
      // Leaves only this command's bindings, as one held input is enough; the walk goes on with
      // the next command.
      break;
    }
  }
  return true;
}

bool CCtrlManager::UpdateMouseState(DIMOUSESTATE* mouse) {
  if (!mouse) return true;
  EACH(c, m_Clients) EACH(i, c->value->items) {
      const SCtrlItem* item = i->value;
      if (item->type != CTRL_MOUSE || !MouseActive(item, mouse)) continue;
      dwCurrentFrameKey |= c->value->bit;
      // A held button ends the command's list; a wheel turn lets the
      // remaining bindings be looked at (they can only set the same bit).
      if (item->code <= 2) break;
    }
  return true;
}

const char* CCtrlManager::GetFirstItem(unsigned char* keys) {
  if (!keys) return nullptr;
  EACH(n, m_Items) {
    const SCtrlItem* item = n->value;
    if (item->type == CTRL_KEYBOARD && item->code >= 0 && item->code < 256 && (keys[item->code] & KEY_HELD))
      return item->name;
  }
  return nullptr;
}

const char* CCtrlManager::GetFirstItem(DIMOUSESTATE* mouse) {
  if (!mouse) return nullptr;
  EACH(n, m_Items) if (n->value->type == CTRL_MOUSE && MouseActive(n->value, mouse)) return n->value->name;
  return nullptr;
}

bool CCtrlManager::ReadINI() {
  ClearAllAssignment();
  EACH(c, m_Clients) {
    SCtrlClient* client = c->value;
    // A command never needs more bindings than there are inputs; a file
    // with more keys than that is cut there.
    for (int j = 0; j < m_Items.GetCount(); ++j) {
      char key[300], value[256];
      std::snprintf(key, sizeof key, "%s_%d", client->name, j);
      plat::GetPrivateProfileStringA(kSection, key, "NULL", value, sizeof value, sINIFileName);
      // "NULL" is also the default passed above, so a missing key and a key saved as "NULL" both
      // end the list.
      if (std::strcmp(value, "NULL") == 0) break;
      SCtrlItem* item = FindItem(value);
      if (!item) break;
      client->items.AddTail(item);
    }
  }
  return true;
}

bool CCtrlManager::WriteINI() {
  EACH(c, m_Clients) {
    int j = 0;
    EACH(i, c->value->items) {
      char key[300];
      // The numbers run from 0 without gaps, which ReadINI relies on as it stops at the first
      // missing one. Keys left from a longer list are not removed here, so the section has to be
      // emptied beforehand.
      std::snprintf(key, sizeof key, "%s_%d", c->value->name, j++);
      plat::WritePrivateProfileStringA(kSection, key, i->value->name, sINIFileName);
    }
  }
  return true;
}
