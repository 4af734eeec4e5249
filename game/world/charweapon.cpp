/*
 * Turns records of the weapon table into weapons mounted on a character, and takes them down
 * again. A record is first parsed into plain data with its offsets and counts checked, then
 * loading builds the object sets and a handler from it, and mounting links the objects into the
 * owner's model tree. The character's object array, motion buffer and part map are derived from
 * that tree, so they are rebuilt after weapon objects are linked or unlinked. A reference weapon
 * shares its source's sets and hidden list but has its own handler, so only a weapon that is not a
 * reference frees the shared data.
 */
#include "game/world/charweapon.h"

#include <memory>

#include "Engine/log/tolvlog.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "Engine/render/engine.h"
#include "Engine/texture/texture.h"
#include "game/equipment/option.h"
#include "game/equipment/registry.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/bytereader.h"
#include "game/world/character.h"
#include "game/world/charload.h"

namespace {

constexpr char kWeaponTable[] = "weapon.dat";
// The file stores these counts in 16 bits, so the limits keep a damaged record from asking for up
// to 65535 sets or objects.
constexpr WORD kMaxSets = 16;
constexpr WORD kMaxSetObjects = 64;
constexpr DWORD kWeaponObjectUid = 119;

bool Refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

int ParseWeaponTableCount(const unsigned char* data, std::size_t size) {
  CByteReader r(data, size);
  WORD n = r.U16();
  // The directory is a 16-bit count followed by one 32-bit offset per record. In a 10-byte file 8
  // bytes remain after the count, room for two offsets, so a count of 3 is refused.
  if (!r.Ok() || r.Left() / 4 < n) return -1;
  return n;
}

bool ParseWeaponRecord(const unsigned char* data, std::size_t size, DWORD id, WEAPON_RECORD* out, std::string* error) {
  int count = ParseWeaponTableCount(data, size);
  if (count < 0) return Refuse(error, "damaged directory");
  // LoadWeapon compares this exact text to choose how it reports the failure, so the two strings
  // must change together.
  if (id >= static_cast<DWORD>(count)) return Refuse(error, "Invalid Weapon!");
  CByteReader r(data, size);
  // Skips the count and the offsets of earlier records: id 3 has its offset at byte 14. The offset
  // read there is a position in the whole file.
  r.Seek(2 + 4 * std::size_t(id));
  DWORD at = r.U32();
  if (!r.Ok() || !r.Seek(at)) return Refuse(error, "record offset outside the file");
  WEAPON_RECORD rec;
  rec.flags = r.U32();
  rec.type = r.U16();
  rec.initFlag = r.U32();
  DWORD end = r.U32();
  if (!r.Ok()) return Refuse(error, "record cut short");
  // The stored end is a file position, not a length: 140 read with the reader at 100 means a block
  // of 40 bytes. Checking it against the position first keeps the unsigned subtraction below from
  // wrapping.
  if (end < r.Position() || end > r.Size()) return Refuse(error, "init block outside the file");
  std::size_t blockSize = end - r.Position();
  if (blockSize > static_cast<std::size_t>(WEAPON_INIT_BLOCK_MAX)) return Refuse(error, "init block over 256 bytes");
  rec.initBlock.resize(blockSize);
  r.Bytes(rec.initBlock.data(), blockSize);
  WORD sets = r.U16();
  if (!r.Ok()) return Refuse(error, "record cut short");
  if (sets > kMaxSets) return Refuse(error, "too many object sets");
  for (WORD s = 0; s < sets; ++s) {
    WEAPON_RECORD_SET set;
    set.first = r.Line();
    set.kind = r.U32();
    if (!r.Ok()) return Refuse(error, "set cut short");
    if (set.kind > 1) return Refuse(error, "unknown set kind");
    // The layout depends on the kind: only kind 0 carries a second line and a root id before its
    // object count, so the kind has to be validated before reading on.
    if (set.kind == 0) {
      set.second = r.Line();
      set.rootId = r.U16();
    }
    WORD n = r.U16();
    if (!r.Ok()) return Refuse(error, "set cut short");
    if (n > kMaxSetObjects) return Refuse(error, "too many set objects");
    for (WORD i = 0; i < n; ++i) {
      if (set.kind == 0) {
        WEAPON_RECORD_SET::Pair p;
        p.index = r.U16();
        p.id = r.U16();
        set.pairs.push_back(p);
      } else {
        WEAPON_RECORD_SET::Item item;
        item.index = r.U16();
        item.add = r.Line() == "add";
        item.id = r.U16();
        set.items.push_back(item);
      }
      // Checked for each entry, so a truncated file stops at the first incomplete one.
      if (!r.Ok()) return Refuse(error, "set object cut short");
    }
    rec.sets.push_back(std::move(set));
  }
  DWORD hidden = r.U32();
  // Each entry is two 16-bit numbers, four bytes in all. Dividing what is left, instead of
  // multiplying the 32-bit count, cannot overflow and refuses a huge count before the loop starts.
  if (!r.Ok() || r.Left() / 4 < hidden) return Refuse(error, "hidden list cut short");
  for (DWORD i = 0; i < hidden; ++i) {
    WORD a = r.U16(), b = r.U16();
    // The entry names the model object to hide by its id; an entry of two
    // zeros names none.
    if (a || b) rec.hidden.push_back(a ? a : b);
  }
  if (!r.Ok()) return Refuse(error, "record cut short");
  // The caller's record is written only after everything was read, so a refused record leaves it
  // untouched.
  if (out) *out = std::move(rec);
  return true;
}

// Visits the whole tree below the package and changes every object with the id, not just the
// first. Only the hidden bit of the state is altered.
void SetModelObjectHidden(OBJECT_PACKAGE* p, DWORD id, bool hidden) {
  if (!p) return;
  for (OBJECT* o = p->objects; o; o = o->next)
    if (o->partValue == id) o->state = hidden ? (o->state | OBJ_STATE_HIDDEN) : (o->state & ~OBJ_STATE_HIDDEN);
  for (OBJECT_LINK* l = p->links; l; l = l->next) SetModelObjectHidden(l->child, id, hidden);
}

// Frees the sets and the hidden list but neither the handler nor the links into a model, so
// mounted objects must be unlinked first. A reference merely drops its shared pointers. Everything
// is zeroed at the end, which makes a second call harmless.
void ReleaseWeapon(_WEAPON* w) {
  if (!w) return;
  if (!w->reference) {
    for (WORD s = 0; s < w->setCount && w->sets; ++s) {
      _WEAPON_SET& set = w->sets[s];
      // A kind 0 set points at the root of one tree, released as a whole. A kind 1 set is an array
      // whose elements are released one by one before the array is deleted, and its cached file is
      // given back last because the packages refer to its contents.
      if (set.kind == 0) {
        if (set.packages) ReleaseObjectPackage(set.packages, 1);
      } else {
        for (WORD i = 0; i < set.count && set.packages; ++i) ReleaseObjectPackage(&set.packages[i], 0);
        delete[] set.packages;
        if (set.entry) PAKObjectResource.ReleaseResource(set.entry);
      }
      delete[] set.objects;
    }
    delete[] w->sets;
    delete[] w->hidden;
  }
  w->sets = nullptr;
  w->setCount = 0;
  w->hidden = nullptr;
  w->hiddenCount = 0;
}

namespace {

// Only a kind 0 model that cannot be loaded makes this fail. A kind 0 set without both names
// succeeds as an empty set with a count of 0.
bool BuildSet(const WEAPON_RECORD_SET& in, _WEAPON_SET* set) {
  set->kind = static_cast<int>(in.kind);
  if (in.kind == 0) {
    if (in.first.empty() || in.second.empty()) return true;
    OBJECT_PACKAGE* root = nullptr;
    unsigned short count = 0;
    if (!LoadCHR(in.second.c_str(), in.first.c_str(), 0, &root, &count, &GNDTexture)) return false;
    set->packages = root;
    set->count = count;
    set->objects = new _WEAPON_OBJECT[count]();
    // The model tree is flattened into this array so that the record's pair indices can pick
    // packages by their place in it.
    std::unique_ptr<OBJECT_PACKAGE*[]> order(new OBJECT_PACKAGE*[count]);
    OBJECT_PACKAGE** cursor = order.get();
    MakeObjectReference(&cursor, root);
    for (unsigned short i = 0; i < count; ++i) set->objects[i] = _WEAPON_OBJECT{0, 0, order[i]};
    set->objects[0].id = in.rootId;
    // Only the root is linked under the model; the rest hang below it.
    for (unsigned short i = 1; i < count; ++i) set->objects[i].attach = 2;
    // A pair replaces the default entry with a binding: index 3 with id 40 binds the fourth
    // package to model object 40. In a model of 5 packages a pair with index 7 is ignored.
    for (const auto& p : in.pairs)
      if (p.index < count) set->objects[p.index] = _WEAPON_OBJECT{1, p.id, order[p.index]};
    return true;
  }
  PAK_OBJECTS objects;
  set->count = static_cast<WORD>(in.items.size());
  PAKObjectResource.GetResource(&set->entry, &objects, in.first.c_str(), &GNDTexture);
  // At least one element is allocated, so the arrays exist even for a set without items.
  set->packages = new OBJECT_PACKAGE[set->count ? set->count : 1]();
  set->objects = new _WEAPON_OBJECT[set->count ? set->count : 1]();
  for (WORD i = 0; i < set->count; ++i) {
    const auto& item = in.items[i];
    OBJECT_PACKAGE* p = &set->packages[i];
    InitObjectPackage(p);
    // An index beyond the cached file's packages leaves the package merely initialised, and the
    // weapon still loads.
    if (item.index < objects.count && objects.packages) MakeReferenceObjectPackage(&objects.packages[item.index], p);
    p->uid = kWeaponObjectUid;
    set->objects[i] = _WEAPON_OBJECT{item.add ? 0u : 1u, item.id, p};
  }
  return true;
}

void Unlink(OBJECT_PACKAGE* child) {
  OBJECT_PACKAGE* parent = child ? child->parent : nullptr;
  if (!parent) return;
  // Walking by the address of each link pointer lets the first link be removed like any other.
  // Only the link is deleted; the child package stays with its owner.
  for (OBJECT_LINK** at = &parent->links; *at; at = &(*at)->next)
    if ((*at)->child == child) {
      OBJECT_LINK* dead = *at;
      *at = dead->next;
      delete dead;
      --parent->linkCount;
      break;
    }
  child->parent = nullptr;
}

}  // namespace

int LoadWeapon(CHARACTER* c, const char* file, int, unsigned long id, _WEAPON* w) {
  if (!c || !w || !file) return 0;
  std::vector<unsigned char> bytes;
  if (!ReadDataFile(file, &bytes)) {
    TolvLog.WriteLog("Cannot read %s\r\n", file);
    return 0;
  }
  WEAPON_RECORD rec;
  std::string error;
  if (!ParseWeaponRecord(bytes.data(), bytes.size(), static_cast<DWORD>(id), &rec, &error)) {
    if (error == "Invalid Weapon!")
      F_ERROR("Invalid Weapon!\r\n");
    else
      TolvLog.WriteLog("Damaged weapon %lu: %s\r\n", id, error.c_str());
    return 0;
  }
  *w = _WEAPON{};
  w->id = static_cast<DWORD>(id);
  // The index is the length of the weapons list before this one joins it, so the first weapon gets
  // 0.
  w->index = c->weapons.GetCount();
  w->flags = rec.flags;
  w->owner = c;
  w->setCount = static_cast<WORD>(rec.sets.size());
  w->sets = new _WEAPON_SET[w->setCount ? w->setCount : 1]();
  bool ok = true;
  // Building stops at the first set that fails. The later sets are still zero-initialised, so
  // ReleaseWeapon can walk the full count.
  for (WORD s = 0; s < w->setCount && ok; ++s) ok = BuildSet(rec.sets[s], &w->sets[s]);
  w->hiddenCount = static_cast<DWORD>(rec.hidden.size());
  w->hidden = new DWORD[w->hiddenCount ? w->hiddenCount : 1]();
  for (DWORD i = 0; i < w->hiddenCount; ++i) w->hidden[i] = rec.hidden[i];
  if (!ok) {
    TolvLog.WriteLog("weapon %lu: an object set does not load\r\n", id);
    ReleaseWeapon(w);
    return 0;
  }
  w->handler = CreateWeaponHandler(w, rec.type);
  if (!w->handler) {
    // A weapon without a handler would be driven through a null pointer.
    TolvLog.WriteLog("weapon %lu: no handler of type %d\r\n", id, rec.type);
    ReleaseWeapon(w);
    return 0;
  }
  if (rec.initFlag && !w->handler->Initialize(static_cast<int>(rec.initBlock.size()), rec.initBlock.data())) {
    TolvLog.WriteLog("weapon %lu: its handler refuses the init block\r\n", id);
    // ReleaseWeapon does not touch the handler, so it is deleted here first.
    delete w->handler;
    w->handler = nullptr;
    ReleaseWeapon(w);
    return 0;
  }
  return 1;
}

void AddWeaponObject(CHARACTER* c, _WEAPON* w) {
  if (!c || !w) return;
  w->owner = c;
  bool any = false;
  for (WORD s = 0; s < w->setCount; ++s) {
    _WEAPON_SET& set = w->sets[s];
    any = true;
    for (WORD i = 0; i < set.count; ++i) {
      _WEAPON_OBJECT& o = set.objects[i];
      // Only entries with attach 0 are linked; bound objects and the inner parts of a kind 0 model
      // are passed over. An entry whose model object is not found is logged and skipped, and the
      // others are still mounted.
      if (o.attach != 0 || !o.package) continue;
      OBJECT_PACKAGE* parent = FindObjectUID(c->model, o.id);
      if (!parent) {
        TolvLog.WriteLog("weapon %u: no model object %u to attach to\r\n", w->id, o.id);
        continue;
      }
      LinkObjectPackageToParent(o.package, parent, o.package->x, o.package->y, o.package->z);
      // Counts one per linked object, even if it is the root of several packages. The rebuild
      // below replaces the number with a full count of the tree.
      ++c->objectCount;
      ++set.attached;
    }
  }
  if (any) MakeCharacterDependency(c);
}

bool AddWeaponToCharacter(CHARACTER* c, unsigned long id) {
  if (!c) return false;
  _WEAPON* w = new _WEAPON();
  if (!LoadWeapon(c, kWeaponTable, 0, id, w)) {
    delete w;
    return false;
  }
  AddWeaponObject(c, w);
  // This runs after the weapon's objects were linked, so the walk over the model reaches them too
  // and hides any that carry a listed id.
  for (DWORD i = 0; i < w->hiddenCount; ++i) SetModelObjectHidden(c->model, w->hidden[i], true);
  if (w->flags & WEAPON_ALWAYS_ACTIVE) {
    w->selected = 1;
    c->activeWeapons.AddTail(w);
  } else {
    w->selected = 0;
    c->weapons.AddTail(w);
  }
  LoadTexture(&GNDTexture, TEXTURE_COMPRESS);
  return true;
}

// Rebuilds all that is derived from the model tree. Pointers or indices into the old object array
// and motion buffer are invalid after this call. Without a model the character is left with no
// objects and an empty part map.
void MakeCharacterDependency(CHARACTER* c) {
  if (!c) return;
  TolvLog.WriteLog("chr%s depencendy...\r\n", c->name);
  if (!c->partMap) c->partMap = new int[CHARACTER_PART_COUNT];
  for (int i = 0; i < CHARACTER_PART_COUNT; ++i) c->partMap[i] = -1;
  delete[] c->objects;
  c->objects = nullptr;
  delete[] c->motionBuffer;
  c->motionBuffer = nullptr;
  c->aimPart = nullptr;
  ReleaseLinkedVertexMotionBuffer(c->vmState.groups);
  c->vmState.groups = nullptr;
  if (!c->model) {
    c->objectCount = 0;
    return;
  }
  int count = CountObjectPackages(c->model);
  c->objectCount = static_cast<WORD>(count);
  c->objects = new OBJECT_PACKAGE*[static_cast<std::size_t>(count)];
  OBJECT_PACKAGE** cursor = c->objects;
  MakeObjectReference(&cursor, c->model);
  c->motionBuffer = MakeMotionBuffer(c->objects, c->objectCount);
  for (int i = 0; i < count; ++i) {
    // The part map has 120 entries: ids from files beyond it map nothing.
    DWORD uid = c->objects[i]->uid;
    // If several packages share a uid, the last one in array order wins. The kind 1 weapon objects
    // all use 119, the final entry of the map.
    if (uid < static_cast<DWORD>(CHARACTER_PART_COUNT)) c->partMap[uid] = i;
  }
  for (auto* n = c->containers.GetHead(); n; n = n->next) {
    MOTION_CONTAINER* ct = n->value;
    if (ct->capacity < count) {
      // The container must hold a pair for every package.
      MOTION_CONTAINER* bigger = MakeMotionContainer(count);
      // The new container's own array is kept aside, since the struct copy would leave it pointing
      // at the array of the container released next.
      MOTION_ITEM* items = bigger->items;
      *bigger = *ct;
      bigger->items = items;
      bigger->capacity = count;
      ReleaseMotionContainer(ct);
      n->value = ct = bigger;
    }
    // The old pairs belong to the motion buffer deleted above, so they are dropped and the current
    // motion is paired anew with the new buffer.
    ct->count = 0;
    if (ct->current) SetMotionBuffer(ct->current, c->motionBuffer, c->objectCount, &c->pairing, ct, 0);
  }
  MakeVertexMotionBuffer(&c->vmState.groups, c->model);
  if (c->partMap[1] >= 0) c->aimPart = c->objects[c->partMap[1]];
  TolvLog.WriteLog("chr depencendy ok\r\n");
}

bool MakeReferenceWeapon(CHARACTER* owner, _WEAPON* s, _WEAPON* t) {
  if (!s || !t || !s->handler) return false;
  *t = *s;
  t->owner = owner;
  // The struct copy brought along the source's handler pointer, which is replaced at once. If that
  // fails the target is emptied, so it never keeps pointers it does not own. The source must
  // outlive the reference because the sets are shared.
  t->handler = CreateWeaponHandler(t, static_cast<unsigned long>(s->handler->m_nType));
  if (!t->handler) {
    *t = _WEAPON{};
    return false;
  }
  if (s->handler->GetInitDataSize() > 0 &&
      !t->handler->Initialize(s->handler->GetInitDataSize(), s->handler->GetInitData())) {
    delete t->handler;
    *t = _WEAPON{};
    return false;
  }
  t->reference = 1;
  return true;
}

// The weapon itself is deleted, so it must come from new, and the caller has to take it out of the
// character's lists first.
void DeleteWeapon(CHARACTER* c, _WEAPON* w) {
  if (!w) return;
  TolvLog.WriteLog("Release Weapons : %s, %s\r\n", c ? c->name : "", w->handler ? w->handler->GetName() : "");
  TolvLog.WriteLog("     delete handler\r\n");
  delete w->handler;
  w->handler = nullptr;
  if (c && c->currentWeapon == w) c->currentWeapon = nullptr;
  if (!w->reference) {
    TolvLog.WriteLog("     delete source\r\n");
    bool detached = false;
    for (WORD s = 0; s < w->setCount; ++s) {
      _WEAPON_SET& set = w->sets[s];
      for (WORD i = 0; i < set.count; ++i)
        if (set.objects[i].attach == 0 && set.objects[i].package && set.objects[i].package->parent) {
          // Only objects that were linked under a parent are cut loose. This must precede
          // ReleaseWeapon, or the model would keep links to freed packages.
          Unlink(set.objects[i].package);
          if (c && c->objectCount > 0) --c->objectCount;
          detached = true;
        }
      set.attached = 0;
    }
    TolvLog.WriteLog("     delete referece\r\n");
    if (c)
      for (DWORD i = 0; i < w->hiddenCount; ++i) SetModelObjectHidden(c->model, w->hidden[i], false);
    ReleaseWeapon(w);
    // The objects array must not keep the packages just freed.
    if (detached && c && c->model) MakeCharacterDependency(c);
  }
  TolvLog.WriteLog("     ok\r\n");
  delete w;
}

// Removes at most one weapon from each of the two lists, the first with the id. The loop has to
// break there because its node is gone.
void DeleteWeapon(CHARACTER* c, unsigned long id) {
  if (!c) return;
  for (CList<_WEAPON*>* list : {&c->weapons, &c->activeWeapons})
    for (auto* n = list->GetHead(); n; n = n->next)
      if (n->value && n->value->id == id) {
        _WEAPON* w = n->value;
        list->RemoveNode(n);
        DeleteWeapon(c, w);
        break;
      }
}

void DeleteWeaponAll(CHARACTER* c) {
  if (!c) return;
  for (CList<_WEAPON*>* list : {&c->weapons, &c->activeWeapons}) {
    list->Begin();
    while (auto* node = list->NextNode()) {
      _WEAPON* w = node->value;
      list->RemoveNode(node);
      DeleteWeapon(c, w);
    }
  }
  c->currentWeapon = nullptr;
}

CWeaponHandler* GetConcurrentWeaponHandler(CHARACTER* c, unsigned long key) {
  if (!c) return nullptr;
  // The whole flags value must equal the key; a shared bit is not enough. Only the active list is
  // searched.
  for (auto* n = c->activeWeapons.GetHead(); n; n = n->next)
    if (n->value && n->value->flags == key) return n->value->handler;
  return nullptr;
}

bool AddOptionWeapon(CHARACTER* c, char* optionName, bool left) {
  if (!c || !optionName) return false;
  _WEAPON* w = new _WEAPON();
  w->owner = c;
  // Both keys contain the always-active bit 0x10, as 273 is 0x111 and 274 is 0x112, which agrees
  // with adding the weapon to the active list below.
  w->flags = left ? WEAPON_KEY_LEFT_OPTION : WEAPON_KEY_RIGHT_OPTION;
  w->id = static_cast<DWORD>(c->activeWeapons.GetCount());
  w->handler = OPT_GetItem(optionName, w, !left);
  if (!w->handler) {
    // Mounted without a handler it would be driven through a null pointer.
    TolvLog.WriteLog("no special equipment %s\r\n", optionName);
    delete w;
    return false;
  }
  // Links whatever sets the weapon holds once its handler has been made. With no sets, nothing is
  // linked and the character's arrays are not rebuilt.
  AddWeaponObject(c, w);
  w->selected = 1;
  c->activeWeapons.AddTail(w);
  return true;
}
