/*
 * Turns data files into characters and keeps the table of display names used for selection. Both
 * LoadCharacter overloads, one starting from a directory record and the other from a bare name,
 * pass file names to LoadCharacterFile. That loads the model through LoadCHR, joins the motions
 * LoadAction returns into one table, then fills in the remaining state and starts motion 0. A
 * failed model or action file ends the load with 0, while a bad combo table or an unmounted weapon
 * does not stop it. Character textures collect in the shared CharTexture, and g_Names stays empty
 * until InitCharacterInfo succeeds.
 */
#include "game/world/charload.h"

#include <strings.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/file/fileservice.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/render/engine.h"
#include "Engine/texture/texture.h"
#include "game/world/robot.h"
#include "game/world/character.h"
#include "game/world/charfiles.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"

namespace {

constexpr char kDirectory[] = "char.dat";
// Bytes per name including the terminating zero, so a display name longer than 31 characters is
// cut.
constexpr int kNameSlot = 32;
std::vector<std::array<char, kNameSlot>> g_Names;

// Selection index to directory id for the first nine indexes.
constexpr int kSelectionIds[] = {0, 1, 2, 5, 6, 3, 4, 7, 8};

// A null name yields the bare folder prefix, and a result longer than 255 characters is cut but
// still terminated.
char* FormatPath(char (&buffer)[256], const char* format, const char* name) {
  std::snprintf(buffer, sizeof buffer, format, name ? name : "");
  return buffer;
}

// Builds object j and, by recursion, its whole subtree. A mesh that fails only clears *ok: the
// package is still returned, so the caller holds one connected tree to release. The count goes up
// once per package, not per mesh.
OBJECT_PACKAGE* BuildObject(const CHR_FILE& file, int j, CPAKFile& pak, TEXTURE_PACKAGE* textures,
                            unsigned short* count, bool* ok) {
  const CHR_OBJECT& o = file.objects[static_cast<std::size_t>(j)];
  OBJECT_PACKAGE* p = new OBJECT_PACKAGE();
  InitObjectPackage(p);
  p->uid = o.id;
  ++*count;
  for (const CHR_MESH& mesh : o.meshes) {
    OBJECT* object = pak.LoadObjectPackage(mesh.index, p, textures, 1);
    if (!object) {
      TolvLog.WriteLog("   mesh %d of the package does not load\r\n", mesh.index);
      *ok = false;
      // The remaining meshes are still tried, so one run logs all the bad meshes of this object.
      continue;
    }
    object->partValue = mesh.tag;
    object->partKey = 0;
  }
  EnableObjectTransformable(p, 1);
  if (o.cloth) {
    p->clothMode |= 1;
    p->cloth = CLOTH_MOTION{};
    p->cloth.axis = o.clothAxis;
    p->cloth.length = o.clothValues[0];
    for (int i = 0; i < 3; ++i) p->cloth.stiffness[i] = o.clothValues[1 + i];
    p->cloth.damping = o.clothValues[4];
    // Copies the four bytes as they are; an assignment could convert the float and change the
    // bits.
    std::memcpy(&p->cloth.reserved, &o.clothValues[5], 4);
    p->cloth.weight = o.clothValues[6];
  }
  // Children are linked in reverse so the link list keeps the file's order.
  for (auto it = o.children.rbegin(); it != o.children.rend() && *ok; ++it) {
    // The child's own subtree is complete before it is linked, and it is linked even when it
    // failed, so that releasing the root reaches it too.
    OBJECT_PACKAGE* child = BuildObject(file, *it, pak, textures, count, ok);
    const CHR_OBJECT& co = file.objects[static_cast<std::size_t>(*it)];
    LinkObjectPackageToParent(child, p, co.offset[0], co.offset[1], co.offset[2]);
    if (co.cloth) {
      p->clothMode |= 2;
      // Runs after the link call, which is where the offset from the file is handed over. The rest
      // position and the local matrix translation are both copied from the child's x, y and z, so
      // they start out equal.
      child->cloth.rest[0] = child->x, child->cloth.rest[1] = child->y, child->cloth.rest[2] = child->z;
      child->local._41 = child->x, child->local._42 = child->y, child->local._43 = child->z;
    }
  }
  return p;
}

// Out and count are cleared first and filled only on success, so a caller never sees a partial
// tree. The box is optional and is likewise untouched on failure.
int LoadModel(const char* chr, const char* pak, OBJECT_PACKAGE** out, unsigned short* count, TEXTURE_PACKAGE* textures,
              _BOUNDBOX* box) {
  *out = nullptr;
  *count = 0;
  std::vector<unsigned char> bytes;
  if (!ReadDataFile(GetChrPAKPath(chr), &bytes)) {
    TolvLog.WriteLog("Cannot read character file %s\r\n", chr);
    return 0;
  }
  CHR_FILE file;
  std::string error;
  if (!ParseChrFile(bytes.data(), bytes.size(), &file, &error)) {
    TolvLog.WriteLog("Damaged character file %s: %s\r\n", chr, error.c_str());
    return 0;
  }
  CPAKFile pakFile(0, GetChrPAKPath(pak));
  if (!pakFile.IsPAKValid()) {
    TolvLog.WriteLog("Cannot read object package %s\r\n", pak);
    return 0;
  }
  bool ok = true;
  unsigned short n = 0;
  // Object 0 is the root of the tree, and the recursion reaches the other objects through the
  // child lists.
  OBJECT_PACKAGE* root = BuildObject(file, 0, pakFile, textures, &n, &ok);
  if (!ok) {
    ReleaseObjectPackage(root, 1);
    return 0;
  }
  *out = root;
  *count = n;
  if (box) *box = file.box;
  return 1;
}

// The leaf is stored inside the character and points back at it, so the pointer holds only while
// the character stays at the same address.
void InitOwnLeaf(CHARACTER* c) {
  _AABB_BSP& leaf = c->leaf;
  leaf = _AABB_BSP{};
  leaf.leafKind = BSP_LEAF_BOX;
  leaf.nodeKind = BSP_NODE_CHARACTER;
  leaf.typeBits = 263;
  leaf.mask2 = 0xFFFF;
  leaf.owner = c;
}

}  // namespace

