// Compaction: the whole archive written into a new file that replaces it.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Engine/archive/dvaformat.h"
#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"

namespace {

void Put32(std::string& out, DWORD v) {
  char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.append(b, 4);
}

// Parents come before their children, so a parent's new id is lower than theirs.
void PreOrder(CDVA_EntityNode* node, std::vector<CDVA_EntityNode*>& out) {
  out.push_back(node);
  for (CDVA_EntityNode* child : node->m_Children) PreOrder(child, out);
}

// A rename is sure to last only once the folder that holds the name is flushed. "x.dva" gives ".",
// "/x.dva" gives "/" and "/data/x.dva" gives "/data".
bool SyncFolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// Works in two passes over the nodes: the first builds the records and sums the sizes, the second
// fills in parent ids and image offsets, which depend on the new ids and on where the records end.
// Of the tree itself only m_dwRecordPos changes.
bool CDVA_Manager::WriteArchive(DVA_HANDLE outFile) {
  std::vector<CDVA_EntityNode*> nodes;
  if (m_pRoot) PreOrder(m_pRoot, nodes);
  DWORD n = m_dwSlotCount;
  // New ids start at 1 and slot 0 stays unused, so n slots hold at most n - 1 nodes.
  if (nodes.size() >= n || nodes.size() >= DVA_MAX_ID) {
    DVA_Log("'%s': more entries than slots", m_strFileName.c_str());
    return false;
  }
  // Sizes first: every record in pre-order, then every image in that order.
  std::vector<std::string> records(nodes.size());
  // Block offsets count from the size field, whose 4 bytes come before the first record.
  std::uint64_t recordsEnd = 4, imagesSize = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    CDVA_EntityNode* node = nodes[i];
    const std::string& name = node->m_pEntity->m_Name;
    const std::string& desc = node->m_pEntity->m_Description;
    std::string& r = records[i];
    // Neither length counts itself. For "root" without a description the record takes 38 bytes:
    // this length is 34, the inner one is 14, and the next record starts at 42.
    Put32(r, static_cast<DWORD>(24 + name.size() + 1 + desc.size() + 1 + 4));
    Put32(r, static_cast<DWORD>(i + 1));
    Put32(r, 0);  // parent id, filled below
    Put32(r, 0);  // image offset, filled below
    Put32(r, node->m_dwImageSize);
    Put32(r, static_cast<DWORD>(4 + name.size() + 1 + desc.size() + 1 + 4));
    Put32(r, node->IsDirectory() ? DVA_FLAG_DIRECTORY : 0);
    r.append(name.c_str(), name.size() + 1);
    r.append(desc.c_str(), desc.size() + 1);
    Put32(r, 0);
    // The cast may wrap for a huge tree, but the size check below returns before the value is
    // used.
    node->m_dwRecordPos = static_cast<DWORD>(recordsEnd);
    recordsEnd += r.size();
    imagesSize += node->m_dwImageSize;
  }
  std::uint64_t blockBase = DVA_HEADER_BYTES + std::uint64_t(n) * 4;
  if (blockBase + recordsEnd + imagesSize > 0xFFFFFFFFull) {
    DVA_Log("'%s': too large to rebuild", m_strFileName.c_str());
    return false;
  }
  // Ids in the new file; the in-memory tree keeps its own until the reopen.
  std::vector<DWORD> newId(m_NodeTable.size(), 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) newId[nodes[i]->m_dwID] = static_cast<DWORD>(i + 1);
  std::uint64_t imagePos = recordsEnd;
  std::string head;
  Put32(head, DVA_MAGIC);
  head.append("DVA", 4);
  Put32(head, DVA_HEADER_SIZE);
  Put32(head, DVA_VERSION);
  Put32(head, 4 * n + 4);
  Put32(head, n);
  // Slot 0 and the slots past the last node keep 0xFFFFFFFF.
  std::string slots(std::size_t(n) * 4, '\xFF');
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    CDVA_EntityNode* node = nodes[i];
    std::string& r = records[i];
    DWORD parent = node->m_pParent ? newId[node->m_pParent->m_dwID] : 0;
    DWORD image = static_cast<DWORD>(imagePos);
    std::memcpy(&r[8], &parent, 4);
    std::memcpy(&r[12], &image, 4);
    DWORD at = node->m_dwRecordPos;
    std::memcpy(&slots[(i + 1) * 4], &at, 4);
    imagePos += node->m_dwImageSize;
  }
  CDVA_Stream out(outFile, 0, 0);
  out.Write(head.data(), static_cast<unsigned>(head.size()));
  out.Write(slots.data(), static_cast<unsigned>(slots.size()));
  Put32(head.erase(), static_cast<DWORD>(recordsEnd + imagesSize));
  out.Write(head.data(), 4);
  for (const std::string& r : records) out.Write(r.data(), static_cast<unsigned>(r.size()));
  CDVA_Stream oldBlock(m_hFile, m_dwBlockBase, 0);
  oldBlock.SetMapping(m_pMapping);
  DWORD largest = 0;
  for (CDVA_EntityNode* node : nodes) largest = node->m_dwImageSize > largest ? node->m_dwImageSize : largest;
  BYTE* buffer = WorkBuffer(largest);
  unsigned bufferSize = static_cast<unsigned>(m_nWorkBufferSize);
  // Must follow the order in which imagePos was handed out, since the images are simply appended.
  for (CDVA_EntityNode* node : nodes) {
    if (node->m_dwImageSize == 0) continue;
    if (!CopyStreamData(&out, &oldBlock, node->m_dwImageOffset, node->m_dwImageSize, buffer, bufferSize)) {
      DVA_Log("'%s': cannot copy the image of '%s'", m_strFileName.c_str(), node->GetName());
      return false;
    }
  }
  // Flushed before Rebuild renames the file, or the archive's name could lead to content that
  // never reached the disk.
  return !out.HasFailed() && DVA_SyncFile(outFile);
}

bool CDVA_Manager::Rebuild() {
  if (!IsOpen()) {
    DVA_Log("tried to rebuild before creation");
    return false;
  }
  // An archive read in part must not get further: the new file would hold just the nodes in
  // memory.
  if (!MayChange("rebuild")) return false;
  // The same folder keeps the rename within one file system, where it replaces the old file in one
  // step.
  std::string temp = m_strPath + ".temp";
  DVA_HANDLE outFile = DVA_CreateFile(temp.c_str());
  if (outFile == DVA_INVALID_HANDLE) {
    DVA_Log("failed to create temp file");
    return false;
  }
  bool written = WriteArchive(outFile);
  DVA_CloseFile(outFile);
  m_pWorkBuffer.reset();
  m_nWorkBufferSize = 0;
  if (!written) {
    // The archive on disk is untouched; the tree goes back to what it holds.
    ::unlink(temp.c_str());
    // Opening an empty file makes a new archive, so a reopen here would start the same work again.
    if (DVA_FileSize(m_hFile) == 0) {
      Close();
      return false;
    }
    std::string name = m_strFileName;
    Close();
    Open(name.c_str(), true);
    return false;
  }
  std::string name = m_strFileName;
  Close();
  if (::rename(temp.c_str(), m_strPath.c_str()) != 0) {
    DVA_Log("failed to move '%s' to '%s'", temp.c_str(), m_strPath.c_str());
    return false;
  }
  SyncFolderOf(m_strPath);
  return Open(name.c_str(), true);
}
