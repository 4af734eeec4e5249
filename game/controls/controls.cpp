// The game's inputs and commands, their default bindings, and the
// [CONTROLS] section's mouse keys.
#include <cstdio>

#include "game/controls/ctrlmanager.h"
#include "game/settings/settingsfile.h"
#include "platform/files/profile.h"

CCtrlManager* CtrlManager = nullptr;
int iMouseSensitivity = 50;
int bInvertMouseH = 0;
int bInvertMouseV = 0;

namespace {

struct Input {
  const char* name;
  int code;
};

// Registration order matters: the control screen captures the first held
// input in this order.
constexpr Input kKeys[] = {
    {"1", 2},          {"2", 3},          {"3", 4},          {"4", 5},           {"5", 6},
    {"6", 7},          {"7", 8},          {"8", 9},          {"9", 10},          {"-", 12},
    {"=", 13},         {"BACKSPACE", 14}, {"TAB", 15},       {"Q", 16},          {"W", 17},
    {"E", 18},         {"R", 19},         {"T", 20},         {"Y", 21},          {"U", 22},
    {"I", 23},         {"O", 24},         {"P", 25},         {"[", 26},          {"]", 27},
    {"ENTER", 28},     {"LEFT CTRL", 29}, {"A", 30},         {"S", 31},          {"D", 32},
    {"F", 33},         {"G", 34},         {"H", 35},         {"J", 36},          {"K", 37},
    {"L", 38},         {";", 39},         {"'", 40},         {"`", 41},          {"LEFT SHIFT", 42},
    {"\\", 43},        {"Z", 44},         {"X", 45},         {"C", 46},          {"V", 47},
    {"B", 48},         {"N", 49},         {"M", 50},         {",", 51},          {".", 52},
    {"/", 53},         {"RIGHT SHIFT", 54}, {"*", 55},       {"LEFT ALT", 56},   {"SPACEBAR", 57},
    {"CAPSLOCK", 58},  {"NUMLOCK", 69},   {"NUM7", 71},      {"NUM8", 72},       {"NUM9", 73},
    {"NUMPAD -", 74},  {"NUM4", 75},      {"NUM5", 76},      {"NUM6", 77},       {"+", 78},
    {"NUM1", 79},      {"NUM2", 80},      {"NUM3", 81},      {"NUM0", 82},       {"NUMPAD .", 83},
    {"NUMPAD ENTER", 156}, {"RIGHT CTRL", 157}, {"NUMPAD ,", 179}, {"NUMPAD /", 181}, {"RIGHT ALT", 184},
    {"HOME", 199},     {"UP", 200},       {"PAGEUP", 201},   {"LEFT", 203},      {"RIGHT", 205},
    {"END", 207},      {"DOWN", 208},     {"PAGEDOWN", 209}, {"INSERT", 210},    {"DELETE", 211},
};

constexpr Input kMouse[] = {
    {"MOUSE1", 0}, {"MOUSE2", 1}, {"MOUSE3", 2}, {"WHEELUP", CTRL_WHEEL_UP}, {"WHEELDOWN", CTRL_WHEEL_DOWN},
};

struct Command {
  const char* name;
  int bit;
  const char* defaults[2];  // in binding order; null ends the list
};

constexpr Command kCommands[] = {
    {"FORWARD", 0x100, {"UP", "W"}},
    {"LEFT", 0x400, {"LEFT", "A"}},
    {"RIGHT", 0x800, {"RIGHT", "D"}},
    {"BACKWARD", 0x200, {"DOWN", "S"}},
    {"TURNLEFT", 0x1000, {"NUM4", nullptr}},
    {"TURNRIGHT", 0x2000, {"NUM6", nullptr}},
    {"PITCHUP", 0x4000, {"NUM8", nullptr}},
    {"PITCHDOWN", 0x8000, {"NUM2", nullptr}},
    {"CENTERVIEW", 0x200000, {"NUM5", nullptr}},
    {"CHANGEWEAPON", 0x2000000, {"3", nullptr}},
    {"FIRE", 0x80, {"MOUSE1", nullptr}},
    {"CLOSEATTACK", 0x40, {"LEFT SHIFT", "MOUSE3"}},
    {"LEFTOPTION", 0x20, {"Q", nullptr}},
    {"RIGHTOPTION", 0x10, {"E", nullptr}},
    {"DASH", 0x10000, {"SPACEBAR", nullptr}},
    {"JUMP", 0x20000, {"MOUSE2", nullptr}},
    {"SHOWSCORE", 0x100000, {"TAB", nullptr}},
    {"GESTURE", 0x400000, {"G", nullptr}},
    {"CHATWITHALL", 0x800000, {"ENTER", nullptr}},
    {"CHATWITHTEAM", 0x1000000, {"]", nullptr}},
};

void AssignDefaultBindings() {
  if (!CtrlManager) return;
  CtrlManager->ClearAllAssignment();
  for (const Command& c : kCommands)
    for (const char* item : c.defaults)
      if (item) CtrlManager->AssignItemToClient(c.name, item, 0);
}

void WriteNumber(const char* key, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  plat::WritePrivateProfileStringA("CONTROLS", key, text, sINIFileName);
}

}  // namespace

void InitOptionControls() {
  delete CtrlManager;
  CtrlManager = new CCtrlManager;
  for (const Input& k : kKeys) CtrlManager->AddItem(CTRL_KEYBOARD, k.name, k.code);
  for (const Input& m : kMouse) CtrlManager->AddItem(CTRL_MOUSE, m.name, m.code);
  for (const Command& c : kCommands) CtrlManager->AddClient(c.name, c.bit);
  ReadOptionControlINI();
}

void ReadOptionControlINI() {
  if (CtrlManager) CtrlManager->ReadINI();
  iMouseSensitivity = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_SENSITIVITY", 50, sINIFileName);
  bInvertMouseH = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_INVERT_H", 0, sINIFileName);
  bInvertMouseV = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_INVERT_V", 0, sINIFileName);
}

void WriteOptionControlINI() {
  plat::WritePrivateProfileStringA("CONTROLS", nullptr, nullptr, sINIFileName);
  if (CtrlManager) CtrlManager->WriteINI();
  WriteNumber("MOUSE_SENSITIVITY", iMouseSensitivity);
  WriteNumber("MOUSE_INVERT_H", bInvertMouseH);
  WriteNumber("MOUSE_INVERT_V", bInvertMouseV);
}

void AssignDefaultOptionControls() {
  AssignDefaultBindings();
  iMouseSensitivity = 50;
  bInvertMouseH = 0;
  bInvertMouseV = 0;
}

bool RepairOptionControls() {
  if (!CtrlManager) return false;
  for (auto* n = CtrlManager->Clients().GetHead(); n; n = n->next)
    if (n->value->items.GetCount() > 0) return false;
  AssignDefaultBindings();
  return true;
}

void ReleaseOptionControls() {
  delete CtrlManager;
  CtrlManager = nullptr;
}