// An empty file counts as success and leaves the vector empty, so parsers must cope with zero
// bytes. On a short read the vector keeps its full size, and only the result tells that the data
// is incomplete.
bool ReadDataFile(const char* name, std::vector<unsigned char>* out) {
  FileService file(0, name);
  // Here 0 from IsValid means the file is open.
  if (file.IsValid() != 0) return false;
  DWORD size = file.GetSize();
  if (size > CHARACTER_FILE_MAX) return false;
  out->assign(size, 0);
  DWORD got = 0;
  if (size) file.ReadFile(out->data(), size, &got);
  return got == size;
}

// The result points into a static buffer that the next call of the same function overwrites. Each
// path function has its own buffer, so paths from two different ones can be held together, but two
// from the same one cannot.
char* GetChrPAKPath(const char* name) {
  static char buffer[256];
  return FormatPath(buffer, "geom/character/%s", name);
}
char* GetEffectPAKPath(const char* name) {
  static char buffer[256];
  return FormatPath(buffer, "geom/effect/%s", name);
}
char* GetItemPAKPath(const char* name) {
  static char buffer[256];
  return FormatPath(buffer, "geom/item/%s", name);
}
char* GetOptionPAKPath(const char* name) {
  static char buffer[256];
  return FormatPath(buffer, "geom/option/%s", name);
}
char* GetGNDPath(const char* name) {
  static char buffer[256];
  return FormatPath(buffer, "geom/ground/%s", name);
}
char* GetEtcPAKPath(const char* name) {
  static char buffer[256];
  return FormatPath(buffer, "geom/etc/%s", name);
}
char* GetACTPath(const char* name) {
  static char buffer[256];
  return FormatPath(buffer, "motion/%s", name);
}

