// Objects and packages: clearing, release, hierarchy links, reference
// copies, lower-detail chains, visibility by part key and handler calls.
#include <algorithm>
#include <cstring>
#include <memory>

#include "Engine/collision/aabbbsp.h"
#include "Engine/file/chunk.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/vertexmotion.h"
#include "Engine/object/object.h"
#include "Engine/object/objectinternal.h"
#include "Engine/render/scenedata.h"
#include "Engine/texture/texture.h"
#include "Engine/waypoint/pointdummy.h"
#include "Engine/handler/eventhandler.h"

int LoadObjectRecord(FileService* file, OBJECT* object, TEXTURE_PACKAGE* textures, OBJECT_PACKAGE* owner);

namespace {

// One waiting vertex holder. The entry is allocated on its own and freed when taken or forgotten,
// while the object it names belongs to others.
struct HolderEntry {
  DWORD position;
  OBJECT* holder;
};
CList<HolderEntry*> g_holders;

D3DMATRIX Identity() {
  D3DMATRIX m;
  InitializeMatrix(&m);
  return m;
}

}  // namespace

void AddVertexHolder(DWORD position, OBJECT* holder) { g_holders.AddTail(new HolderEntry{position, holder}); }

// Hands over the first entry with this position. The holder is read before its entry is deleted,
// and the loop ends with the removal because the node is gone.
OBJECT* TakeVertexHolder(DWORD position) {
  for (auto* n = g_holders.GetHead(); n; n = n->next)
    if (n->value->position == position) {
      OBJECT* o = n->value->holder;
      delete n->value;
      g_holders.RemoveNode(n);
      return o;
    }
  return nullptr;
}

void ForgetVertexHolder(OBJECT* holder) {
  for (auto* n = g_holders.GetHead(); n;) {
    // Fetched first, because removing the node would leave nothing to step on from.
    auto* next = n->next;
    if (n->value->holder == holder) {
      delete n->value;
      g_holders.RemoveNode(n);
    }
    n = next;
  }
}

// Sets an object to empty without freeing anything, so it is meant for fresh objects; one with
// content goes through ReleaseObject first.
void ClearObject(OBJECT* o) {
  o->owner = nullptr;
  o->name = nullptr;
  o->partValue = o->partKey = o->type = o->state = 0;
  o->lodDistance = 0;
  o->lastDrawnTick = 0;
  o->box = _BOUNDBOX{};
  o->vertexArrayCount = 0;
  o->vertexArrays = nullptr;
  o->spare = V3DVERTEX_ARRAY{};
  o->merged = V3DVERTEX_ARRAY{};
  o->chainParent = nullptr;
  o->parentOffset = 0;
  o->vertexBase = 0;
  o->reference = 0;
  o->polygonCount = 0;
  o->polygons = nullptr;
  o->bspCount = 0;
  o->bsp = nullptr;
  o->dummies.RemoveAll();
  o->textures.RemoveAll();
  o->vertexMotion = nullptr;
  o->handlers.RemoveAll();
  o->transformable = 0;
  o->local = Identity();
  // Points into the object itself, so a bytewise copy of an object would still refer to the
  // original's matrix.
  o->matrix = &o->local;
  o->lod = o->next = nullptr;
  o->spareWord = 0;
}

// Frees what the object owns but not the OBJECT, which the caller deletes. Reference copies own
// less: their polygon and layer arrays and their handlers, while geometry, BSP and dummies stay
// with the source.
void ReleaseObject(OBJECT* o) {
  if (!o) return;
  for (auto* n = o->handlers.GetHead(); n; n = n->next) delete n->value;
  o->handlers.RemoveAll();
  for (WORD i = 0; i < o->polygonCount; ++i) {
    POLYGON& p = o->polygons[i];
    if (p.backRef) p.backRef->b = 0;  // a queued alpha element of it draws nothing
    if (!p.reference) {
      ReleaseVertexArray(&p.vertices);
      delete[] p.indices;
    }
    // Runs for reference polygons too, since each has its own layers, and before the layers are
    // deleted.
    ReleaseMaterial(&p.material);
    delete[] p.material.layers;
  }
  delete[] o->polygons;
  o->polygons = nullptr;
  o->polygonCount = 0;
  // All of this belongs to the source of a reference copy, so the source has to outlive its
  // copies.
  if (!o->reference) {
    ReleaseVertexArray(&o->merged);
    if (o->bsp) {
      ReleaseBSP(static_cast<DWORD>(o->bspCount), o->bsp);
      DeleteBSPNodes(o->bsp);
    }
    for (auto* n = o->dummies.GetHead(); n; n = n->next) DeletePointDummy(n->value);
    for (DWORD i = 0; i < o->vertexArrayCount; ++i) ReleaseVertexArray(&o->vertexArrays[i]);
    delete[] o->vertexArrays;
    ReleaseLinkedVertexMotionBuffer(o->vertexMotion);
    ForgetVertexHolder(o);
    for (OBJECT* v = o->lod; v;) {
      OBJECT* next = v->lod;
      // The lower-detail versions form one list through lod. Without cutting the link, the nested
      // call would free the rest of the list and this loop would then free it again.
      v->lod = nullptr;
      ReleaseObject(v);
      delete v;
      v = next;
    }
  }
  o->vertexArrays = nullptr;
  o->vertexArrayCount = 0;
  o->vertexMotion = nullptr;
  o->lod = nullptr;
  o->bsp = nullptr;
  o->bspCount = 0;
  o->dummies.RemoveAll();
  // Embedded textures go after the polygons, whose materials refer to them. A reference copy's
  // list is empty, so it frees none of them.
  for (auto* n = o->textures.GetHead(); n; n = n->next) {
    TEXTURE* t = n->value;
    for (int s = 0; s < V3D_TEXTURE_STAGES; ++s)
      if (t->stageSurface[s]) t->stageSurface[s]->Release();
    delete[] t->name;
    delete t;
  }
  o->textures.RemoveAll();
  delete[] o->name;
  o->name = nullptr;
}

