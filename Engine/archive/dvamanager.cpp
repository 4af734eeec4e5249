/*
 * Opens an archive, checks its directory and keeps it in memory as a tree of nodes for lookups,
 * searches, walks and image streams. The tree, the table of nodes by id and the hash index by
 * parent, kind and name describe the same nodes, so a change to one must be made in all three.
 * Entries that an interrupted change left on disk are kept out of the tree and remembered by id,
 * to be cleared by Repair or, for replaced entries, before the next change. Operations that write
 * must pass MayChange first.
 */
#include "Engine/archive/dvamanager.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Engine/archive/dvaformat.h"
#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvapath.h"
#include "platform/files/fileio.h"
#include "platform/files/fs.h"

namespace {

// Builds the value byte by byte, independent of host byte order and alignment: 14 12 79 00 gives
// 0x00791214.
DWORD LE32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// The whole range or false: a directory cut short is no directory.
bool ReadWhole(DVA_HANDLE h, void* dst, std::size_t n, std::uint64_t at) {
  return plat::files::ReadAt(h, dst, n, at) == n;
}

// Length of a NUL-terminated text inside [p, end), or -1 when it has no NUL
// within the name limit.
long BoundedText(const BYTE* p, const BYTE* end) {
  // The limit leaves room for the NUL, so a text of 1023 bytes passes and one of 1024 does not. An
  // empty range gives -1.
  const BYTE* stop = std::min(end, p + DVA_MAX_NAME + 1);
  const void* nul = std::memchr(p, 0, static_cast<std::size_t>(stop - p));
  return nul ? static_cast<const BYTE*>(nul) - p : -1;
}

}  // namespace

CDVA_Manager::CDVA_Manager() = default;

CDVA_Manager::~CDVA_Manager() { Close(); }

// The buffer only grows, and growing discards its content. A request above DVA_WORK_BUFFER gets
// just that many bytes, so a caller with more to copy has to work in pieces.
BYTE* CDVA_Manager::WorkBuffer(std::size_t need) {
  if (need > DVA_WORK_BUFFER) need = DVA_WORK_BUFFER;
  if (need == 0) need = 1;
  if (m_nWorkBufferSize < need) {
    m_pWorkBuffer.reset(new BYTE[need]);
    m_nWorkBufferSize = need;
  }
  return m_pWorkBuffer.get();
}

bool CDVA_Manager::Close() {
  // The search list holds plain node pointers, so it is emptied before the nodes are deleted.
  m_FindList.clear();
  m_nFindCursor = 0;
  if (!IsOpen()) return true;
  delete m_pRoot;
  m_pRoot = nullptr;
  delete m_pTableStream;
  m_pTableStream = nullptr;
  delete m_pBlockStream;
  m_pBlockStream = nullptr;
  m_NodeTable.clear();
  m_NodeTable.shrink_to_fit();
  m_Index.clear();
  m_Leftovers.clear();
  m_Shadowed.clear();
  m_bReadInPart = false;
  m_pMapping.reset();
  // The handle goes last, after the two streams built on it.
  DVA_CloseFile(m_hFile);
  m_hFile = DVA_INVALID_HANDLE;
  return true;
}

bool CDVA_Manager::Open(const char* name, bool mustExist) {
  Close();
  m_strFileName = name ? name : "";
  m_strPath = plat::ResolvePath(m_strFileName);
  // Starting at 1 makes the root of a new archive take DVA_ROOT_ID.
  m_dwNextID = 1;
  m_hFile = DVA_OpenFile(m_strFileName.c_str(), mustExist, false);
  if (!IsOpen()) {
    DVA_Log("failed to open '%s'", m_strFileName.c_str());
    return false;
  }
  std::int64_t fileSize = DVA_FileSize(m_hFile);
  if (fileSize == 0) {
    // A new archive: only the root directory, written out by a rebuild.
    m_dwSlotCount = DVA_SLOT_COUNT;
    m_NodeTable.assign(m_dwSlotCount, nullptr);
    m_pRoot = new CDVA_EntityNode;
    CDVA_Entity* entity = new CDVA_Entity(true);
    entity->SetName(DVA_ROOT_NAME);
    m_pRoot->SetEntity(entity);
    // The root takes id 1 and leaves 2 for the first entry added.
    m_pRoot->m_dwID = m_dwNextID++;
    m_NodeTable[m_pRoot->m_dwID] = m_pRoot;
    return Rebuild();
  }
  m_pMapping = DVA_Mapping::Map(m_hFile);
  bool ok = ReadDirectory(fileSize);
  m_pWorkBuffer.reset();
  m_nWorkBufferSize = 0;
  // ReadDirectory can fail with half a tree and both streams already built; Close discards them,
  // so a failed open leaves nothing usable behind.
  if (!ok) Close();
  return ok;
}

