// One open DVA archive: a file holding a tree of directories and files with a
// slot table that finds every node record without a scan. Add and Remove
// change the file in place; Rebuild compacts it into a new file.
//
// Crash safety: an in-place change writes the new bytes behind the block end,
// flushes them, and only then makes them reachable by one 4-byte slot write;
// a run killed at any point leaves the old or the new content. A rebuild
// writes "<name>.temp", flushes it and renames it over the archive.
//
// Opening never writes. Records left by an interrupted change (a node whose
// parent is gone, an older node of a name that a newer one of the same kind
// took over) are left out of the tree in memory and stay on disk until an
// explicit Repair or Rebuild; only the records that a newer one of their name
// hid are cleared by the first Add or Remove, before they could come back.
//
// Lookups go through one hash index of (parent, kind, name without letter
// case), so they cost the same in a folder of three files or of thousands;
// reads go through one shared mapping of the file.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/archive/dvanode.h"
#include "Engine/archive/dvastream.h"
#include "platform/system/types.h"

enum DVA_TRAVERSE {
  DVA_TRAVERSE_CONTINUE = 1,  // go on into the node's children
  DVA_TRAVERSE_FOUND = 2,     // stop, found
  DVA_TRAVERSE_SKIP = 3,      // skip this node's children
  DVA_TRAVERSE_ABORT = 4,
};
using DVA_TRAVERSE_CALLBACK = DVA_TRAVERSE (*)(CDVA_EntityNode* node, unsigned long user);

class CDVA_Manager {
 public:
  CDVA_Manager();
  virtual ~CDVA_Manager();
  CDVA_Manager(const CDVA_Manager&) = delete;
  CDVA_Manager& operator=(const CDVA_Manager&) = delete;

  // Opens (read and write) and checks the archive. A missing file that need
  // not exist, or an empty file, becomes a new archive holding only "root".
  // A damaged archive is refused with a log line and left closed.
  bool Open(const char* name, bool mustExist);
  bool Close();  // always true; the name stays
  bool IsOpen() const { return m_hFile != DVA_INVALID_HANDLE; }
  bool Rebuild();
  // Clears on disk the slots of the records that the open left out (see
  // above); true when there was nothing to do or every slot was cleared.
  bool Repair();
  std::size_t GetLeftoverCount() const { return m_Leftovers.size(); }
  // True when the open stopped at a record id out of range (the archive is
  // then read in part): changes are refused, so nothing unread is lost.
  bool IsReadInPart() const { return m_bReadInPart; }

  CDVA_Entity* FindFirst(const char* path);
  CDVA_Entity* FindNext();
  CDVA_EntityNode* FindFirstNode(const char* prefixedPath);
  CDVA_EntityNode* FindNextNode();

  // A new stream over a file's image (the caller deletes it); null for a
  // directory or a missing path.
  CDVA_Stream* OpenFileStream(const char* path);
  CDVA_Stream* OpenNodeStream(CDVA_EntityNode* node);

  bool Add(const char* path, const void* data, int size, bool overwrite, CDVA_Entity** out);
  bool AddFile(const char* sourceFile, const char* path, bool overwrite, CDVA_Entity** out);
  bool AddFile(const char* path, bool overwrite, CDVA_Entity** out);
  bool Remove(const char* path);
  bool Traverse(DVA_TRAVERSE_CALLBACK callback, unsigned long user, const char* path);

  CDVA_EntityNode* GetRoot() const { return m_pRoot; }
  DWORD GetSlotCount() const { return m_dwSlotCount; }
  DWORD GetNextID() const { return m_dwNextID; }
  const char* GetFileName() const { return m_strFileName.c_str(); }
  CDVA_EntityNode* GetNode(DWORD id) const { return id < m_NodeTable.size() ? m_NodeTable[id] : nullptr; }
  // Absolute file offset of the block (its size field).
  DWORD GetBlockBase() const { return m_dwBlockBase; }
  DWORD GetBlockSize() const { return m_pBlockStream ? m_pBlockStream->GetSize() : 0; }

 private:
  bool ReadDirectory(std::int64_t fileSize);
  bool WriteArchive(DVA_HANDLE out);
  DVA_TRAVERSE TraverseNode(CDVA_EntityNode* node, DVA_TRAVERSE_CALLBACK callback, unsigned long user);
  CDVA_EntityNode* ResolveDirectory(const std::string& dirPart) const;
  // The child of that kind whose name equals `name` without regard to case.
  CDVA_EntityNode* FindIndexed(const CDVA_EntityNode* parent, std::string_view name, bool directory) const;
  void IndexInsert(CDVA_EntityNode* node);
  void IndexErase(CDVA_EntityNode* node);
  // Unlinks an older node that a newer record replaced while reading.
  void LeaveOut(CDVA_EntityNode* node, bool shadowed);
  // Clears the slots of records that a newer one of their name hid: a change
  // to that name must not bring them back. False when a slot write failed.
  bool ClearShadowed();
  bool MayChange(const char* what);
  bool WriteSlot(DWORD id, DWORD value);
  void DropSubtree(CDVA_EntityNode* node);
  // The copy buffer, at least `need` bytes (at most 1,000,000).
  BYTE* WorkBuffer(std::size_t need);

  CDVA_EntityNode* m_pRoot = nullptr;
  DWORD m_dwNextID = 1;
  std::string m_strFileName;
  std::string m_strPath;  // the file as found on disk
  DVA_HANDLE m_hFile = DVA_INVALID_HANDLE;
  CDVA_Stream* m_pTableStream = nullptr;
  CDVA_Stream* m_pBlockStream = nullptr;
  DWORD m_dwSlotCount = 0;
  DWORD m_dwBlockBase = 0;
  std::vector<CDVA_EntityNode*> m_NodeTable;
  std::vector<CDVA_EntityNode*> m_FindList;
  std::size_t m_nFindCursor = 0;
  std::unordered_multimap<std::uint64_t, CDVA_EntityNode*> m_Index;
  std::vector<DWORD> m_Leftovers;  // ids of the records left out by the open
  std::vector<DWORD> m_Shadowed;   // those of them hidden by a newer record
  bool m_bReadInPart = false;
  std::shared_ptr<const DVA_Mapping> m_pMapping;
  std::unique_ptr<BYTE[]> m_pWorkBuffer;  // allocated on demand, never cleared
  std::size_t m_nWorkBufferSize = 0;
};
