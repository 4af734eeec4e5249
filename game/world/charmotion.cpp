// Motion playing: each container walks the keys of its motion, moving every
// paired track towards the next key over the key's frames at the
// character's motion rate.
#include "game/world/charmotion.h"

#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "game/world/character.h"
#include "game/world/charsound.h"

namespace {

// The body container is the head of the list, which LoadCharacterFile adds; null when the list is
// empty.
MOTION_CONTAINER* BodyContainer(CHARACTER* c) {
  auto* head = c->containers.GetHead();
  return head ? head->value : nullptr;
}

bool IsRootMotion(const MOTION* m) { return m->trackCount > 0 && m->trackKeys[0] == 0; }

// Takes the items' current values from their motion-buffer entries, so a new
// motion blends from the pose the character shows.
void TakePose(CHARACTER* c, MOTION_CONTAINER* ct) {
  for (int i = 0; i < ct->count; ++i) {
    MOTION_ITEM& it = ct->items[i];
    const MOTION_BUFFER& e = c->motionBuffer[it.entry];
    it.value = e.Position;
    it.angle[0] = e.fAngleX, it.angle[1] = e.fAngleY, it.angle[2] = e.fAngleZ;
  }
}

// The per-frame steps that bring every item from its value to the key's
// values in frames frames.
void AimAtKey(CHARACTER* c, MOTION_CONTAINER* ct, const MOTION_KEY& key, int frames, bool root) {
  float f = static_cast<float>(frames);
  for (int i = 0; i < ct->count; ++i) {
    MOTION_ITEM& it = ct->items[i];
    const MOTION_KEY::TRACK_VALUE& v = key.tracks[it.track];
    it.step = {(v.x - it.value.x) / f, (v.y - it.value.y) / f, (v.z - it.value.z) / f};
    for (int a = 0; a < 3; ++a) {
      it.angleStep[a] = (static_cast<float>(v.angle[a]) - it.angle[a]) / f;
      if (v.angle[a] > 11520) it.angle[a] -= 2880.0f;
    }
  }
  if (root && ct->count > 0 && ct->current && IsRootMotion(ct->current) && ct->items[0].track == 0) {
    // The root track moves the character, not the model. Its y is the
    // vertical step (a jump's lift), taken like x and z from the key just
    // left; landing clears it again.
    MOTION_ITEM& r = ct->items[0];
    // Read before rootKey is replaced on the next statement. With keys whose x is 0, 5 and 8,
    // aiming at the third sets rootStep.x to 5 and rootKey.x to 8.
    c->rootStep.x = c->rootKey.x;
    c->rootStep.y = c->rootKey.y;
    c->rootStep.z = c->rootKey.z;
    c->rootKey = {key.tracks[0].x, key.tracks[0].y, key.tracks[0].z};
    // Cleared so that the sideways movement is not applied a second time through the model's own
    // track.
    r.value.x = r.value.z = 0;
    r.step.x = r.step.z = 0;
  }
}

void Pair(CHARACTER* c, MOTION_CONTAINER* ct, int first) {
  // The pose is taken after pairing so that the steps computed next start from what is on screen.
  SetMotionBuffer(ct->current, c->motionBuffer, c->objectCount, &c->pairing, ct, first);
  TakePose(c, ct);
}

}  // namespace

// A higher rate shortens the key: length 10 takes 20 frames at rate 50 and 5 at rate 200. The
// result stays within 1 to 255 because it is used as a divisor and stored in the one-byte
// countdown.
int GetKeyFrames(const CHARACTER* c, int length) {
  int rate = c && c->motionRate > 0 ? c->motionRate : 100;
  int frames = length * 100 / rate;
  if (frames > 255) frames = 255;
  return frames < 1 ? 1 : frames;
}

