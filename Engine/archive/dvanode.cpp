/*
 * Keeps the links of the archive tree and the ownership that goes with them. A node owns its
 * entity and the children in its list, while the parent pointer is a plain back link that AddChild
 * and RemoveChild leave alone, so callers set it themselves. GetPath climbs those back links.
 */
#include "Engine/archive/dvanode.h"

#include <cstring>

#include "Engine/archive/dvaformat.h"

CDVA_EntityNode::~CDVA_EntityNode() {
  delete m_pEntity;
  for (CDVA_EntityNode* child : m_Children) delete child;
}

bool CDVA_EntityNode::AddChild(CDVA_EntityNode* child) {
  if (!child || FindChild(child->GetName())) return false;
  m_Children.push_back(child);
  m_dwChildCount = static_cast<DWORD>(m_Children.size());
  return true;
}

// Does not delete: the unlinked node is the caller's to free afterwards.
bool CDVA_EntityNode::RemoveChild(CDVA_EntityNode* child) {
  for (auto it = m_Children.begin(); it != m_Children.end(); ++it) {
    if (*it == child) {
      m_Children.erase(it);
      m_dwChildCount = static_cast<DWORD>(m_Children.size());
      return true;
    }
  }
  return false;
}

CDVA_EntityNode* CDVA_EntityNode::FindChild(const char* name) const {
  if (!name) return nullptr;
  for (CDVA_EntityNode* child : m_Children)
    if (std::strcmp(child->GetName(), name) == 0) return child;
  return nullptr;
}

void CDVA_EntityNode::SetEntity(CDVA_Entity* entity) {
  if (entity == m_pEntity) return;
  delete m_pEntity;
  m_pEntity = entity;
}

bool CDVA_EntityNode::GetPath(char* dst, int size) const {
  const CDVA_EntityNode* chain[DVA_MAX_DEPTH + 1];
  int depth = 0;
  long need = 0;
  for (const CDVA_EntityNode* n = this; n; n = n->m_pParent) {
    if (depth > static_cast<int>(DVA_MAX_DEPTH)) return false;
    chain[depth++] = n;
    need += static_cast<long>(std::strlen(n->GetName())) + 1;
  }
  // The root's name counts in need though it is not written: for "a/b.txt" under "root", need is 6
  // + 2 + 5 = 13, while 8 bytes are stored.
  if (!dst || need > size) return false;
  // chain[depth - 1] is the root; its name is left out.
  char* p = dst;
  for (int i = depth - 2; i >= 0; --i) {
    std::size_t len = std::strlen(chain[i]->GetName());
    std::memcpy(p, chain[i]->GetName(), len);
    p += len;
    if (i > 0) *p++ = '/';
  }
  *p = '\0';
  return true;
}
