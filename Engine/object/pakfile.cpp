/*
 * Opens a package chunk, loads its objects by number or name, and builds a level-of-detail tree
 * from them. Either constructor runs Open, which finds the index and tree chunks inside the
 * content chunk. Lookups move the file position of m_pIndex, and the loaders read from there at
 * once, so a seek and its load belong together.
 */
#include "Engine/object/pakfile.h"

#include <strings.h>

#include <memory>
#include <vector>

#include "Engine/collision/aabbbsp.h"
#include "Engine/object/object.h"
#include "Engine/render/engine.h"

CPAKFile::CPAKFile(int mode, const char* name) : CChunk(name, mode) {
  if (IsChunkValid()) Open(this);
}

CPAKFile::CPAKFile(CChunk* outer) : CChunk(*outer) {
  if (IsChunkValid()) Open(this);
}

CPAKFile::~CPAKFile() {
  delete m_pIndex;
  delete m_pTree;
  delete m_pContent;
}

void CPAKFile::Open(FileService* from) {
  DWORD start = from->GetPosition();
  DWORD size = 0, got = 0;
  from->ReadFile(&size, 4, &got);
  if (got != 4) return;
  m_pContent = new CChunk(from, size);
  if (!m_pContent->IsChunkValid()) return;
  std::unique_ptr<CChunk> index(m_pContent->FindChunk(0x100));
  if (index && index->IsChunkValid()) {
    WORD n = 0;
    index->ReadFile(&n, 2, &got);
    DWORD bytes = index->GetDataEnd() - index->GetDataStart();
    // The index starts with a WORD count and one 4-byte offset per object, so three objects need
    // at least 14 bytes. A shorter chunk is dropped, leaving m_pIndex null and the count 0.
    if (got == 2 && 2 + 4u * n <= bytes) {
      m_wObjectCount = n;
      m_pIndex = index.release();
    }
  }
  CChunk* tree = m_pContent->FindChunk(0x300);
  if (tree && tree->IsChunkValid())
    m_pTree = tree;
  else
    delete tree;
  from->SetFilePointer(static_cast<int>(start), 0);
}

int CPAKFile::SeekObject(int index) {
  if (!m_pIndex || index < 0 || index >= m_wObjectCount) return -1;
  DWORD offset = 0, got = 0;
  m_pIndex->SetFilePointer(2 + 4 * static_cast<DWORD>(index), 0);
  m_pIndex->ReadFile(&offset, 4, &got);
  DWORD bytes = m_pIndex->GetDataEnd() - m_pIndex->GetDataStart();
  // A record needs room for its 4-byte size: with 100 bytes of index data, offset 96 passes and 97
  // does not. Testing offset > bytes first keeps the unsigned subtraction from wrapping.
  if (got != 4 || offset > bytes || bytes - offset < 4) return -1;
  m_pIndex->SetFilePointer(offset, 0);
  return 0;
}

int CPAKFile::SeekObject(const char* name) {
  if (!name) return -1;
  // Without an index the count is 0, so m_pIndex is not touched. Records that are damaged or have
  // no name are skipped. A match leaves the position past the size field, so seek again by number
  // before loading.
  for (int i = 0; i < m_wObjectCount; ++i) {
    if (SeekObject(i) != 0) continue;
    DWORD size = 0, got = 0;
    m_pIndex->ReadFile(&size, 4, &got);
    CChunk record(m_pIndex, size);
    if (!record.IsChunkValid()) continue;
    std::unique_ptr<CChunk> c(record.FindChunk(0x101));
    if (!c || !c->IsChunkValid() || c->GetDataEnd() == c->GetDataStart()) continue;
    char text[256];
    if (c->ReadString(text, 0, sizeof text) > 0 && strcasecmp(text, name) == 0) return i;
  }
  return -1;
}

int CPAKFile::LoadObject(int index, OBJECT* object, TEXTURE_PACKAGE* textures, OBJECT_PACKAGE* owner) {
  if (SeekObject(index) != 0) return 0;
  // The leading :: picks the free function; the bare name would find this member.
  return ::LoadObject(m_pIndex, 0, object, textures, owner);
}

OBJECT* CPAKFile::LoadObjectPackage(int index, OBJECT_PACKAGE* package, TEXTURE_PACKAGE* textures, int flag) {
  if (SeekObject(index) != 0) return nullptr;
  return ::LoadObjectPackage(m_pIndex, 0, package, textures, flag);
}