// Rebuilds the table from scratch. It is cleared before the read, so after a failure
// GetCharacterName returns an empty string for any index.
void InitCharacterInfo() {
  g_Names.clear();
  std::vector<unsigned char> bytes;
  if (!ReadDataFile(kDirectory, &bytes)) {
    F_ERROR("Cannot Read Character Data");
    return;
  }
  int count = ParseCharDirectoryCount(bytes.data(), bytes.size());
  if (count <= 0) {
    F_ERROR("Cannot Read Character Data");
    return;
  }
  g_Names.resize(static_cast<std::size_t>(count));
  // Slot 0 is the random choice, so the loop below starts at 1 and record 0 contributes no name.
  std::snprintf(g_Names[0].data(), kNameSlot, "RANDOM");
  for (int i = 1; i < count; ++i) {
    std::string name;
    if (!ParseCharDisplayName(bytes.data(), bytes.size(), i, &name))
      TolvLog.WriteLog("character record %d has no name\r\n", i);
    // The slot is written even for a nameless record, which keeps the position in the table equal
    // to the directory id.
    std::snprintf(g_Names[static_cast<std::size_t>(i)].data(), kNameSlot, "%s", name.c_str());
  }
}

int GetNumCharacters() { return 8; }

// Index 3 gives id 5 and index 5 gives id 3; an index outside the table, negative ones included,
// comes back unchanged.
int GetCharacterID(int index) {
  if (index >= 0 && index < static_cast<int>(sizeof kSelectionIds / sizeof kSelectionIds[0]))
    return kSelectionIds[index];
  return index;
}

const char* GetCharacterName(int index) {
  int id = GetCharacterID(index);
  if (id < 0 || id >= static_cast<int>(g_Names.size())) return "";
  return g_Names[static_cast<std::size_t>(id)].data();
}

// Looks the name up without regard to case and returns the directory id, not the selection index,
// or -1. Entries are tried in selection order, so of two equal names the one shown earlier wins.
int GetCharacterID(char* name) {
  if (!name) return -1;
  for (int i = 0; i < static_cast<int>(g_Names.size()); ++i) {
    int id = GetCharacterID(i);
    // With fewer than nine names the selection table can give an id past the end; with five names,
    // index 3 gives 5 and is skipped.
    if (id < 0 || id >= static_cast<int>(g_Names.size())) continue;
    if (strcasecmp(g_Names[static_cast<std::size_t>(id)].data(), name) == 0) return id;
  }
  return -1;
}

int LoadCHR(const char* chr, const char* pak, int, OBJECT_PACKAGE** out, unsigned short* count,
            TEXTURE_PACKAGE* textures) {
  if (!out || !count) return 0;
  return LoadModel(chr, pak, out, count, textures, nullptr);
}

int LoadCHR(const char* chr, const char* pak, int, CHARACTER* c) {
  if (!c) return 0;
  OBJECT_PACKAGE* root = nullptr;
  unsigned short count = 0;
  _BOUNDBOX box;
  // The results go to locals first, so a failed load leaves the character's model, count and box
  // as they were.
  if (!LoadModel(chr, pak, &root, &count, &CharTexture, &box)) return 0;
  c->model = root;
  c->objectCount = count;
  c->localBox = box;
  return 1;
}

// The fallback applies only when the named file cannot be read; a damaged file is logged and gives
// 0. With a null out the motions are counted and released again, otherwise the caller owns the
// array.
int LoadAction(const char* actFile, int, CHARACTER*, MOTION** out, int) {
  if (out) *out = nullptr;
  std::vector<unsigned char> bytes;
  const char* used = GetACTPath(actFile);
  // The path is copied because the second GetACTPath call reuses the same static buffer; the copy
  // also names the file really read in the log.
  std::string path = used;
  if (!ReadDataFile(path.c_str(), &bytes)) {
    path = GetACTPath("avatar.act");
    if (!ReadDataFile(path.c_str(), &bytes)) return 0;
  }
  std::string error;
  MOTION* motions = nullptr;
  int n = ParseActionFile(bytes.data(), bytes.size(), &motions, &error);
  if (n < 0) {
    TolvLog.WriteLog("Damaged action file %s: %s\r\n", path.c_str(), error.c_str());
    return 0;
  }
  if (out)
    *out = motions;
  else
    ReleaseMotions(motions, n);
  return n;
}

