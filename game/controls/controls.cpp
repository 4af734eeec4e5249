// The game's inputs and commands, their default bindings, and the
// [CONTROLS] section's mouse keys.
#include <cstdio>

#include "game/controls/commandbits.h"
#include "game/controls/ctrlmanager.h"
#include "game/settings/settingsfile.h"
#include "platform/files/profile.h"

// Null until InitOptionControls and again after ReleaseOptionControls; the functions below that
// use it test it first.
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

// These codes overlap the keyboard's: 2 is MOUSE3 here but the key "1" above. Only the item's
// type, CTRL_MOUSE or CTRL_KEYBOARD, tells them apart.
constexpr Input kMouse[] = {
    {"MOUSE1", 0}, {"MOUSE2", 1}, {"MOUSE3", 2}, {"WHEELUP", CTRL_WHEEL_UP}, {"WHEELDOWN", CTRL_WHEEL_DOWN},
};

struct Command {
  const char* name;
  int bit;
  const char* defaults[2];  // in binding order; null ends the list
};

// The command names are also the stems of the keys in the settings file (FORWARD_0, FORWARD_1), so
// renaming one makes its saved bindings unreadable. The default names must match the tables above
// letter for letter: AssignItemToClient answers false for an unknown name, and that result is not
// looked at here.
constexpr Command kCommands[] = {
    {"FORWARD", CMD_FORWARD, {"UP", "W"}},
    {"LEFT", CMD_LEFT, {"LEFT", "A"}},
    {"RIGHT", CMD_RIGHT, {"RIGHT", "D"}},
    {"BACKWARD", CMD_BACKWARD, {"DOWN", "S"}},
    {"TURNLEFT", CMD_TURN_LEFT, {"NUM4", nullptr}},
    {"TURNRIGHT", CMD_TURN_RIGHT, {"NUM6", nullptr}},
    {"PITCHUP", CMD_PITCH_UP, {"NUM8", nullptr}},
    {"PITCHDOWN", CMD_PITCH_DOWN, {"NUM2", nullptr}},
    {"CENTERVIEW", CMD_CENTRE_VIEW, {"NUM5", nullptr}},
    {"CHANGEWEAPON", CMD_CHANGE_WEAPON, {"3", nullptr}},
    {"FIRE", CMD_FIRE, {"MOUSE1", nullptr}},
    {"CLOSEATTACK", CMD_CLOSE_ATTACK, {"LEFT SHIFT", "MOUSE3"}},
    {"LEFTOPTION", CMD_LEFT_OPTION, {"Q", nullptr}},
    {"RIGHTOPTION", CMD_RIGHT_OPTION, {"E", nullptr}},
    {"DASH", CMD_DASH, {"SPACEBAR", nullptr}},
    {"JUMP", CMD_JUMP, {"MOUSE2", nullptr}},
    {"SHOWSCORE", CMD_SHOW_SCORE, {"TAB", nullptr}},
    {"GESTURE", CMD_GESTURE, {"G", nullptr}},
    {"CHATWITHALL", CMD_CHAT_WITH_ALL, {"ENTER", nullptr}},
    {"CHATWITHTEAM", CMD_CHAT_WITH_TEAM, {"]", nullptr}},
};

// Everything is unbound first, so no custom binding survives. The limit 0 means no limit, which
// lets both defaults of a command stay: FORWARD ends with UP, then W. Since assigning takes an
// input away from its former command, an input listed under two commands would stay only with the
// later one.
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

// Inputs and commands must be registered before the read at the end, because ReadINI walks the
// registered commands and looks up each saved input by name. Calling this again replaces the old
// manager, so pointers to its items or commands must not be kept across the call.
void InitOptionControls() {
  delete CtrlManager;
  CtrlManager = new CCtrlManager;
  for (const Input& k : kKeys) CtrlManager->AddItem(CTRL_KEYBOARD, k.name, k.code);
  for (const Input& m : kMouse) CtrlManager->AddItem(CTRL_MOUSE, m.name, m.code);
  for (const Command& c : kCommands) CtrlManager->AddClient(c.name, c.bit);
  ReadOptionControlINI();
}

// The mouse settings are read even without a manager. A missing key gives sensitivity 50 and no
// inversion, the same values as AssignDefaultOptionControls.
void ReadOptionControlINI() {
  if (CtrlManager) CtrlManager->ReadINI();
  iMouseSensitivity = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_SENSITIVITY", 50, sINIFileName);
  bInvertMouseH = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_INVERT_H", 0, sINIFileName);
  bInvertMouseV = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_INVERT_V", 0, sINIFileName);
}

void WriteOptionControlINI() {
  // A null key removes the whole section. WriteINI writes only the bindings that exist now, so
  // without this a command cut from two inputs to one would leave its old NAME_1 behind and get it
  // back at the next read.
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

// Meant to follow a read of the section, as it judges by the bindings then in memory. One bound
// command is enough to leave everything alone, so a player who has unbound some commands on
// purpose keeps that choice.
bool RepairOptionControls() {
  if (!CtrlManager) return false;
  for (auto* n = CtrlManager->Clients().GetHead(); n; n = n->next)
    if (n->value->items.GetCount() > 0) return false;
  AssignDefaultBindings();
  return true;
}

void ReleaseOptionControls() {
  delete CtrlManager;
  // Cleared so that the null tests in the other functions hold after the release.
  CtrlManager = nullptr;
}