// Advances the active containers by one frame: add the steps, write the pose, and on a countdown
// of 0 choose the next key and aim at it. For a key of 5 frames the aiming call leaves the
// countdown at 4, the next four calls bring it to 0, and the fifth adds the last step and moves
// on.
void CharacterMotion(CHARACTER* c, MOTION_PLAY mode) {
  if (!c || !c->motionBuffer) return;
  // Stays 1 until a container gets to the end of the loop body; skipped ones and one that has just
  // finished do not clear it.
  int first = 1;
  c->containers.Begin();
  MOTION_CONTAINER* ct = nullptr;
  while (c->containers.Next(&ct)) {
    if (!ct || !ct->active || !ct->current || !ct->key || ct->current->keyCount == 0) continue;
    bool body = ct == BodyContainer(c);
    for (int i = 0; i < ct->count; ++i) {
      MOTION_ITEM& it = ct->items[i];
      it.value.x += it.step.x, it.value.y += it.step.y, it.value.z += it.step.z;
      for (int a = 0; a < 3; ++a) it.angle[a] += it.angleStep[a];
      MOTION_BUFFER& e = c->motionBuffer[it.entry];
      // Entries without bit 0 keep their own pose, although the items go on advancing; SetAiming
      // relies on this.
      if (e.dwFlags & 1) {
        e.Position = it.value;
        e.fAngleX = it.angle[0], e.fAngleY = it.angle[1], e.fAngleZ = it.angle[2];
      }
    }
    if (ct->countdown == 0) {
      MOTION* m = ct->current;
      // The length belongs to the key just reached and spans the way to the following one. It is
      // read before any switch of motion, so a queued motion is also blended in over this time.
      int frames = GetKeyFrames(c, ct->key->length);
      BYTE finishedSwitch = ct->key->packedPart[2];
      BYTE beforeSwitch = ct->previousSwitch;
      int next = ct->keyIndex + 1;
      if (next >= m->keyCount) {
        // A play-once container stops here, and its last pose stays in the motion buffer.
        if (ct->playOnce) {
          ct->active = 0;
          continue;
        }
        BufferPointer = 0;
        FinalList = 0;
        // At the end of a motion, mode 0 keeps aiming at the last key, mode 1 starts the same
        // motion again, and other modes go back to motion 0 of the current set, or restart the
        // current motion if that one is absent or empty.
        if (mode == 0) {
          next = m->keyCount - 1;
        } else if (mode == 1) {
          next = 0;
        } else {
          int zero = GetMotionIndex(c, 0);
          if (zero >= 0 && zero < c->motionCount && c->motions[zero].keyCount > 0) ct->current = &c->motions[zero];
          next = 0;
          c->motionState = 0;
          if (body) c->bodyMotion = static_cast<int>(ct->current - c->motions);
        }
      }
      MOTION* setZero = nullptr;
      int zero = GetMotionIndex(c, 0);
      if (zero >= 0 && zero < c->motionCount) setZero = &c->motions[zero];
      // A queued motion enters only at a key boundary of the body: either the switch value was set
      // on the previous key and is clear on the one just reached, or motion 0 of the set is
      // current. As the end-of-motion case above may just have selected motion 0, the queued
      // motion can follow at once.
      if (body && c->motionQueued && c->queuedMotion && c->queuedMotion->keyCount > 0 &&
          ((beforeSwitch && !finishedSwitch) || ct->current == setZero)) {
        ct->current = c->queuedMotion;
        // A queued key that is negative or past the end falls back to key 0.
        next = ct->queuedKey >= 0 && ct->queuedKey < c->queuedMotion->keyCount ? ct->queuedKey : 0;
        c->bodyMotion = static_cast<int>(ct->current - c->motions);
        c->motionQueued = 0;
        c->queuedMotion = nullptr;
        ct->queuedKey = -1;
      }
      m = ct->current;
      if (next == 0) Pair(c, ct, first);
      const MOTION_KEY& key = m->keys[next];
      AimAtKey(c, ct, key, frames, body);
      ct->previousSwitch = finishedSwitch;
      ct->currentSwitch = key.packedPart[2];
      ct->keyIndex = static_cast<WORD>(next);
      ct->key = &m->keys[next];
      ct->keyLength = key.length;
      ct->countdown = static_cast<BYTE>(frames);
      if (body && (key.soundCue == 0 || key.soundCue == 1)) PlayCharacterFootstep(c);
    }
    if (ct->countdown > 0) --ct->countdown;
    first = 0;
  }
}