namespace {

// Name hash without ASCII letter case (FNV-1a over the lower-cased bytes).
std::uint64_t FoldedHash(std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : name) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

// Different names can share a key, so a match on the key is only a candidate and the finder
// compares the node itself.
std::uint64_t IndexKey(DWORD parentId, bool directory, std::string_view name) {
  std::uint64_t h = FoldedHash(name);
  // The kind sits in the lowest bit below the parent id: parent 5 gives 11 for a directory and 10
  // for a file, which keeps the two kinds under separate keys.
  h ^= (std::uint64_t(parentId) << 1 | (directory ? 1u : 0u)) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

// Must fold letters exactly as FoldedHash does, or names that are equal here would be filed under
// different keys and not be found. Bytes outside A to Z are compared as they are.
bool EqualNoCase(std::string_view a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The root has no parent and stays out of the index; ResolveDirectory compares its name directly.
void CDVA_Manager::IndexInsert(CDVA_EntityNode* node) {
  if (!node->m_pParent) return;
  m_Index.emplace(IndexKey(node->m_pParent->m_dwID, node->IsDirectory(), node->m_pEntity->m_Name), node);
}

// The key is computed again from the parent, kind and name, so this must run before any of them
// changes. The entry is then picked by pointer, because other nodes may share the key.
void CDVA_Manager::IndexErase(CDVA_EntityNode* node) {
  if (!node->m_pParent) return;
  auto range = m_Index.equal_range(IndexKey(node->m_pParent->m_dwID, node->IsDirectory(), node->m_pEntity->m_Name));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == node) {
      m_Index.erase(it);
      return;
    }
  }
}

CDVA_EntityNode* CDVA_Manager::FindIndexed(const CDVA_EntityNode* parent, std::string_view name, bool directory) const {
  auto range = m_Index.equal_range(IndexKey(parent->m_dwID, directory, name));
  for (auto it = range.first; it != range.second; ++it) {
    CDVA_EntityNode* n = it->second;
    if (n->m_pParent == parent && n->IsDirectory() == directory && EqualNoCase(name, n->m_pEntity->m_Name)) return n;
  }
  return nullptr;
}

// Takes a node and everything below it out of memory without touching the disk. All their ids
// become leftovers, but only the top node is marked as shadowed: once its slot is cleared, the
// next open finds the children without a parent and ignores them.
void CDVA_Manager::LeaveOut(CDVA_EntityNode* node, bool shadowed) {
  if (shadowed) m_Shadowed.push_back(node->m_dwID);
  IndexErase(node);
  if (node->m_pParent) node->m_pParent->RemoveChild(node);
  std::vector<CDVA_EntityNode*> children;
  // The list is moved out first because each recursive call runs RemoveChild on this node while
  // the loop is going.
  children.swap(node->m_Children);
  for (CDVA_EntityNode* child : children) LeaveOut(child, false);
  m_NodeTable[node->m_dwID] = nullptr;
  m_Leftovers.push_back(node->m_dwID);
  delete node;
}

// Reads the slots in rising id order, and a parent must have a smaller id than its children, so
// one pass is enough to link every node. Bad offsets, sizes, names or parents fail the whole open,
// whereas an orphaned record is only noted and skipped.
bool CDVA_Manager::ReadDirectory(std::int64_t fileSize) {
  const char* file = m_strFileName.c_str();
  // Everything is read from the mapping when there is one, else with pread.
  std::vector<BYTE> copy;
  // Gives null for a range past the end of the file. The pointer may lead into copy, which the
  // next call overwrites, so each result is used up before another range is requested.
  auto bytes = [&](std::uint64_t at, std::size_t n) -> const BYTE* {
    if (at + n > static_cast<std::uint64_t>(fileSize)) return nullptr;
    if (m_pMapping && at + n <= m_pMapping->Size()) return m_pMapping->Data() + at;
    copy.resize(n ? n : 1);
    return ReadWhole(m_hFile, copy.data(), n, at) ? copy.data() : nullptr;
  };
  const BYTE* head = bytes(0, DVA_HEADER_BYTES);
  if (!head) {
    DVA_Log("'%s': truncated header", file);
    return false;
  }
  if (LE32(head) != DVA_MAGIC) {
    DVA_Log("'%s': invalid magic number", file);
    return false;
  }
  if (std::memcmp(head + 4, "DVA", 4) != 0) {
    DVA_Log("'%s': invalid id string", file);
    return false;
  }
  if (LE32(head + 12) != DVA_VERSION) {
    DVA_Log("'%s': incompatible version", file);
    return false;
  }
  DWORD n = LE32(head + 20);
  // Computed in 64 bits so that a huge slot count cannot wrap. 100000 slots put the block at 24 +
  // 400000 = 400024.
  std::uint64_t blockBase = DVA_HEADER_BYTES + std::uint64_t(n) * 4;
  if (n > DVA_MAX_SLOTS || blockBase + 4 > static_cast<std::uint64_t>(fileSize)) {
    DVA_Log("'%s': slot count %u does not fit the file", file, n);
    return false;
  }
  const BYTE* sizeField = bytes(blockBase, 4);
  DWORD blockSize = sizeField ? LE32(sizeField) : 0;
  // The block size includes its own 4-byte field, hence the minimum of 4. The end of the block
  // must also be reachable with 32-bit file positions.
  if (blockSize < 4 || blockBase + blockSize > static_cast<std::uint64_t>(fileSize) ||
      blockBase + blockSize > 0xFFFFFFFFull) {
    DVA_Log("'%s': block size %u does not fit the file", file, blockSize);
    return false;
  }
  // The slots are kept apart from the record reads (which may reuse `copy`).
  std::vector<BYTE> slotCopy;
  const BYTE* slots = nullptr;
  if (m_pMapping && blockBase <= m_pMapping->Size()) {
    slots = m_pMapping->Data() + DVA_HEADER_BYTES;
  } else {
    slotCopy.resize(std::size_t(n) * 4 + 1);
    if (n && !ReadWhole(m_hFile, slotCopy.data(), std::size_t(n) * 4, DVA_HEADER_BYTES)) {
      DVA_Log("'%s': cannot read the slot table", file);
      return false;
    }
    slots = slotCopy.data();
  }
  m_dwSlotCount = n;
  m_dwBlockBase = static_cast<DWORD>(blockBase);
  m_NodeTable.assign(n, nullptr);
  m_pTableStream = new CDVA_Stream(m_hFile, DVA_HEADER_BYTES, n * 4, true);
  m_pBlockStream = new CDVA_Stream(m_hFile, m_dwBlockBase, 0);
  m_pBlockStream->SetSize(blockSize);
  m_pBlockStream->SetMapping(m_pMapping);

  // Depth is at most DVA_MAX_DEPTH, 128, so a byte holds it.
  std::vector<BYTE> depth(n, 0);
  for (DWORD i = 0; i < n; ++i) {
    DWORD slot = LE32(slots + std::size_t(i) * 4);
    if (slot == DVA_EMPTY_SLOT) continue;
    // Offsets below 4 would fall on the block size field. The 8 bytes cover the record size and
    // id, the only fields read before the record length is checked.
    if (slot < 4 || std::uint64_t(slot) + 8 > blockSize) {
      DVA_Log("'%s': record of slot %u lies outside the block", file, i);
      return false;
    }
    // The largest record accepted is 28 + 2 * 1024 + 4 = 2080 bytes, or less near the end of the
    // block.
    std::size_t avail = std::min<std::size_t>(4 + 24 + 2 * (DVA_MAX_NAME + 1) + 4, blockSize - slot);
    const BYTE* rec = bytes(blockBase + slot, avail);
    if (!rec) {
      DVA_Log("'%s': cannot read the record of slot %u", file, i);
      return false;
    }
    DWORD recordSize = LE32(rec), id = LE32(rec + 4);
    if (id >= DVA_MAX_ID) {
      // Stops the reading of further records; what was read stays open, but
      // is never written back (a rebuild would lose what was not read).
      DVA_Log("invalid id : %d", static_cast<int>(id));
      m_bReadInPart = true;
      break;
    }
    if (id != i) {
      DVA_Log("'%s': invalid id : %d in slot %u", file, static_cast<int>(id), i);
      return false;
    }
    std::uint64_t recordLen = std::uint64_t(recordSize) + 4;
    // The smallest record has 34 bytes: the head, two empty texts with their NULs, and the
    // extension size.
    if (recordLen < DVA_RECORD_HEAD + 2 + 4 || recordLen > avail) {
      DVA_Log("'%s': record %u has a bad size (%u)", file, id, recordSize);
      return false;
    }
    // Counts leftovers too, so a new node gets an id above every record read. This keeps parents
    // below their children and lets the higher id stand for the newer record.
    if (id + 1 > m_dwNextID) m_dwNextID = id + 1;
    DWORD parent = LE32(rec + 8), imageOffset = LE32(rec + 12), imageSize = LE32(rec + 16);
    DWORD flags = LE32(rec + 24);
    const BYTE* end = rec + recordLen;
    const BYTE* p = rec + DVA_RECORD_HEAD;
    long nameLen = BoundedText(p, end);
    long descLen = nameLen < 0 ? -1 : BoundedText(p + nameLen + 1, end);
    if (nameLen < 0 || descLen < 0 || p + nameLen + 1 + descLen + 1 + 4 > end) {
      DVA_Log("'%s': record %u has an over-long or unterminated name", file, id);
      return false;
    }
    if (std::uint64_t(imageOffset) + imageSize > blockSize) {
      DVA_Log("'%s': image of record %u lies outside the block", file, id);
      return false;
    }
    CDVA_EntityNode* pnode = nullptr;
    if (id == DVA_ROOT_ID) {
      if (parent != 0) {
        DVA_Log("'%s': the root has a parent (%u)", file, parent);
        return false;
      }
    } else {
      // A smaller parent id rules out cycles. It also means that a record with id 0 is always
      // refused.
      if (parent == 0 || parent >= id) {
        DVA_Log("'%s': record %u has an invalid parent %u", file, id, parent);
        return false;
      }
      pnode = m_NodeTable[parent];
      if (pnode && !pnode->IsDirectory()) {
        DVA_Log("'%s': the parent %u of record %u is a file", file, parent, id);
        return false;
      }
      // A child of a node at depth 127 is accepted, one at depth 128 is not. This bounds the
      // recursion in LeaveOut and TraverseNode.
      if (pnode && depth[parent] + 1u > DVA_MAX_DEPTH) {
        DVA_Log("'%s': record %u lies too deep", file, id);
        return false;
      }
    }
    if (id != DVA_ROOT_ID && !pnode) {
      // A node whose parent is gone: left by a removal that did not finish.
      m_Leftovers.push_back(id);
      // The node table keeps null for this id, so records below it become leftovers in turn.
      continue;
    }
    bool directory = (flags & DVA_FLAG_DIRECTORY) != 0;
    std::string_view nameView(reinterpret_cast<const char*>(p), static_cast<std::size_t>(nameLen));
    if (pnode) {
      // A newer record of one name and kind (or of exactly one name) takes
      // over from an older one: an overwrite that did not finish clearing the
      // old slot. The newer record was complete before its slot was written.
      CDVA_EntityNode* older = FindIndexed(pnode, nameView, directory);
      if (!older) {
        older = FindIndexed(pnode, nameView, !directory);
        if (older && older->m_pEntity->m_Name != nameView) older = nullptr;
      }
      // The older node is a child of pnode, so pnode itself survives the removal.
      if (older) LeaveOut(older, true);
    }
    CDVA_EntityNode* node = new CDVA_EntityNode;
    CDVA_Entity* entity = new CDVA_Entity(directory);
    entity->m_Name.assign(nameView);
    entity->SetDescription(reinterpret_cast<const char*>(p + nameLen + 1));
    node->SetEntity(entity);
    node->m_dwID = id;
    node->SetImagePos(imageOffset);
    node->SetImageSize(imageSize);
    if (id == DVA_ROOT_ID) {
      m_pRoot = node;
    } else {
      pnode->m_Children.push_back(node);
      pnode->m_dwChildCount = static_cast<DWORD>(pnode->m_Children.size());
      node->SetParent(pnode);
      // Needs the parent to be set already, since IndexInsert does nothing for a node without one.
      IndexInsert(node);
      depth[id] = static_cast<BYTE>(depth[parent] + 1);
    }
    m_NodeTable[id] = node;
  }
  if (!m_pRoot) {
    // Without its root nothing is reachable; opening it would only invite a
    // rebuild that writes an empty archive over the content.
    DVA_Log("'%s': the root directory is missing", file);
    return false;
  }
  if (!m_Leftovers.empty()) DVA_Log("'%s': %zu entries left by an interrupted change are ignored", file, m_Leftovers.size());
  return true;
}

bool CDVA_Manager::MayChange(const char* what) {
  if (!IsOpen()) return false;
  if (m_bReadInPart) {
    DVA_Log("'%s' was read only in part; %s refused", m_strFileName.c_str(), what);
    return false;
  }
  // Shadowed slots are cleared before any new change. If the newer entry were removed while the
  // older slot still pointed at its record, the next open would bring the old content back.
  if (!ClearShadowed()) {
    DVA_Log("cannot write into '%s'", m_strFileName.c_str());
    return false;
  }
  return true;
}

// Clears the slots of all leftovers. After a failure both lists are kept, so the call can be
// repeated.
bool CDVA_Manager::Repair() {
  if (!MayChange("repair")) return false;
  bool ok = true;
  // WriteSlot stands left of the && so that one failed write does not stop the remaining slots
  // from being tried.
  for (DWORD id : m_Leftovers) ok = WriteSlot(id, DVA_EMPTY_SLOT) && ok;
  ok = DVA_SyncFile(m_hFile) && ok;
  if (ok) m_Leftovers.clear(), m_Shadowed.clear();
  return ok;
}

bool CDVA_Manager::ClearShadowed() {
  if (m_Shadowed.empty()) return true;
  bool ok = true;
  for (DWORD id : m_Shadowed) ok = WriteSlot(id, DVA_EMPTY_SLOT) && ok;
  ok = DVA_SyncFile(m_hFile) && ok;
  if (!ok) return false;
  // LeaveOut entered these ids in both lists, so they have to leave both.
  for (DWORD id : m_Shadowed) std::erase(m_Leftovers, id);
  m_Shadowed.clear();
  return true;
}

// Slot id is 4 bytes at id * 4 in the table stream: slot 3 lies at 12 there and at 36 in the file.
bool CDVA_Manager::WriteSlot(DWORD id, DWORD value) {
  if (!m_pTableStream || id >= m_dwSlotCount) return false;
  BYTE b[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  // Clears any earlier failure, so the result speaks for this write alone.
  m_pTableStream->ClearFailed();
  m_pTableStream->Seek(id * 4, DVA_SEEK_SET);
  m_pTableStream->Write(b, 4);
  return !m_pTableStream->HasFailed();
}

// The first part of the path must name the root and each further part a directory below the last
// one. A trailing separator is accepted: "root/a/" ends at a. A doubled one asks for a directory
// with an empty name.
CDVA_EntityNode* CDVA_Manager::ResolveDirectory(const std::string& dirPart) const {
  if (!m_pRoot || dirPart.empty()) return nullptr;
  CDVA_EntityNode* cur = nullptr;
  std::string_view rest(dirPart);
  while (!rest.empty()) {
    std::size_t sep = rest.find_first_of("/\\");
    std::string_view name = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    CDVA_EntityNode* next = nullptr;
    if (!cur) {
      if (m_pRoot->IsDirectory() && EqualNoCase(name, m_pRoot->m_pEntity->m_Name)) next = m_pRoot;
    } else {
      next = FindIndexed(cur, name, true);
    }
    if (!next) return nullptr;
    cur = next;
  }
  return cur;
}

// Each call discards the previous search, even when it finds nothing.
CDVA_EntityNode* CDVA_Manager::FindFirstNode(const char* prefixedPath) {
  m_FindList.clear();
  m_nFindCursor = 0;
  if (!m_pRoot || !prefixedPath || std::strlen(prefixedPath) > DVA_MAX_PATH) return nullptr;
  std::string dir, last;
  SplitFilePath(prefixedPath, dir, last);
  CDVA_EntityNode* d = ResolveDirectory(dir);
  if (!d) return nullptr;
  // A path that ends in a separator gives the directory itself and leaves the list empty, so
  // FindNextNode has nothing to add.
  if (last.empty()) return d;
  // This is the only pattern understood, and it lists files but not directories. Any other text is
  // taken as a literal name.
  if (last == "*.*") {
    for (CDVA_EntityNode* child : d->m_Children)
      if (!child->IsDirectory()) m_FindList.push_back(child);
  } else if (CDVA_EntityNode* file = FindIndexed(d, last, false)) {
    // At most one file of a name per folder, letter case aside: Add replaces
    // or refuses a second one, and the open keeps only the newest.
    m_FindList.push_back(file);
  }
  if (m_FindList.empty()) return nullptr;
  // Entry 0 is returned here, so FindNextNode goes on with entry 1.
  m_nFindCursor = 1;
  return m_FindList[0];
}

// The list holds node pointers from the time of the search; Add and Remove empty it before they
// delete nodes.
CDVA_EntityNode* CDVA_Manager::FindNextNode() {
  if (m_nFindCursor >= m_FindList.size()) return nullptr;
  return m_FindList[m_nFindCursor++];
}

CDVA_Entity* CDVA_Manager::FindFirst(const char* path) {
  std::string prefixed;
  if (!MakeDVAPath(path, prefixed)) {
    // A path that cannot be built also ends the running search, so FindNext does not go on with
    // old results.
    m_FindList.clear();
    m_nFindCursor = 0;
    return nullptr;
  }
  CDVA_EntityNode* node = FindFirstNode(prefixed.c_str());
  return node ? node->m_pEntity : nullptr;
}

CDVA_Entity* CDVA_Manager::FindNext() {
  CDVA_EntityNode* node = FindNextNode();
  return node ? node->m_pEntity : nullptr;
}

// The stream covers just this node's image, at block base plus image offset: 400024 and 4 give
// file position 400028. The caller owns the returned stream.
CDVA_Stream* CDVA_Manager::OpenNodeStream(CDVA_EntityNode* node) {
  if (!node || !IsOpen()) return nullptr;
  std::uint64_t end = std::uint64_t(m_dwBlockBase) + node->m_dwImageOffset + node->m_dwImageSize;
  // Images added since the mapping was taken lie past its end: map again.
  if (node->m_dwImageSize && (!m_pMapping || end > m_pMapping->Size())) {
    m_pMapping = DVA_Mapping::Map(m_hFile);
    if (m_pBlockStream) m_pBlockStream->SetMapping(m_pMapping);
  }
  CDVA_Stream* stream = new CDVA_Stream(m_hFile, m_dwBlockBase + node->m_dwImageOffset, node->m_dwImageSize, true);
  stream->SetMapping(m_pMapping);
  return stream;
}

CDVA_Stream* CDVA_Manager::OpenFileStream(const char* path) {
  std::string prefixed;
  if (!path || !MakeDVAPath(path, prefixed)) return nullptr;
  std::string dir, last;
  if (!SplitFilePath(prefixed.c_str(), dir, last)) return nullptr;  // a directory
  // Looked up without touching the search of FindFirst/FindNext.
  CDVA_EntityNode* d = ResolveDirectory(dir);
  if (!d) return nullptr;
  return OpenNodeStream(FindIndexed(d, last, false));
}

// Visits a node before its children. A skip leaves out only what lies below that node, and the
// walk goes on with its siblings, while found and abort are passed up and end it.
DVA_TRAVERSE CDVA_Manager::TraverseNode(CDVA_EntityNode* node, DVA_TRAVERSE_CALLBACK callback, unsigned long user) {
  DVA_TRAVERSE r = callback(node, user);
  if (r == DVA_TRAVERSE_FOUND || r == DVA_TRAVERSE_SKIP || r == DVA_TRAVERSE_ABORT) return r;
  // A callback may not change the tree; walk a copy of the list all the same.
  std::vector<CDVA_EntityNode*> children = node->m_Children;
  for (CDVA_EntityNode* child : children) {
    DVA_TRAVERSE c = TraverseNode(child, callback, user);
    if (c == DVA_TRAVERSE_FOUND || c == DVA_TRAVERSE_ABORT) return c;
  }
  return DVA_TRAVERSE_CONTINUE;
}

// Gives true when no archive is open and also when the callback reports a find; false means an
// abort, a missing callback or a path that leads nowhere.
bool CDVA_Manager::Traverse(DVA_TRAVERSE_CALLBACK callback, unsigned long user, const char* path) {
  if (!m_pRoot) return true;
  if (!callback) return false;
  CDVA_EntityNode* start = m_pRoot;
  if (path) {
    std::string prefixed;
    if (!MakeDVAPath(path, prefixed)) return false;
    // This replaces the search of FindFirst. For a path ending in "*.*" only the first file is
    // visited.
    start = FindFirstNode(prefixed.c_str());
    if (!start) return false;
  }
  return TraverseNode(start, callback, user) != DVA_TRAVERSE_ABORT;
}