// Overwrites pointers without releasing them. Fields not set here, such as uid and tag, keep their
// values.
void InitObjectPackage(OBJECT_PACKAGE* p) {
  p->objects = nullptr;
  p->nextDraw = nullptr;
  p->parent = nullptr;
  p->bspCount[0] = p->bspCount[1] = 0;
  p->bsp[0] = p->bsp[1] = nullptr;
  p->linkCount = 0;
  p->links = nullptr;
  p->x = p->y = p->z = 0;
  p->transformable = 0;
  p->shared = 0;
  p->motionIndex = p->reserved = 0;
  p->local = p->world = Identity();
  p->angle[0] = p->angle[1] = p->angle[2] = 5760.0f;
}

// Adds one object to the package and returns it, or null when the record is damaged. With keep
// set, the package's earlier contents stay and the new object joins them; otherwise the package is
// reset first.
OBJECT* LoadObjectPackage(FileService* file, DWORD, OBJECT_PACKAGE* p, TEXTURE_PACKAGE* textures, int keep) {
  if (!keep) InitObjectPackage(p);
  OBJECT* o = new OBJECT();
  ClearObject(o);
  if (!LoadObjectRecord(file, o, textures, p)) {
    ReleaseObject(o);
    delete o;
    return nullptr;
  }
  AddObject(&p->objects, o);
  bool first = true;
  // Rebuilds the package box over all objects, preferring the BSP's root box. The first object
  // seeds it: starting from zeros, an object spanning x from 5 to 9 would give 0 to 9.
  for (OBJECT* it = p->objects; it; it = it->next) {
    _BOUNDBOX b = it->bsp ? GetBSPRootBox(it->bsp) : it->box;
    if (first) {
      p->box = b;
      first = false;
      continue;
    }
    p->box.minx = std::min(p->box.minx, b.minx), p->box.maxx = std::max(p->box.maxx, b.maxx);
    p->box.miny = std::min(p->box.miny, b.miny), p->box.maxy = std::max(p->box.maxy, b.maxy);
    p->box.minz = std::min(p->box.minz, b.minz), p->box.maxz = std::max(p->box.maxz, b.maxz);
  }
  p->box2 = p->box;
  return o;
}

// With deep set this also releases all linked packages and deletes p itself, so p must come from
// new and is gone afterwards. Without it the links are removed but the children live on.
void ReleaseObjectPackage(OBJECT_PACKAGE* p, int deep) {
  if (!p) return;
  for (OBJECT* o = p->objects; o;) {
    OBJECT* next = o->next;
    ReleaseObject(o);
    delete o;
    o = next;
  }
  p->objects = nullptr;
  for (auto* n = p->extraObjects.GetHead(); n; n = n->next) ReleaseObject(n->value);
  // A shared package borrowed its BSP pointers from its source, which frees them.
  if (!p->shared) {
    for (int i = 0; i < 2; ++i)
      if (p->bsp[i]) {
        ReleaseBSP(static_cast<DWORD>(p->bspCount[i]), p->bsp[i]);
        DeleteBSPNodes(p->bsp[i]);
      }
  }
  p->bsp[0] = p->bsp[1] = nullptr;
  for (OBJECT_LINK* l = p->links; l;) {
    OBJECT_LINK* next = l->next;
    if (deep) ReleaseObjectPackage(l->child, 1);
    delete l;
    l = next;
  }
  p->links = nullptr;
  p->linkCount = 0;
  if (deep) delete p;
}

