/*
 * Drives the running game by clicks and keys and judges each step by comparing screen captures. A
 * wait takes the picture from before the step as its baseline and returns the changed screen, or
 * one of width 0 on a timeout. The walk to the first briefing chains such waits, so its steps only
 * work in that order. Account files and archived texts are handled on disk, without the screen.
 */
#include "tests/gui/pilot/pilotwindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "Engine/archive/dvamanager.h"
#include "tests/game/shell/gamewindow.h"
#include "tests/patience.h"

namespace pilotwindow {

using gamewindow::WaitForScreen;

// The header's extern declaration gives this const array external linkage; without that include it
// would be local to this file.
const char kConsoleSettings[] = "[project tesmar]\r\nDEBUG=1\r\n[NETWORK]\r\nnet_make_logfile=1\r\n";

xscreen::Image WaitForChange(xscreen::Server& x, gameprocess::Game& game, const xscreen::Image& before, double x0,
                             double y0, double x1, double y1, int pixels) {
  return WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return ChangedIn(s, before, x0, y0, x1, y1) > pixels; },
      quarntest::Patience(60));
}

xscreen::Image OpenConsole(xscreen::Server& x, gameprocess::Game& game) {
  xscreen::Image before = x.Capture();
  // The key is held until the console shows, and is released after a timeout too. Over 2000 pixels
  // of the top quarter (800 by 150) must change.
  x.KeyDown(XK_grave, true);
  xscreen::Image open = WaitForChange(x, game, before, 0, 0, 1, 0.25, 2000);
  x.KeyDown(XK_grave, false);
  return open;
}

void Command(xscreen::Server& x, const std::string& line) {
  Type(x, line);
  x.Key(XK_Return);
}

bool WaitForConsole(gameprocess::Game& game, const std::string& text) {
  return game.WaitForFile("net_log.txt", text, quarntest::Patience(60));
}

const Achievement* Account::Find(const std::string& mission) const {
  // The result points into this account's vector, so it must not outlive the account; of duplicate
  // names the first wins.
  for (const Achievement& a : achievements)
    if (a.mission == mission) return &a;
  return nullptr;
}

Account ReadAccount(const gameprocess::fs::path& file) {
  const std::string bytes = gameprocess::ReadText(file);
  std::size_t at = 0;
  auto u32 = [&](std::uint32_t* v) {
    // `at` never passes the end of `bytes`, so this unsigned subtraction cannot wrap.
    if (bytes.size() - at < 4) return false;
    *v = 0;
    // Little-endian, highest byte first: 2C 01 00 00 goes 0, 0, 1, 0x12C, which is 300.
    for (int i = 3; i >= 0; --i) *v = *v << 8 | static_cast<unsigned char>(bytes[at + i]);
    at += 4;
    return true;
  };
  Account account;
  std::uint32_t version = 0, skip = 0, count = 0;
  // An empty text fails here too. Every early return keeps the fields read so far, with `ok` still
  // false.
  if (bytes.compare(0, 5, "QUARN") != 0) return account;
  at = 5;
  if (!u32(&version) || !u32(&skip) || !u32(&skip) || !u32(&skip) || !u32(&account.playTime)) return account;
  std::size_t end = bytes.find('\0', at);
  if (end == std::string::npos) return account;
  account.previousMission = bytes.substr(at, end - at);
  at = end + 1;
  if (!u32(&count) || count > 31) return account;
  for (std::uint32_t i = 0; i < count; ++i) {
    constexpr std::size_t kNameField = 64;
    // A record takes 80 bytes: the name field and four numbers. This check covers them all, so the
    // u32 results below can be ignored.
    if (bytes.size() - at < kNameField + 16) return account;
    Achievement a;
    // strnlen stops at the field's end when a name fills all 64 bytes without a terminator.
    a.mission = std::string(bytes.c_str() + at, strnlen(bytes.c_str() + at, kNameField));
    at += kNameField;
    u32(&a.lastMs), u32(&a.bestMs), u32(&a.tries), u32(&a.clears);
    account.achievements.push_back(a);
  }
  account.ok = true;
  return account;
}