int LoadCharacterFile(const char* chr, const char* pak, int k, char** acts, const char* vmFile, const char* comboFile,
                      CHARACTER* c, float cameraDistance, int, float, int) {
  if (!c || !chr || !pak || k < 1 || k > MAX_MOTION_SETS || !acts) return 0;
  std::snprintf(c->fileName, sizeof c->fileName, "%s", chr);
  TolvLog.WriteLog(" Loading CHR, PAK : %s, %s\r\n", chr, pak);
  if (!LoadCHR(chr, pak, 0, c)) return 0;

  // Every action file's motions, joined in file order; each further file
  // starts a motion set.
  std::vector<std::pair<MOTION*, int>> sets;
  int total = 0;
  bool ok = true;
  for (int i = 0; i < k && ok; ++i) {
    TolvLog.WriteLog(" Loading ACT : %s\r\n", acts[i] ? acts[i] : "");
    MOTION* m = nullptr;
    int n = LoadAction(acts[i] ? acts[i] : "", 0, c, &m, c->objectCount);
    // The total must fit the 16-bit motionCount. The current array is released here because it is
    // not in sets yet; the earlier ones are released after the loop.
    if (n <= 0 || total + n > 0xFFFF) {
      ReleaseMotions(m, n);
      ok = false;
      break;
    }
    sets.emplace_back(m, n);
    // Files of 10, 5 and 7 motions give starts 0, 10 and 15, and a total of 22. GetMotionIndex
    // adds these starts to a motion number.
    c->motionSetStart[i] = total;
    total += n;
  }
  if (!ok) {
    for (auto& s : sets) ReleaseMotions(s.first, s.second);
    TolvLog.WriteLog("Cannot read the motions of %s\r\n", chr);
    return 0;
  }
  for (int i = k; i < MAX_MOTION_SETS; ++i) c->motionSetStart[i] = 0;
  c->motionSet = 0;
  if (sets.size() == 1) {
    c->motions = sets[0].first;
  } else {
    c->motions = new MOTION[static_cast<std::size_t>(total)]();
    int at = 0;
    for (auto& s : sets) {
      // Move the motions (their arrays go with them) into the joined table.
      for (int i = 0; i < s.second; ++i) c->motions[at++] = s.first[i];
      // Only the emptied array goes; ReleaseMotions would also free the data that the joined table
      // now holds.
      delete[] s.first;
    }
  }
  c->motionCount = static_cast<WORD>(total);

  c->vertexMotionCount = 0;
  c->vertexMotions = nullptr;
  if (vmFile && vmFile[0])
    c->vertexMotionCount = static_cast<short>(LoadVertexMotion(GetChrPAKPath(vmFile), &c->vertexMotions));

  c->comboCount = 0;
  c->combo = nullptr;
  if (comboFile && comboFile[0]) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (ReadDataFile(GetChrPAKPath(comboFile), &bytes) &&
        !ParseComboFile(bytes.data(), bytes.size(), &c->combo, &c->comboCount, &error))
      TolvLog.WriteLog("Damaged combo file %s: %s\r\n", comboFile, error.c_str());
  }

  TolvLog.WriteLog(" Initializing Character : %s\r\n", chr);
  c->soundSet = 0;
  c->npc = 0;
  c->canAct = 1;
  c->shown = 1;
  c->name[0] = 0;
  c->slot = UNPLACED_CHARACTER_SLOT;
  c->heading = 2880;
  InitializeMatrix(&c->world);
  SetCharacterDirection(c, 2880);
  InitializeMatrix(&c->draw);
  c->position = {0, 0, 0};
  SetCharacterGravity(c, 1.0f);
  c->partMap = new int[CHARACTER_PART_COUNT];
  for (int i = 0; i < CHARACTER_PART_COUNT; ++i) c->partMap[i] = -1;
  c->motionMode = 2;
  c->rotateMove = 1;
  c->motionRate = 100;
  InitOwnLeaf(c);
  c->armor = 100;
  c->shield = 100;
  c->defence = 1.0f;
  c->weaponIndex = -1;
  c->cameraDistance = cameraDistance;
  MOTION_CONTAINER* body = MakeMotionContainer(c->objectCount);
  body->active = 1;
  body->motions = c->motions;
  // Must come before SetCharacterMotion below, which is given no container and therefore takes the
  // head of this list.
  c->containers.AddTail(body);

  TolvLog.WriteLog("   Init Character Shadow\r\n");
  MakeCharacterDependency(c);
  // The int literal selects the overload that blends over a number of frames; an unsigned long
  // would select the one that takes a time.
  SetCharacterMotion(c, 0, 1, nullptr, 1);
  LoadTexture(&CharTexture, TEXTURE_COMPRESS);
  return 1;
}