// Keeps the versions sorted by rising distance. Working on the address of the link makes inserting
// at the front no special case: 200 goes between 100 and 300, and a version with an equal distance
// goes before the existing one.
void AllocateLODObject(OBJECT* version, OBJECT* base) {
  OBJECT** at = &base->lod;
  while (*at && (*at)->lodDistance < version->lodDistance) at = &(*at)->lod;
  version->lod = *at;
  *at = version;
}

// Inserts at the front, so the object added last is the first in the list.
void AddObject(OBJECT** head, OBJECT* o) {
  o->next = *head;
  *head = o;
}

// Stores the offset in the link and computes the child's position from the parent's current one: a
// parent at x = 10 and an offset of 2 put the child at 12. Parents must be placed before their
// children, as later moves are not passed down here. New links go to the front.
void LinkObjectPackageToParent(OBJECT_PACKAGE* child, OBJECT_PACKAGE* parent, float x, float y, float z) {
  parent->links = new OBJECT_LINK{child, x, y, z, parent->links};
  ++parent->linkCount;
  child->parent = parent;
  child->x = parent->x + x;
  child->y = parent->y + y;
  child->z = parent->z + z;
}

// Writes the package and everything below it, parents before children. The cursor is shared by all
// the nested calls, and the array needs room for CountObjectPackages entries.
void MakeObjectReference(OBJECT_PACKAGE*** cursor, OBJECT_PACKAGE* p) {
  *(*cursor)++ = p;
  for (OBJECT_LINK* l = p->links; l; l = l->next) MakeObjectReference(cursor, l->child);
}

int CountObjectPackages(OBJECT_PACKAGE* p) {
  int n = 1;
  for (OBJECT_LINK* l = p->links; l; l = l->next) n += CountObjectPackages(l->child);
  return n;
}

// The copy shares vertices and indices with the source, and the reference mark makes ReleaseObject
// leave them alone. Layers are duplicated because every polygon deletes its own.
void MakeReferencePolygon(POLYGON* source, POLYGON* copy) {
  std::memcpy(static_cast<void*>(copy), source, sizeof *copy);
  // Belongs to the source's queued alpha element; if it were kept, releasing the copy would stop
  // the source from being drawn.
  copy->backRef = nullptr;
  if (source->material.layerCount > 0) {
    copy->material.layers = new V3DTEXTURESTAGE[source->material.layerCount];
    std::memcpy(copy->material.layers, source->material.layers,
                sizeof(V3DTEXTURESTAGE) * static_cast<std::size_t>(source->material.layerCount));
    for (int i = 0; i < source->material.layerCount; ++i) {
      V3DTEXTURESTAGE& s = copy->material.layers[i];
      // The copy is one more user of the texture at that stage.
      if (s.texture && s.stage >= 0 && s.stage < V3D_TEXTURE_STAGES) ++s.texture->userCount[s.stage];
    }
  }
  copy->reference = 1;
}

// Builds a copy that borrows geometry, BSP and dummies. Name, embedded textures, vertex motion and
// lower-detail versions are not carried over.
void MakeReferenceObject(OBJECT* source, OBJECT* copy) {
  ClearObject(copy);
  copy->partValue = source->partValue;
  copy->partKey = source->partKey;
  copy->type = source->type;
  copy->state = source->state;
  copy->transformable = source->transformable;
  copy->box = source->box;
  copy->polygonCount = source->polygonCount;
  if (source->polygonCount) {
    copy->polygons = new POLYGON[source->polygonCount];
    for (WORD i = 0; i < source->polygonCount; ++i) MakeReferencePolygon(&source->polygons[i], &copy->polygons[i]);
  }
  copy->bspCount = source->bspCount;
  copy->bsp = source->bsp;
  for (auto* n = source->dummies.GetHead(); n; n = n->next) copy->dummies.AddTail(n->value);
  for (auto* n = source->handlers.GetHead(); n; n = n->next) {
    CEventHandler* src = n->value;
    // Handlers are bound to one object, so the copy gets new ones from the factory, set up with
    // the source's initial data.
    CObjectHandler* h = GetObjectHandler ? GetObjectHandler(copy, n->value->m_dwType) : nullptr;
    if (!h) continue;
    copy->handlers.AddTail(h);
    if (src->GetInitDataSize() > 0) h->Initialize(src->GetInitDataSize(), src->GetInitData());
  }
  copy->reference = 1;
}

