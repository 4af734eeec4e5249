#include "Engine/object/pakfile.h"

#include <strings.h>

#include <memory>

#include "Engine/object/object.h"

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
  if (got != 4 || offset > bytes || bytes - offset < 4) return -1;
  m_pIndex->SetFilePointer(offset, 0);
  return 0;
}

int CPAKFile::SeekObject(const char* name) {
  if (!name) return -1;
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
  return ::LoadObject(m_pIndex, 0, object, textures, owner);
}

OBJECT* CPAKFile::LoadObjectPackage(int index, OBJECT_PACKAGE* package, TEXTURE_PACKAGE* textures, int flag) {
  if (SeekObject(index) != 0) return nullptr;
  return ::LoadObjectPackage(m_pIndex, 0, package, textures, flag);
}
