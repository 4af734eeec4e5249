#include "game/startup/archives.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvaformat.h"
#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "gui/framework/services.h"  // the same declarations, as the GUI library sees them
#include "Engine/log/tolvlog.h"
#include "platform/files/fs.h"

CDVA_Manager* QuarnDataDVA = nullptr;
CDVA_Manager* QuarnSoundDVA = nullptr;
CDVA_Manager* QuarnMusicDVA = nullptr;

namespace {

// The archive library's last trace line: the reason of a failed open.
std::string g_lastArchiveLine;
std::string g_openError;

void LogArchiveLine(const char* line) {
  g_lastArchiveLine = line ? line : "";
  TolvLog.WriteLog("%s\r\n", g_lastArchiveLine.c_str());
}

// Why an archive did not open, as the player can act on it.
std::string OpenFailureReason(const char* name) {
  if (!plat::FileExists(name)) return "the file is missing";
  errno = 0;
  std::FILE* f = plat::OpenFile(name, "rb");
  if (!f) return std::string("it cannot be read (") + std::strerror(errno ? errno : EACCES) + ")";
  std::fclose(f);
  std::string reason = "it is damaged";
  // The trace line names the archive first; the reason follows it.
  std::size_t colon = g_lastArchiveLine.find("': ");
  if (colon != std::string::npos) reason += " (" + g_lastArchiveLine.substr(colon + 3) + ")";
  return reason;
}

bool OpenOne(CDVA_Manager*& global, const char* name) {
  global = new CDVA_Manager;
  g_lastArchiveLine.clear();
  if (global->Open(name, true)) return true;
  g_openError = std::string("Cannot open the game archive ") + name + ": " + OpenFailureReason(name) + ".";
  return false;
}

void CloseOne(CDVA_Manager*& global) {
  if (!global) return;
  global->Close();
  delete global;
  global = nullptr;
}

char* EntityName(CDVA_Entity* e) {
  static char empty[1] = "";
  if (!e) return nullptr;
  return e->m_Name.empty() ? empty : e->m_Name.data();
}

// The merge of one disk folder (its path ends in '/') into its archive.
bool MergeFolder(const std::string& folder) {
  // Beyond the archives' path limit nothing more could be added.
  if (folder.size() + 5 > DVA_MAX_PATH) return true;
  CDVA_Manager* target = strncasecmp(folder.c_str(), "data/sound", 10) == 0 ? QuarnSoundDVA : QuarnDataDVA;
  if (!target || !target->IsOpen()) return true;
  target->AddFile(folder.c_str(), false, nullptr);
  std::vector<plat::DirEntry> entries;
  if (!plat::ListFolder(folder, entries)) return true;
  for (const plat::DirEntry& e : entries) {
    std::string path = folder + e.name;
    if (!e.isFolder) {
      target->AddFile(path.c_str(), true, nullptr);  // a file that cannot be read is skipped
    } else if (plat::IsLink(path)) {
      // A linked folder is not followed: a link back up would walk in a
      // circle and add the archives into themselves.
      continue;
    } else if (!MergeFolder(path + "/")) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool OpenArchives() {
  DVA_SetLogFunction(LogArchiveLine);
  g_openError.clear();
  return OpenOne(QuarnDataDVA, "quarndata.dva") && OpenOne(QuarnSoundDVA, "quarnsound.dva") &&
         OpenOne(QuarnMusicDVA, "quarnmusic.dva");
}

const char* ArchiveOpenError() { return g_openError.c_str(); }

void CloseArchives() {
  CloseOne(QuarnDataDVA);
  CloseOne(QuarnSoundDVA);
  CloseOne(QuarnMusicDVA);
}

char* FindFilesInDVA(char* pattern) { return QuarnDataDVA ? EntityName(QuarnDataDVA->FindFirst(pattern)) : nullptr; }

char* FindNextFileInDVA() { return QuarnDataDVA ? EntityName(QuarnDataDVA->FindNext()) : nullptr; }

bool GetFileImageInDVA(char* path, void** image, unsigned long* size) {
  if (!QuarnDataDVA || !path || !image || !size) return false;
  std::unique_ptr<CDVA_Stream> stream(QuarnDataDVA->OpenFileStream(path));
  if (!stream) return false;
  DWORD n = stream->GetSize();
  BYTE* block = new BYTE[n ? n : 1];
  // A file the archive cannot give whole is not handed out in part.
  if (n && stream->ReadSome(block, n) != static_cast<int>(n)) {
    delete[] block;
    return false;
  }
  *image = block;
  *size = n;
  return true;
}

bool ReleaseFileImage(void* image) {
  delete[] static_cast<BYTE*>(image);
  return true;
}

void UpdateDVA() { MergeFolder("data/"); }

void RebuildDVA() {
  if (QuarnDataDVA) QuarnDataDVA->Rebuild();
}