namespace {

// Largest tree read: node counts beyond it are damaged files.
constexpr DWORD kMaxTreeNodes = 65536;

struct TreeNode {
  _BOUNDBOX box;
  DWORD tag;
  std::vector<DWORD> objects, children;
};

// Each node holds six box floats, a tag, an object count with object numbers, and a child count
// with node numbers; two objects and one child take 48 bytes. Both counts are checked before
// resize, which bounds the memory a damaged file can request. On false, out may be partly filled.
bool ReadTree(CChunk* tree, DWORD objectCount, std::vector<TreeNode>* out) {
  auto u32 = [&](DWORD* v) {
    DWORD got = 0;
    tree->ReadFile(v, 4, &got);
    return got == 4;
  };
  tree->SetFilePointer(0, 0);
  DWORD n = 0;
  if (!u32(&n) || n == 0 || n > kMaxTreeNodes) return false;
  out->resize(n);
  std::vector<int> parents(n, -1);
  for (DWORD i = 0; i < n; ++i) {
    TreeNode& t = (*out)[i];
    float b[6];
    DWORD got = 0;
    tree->ReadFile(b, sizeof b, &got);
    if (got != sizeof b) return false;
    t.box = {b[0], b[1], b[2], b[3], b[4], b[5]};
    DWORD m = 0, c = 0;
    if (!u32(&t.tag) || !u32(&m) || m > objectCount) return false;
    t.objects.resize(m);
    for (DWORD& o : t.objects)
      if (!u32(&o) || o >= objectCount) return false;
    if (!u32(&c) || c > n) return false;
    t.children.resize(c);
    for (DWORD& d : t.children) {
      // Each node is a child once, never of itself or of node 0: a tree.
      if (!u32(&d) || d >= n || d == 0 || d == i || parents[d] >= 0) return false;
      parents[d] = static_cast<int>(i);
    }
  }
  return true;
}

}  // namespace

void CPAKFile::LoadLODObjectTree(OBJECT_PACKAGE** packages, unsigned long* count, TEXTURE_PACKAGE* textures,
                                 _AABB_BSP** nodes) {
  *packages = nullptr;
  *nodes = nullptr;
  *count = 0;
  if (!m_pTree || !m_pIndex) return;
  std::vector<TreeNode> tree;
  if (!ReadTree(m_pTree, m_wObjectCount, &tree)) {
    F_ERROR("%s", "Damaged object tree");
    return;
  }
  DWORD n = static_cast<DWORD>(tree.size());
  OBJECT_PACKAGE* p = new OBJECT_PACKAGE[n]();
  _AABB_BSP* b = new _AABB_BSP[n]();
  for (DWORD i = 0; i < n; ++i) {
    const TreeNode& t = tree[i];
    InitObjectPackage(&p[i]);
    p[i].box = t.box;
    p[i].tag = t.tag;
    b[i].parent = nullptr;
    b[i].leafKind = 0;
    b[i].box = t.box;
    b[i].nodeKind = BSP_NODE_PACKAGE;
    b[i].owner = &p[i];
    // Each loaded object makes the package box the union of its objects'
    // boxes; a node without objects keeps the box of the tree.
    for (DWORD o : t.objects) LoadObjectPackage(static_cast<int>(o), &p[i], textures, 1);
    p[i].box2 = p[i].box;
  }
  // Linking needs its own pass: a child may have a higher number than its parent, and the first
  // pass would reset the link already set in it.
  for (DWORD i = 0; i < n; ++i) {
    const TreeNode& t = tree[i];
    DWORD c = static_cast<DWORD>(t.children.size());
    // One child gives capacity 2 with a null second slot; five give 5.
    b[i].capacity = c > 2 ? c : 2;
    b[i].count = c;
    b[i].children = new _AABB_BSP*[b[i].capacity]();
    for (DWORD k = 0; k < c; ++k) {
      DWORD d = t.children[k];
      p[i].treeChildren.AddTail(&p[d]);
      p[d].treeParent = &p[i];
      b[i].children[k] = &b[d];
      b[d].parent = &b[i];
    }
    if (c == 0) {
      // A leaf whose first object carries its own BSP takes that tree's root.
      OBJECT* first = p[i].objects;
      if (first && first->bsp) {
        _AABB_BSP** keepChildren = b[i].children;
        _AABB_BSP* parent = b[i].parent;
        // This overwrites the whole node, box and child pointer included, so the package fields
        // and parent are restored below. A parent with a higher number sets the link on its own
        // turn.
        b[i] = *first->bsp;
        b[i].nodeKind = BSP_NODE_PACKAGE;
        b[i].owner = &p[i];
        b[i].parent = parent;
        DWORD cap = b[i].count > 2 ? b[i].count : 2;
        delete[] keepChildren;
        b[i].capacity = cap;
        // The copied pointer array still belongs to the object's BSP, so the node gets its own.
        // The child nodes themselves stay shared with that BSP.
        b[i].children = new _AABB_BSP*[cap]();
        for (DWORD k = 0; k < b[i].count; ++k) b[i].children[k] = first->bsp->children[k];
      } else {
        b[i].leafKind = BSP_LEAF_PACKAGE;
      }
    }
  }
  *packages = p;
  *nodes = b;
  *count = n;
}
