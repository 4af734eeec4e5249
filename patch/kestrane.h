// The patch package program's procedure: the game folder from the
// registry, the package appended to this program's own file, every entry not
// older than the installed version installed by the install rule.
#pragma once
#include <cstdint>
#include <string>

#include "patch/startgate.h"

class CPatchWindow;

constexpr const char* kRegistryRoot = "HKEY_LOCAL_MACHINE";
constexpr const char* kRegistryKey = "Software\\Wemba\\Quarn\\";
constexpr const char* kRegistryGamePath = "Game Path";

class CKestrane {
 public:
  // packageFile: the program file that carries the package.
  CKestrane(CPatchWindow& window, std::string packageFile);

  // 0, or -1 when the registry names no game folder.
  int LocateGameFolder();
  void EmptyPatchFolder();
  // The worker: waits for the start event, applies, sends the result.
  void ApplyPackageThreadProc();
  void SignalApplyStart();
  void Cancel();
  bool IsCancelled() const { return m_Gate.IsCancelled(); }
  bool ApplyPackage();

  const std::string& GetGameFolder() const { return m_strGameFolder; }
  std::string GetPatchFolder() const { return m_strGameFolder + "/patch/"; }
  std::string GetNotesPath() const { return m_strGameFolder + "/patch.txt"; }
  std::uint32_t GetLocalVersion() const { return m_dwLocalVersion; }

 private:
  CPatchWindow& m_Window;
  std::string m_strPackageFile;
  std::string m_strGameFolder;
  std::uint32_t m_dwLocalVersion = 0;
  CPatchStartGate m_Gate;
};
