/*
 * Holds one pilot's campaign progress in memory and moves it to and from a small binary file.
 * SetAccount drives the life cycle: it saves and frees the current account, then fills a new
 * object through Read and publishes it only if that succeeded. CreateAccount works on a temporary
 * object and leaves the current account alone. Read turns the stored name of the previous mission
 * into a pointer through MissionManager, so the missions have to be loaded before an account is.
 */
#include "game/missions/account.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/log/tolvlog.h"
#include "game/common/ownedtext.h"
#include "game/missions/mission.h"
#include "platform/files/fs.h"
#include "platform/system/text.h"

namespace {

constexpr char kFolder[] = "account";
// Five characters without a NUL, so it is compared and written by size and must not be used as a C
// string.
constexpr char kTag[5] = {'Q', 'U', 'A', 'R', 'N'};
constexpr std::uint32_t kVersion = 5;
constexpr std::uint32_t kMaxRecords = 31;
// Far beyond any account (110 bytes new, under 3 KB full): a larger file is
// not one.
constexpr std::int64_t kMaxFileSize = 1 << 20;
// A file name holds 255 bytes; a save writes "<name>.tmp<pid>" first.
constexpr std::size_t kMaxNameLength = 240;

// Owned here: SetAccount is the only function that assigns or deletes it.
CMissionAccount* g_pCurAccount = nullptr;

std::string AccountPath(const char* name) { return std::string(kFolder) + "/" + name; }

// Reads little-endian values from the file image, never past its end.
class Reader {
 public:
  // Keeps a reference, not a copy, so the string has to outlive the reader.
  explicit Reader(const std::string& data) : m_data(data) {}
  bool Bytes(void* out, std::size_t n) {
    // m_pos never exceeds the size, so this subtraction cannot wrap, whereas m_pos + n could for a
    // huge n. On failure nothing is consumed.
    if (m_data.size() - m_pos < n) return false;
    std::memcpy(out, m_data.data() + m_pos, n);
    m_pos += n;
    return true;
  }
  bool U32(std::uint32_t* v) {
    unsigned char b[4];
    if (!Bytes(b, 4)) return false;
    *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }
  bool I32(int* v) {
    std::uint32_t u = 0;
    if (!U32(&u)) return false;
    *v = static_cast<int>(u);
    return true;
  }
  // Up to and including a NUL, or to the end.
  std::string Text() {
    // With nothing left to read, m_pos equals the size; substr accepts that and gives an empty
    // text.
    std::size_t end = m_data.find('\0', m_pos);
    std::string text = m_data.substr(m_pos, end == std::string::npos ? std::string::npos : end - m_pos);
    // Steps over the NUL so that the next read starts at the record count.
    m_pos = end == std::string::npos ? m_data.size() : end + 1;
    return text;
  }

