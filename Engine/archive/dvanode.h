// The in-memory tree of an open archive: one node per directory or file, each
// with its entity (name, description, kind).
#pragma once
#include <string>
#include <vector>

#include "platform/system/types.h"

class CDVA_Stream;

class CDVA_Entity {
 public:
  explicit CDVA_Entity(bool directory) : m_bDirectory(directory) {}
  virtual ~CDVA_Entity() = default;
  void SetName(const char* name) { m_Name = name ? name : ""; }
  void SetDescription(const char* text) { m_Description = text ? text : ""; }
  bool IsDirectory() const { return m_bDirectory; }
  const char* GetName() const { return m_Name.c_str(); }
  const char* GetDescription() const { return m_Description.c_str(); }

  bool m_bDirectory;
  std::string m_Name;
  std::string m_Description;
  int m_nExtensionSize = 0;
};

class CDVA_EntityNode {
 public:
  CDVA_EntityNode() = default;
  // Deletes the entity and every child, so deleting the root frees the tree.
  virtual ~CDVA_EntityNode();
  CDVA_EntityNode(const CDVA_EntityNode&) = delete;
  CDVA_EntityNode& operator=(const CDVA_EntityNode&) = delete;

  void SetParent(CDVA_EntityNode* parent) { m_pParent = parent; }
  // Appends at the end; a child whose name equals (letter case counting) that
  // of a present child is not added (false).
  bool AddChild(CDVA_EntityNode* child);
  // Unlinks the first entry that is that node.
  bool RemoveChild(CDVA_EntityNode* child);
  // First child of exactly that name, or null.
  CDVA_EntityNode* FindChild(const char* name) const;
  void SetImagePos(DWORD offset) { m_dwImageOffset = offset; }
  void SetImageSize(DWORD size) { m_dwImageSize = size; }
  // Deletes the previous entity.
  void SetEntity(CDVA_Entity* entity);
  // Path below the root, names joined by '/', without "root" (the root gives
  // the empty text). False, with nothing written, when the names and their
  // separators of the node and all its ancestors (the root included) exceed
  // size, or the node lies more than 128 levels deep.
  bool GetPath(char* dst, int size) const;

  bool IsDirectory() const { return m_pEntity && m_pEntity->IsDirectory(); }
  const char* GetName() const { return m_pEntity ? m_pEntity->GetName() : ""; }

  CDVA_EntityNode* m_pParent = nullptr;
  std::vector<CDVA_EntityNode*> m_Children;  // owned
  DWORD m_dwChildCount = 0;
  DWORD m_dwImageOffset = 0;
  DWORD m_dwImageSize = 0;
  CDVA_Entity* m_pEntity = nullptr;  // owned
  DWORD m_dwID = 0;
  DWORD m_dwRecordPos = 0;  // block offset of the record while a rebuild writes it
};
