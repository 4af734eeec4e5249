// In-place changes of an open archive: add and remove.
#include <cstring>
#include <string>

#include "Engine/archive/dvaformat.h"
#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/archive/dvapath.h"
#include "platform/files/fs.h"

namespace {

void Put32(std::string& out, DWORD v) {
  char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.append(b, 4);
}

}  // namespace

bool CDVA_Manager::Add(const char* path, const void* data, int size, bool overwrite, CDVA_Entity** out) {
  if (!path || !MayChange("add")) return false;
  std::string prefixed;
  if (!MakeDVAPath(path, prefixed)) {
    DVA_Log("path too long: '%s'", path);
    return false;
  }
  // A path that ends in a separator adds a directory.
  std::string dir, name;
  bool isFile = SplitFilePath(prefixed.c_str(), dir, name);
  if (!isFile) {
    std::string parent, last;
    SplitDirPath(prefixed.c_str(), parent, last);
    dir = parent;
    name = last.substr(0, last.size() - 1);
  }
  CDVA_EntityNode* parent = ResolveDirectory(dir);
  if (!parent || name.empty()) {
    DVA_Log("parent dir not found: '%s'", path);
    return false;
  }
  CDVA_EntityNode* old = FindFirstNode(prefixed.c_str());
  m_FindList.clear();
  m_nFindCursor = 0;
  if (old) {
    if (!overwrite) {
      DVA_Log("already exists: '%s'", path);
      return false;
    }
    if (old->IsDirectory()) {
      if (out) *out = old->m_pEntity;
      return true;
    }
  }
  // The new data is checked before anything is removed.
  if (isFile && (!data || size < 0)) {
    DVA_Log("invalid data: '%s'", path);
    return false;
  }
  if (!isFile) size = 0;
  // A node of the other kind with exactly this name would hide the new one.
  CDVA_EntityNode* same = FindIndexed(parent, name, isFile);
  if (same && same->m_pEntity->m_Name != name) same = nullptr;
  if (same) {
    DVA_Log("already exists: '%s'", path);
    return false;
  }
  DWORD limit = m_dwSlotCount < DVA_MAX_ID ? m_dwSlotCount : DVA_MAX_ID;
  if (m_dwNextID >= limit) {
    DVA_Log("no free slot for '%s' (rebuild the archive)", path);
    return false;
  }
  DWORD id = m_dwNextID;
  DWORD blockEnd = m_pBlockStream->GetSize();
  DWORD imageSize = static_cast<DWORD>(size);
  std::string record;
  Put32(record, 0);  // record size, set below
  Put32(record, id);
  Put32(record, parent->m_dwID);
  Put32(record, blockEnd);
  Put32(record, imageSize);
  Put32(record, static_cast<DWORD>(4 + name.size() + 1 + 1 + 4));
  Put32(record, isFile ? 0 : DVA_FLAG_DIRECTORY);
  record.append(name.c_str(), name.size() + 1);
  record.push_back('\0');  // empty description
  Put32(record, 0);        // extension size
  DWORD recordSize = static_cast<DWORD>(record.size() - 4);
  std::memcpy(record.data(), &recordSize, 4);  // little-endian host
  std::uint64_t newBlockSize = std::uint64_t(blockEnd) + imageSize + record.size();
  if (m_dwBlockBase + newBlockSize > 0xFFFFFFFFull) {
    DVA_Log("archive full: '%s'", path);
    return false;
  }
  DWORD recordPos = blockEnd + imageSize;

  // 1. Image and record behind the block end: nothing points at them yet.
  m_pBlockStream->ClearFailed();
  m_pBlockStream->Seek(blockEnd, DVA_SEEK_SET);
  if (imageSize) m_pBlockStream->Write(data, imageSize);
  m_pBlockStream->Write(record.data(), static_cast<unsigned>(record.size()));
  // 2. The block size takes them in as dead space.
  DWORD blockSize = static_cast<DWORD>(newBlockSize);
  BYTE sizeField[4] = {BYTE(blockSize), BYTE(blockSize >> 8), BYTE(blockSize >> 16), BYTE(blockSize >> 24)};
  m_pBlockStream->Seek(0, DVA_SEEK_SET);
  m_pBlockStream->Write(sizeField, 4);
  // 3. Once they are on disk, one slot write makes the new node part of the
  //    archive. An overwrite then clears the old slot; killed in between, the
  //    older node of the name is the one that the next open keeps.
  if (m_pBlockStream->HasFailed() || !DVA_SyncFile(m_hFile) || !WriteSlot(id, recordPos)) {
    m_pBlockStream->SetSize(blockEnd);
    DVA_Log("cannot write '%s' into '%s'", path, m_strFileName.c_str());
    return false;
  }
  m_pBlockStream->SetSize(blockSize);
  m_dwNextID = id + 1;
  if (old) {
    DVA_SyncFile(m_hFile);
    WriteSlot(old->m_dwID, DVA_EMPTY_SLOT);
    IndexErase(old);
    parent->RemoveChild(old);
    DropSubtree(old);
  }

  CDVA_EntityNode* node = new CDVA_EntityNode;
  CDVA_Entity* entity = new CDVA_Entity(!isFile);
  entity->SetName(name.c_str());
  node->SetEntity(entity);
  node->SetImagePos(blockEnd);
  node->SetImageSize(imageSize);
  node->m_dwID = id;
  // The checks above stand for AddChild's own linear name test.
  parent->m_Children.push_back(node);
  parent->m_dwChildCount = static_cast<DWORD>(parent->m_Children.size());
  node->SetParent(parent);
  IndexInsert(node);
  m_NodeTable[id] = node;
  if (out) *out = entity;
  return true;
}