 private:
  const std::string& m_data;
  std::size_t m_pos = 0;
};

// Lowest byte first, whatever the machine's own order: 5 is written as 05 00 00 00.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

CMissionAccount::~CMissionAccount() {
  delete[] m_pName;
  ClearAchievements();
}

// The list holds plain pointers, so the records are deleted before the nodes that lead to them are
// dropped. Pointers handed out by the achievement getters end here.
void CMissionAccount::ClearAchievements() {
  for (auto* n = m_AchievementList.GetHead(); n; n = n->next) delete n->value;
  m_AchievementList.RemoveAll();
}

void CMissionAccount::SetName(const char* name) { ReplaceOwnedText(m_pName, name); }

// Everything is parsed into locals first and the members change only after the last check, so a
// missing, foreign or truncated file leaves the account as it was.
bool CMissionAccount::Read(const char* name) {
  if (!IsValidAccountName(name)) return false;
  std::string path = AccountPath(name);
  std::int64_t size = plat::FileSize(path);
  std::string data;
  if (size < 0 || size > kMaxFileSize || !plat::ReadWholeFile(path, data)) return false;
  Reader in(data);
  char tag[5];
  std::uint32_t version = 0;
  if (!in.Bytes(tag, 5) || std::memcmp(tag, kTag, 5) != 0 || !in.U32(&version) || version != kVersion) return false;
  int chr = 0, left = 0, right = 0;
  std::uint32_t playTime = 0;
  if (!in.I32(&chr) || !in.I32(&left) || !in.I32(&right) || !in.U32(&playTime)) return false;
  std::string previous = in.Text();
  std::uint32_t count = 0;
  if (!in.U32(&count)) return false;
  std::vector<SMissionAchievement> records;
  // The count is read as a signed number: 0, 32 or more, or negative reads
  // no records and the account stands.
  if (count >= 1 && count <= kMaxRecords) {
    records.resize(count);
    for (SMissionAchievement& r : records) {
      // The bytes land directly on the structure, so its layout is the file format: a changed
      // field or padding would make existing files unreadable unless the version changes too. One
      // incomplete record rejects the whole file.
      if (!in.Bytes(&r, sizeof r)) return false;
      // The name comes from the file and may fill its array; later comparisons need the NUL.
      r.szMissionName[sizeof r.szMissionName - 1] = 0;
    }
  }
  SetName(name);
  m_nChrID = chr;
  m_nLeftOptionID = left;
  m_nRightOptionID = right;
  m_dwTotalPlayTime = playTime;
  // Null when no mission has that name or the missions are not loaded.
  m_pPrevMission = MissionManager ? MissionManager->FindMission(previous.c_str()) : nullptr;
  m_pCurMission = nullptr;
  ClearAchievements();
  for (const SMissionAchievement& r : records) *CreateMissionAchievement() = r;
  return true;
}

// Builds the whole image in memory before touching the disk. A new account takes 5 (tag) + 5 * 4
// (numbers) + 1 (NUL) + 4 (count) + 80 (one record) = 110 bytes. The field order has to match
// Read.
bool CMissionAccount::Write() {
  if (!IsValidAccountName(m_pName)) return false;
  std::string out(kTag, sizeof kTag);
  PutU32(out, kVersion);
  PutU32(out, static_cast<std::uint32_t>(m_nChrID));
  PutU32(out, static_cast<std::uint32_t>(m_nLeftOptionID));
  PutU32(out, static_cast<std::uint32_t>(m_nRightOptionID));
  PutU32(out, m_dwTotalPlayTime);
  if (m_pPrevMission && m_pPrevMission->GetName()) out += m_pPrevMission->GetName();
  out.push_back('\0');
  PutU32(out, static_cast<std::uint32_t>(m_AchievementList.GetCount()));
  for (auto* n = m_AchievementList.GetHead(); n; n = n->next)
    out.append(reinterpret_cast<const char*>(n->value), sizeof *n->value);
  // Pilot names are case-sensitive ("Ace" and "ace" are two pilots), while
  // the file layer finds a missing name under another case: the content is
  // written whole beside the account and renamed onto exactly its name.
  const std::string path = AccountPath(m_pName);
  // The dot in the suffix also keeps a leftover file out of EnumAccount's list.
  const std::string temp = path + ".new";
  if (!plat::WriteFileAtomic(temp, out.data(), out.size())) return false;
  if (plat::ReplaceFile(temp, path)) return true;
  plat::RemoveFile(temp);
  return false;
}

// Letter case is ignored; with duplicate names the first record wins.
SMissionAchievement* CMissionAccount::GetMissionAchievement(const char* name) {
  if (!name) return nullptr;
  for (auto* n = m_AchievementList.GetHead(); n; n = n->next)
    if (plat::EqualNoCase(n->value->szMissionName, name)) return n->value;
  return nullptr;
}

// The record starts zeroed and belongs to the list; callers fill it in but must not delete it.
SMissionAchievement* CMissionAccount::CreateMissionAchievement() {
  auto* a = new SMissionAchievement{};
  m_AchievementList.AddTail(a);
  return a;
}

// Missions never completed add nothing: records with 2 successes and best time 90000, and 0
// successes and best time 50000, give 90000.
std::uint32_t CMissionAccount::GetTotalClearTime() {
  std::uint32_t total = 0;
  for (auto* n = m_AchievementList.GetHead(); n; n = n->next)
    if (n->value->dwSuccessCount > 0) total += n->value->dwBestTime;
  return total;
}

SMissionAchievement* CMissionAccount::GetAchievement(int index) {
  auto* n = m_AchievementList.GetAt(index);
  return n ? n->value : nullptr;
}

bool IsValidAccountName(const char* name) {
  if (!name || !*name) return false;
  std::size_t n = std::strlen(name);
  if (n > kMaxNameLength) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // Without separators the name cannot reach into another folder.
  return std::strpbrk(name, "/\\") == nullptr;
}

bool IsNewAccountName(const char* name) {
  return IsValidAccountName(name) && std::strpbrk(name, ".|") == nullptr;
}

bool EnumAccount(char* buffer, int size) {
  if (!buffer || size <= 0) return true;
  // Set before the folder is read, so a missing folder yields an empty list rather than old buffer
  // content.
  buffer[0] = 0;
  std::vector<plat::DirEntry> entries;
  if (!plat::ListFolder(kFolder, entries)) return true;
  int used = 0;
  for (const plat::DirEntry& e : entries) {
    if (e.isFolder || e.name.find('.') != std::string::npos) continue;
    int length = static_cast<int>(e.name.size());
    // Leaves room for a separator and the NUL. With size 8 and "Ace" stored, "Bob" gives 3 + 3 + 1
    // = 7 and just fits as "Ace|Bob" plus NUL; a four-letter name would end the list.
    if (length + used + 1 >= size) break;
    if (used > 0) buffer[used++] = '|';
    std::memcpy(buffer + used, e.name.data(), e.name.size());
    used += length;
    buffer[used] = 0;
  }
  return true;
}

bool CreateAccount(const char* name) {
  if (!IsNewAccountName(name)) return false;
  plat::MakeFolder(kFolder);
  // A local object: its destructor frees the record and the name on every return.
  CMissionAccount account;
  account.SetName(name);
  SMissionAchievement* first = account.CreateMissionAchievement();
  std::strcpy(first->szMissionName, "MIST OF WAR");
  if (account.Write()) return true;
  // Copied before the log call, which could change errno.
  const int error = errno;
  TolvLog.WriteLog("Account : the pilot %s cannot be saved in %s: %s\r\n", name, kFolder, std::strerror(error));
  return false;
}

bool DestroyAccount(const char* name) {
  if (!IsValidAccountName(name)) return false;
  // A copy: the name may be the current account's own, which goes next.
  const std::string kept = name;
  // This has to come before the removal: dropping the account saves it, which would bring a
  // deleted file back. The comparison is exact, so "ace" does not drop "Ace".
  if (g_pCurAccount && kept == g_pCurAccount->GetName()) SetAccount(nullptr);
  return plat::RemoveFile(AccountPath(kept.c_str()));
}

bool SetAccount(const char* name) {
  // A copy: the name may be the current account's own, which is dropped first.
  const std::string kept = name ? name : "";
  if (g_pCurAccount) {
    // Saved before the new one is read, so choosing the same pilot again loads the progress just
    // written.
    g_pCurAccount->Write();
    delete g_pCurAccount;
    g_pCurAccount = nullptr;
  }
  if (!name) return true;
  auto* account = new CMissionAccount;
  if (!account->Read(kept.c_str())) {
    delete account;
    return false;
  }
  g_pCurAccount = account;
  return true;
}

CMissionAccount* GetCurAccount() { return g_pCurAccount; }