// Starts motion n of the current set at key 0, blending from the pose shown. The blend is kept
// within 1 to 255 frames: 0 becomes 1 and 300 becomes 255. False means that nothing was changed.
bool SetCharacterMotion(CHARACTER* c, unsigned short n, int blendFrames, MOTION_CONTAINER* container, int) {
  if (!c || c->isStatic || c->motionState == 17) return false;
  MOTION_CONTAINER* ct = container ? container : BodyContainer(c);
  int index = GetMotionIndex(c, n);
  if (!ct || !c->motionBuffer || index < 0 || index >= c->motionCount || c->motions[index].keyCount == 0) {
    TolvLog.WriteLog("no motion %d for character %d\r\n", index, c->characterId);
    return false;
  }
  MOTION* m = &c->motions[index];
  ct->motions = c->motions;
  ct->current = m;
  ct->active = 1;
  ct->keyIndex = 0;
  ct->key = &m->keys[0];
  ct->startedKey = 0;
  ct->queuedKey = -1;
  bool body = ct == BodyContainer(c);
  Pair(c, ct, body ? 1 : 0);
  int frames = blendFrames > 0 ? (blendFrames > 255 ? 255 : blendFrames) : 1;
  AimAtKey(c, ct, m->keys[0], frames, body);
  ct->countdown = static_cast<BYTE>(frames);
  ct->keyLength = m->keys[0].length;
  // Cleared so that a switch left from the old motion cannot let a queued motion in at the first
  // key boundary.
  ct->previousSwitch = 0;
  ct->currentSwitch = m->keys[0].packedPart[2];
  if (body) c->bodyMotion = index;
  return true;
}

// Enters a motion in the middle, writing the pose for the given time at once instead of blending.
// RestartAtElapsed and SetMotionBase use it to carry on from the same frame.
bool SetCharacterMotion(CHARACTER* c, unsigned short n, unsigned long time, MOTION_CONTAINER* container, int) {
  if (!c || c->isStatic) return false;
  MOTION_CONTAINER* ct = container ? container : BodyContainer(c);
  int index = GetMotionIndex(c, n);
  if (!ct || !c->motionBuffer || index < 0 || index >= c->motionCount || c->motions[index].keyCount == 0) return false;
  MOTION* m = &c->motions[index];
  int k = 0;
  // Finds the last key that has begun, with keys in ascending start order. Starts of 0, 10 and 20
  // with time 15 give key 1; with length 10, t is then 0.5, halfway to key 2.
  for (int i = 0; i < m->keyCount; ++i)
    if (m->keys[i].startFrame <= time) k = i;
  const MOTION_KEY& key = m->keys[k];
  ct->motions = c->motions;
  ct->current = m;
  ct->active = 1;
  ct->queuedKey = -1;
  bool body = ct == BodyContainer(c);
  Pair(c, ct, body ? 1 : 0);
  // The pose between this key and the next at the exact offset.
  const MOTION_KEY& after = m->keys[k + 1 < m->keyCount ? k + 1 : k];
  float length = key.length ? static_cast<float>(key.length) : 1.0f;
  float t = static_cast<float>(time - key.startFrame) / length;
  if (t > 1) t = 1;
  for (int i = 0; i < ct->count; ++i) {
    MOTION_ITEM& it = ct->items[i];
    const MOTION_KEY::TRACK_VALUE& a = key.tracks[it.track];
    const MOTION_KEY::TRACK_VALUE& b = after.tracks[it.track];
    it.value = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    for (int j = 0; j < 3; ++j) it.angle[j] = a.angle[j] + (b.angle[j] - a.angle[j]) * t;
    MOTION_BUFFER& e = c->motionBuffer[it.entry];
    if (e.dwFlags & 1) {
      e.Position = it.value;
      e.fAngleX = it.angle[0], e.fAngleY = it.angle[1], e.fAngleZ = it.angle[2];
    }
  }
  // The frames left at the current rate: 20 frames with t at 0.5 leave 10. At t of 1 nothing is
  // left, and the uses below raise it to 1.
  int rest = GetKeyFrames(c, key.length) - static_cast<int>(static_cast<float>(GetKeyFrames(c, key.length)) * t);
  AimAtKey(c, ct, after, rest > 0 ? rest : 1, false);
  ct->keyIndex = static_cast<WORD>(k);
  ct->key = &m->keys[k];
  ct->startedKey = static_cast<WORD>(k);
  ct->keyLength = key.length;
  ct->countdown = static_cast<BYTE>(rest > 0 ? rest : 1);
  ct->currentSwitch = key.packedPart[2];
  if (body) c->bodyMotion = index;
  return true;
}