Briefing NewPilotToFirstBriefing(xscreen::Server& x, gameprocess::Game& game, const xscreen::Image& menu,
                                 const std::string& pilot) {
  Briefing b;
  // SINGLE PLAY: the pilot choice.
  ClickAt(x, 0.5, 0.435);
  b.pilots = WaitForChange(x, game, menu, kTitle[0], kTitle[1], kTitle[2], kTitle[3]);
  if (b.pilots.width == 0) {
    // Gtest's ASSERT macros need a void function, so failures here are added by hand and followed
    // by a return.
    ADD_FAILURE() << "no pilot choice\n" << game.Log();
    return b;
  }
  // NEW, the name, CREATE: the form closes and the pilot's line and file
  // are there.
  ClickAt(x, 0.40, 0.895);
  xscreen::Image form = WaitForChange(x, game, b.pilots, kTitle[0], kTitle[1], kTitle[2], kTitle[3], 50);
  if (form.width == 0) {
    ADD_FAILURE() << "no new-pilot form\n" << game.Log();
    return b;
  }
  Type(x, pilot);
  ClickAt(x, 0.40, 0.555);
  // Compared with the pilot choice from before the form, not with the form, so that the new line
  // in the list is what counts.
  xscreen::Image listed = WaitForChange(x, game, b.pilots, 0.262, 0.2, 0.738, 0.24, 20);
  if (listed.width == 0) {
    ADD_FAILURE() << "the new pilot is not listed\n" << game.Log();
    return b;
  }
  EXPECT_EQ(gameprocess::ReadText(game.folder / "account" / pilot).substr(0, 5), "QUARN");
  // The pilot's line: "Never played" below the list.
  ClickAt(x, 0.40, 0.2196);
  b.selected = WaitForChange(x, game, listed, 0.5, 0.765, 0.9, 0.845, 20);
  if (b.selected.width == 0) {
    ADD_FAILURE() << "no pilot information\n" << game.Log();
    return b;
  }
  // NEXT: the mission choice; the first box shows its briefing text.
  ClickAt(x, 0.20, 0.895);
  b.missions = WaitForChange(x, game, b.selected, kTitle[0], kTitle[1], kTitle[2], kTitle[3], 50);
  if (b.missions.width == 0) {
    ADD_FAILURE() << "no mission choice\n" << game.Log();
    return b;
  }
  ClickAt(x, 0.337, 0.1925);
  b.chosen = WaitForChange(x, game, b.missions, 0.532, 0.17, 0.95, 0.25, 50);
  if (b.chosen.width == 0) {
    ADD_FAILURE() << "the first mission's briefing text did not appear\n" << game.Log();
    return b;
  }
  // START: the briefing.
  ClickAt(x, 0.30, 0.895);
  b.briefing = WaitForChange(x, game, b.chosen, kTitle[0], kTitle[1], kTitle[2], kTitle[3], 50);
  if (b.briefing.width == 0) ADD_FAILURE() << "no briefing\n" << game.Log();
  return b;
}

void EditArchivedText(const gameprocess::fs::path& archive, const std::string& path, const std::string& from,
                      const std::string& to) {
  CDVA_Manager data;
  ASSERT_TRUE(data.Open(archive.c_str(), true));
  std::unique_ptr<CDVA_Stream> stream(data.OpenFileStream(path.c_str()));
  ASSERT_TRUE(stream) << path;
  std::string text(stream->GetSize(), '\0');
  // A short read stops here, before a damaged text could be written back.
  ASSERT_EQ(stream->ReadSome(text.data(), static_cast<DWORD>(text.size())), static_cast<int>(text.size()));
  // The stream is closed before the archive it came from is changed.
  stream.reset();
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << path << " holds no '" << from << "'";
  // Only the first occurrence is replaced; the lengths may differ, as the whole text is added
  // again.
  text.replace(at, from.size(), to);
  ASSERT_TRUE(data.Add(path.c_str(), text.data(), static_cast<int>(text.size()), true, nullptr)) << path;
}

}  // namespace pilotwindow