bool CDVA_Manager::AddFile(const char* sourceFile, const char* path, bool overwrite, CDVA_Entity** out) {
  if (!sourceFile || !path) return false;
  std::string data;
  bool haveData = false;
  if (plat::FileExists(sourceFile)) {
    if (!plat::ReadWholeFile(sourceFile, data)) {
      DVA_Log("fail to open '%s'", sourceFile);
      return false;
    }
    if (data.size() > 0x7FFFFFFFu) {
      DVA_Log("invalid data: '%s' is too large", sourceFile);
      return false;
    }
    haveData = true;
  }
  // A missing source gives no data: a file then fails, a directory works.
  return Add(path, haveData ? data.data() : nullptr, static_cast<int>(data.size()), overwrite, out);
}

bool CDVA_Manager::AddFile(const char* path, bool overwrite, CDVA_Entity** out) {
  return AddFile(path, path, overwrite, out);
}

void CDVA_Manager::DropSubtree(CDVA_EntityNode* node) {
  // Children first, then the node; every slot is cleared on disk and in the
  // node table. The node must already be unlinked from its parent.
  for (CDVA_EntityNode* child : node->m_Children) {
    IndexErase(child);
    child->m_pParent = nullptr;
    DropSubtree(child);
  }
  node->m_Children.clear();
  WriteSlot(node->m_dwID, DVA_EMPTY_SLOT);
  if (node->m_dwID < m_NodeTable.size()) m_NodeTable[node->m_dwID] = nullptr;
  if (node == m_pRoot) m_pRoot = nullptr;
  delete node;
}

bool CDVA_Manager::Remove(const char* path) {
  if (!path || !MayChange("remove")) return false;
  std::string prefixed;
  CDVA_EntityNode* node = MakeDVAPath(path, prefixed) ? FindFirstNode(prefixed.c_str()) : nullptr;
  m_FindList.clear();
  m_nFindCursor = 0;
  if (!node) {
    DVA_Log("not found: '%s'", path);
    return false;
  }
  // The node's own slot goes first and alone: killed after it, its subtree is
  // unreachable and the next open drops it; killed before, nothing changed.
  if (!WriteSlot(node->m_dwID, DVA_EMPTY_SLOT)) {
    DVA_Log("cannot write into '%s'", m_strFileName.c_str());
    return false;
  }
  if (!node->m_Children.empty()) DVA_SyncFile(m_hFile);
  IndexErase(node);
  if (node->m_pParent) node->m_pParent->RemoveChild(node);
  DropSubtree(node);
  return true;
}
