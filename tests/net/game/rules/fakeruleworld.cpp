/*
 * Turns what the game rules send or show into lines of text in one shared log, which tests read
 * back through Lines, while gauges, marks and scores live in the slots. A test fills slots with
 * Add, lets the rules run, then compares log lines and slot values. Character pointers passed in
 * are mapped back to their slot, so they must be ones this world handed out. Some calls, such as
 * setting gauges or applying damage, change a slot without logging, so a test checks those in the
 * slot itself.
 */
#include "tests/net/game/rules/fakeruleworld.h"

#include "Engine/text/font.h"

#include <cstdio>
#include <cstring>

// Replaces the whole slot, so scores, marks and status from earlier use are gone and the character
// starts with the default gauges. The returned reference lets a test adjust the rest. The slot
// number must be 0 to 7.
FakeSlot& CFakeRuleWorld::Add(int slot, int team, int grade, BYTE kind) {
  FakeSlot& s = slots[slot];
  s = FakeSlot{};
  s.valid = true;
  s.info.byKind = kind;
  std::snprintf(s.info.szName, sizeof s.info.szName, "P%d", slot);
  s.info.dwTeam = static_cast<DWORD>(team);
  s.info.byGrade = static_cast<BYTE>(grade);
  return s;
}

std::vector<std::string> CFakeRuleWorld::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

void CFakeRuleWorld::WriteClientInfo(int s) {
  // Kills before deaths: slot 2 with 5 kills and 3 deaths gives "info 2 5/3".
  log.push_back("info " + std::to_string(s) + " " + std::to_string(slots[s].info.sKills) + "/" +
                std::to_string(slots[s].info.sDeaths));
}

void CFakeRuleWorld::WriteGameRule(int s, const void* data, int length) {
  std::string line = "rule " + std::to_string(s) + ":";
  // Bytes are written in decimal: 7 and 255 for slot 2 give "rule 2: 7 255", and no data gives
  // "rule 2:".
  for (int i = 0; i < length; ++i) line += " " + std::to_string(static_cast<const BYTE*>(data)[i]);
  log.push_back(line);
}

void CFakeRuleWorld::WriteChrStatus(int s) {
  // Logs the mask as it stands now, so it shows whether the rules set the mask before sending it.
  log.push_back("status " + std::to_string(s) + " " + std::to_string(slots[s].statusMask));
}

void CFakeRuleWorld::WritePlayerKilled(int v, int k) {
  log.push_back("killed " + std::to_string(v) + " by " + std::to_string(k));
}

void CFakeRuleWorld::WritePlayerSpawned(int s) { log.push_back("spawned " + std::to_string(s)); }

void CFakeRuleWorld::SetArmorShield(CHARACTER* c, int armor, int shield) {
  Slot(c).armor = armor;
  Slot(c).shield = shield;
}

void CFakeRuleWorld::ClearOverheat(CHARACTER* c) { log.push_back("cool " + std::to_string(SlotOf(c))); }

bool CFakeRuleWorld::GetOptionFlag(CHARACTER* c, BYTE id, unsigned long* value) {
  // Only flag 100 is kept. hasMark tells a stored 0 from a flag never set, and on false the value
  // is left untouched.
  if (id != 100 || !Slot(c).hasMark) return false;
  *value = Slot(c).mark;
  return true;
}

void CFakeRuleWorld::SetOptionFlag(CHARACTER* c, BYTE id, unsigned long value) {
  if (id != 100) return;
  Slot(c).mark = value;
  Slot(c).hasMark = true;
}

void CFakeRuleWorld::ApplyDamage(CHARACTER* v, CHARACTER*, float damage) {
  FakeSlot& s = Slot(v);
  // The fraction is cut off, so 12.9 takes 12 points. The shield takes no part, and armour stops
  // at 0.
  s.armor -= static_cast<int>(damage);
  if (s.armor < 0) s.armor = 0;
}

void CFakeRuleWorld::ApplyItem(CHARACTER* c, int armor, int shield) {
  // The line holds the amounts added, not the totals, and the sums below have no upper limit.
  log.push_back("item " + std::to_string(SlotOf(c)) + " " + std::to_string(armor) + "/" + std::to_string(shield));
  Slot(c).armor += armor;
  Slot(c).shield += shield;
}

void CFakeRuleWorld::MarkAlive(CHARACTER* c) { log.push_back("alive " + std::to_string(SlotOf(c))); }

void CFakeRuleWorld::ShowDamagedEffect(CHARACTER* c) { log.push_back("flash " + std::to_string(SlotOf(c))); }

void CFakeRuleWorld::ShowDestroyedEffect(CHARACTER* c) { log.push_back("destroyed " + std::to_string(SlotOf(c))); }

void CFakeRuleWorld::ShowRespawnEffect(CHARACTER* c) { log.push_back("respawn " + std::to_string(SlotOf(c))); }

bool CFakeRuleWorld::LoadString(int id, char* buffer, int size) {
  auto it = texts.find(id);
  if (it == texts.end()) return false;
  // A long text is cut to the buffer and still terminated; an unknown id leaves the buffer as it
  // was.
  std::snprintf(buffer, size, "%s", it->second.c_str());
  return true;
}

void CFakeRuleWorld::SetScreenMsgColor(int colour) {
  char text[32];
  std::snprintf(text, sizeof text, "colour %08X", static_cast<unsigned>(colour));
  log.push_back(text);
}

void CFakeRuleWorld::SetPlayMark(const char* texture, DWORD) {
  log.push_back(std::string("playmark ") + (texture ? texture : "none"));
}

void CFakeRuleWorld::DrawLabel(CHARACTER* c, const char* name, FONTPARAM* font) {
  char text[96];
  std::snprintf(text, sizeof text, "label %d %s %08X", SlotOf(c), name, static_cast<unsigned>(font->color));
  log.push_back(text);
}

void CFakeRuleWorld::DrawMark(CHARACTER* c, void* mark, DWORD colour, float width, float height) {
  char text[96];
  // "head" appears only for the pointer that LoadMarkTexture gives out. Three fixed decimals keep
  // the sizes comparable as text.
  std::snprintf(text, sizeof text, "mark %d %s %08X %.3f %.3f", SlotOf(c), mark == &markTexture ? "head" : "?",
                static_cast<unsigned>(colour), width, height);
  log.push_back(text);
}

// The latest call decides: releasing any other pointer sets this to false.
void CFakeRuleWorld::ReleaseMarkTexture(void* t) { markReleased = t == &markTexture; }

const char* CFakeRuleWorld::GetTeamColorName(int team) {
  // The buffer is shared by all calls, so a name holds only until the next call.
  static char name[32];
  std::snprintf(name, sizeof name, "TEAM%d", team);
  return name;
}