// Copies one package without its links. The parent is still the source's;
// MakeHierarchyReferenceObjectPackage corrects it for the packages below the root.
void MakeReferenceObjectPackage(OBJECT_PACKAGE* source, OBJECT_PACKAGE* copy) {
  copy->objects = nullptr;
  copy->uid = source->uid;
  copy->motionIndex = source->motionIndex;
  copy->reserved = source->reserved;
  copy->x = source->x, copy->y = source->y, copy->z = source->z;
  copy->tag = source->tag;
  copy->treeParent = source->treeParent;
  copy->box = source->box;
  copy->box2 = source->box2;
  copy->cloth = source->cloth;
  copy->clothMode = source->clothMode;
  copy->local = source->local;
  for (int i = 0; i < 2; ++i) copy->bspCount[i] = source->bspCount[i], copy->bsp[i] = source->bsp[i];
  copy->transformable = source->transformable;
  copy->world = source->world;
  for (int i = 0; i < 3; ++i) copy->angle[i] = source->angle[i];
  copy->parent = source->parent;
  copy->nextDraw = source->nextDraw;
  copy->linkCount = 0;
  copy->links = nullptr;
  // Same order as the source: build from the tail.
  OBJECT** tail = &copy->objects;
  for (OBJECT* o = source->objects; o; o = o->next) {
    OBJECT* c = new OBJECT();
    MakeReferenceObject(o, c);
    c->owner = copy;
    // MakeReferenceObject left the matrix pointing at the object's own local one; the copy has to
    // follow its new package.
    c->matrix = &copy->world;
    *tail = c;
    tail = &c->next;
  }
  copy->shared = 1;
}

// Returns counter raised by the number of packages copied: starting at 0, a root with two children
// returns 3. The root copy keeps the source's parent.
int MakeHierarchyReferenceObjectPackage(int counter, OBJECT_PACKAGE* source, OBJECT_PACKAGE** out) {
  OBJECT_PACKAGE* copy = new OBJECT_PACKAGE();
  MakeReferenceObjectPackage(source, copy);
  *out = copy;
  ++counter;
  // Links keep the source's order: append at the tail.
  OBJECT_LINK** tail = &copy->links;
  for (OBJECT_LINK* l = source->links; l; l = l->next) {
    OBJECT_LINK* nl = new OBJECT_LINK{nullptr, l->x, l->y, l->z, nullptr};
    counter = MakeHierarchyReferenceObjectPackage(counter, l->child, &nl->child);
    // The copied child names its copied parent: cloth motion follows the
    // parent's world matrix, which must be this copy's, not the source's.
    nl->child->parent = copy;
    *tail = nl;
    tail = &nl->next;
    ++copy->linkCount;
  }
  return counter;
}

// Depth-first search that returns the first match, the package itself included, or null.
OBJECT_PACKAGE* FindObjectUID(OBJECT_PACKAGE* p, DWORD uid) {
  if (!p) return nullptr;
  if (p->uid == uid) return p;
  for (OBJECT_LINK* l = p->links; l; l = l->next)
    if (OBJECT_PACKAGE* f = FindObjectUID(l->child, uid)) return f;
  return nullptr;
}

// Affects this package and its objects, not the linked children. Objects loaded into it later take
// the flag from the package.
void EnableObjectTransformable(OBJECT_PACKAGE* p, int on) {
  p->transformable = on;
  for (OBJECT* o = p->objects; o; o = o->next) o->transformable = on;
}

namespace {
// Changes the hidden bit of the objects with this key throughout the hierarchy and leaves their
// other state bits alone.
void SetHidden(OBJECT_PACKAGE* p, DWORD key, bool hide) {
  for (OBJECT* o = p->objects; o; o = o->next)
    if (o->partKey == key) o->state = hide ? (o->state | OBJ_STATE_HIDDEN) : (o->state & ~OBJ_STATE_HIDDEN);
  for (OBJECT_LINK* l = p->links; l; l = l->next) SetHidden(l->child, key, hide);
}
}  // namespace

void HideObject(OBJECT_PACKAGE* p, DWORD key) { SetHidden(p, key, true); }
void UnhideObject(OBJECT_PACKAGE* p, DWORD key) { SetHidden(p, key, false); }

// Calls the handlers whose state is not 0, then clears the object's whole state, including the
// hidden bit.
void ObjectAppear(OBJECT* o) {
  for (auto* n = o->handlers.GetHead(); n; n = n->next)
    if (n->value->m_nState != 0) n->value->Appear();
  o->state = 0;
}

// Handlers in state 2 or 3 are passed over. The object's own state is not changed here.
void ObjectDisappear(OBJECT* o) {
  for (auto* n = o->handlers.GetHead(); n; n = n->next)
    if (n->value->m_nState != 2 && n->value->m_nState != 3) n->value->Disappear();
}