// With set 1 starting at 10, motion 3 becomes index 13. The sum is not checked against
// motionCount, so callers have to do that.
int GetMotionIndex(CHARACTER* c, unsigned short n) {
  int set = c->motionSet >= 0 && c->motionSet < MAX_MOTION_SETS ? c->motionSet : 0;
  return n + c->motionSetStart[set];
}

// The reverse of GetMotionIndex; negative when the body plays a motion from before the current
// set's start.
int GetMotionID(CHARACTER* c) {
  int set = c->motionSet >= 0 && c->motionSet < MAX_MOTION_SETS ? c->motionSet : 0;
  return c->bodyMotion - c->motionSetStart[set];
}

// Gives 0 when the body plays motion n of the current set, a positive value when n lies after the
// playing motion and a negative one when it lies before.
int CompareMotionID(CHARACTER* c, int n) {
  int set = c->motionSet >= 0 && c->motionSet < MAX_MOTION_SETS ? c->motionSet : 0;
  return c->motionSetStart[set] + n - c->bodyMotion;
}

// Motion is the index in the joined table, not the number within the set; GetMotionID gives that.
void GetCharacterMotion(CHARACTER* c, unsigned long* motion, unsigned long* frame) {
  MOTION_CONTAINER* ct = c ? BodyContainer(c) : nullptr;
  if (!c || c->isStatic || !ct || !ct->key) {
    if (motion) *motion = 0;
    if (frame) *frame = 0;
    return;
  }
  int elapsed = GetKeyFrames(c, ct->key->length) - ct->countdown;
  // A blend can be longer than the key: a countdown of 20 on a key of 8 frames gives -12, which is
  // reported as the key's start.
  if (elapsed < 0) elapsed = 0;
  if (motion) *motion = static_cast<unsigned long>(c->bodyMotion);
  if (frame) *frame = ct->key->startFrame + static_cast<unsigned long>(elapsed);
}

namespace {
void RestartAtElapsed(CHARACTER* c) {
  unsigned long motion = 0, frame = 0;
  GetCharacterMotion(c, &motion, &frame);
  int n = GetMotionID(c);
  if (n >= 0) SetCharacterMotion(c, static_cast<unsigned short>(n), frame, nullptr, 1);
}
}  // namespace

void SetMotionBase(CHARACTER* c, int set) {
  if (!c || set == c->motionSet || set < 0 || set >= MAX_MOTION_SETS) return;
  unsigned long motion = 0, frame = 0;
  GetCharacterMotion(c, &motion, &frame);
  // The number must be taken before motionSet changes, since it is relative to the old set's
  // start. Motion 3 of the old set then continues as motion 3 of the new one at the same frame.
  int n = GetMotionID(c);
  c->motionSet = set;
  if (n >= 0) SetCharacterMotion(c, static_cast<unsigned short>(n), frame, nullptr, 1);
}

namespace {
// Does nothing when the mode is already the one asked for, so a repeated call does not restart the
// motion. The result is 1 in every case.
int SetAiming(CHARACTER* c, bool on) {
  if (!c || (c->aimingMode != 0) == on) return 1;
  c->aimingMode = on ? 1 : 0;
  if (c->aimPart && c->motionBuffer) {
    MOTION_BUFFER& e = c->motionBuffer[c->aimPart->motionIndex];
    if (on) {
      // Bit 0 is clear in this value, so the motion code stops writing this part's entry and the
      // angles zeroed below are not overwritten by it. The value for leaving the mode has the bit
      // set, which lets the motion drive the part again.
      e.dwFlags = 0x40010;
      e.nKeyIndex = -1;
      e.fAngleX = e.fAngleY = e.fAngleZ = 0;
    } else {
      e.dwFlags = 0x10011;
    }
  }
  RestartAtElapsed(c);
  return 1;
}
}  // namespace

int SetCharacterAimmingMode(CHARACTER* c) { return SetAiming(c, true); }
int SetCharacterNoAimmingMode(CHARACTER* c) { return SetAiming(c, false); }
