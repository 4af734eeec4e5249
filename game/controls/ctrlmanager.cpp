#include "game/controls/ctrlmanager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/input/input.h"
#include "game/settings/settingsfile.h"
#include "platform/profile.h"

namespace {

constexpr char kSection[] = "CONTROLS";

bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool MouseActive(const SCtrlItem* item, const DIMOUSESTATE* mouse) {
  if (item->code >= 0 && item->code <= 2) return (mouse->rgbButtons[item->code] & 0x80) != 0;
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
  auto* item = new SCtrlItem{type, nullptr, code, name};
  item->name = item->text.c_str();
  m_Items.push_back(item);
  return true;
}

bool CCtrlManager::RemoveAllItem() {
  // Commands must not keep pointers to deleted items.
  ClearAllAssignment();
  for (SCtrlItem* item : m_Items) delete item;
  m_Items.clear();
  return true;
}

bool CCtrlManager::AddClient(const char* name, int bit) {
  if (!name || FindClient(name)) return false;
  auto* client = new SCtrlClient{nullptr, static_cast<DWORD>(bit), {}, name};
  client->name = client->text.c_str();
  m_Clients.push_back(client);
  return true;
}

bool CCtrlManager::RemoveAllClient() {
  for (SCtrlClient* client : m_Clients) delete client;
  m_Clients.clear();
  return true;
}

SCtrlClient* CCtrlManager::FindClient(const char* name) {
  for (SCtrlClient* client : m_Clients)
    if (Same(client->name, name)) return client;
  return nullptr;
}

SCtrlItem* CCtrlManager::FindItem(const char* name) {
  for (SCtrlItem* item : m_Items)
    if (Same(item->name, name)) return item;
  return nullptr;
}

bool CCtrlManager::ClearAssignment(const char* name) {
  SCtrlClient* client = FindClient(name);
  if (!client) return false;
  client->items.clear();
  return true;
}

bool CCtrlManager::ClearAllAssignment() {
  for (SCtrlClient* client : m_Clients) client->items.clear();
  return true;
}

bool CCtrlManager::AssignItemToClient(const char* command, const char* name, int maxBindings) {
  SCtrlClient* client = FindClient(command);
  SCtrlItem* item = FindItem(name);
  if (!client || !item) return false;
  for (SCtrlClient* other : m_Clients) std::erase(other->items, item);
  client->items.push_back(item);
  if (maxBindings > 0 && static_cast<int>(client->items.size()) > maxBindings) client->items.erase(client->items.begin());
  return true;
}

bool CCtrlManager::UpdateKeyboardState(unsigned char* keys) {
  if (!keys) return true;
  for (SCtrlClient* client : m_Clients)
    for (SCtrlItem* item : client->items)
      if (item->type == CTRL_KEYBOARD && item->code >= 0 && item->code < 256 && (keys[item->code] & 0x80)) {
        dwCurrentFrameKey |= client->bit;
        break;
      }
  return true;
}

bool CCtrlManager::UpdateMouseState(DIMOUSESTATE* mouse) {
  if (!mouse) return true;
  for (SCtrlClient* client : m_Clients)
    for (SCtrlItem* item : client->items) {
      if (item->type != CTRL_MOUSE || !MouseActive(item, mouse)) continue;
      dwCurrentFrameKey |= client->bit;
      // A held button ends the command's list; a wheel turn lets the
      // remaining bindings be looked at (they can only set the same bit).
      if (item->code <= 2) break;
    }
  return true;
}

const char* CCtrlManager::GetFirstItem(unsigned char* keys) {
  if (!keys) return nullptr;
  for (SCtrlItem* item : m_Items)
    if (item->type == CTRL_KEYBOARD && item->code >= 0 && item->code < 256 && (keys[item->code] & 0x80))
      return item->name;
  return nullptr;
}

const char* CCtrlManager::GetFirstItem(DIMOUSESTATE* mouse) {
  if (!mouse) return nullptr;
  for (SCtrlItem* item : m_Items)
    if (item->type == CTRL_MOUSE && MouseActive(item, mouse)) return item->name;
  return nullptr;
}

bool CCtrlManager::ReadINI() {
  ClearAllAssignment();
  for (SCtrlClient* client : m_Clients) {
    // A command never needs more bindings than there are inputs; a file
    // with more keys than that is cut there.
    for (std::size_t j = 0; j < m_Items.size(); ++j) {
      char key[300], value[256];
      std::snprintf(key, sizeof key, "%s_%zu", client->name, j);
      plat::GetPrivateProfileStringA(kSection, key, "NULL", value, sizeof value, sINIFileName);
      if (std::strcmp(value, "NULL") == 0) break;
      SCtrlItem* item = FindItem(value);
      if (!item) break;
      client->items.push_back(item);
    }
  }
  return true;
}

bool CCtrlManager::WriteINI() {
  for (SCtrlClient* client : m_Clients)
    for (std::size_t j = 0; j < client->items.size(); ++j) {
      char key[300];
      std::snprintf(key, sizeof key, "%s_%zu", client->name, j);
      plat::WritePrivateProfileStringA(kSection, key, client->items[j]->name, sINIFileName);
    }
  return true;
}