int LoadCharacter(unsigned short id, CHARACTER* c) {
  if (!c) return 0;
  TolvLog.WriteLog("Load Character : %d\r\n", id);
  c->characterId = id;
  std::vector<unsigned char> bytes;
  if (!ReadDataFile(kDirectory, &bytes)) {
    F_ERROR("Cannot Read Character Data");
    return 0;
  }
  CHAR_RECORD rec;
  std::string error;
  if (!ParseCharRecord(bytes.data(), bytes.size(), id, &rec, &error)) {
    F_ERROR("%s", error.c_str());
    return 0;
  }
  std::vector<char*> acts;
  // The pointers refer to strings inside rec, so rec must stay unchanged until the load returns.
  for (std::string& a : rec.actions) acts.push_back(a.data());
  if (!LoadCharacterFile(rec.chr.c_str(), rec.pak.c_str(), static_cast<int>(acts.size()), acts.data(),
                         rec.vertexMotion.c_str(), rec.combo.c_str(), c, 0, 0, 1.0f, 0)) {
    TolvLog.WriteLog("character %d is not loaded\r\n", id);
    return 0;
  }
  LoadTexture(&CharTexture, TEXTURE_COMPRESS);
  c->cameraDistance = rec.cameraDistance;
  c->kinematic = rec.kind == 1;
  // Set only after LoadCharacterFile has started motion 0, because SetCharacterMotion refuses a
  // static character.
  c->isStatic = rec.kind == 2;
  c->alignToGround = rec.align != 0;
  c->soundSet = static_cast<int>(rec.soundSet);
  c->controller = CreateCharacterHandler(c, rec.controllerType);
  if (c->controller && !rec.init.empty())
    c->controller->Initialize(static_cast<int>(rec.init.size() * 4), rec.init.data());
  for (DWORD weapon : rec.weapons)
    if (!AddWeaponToCharacter(c, weapon)) TolvLog.WriteLog("weapon %u is not mounted on character %d\r\n", weapon, id);
  if (auto* head = c->weapons.GetHead()) c->currentWeapon = head->value;
  return 1;
}

CHARACTER* LoadCharacter(char* name) {
  if (!name) return nullptr;
  // The slot is found before anything is allocated, but taken only by PlaceCharacterInSlot after
  // the load, so a failed load uses up no slot.
  int slot = NextCharacterSlot();
  if (slot < 0) {
    TolvLog.WriteLog("no character slot left for %s\r\n", name);
    return nullptr;
  }
  CHARACTER* c = NewCharacter();
  if (!c) return nullptr;
  std::string chr = std::string(name) + ".chr", pak = std::string(name) + ".pak", act = std::string(name) + ".act";
  char* acts[] = {act.data()};
  if (!LoadCharacterFile(chr.c_str(), pak.c_str(), 1, acts, "", "", c, 0, 0, 1.0f, 0)) {
    ReleaseCharacter(c);
    return nullptr;
  }
  LoadTexture(&CharTexture, TEXTURE_COMPRESS);
  c->controller = CreateCharacterHandler(c, CCH_ROBOT);
  PlaceCharacterInSlot(c, slot);
  PlayerList.AddTail(c);
  InitCharacterStructure(c);
  return c;
}
