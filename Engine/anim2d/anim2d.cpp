/*
 * Turns parsed animations into a table of definitions and plays instances of them against the
 * frame clock. Set2DAnimations does the arithmetic once, storing each frame's start offset and
 * rate of change, so that playing needs only a lookup and one multiply-add per value. An instance
 * is set up by Init2DAnimate, which ends in Reset2DAnimate; from then on Process2DAnimate works
 * out the frame from the elapsed ticks alone and leaves the result in current. No position is
 * accumulated between calls, so skipped ticks do no harm.
 */
#include "Engine/anim2d/anim2d.h"

#include <cstring>
#include <vector>

#include "Engine/anim2d/anim2dtable.h"
#include "Engine/sprite/sprite.h"
#include "Engine/timing/frameclock.h"

ANIMATE* pAnimate = nullptr;
WORD wAnimateCount = 0;

namespace {

// Tables replaced by a reload. Running instances hold copies of their
// definitions, whose frame arrays belong to these, so they are kept until
// ReleaseAll2DAnimate.
struct RetiredTable {
  ANIMATE* table;
  WORD count;
};
std::vector<RetiredTable>& Retired() {
  static std::vector<RetiredTable> retired;
  return retired;
}

// A null table with count 0 passes through without effect, which is the state before the first
// load and after a release.
void FreeTable(ANIMATE* table, WORD count) {
  for (int i = 0; i < count; ++i) Release2DAnimate(&table[i]);
  delete[] table;
}

}  // namespace

// Frees the names and frames but not the ANIMATE itself. The final reset makes a second call
// harmless. The animate member of an instance shares its frames with a table, so it must not be
// passed here.
void Release2DAnimate(ANIMATE* animate) {
  if (!animate) return;
  if (animate->frames) {
    for (int i = 0; i < animate->frameCount; ++i) delete[] animate->frames[i].name;
    delete[] animate->frames;
  }
  *animate = ANIMATE{};
}

void ReleaseAll2DAnimate() {
  FreeTable(pAnimate, wAnimateCount);
  pAnimate = nullptr;
  wAnimateCount = 0;
  for (const RetiredTable& t : Retired()) FreeTable(t.table, t.count);
  Retired().clear();
}

void Set2DAnimations(const std::vector<ANIMFILE_ANIM>& anims, ANIM_TEXTURE_REGISTRAR registrar, void* context,
                     ANIM_TEXTURE_RELEASER release) {
  ANIMATE* old = pAnimate;
  WORD oldCount = wAnimateCount;
  pAnimate = nullptr;
  wAnimateCount = 0;
  if (!anims.empty()) {
    // Parsed files store their counts in 16 bits, so the cast keeps the value for them.
    wAnimateCount = static_cast<WORD>(anims.size());
    pAnimate = new ANIMATE[wAnimateCount]();
  }
  for (WORD a = 0; a < wAnimateCount; ++a) {
    const ANIMFILE_ANIM& src = anims[a];
    ANIMATE& dst = pAnimate[a];
    dst.frameCount = static_cast<WORD>(src.frames.size());
    // Flags 0x00010000 give a plane without interpolation, and 0x00010001 give both.
    dst.interpolate = (src.flags & 0xFFFF) != 0;
    dst.plane = (src.flags >> 16) != 0;
    dst.frames = dst.frameCount ? new ANIMATE_FRAME[dst.frameCount]() : nullptr;
    int total = 0;
    for (WORD f = 0; f < dst.frameCount; ++f) {
      const ANIMFILE_FRAME& s = src.frames[f];
      ANIMATE_FRAME& d = dst.frames[f];
      // Durations 3, 5 and 2 give starts 0, 3 and 8, and a length of 10.
      d.start = total;
      d.name = new char[s.texture.size() + 1];
      std::memcpy(d.name, s.texture.c_str(), s.texture.size() + 1);
      d.duration = s.duration;
      d.tex.srcBlend = s.srcBlend;
      d.tex.dstBlend = s.dstBlend;
      d.tex.alpha = s.alpha;
      d.tex.x = s.x;
      d.tex.y = s.y;
      d.tex.z = s.z;
      d.tex.width = s.width;
      d.tex.height = s.height;
      total += s.duration;
      // The address handed out lies in the heap array of frames, which is not moved afterwards.
      // Without a registrar the texture stays null from the value-initialised array.
      if (registrar) registrar(context, d.name, &d.tex.texture);
    }
    dst.length = total;
    for (WORD f = 0; f < dst.frameCount; ++f) {
      ANIMATE_FRAME& d = dst.frames[f];
      // The last frame is compared with itself, so its changes are 0 and it holds its values, even
      // when the animation loops back to frame 0.
      const ANIMATE_FRAME& n = dst.frames[f + 1 < dst.frameCount ? f + 1 : f];
      // A frame of no duration is never shown; it gets no change rather
      // than a division by zero.
      float k = d.duration ? 1.0f / d.duration : 0.0f;
      // Alpha going from 0.2 to 1.0 over a duration of 4 gives 0.2 per simulated frame.
      d.dAlpha = (n.tex.alpha - d.tex.alpha) * k;
      d.dx = (n.tex.x - d.tex.x) * k;
      d.dy = (n.tex.y - d.tex.y) * k;
      d.dz = (n.tex.z - d.tex.z) * k;
      d.dWidth = (n.tex.width - d.tex.width) * k;
      d.dHeight = (n.tex.height - d.tex.height) * k;
    }
  }
  if (!old) return;
  // The old frames' textures are given back after the new ones are
  // registered, so that textures both tables use stay loaded.
  if (release)
    for (WORD a = 0; a < oldCount; ++a)
      for (WORD f = 0; f < old[a].frameCount; ++f)
        if (old[a].frames[f].tex.texture) release(old[a].frames[f].tex.texture);
  Retired().push_back({old, oldCount});
}

void Init2DAnimate(WORD number, _ANIMATEEX* instance, float x, float y, float z) {
  if (!instance) return;
  if (number >= wAnimateCount || !pAnimate) {
    // Not in the table: an empty instance that draws nothing.
    static ANIMATE empty{};
    Init2DAnimate(&empty, instance, x, y, z);
    return;
  }
  Init2DAnimate(&pAnimate[number], instance, x, y, z);
}

void Init2DAnimate(ANIMATE* animate, _ANIMATEEX* instance, float x, float y, float z) {
  if (!instance || !animate) return;
  // A shallow copy: the instance reads the same frame array as the definition. It must come before
  // Reset2DAnimate, which takes the first frame from it.
  instance->animate = *animate;
  instance->x = x;
  instance->y = y;
  instance->z = z;
  instance->frame = 0;
  instance->show = animate->plane ? ShowPlaneObject : Show2DTexture;
  Reset2DAnimate(instance);
}

void Reset2DAnimate(_ANIMATEEX* instance) {
  if (!instance) return;
  const ANIMATE& a = instance->animate;
  if (a.frameCount > 0 && a.frames) {
    // Loads the first frame at once, so current is filled before Process2DAnimate has run.
    instance->current = a.frames[0].tex;
    instance->duration = a.frames[0].duration;
  } else {
    instance->current = __2DTEXTURE{};
    instance->duration = 0;
  }
  instance->frame = 0;
  instance->startTick = dwV3DCurrentFrameTick;
}

bool Process2DAnimate(_ANIMATEEX* instance, int loop) {
  if (!instance) return false;
  const ANIMATE& a = instance->animate;
  if (a.frameCount == 0 || !a.frames) return false;
  // With a length of 10 and no loop, a gap of 8 gives n = 9 and still plays, while a gap of 9
  // gives n = 10 and ends.
  int n = GetFrameGap(instance->startTick, dwV3DCurrentFrameTick) + 1;
  if (n >= a.length && !loop) return false;
  // An animation whose frames all last 0 frames keeps its first frame.
  if (a.length <= 0) return true;
  // With a length of 10, n = 23 gives t = 3. A negative n keeps its sign in the remainder, so -3
  // becomes 7 on the next line.
  int t = n % a.length;
  if (t < 0) t += a.length;  // a start tick ahead of the clock
  int cur = 0;
  // The last frame that has started by t wins. For durations 3, 0 and 5 the starts are 0, 3 and 3,
  // so t = 3 selects frame 2 and passes over the empty frame 1.
  for (int i = 0; i < a.frameCount; ++i)
    if (a.frames[i].duration > 0 && a.frames[i].start <= t) cur = i;
  const ANIMATE_FRAME& f = a.frames[cur];
  int d = t - f.start;
  if (d < 0) d = 0;
  instance->frame = static_cast<WORD>(cur);
  instance->duration = f.duration;
  if (a.interpolate) {
    float fd = static_cast<float>(d);
    instance->current.texture = f.tex.texture;
    instance->current.srcBlend = f.tex.srcBlend;
    instance->current.dstBlend = f.tex.dstBlend;
    instance->current.alpha = f.tex.alpha + fd * f.dAlpha;
    instance->current.x = f.tex.x + fd * f.dx;
    instance->current.y = f.tex.y + fd * f.dy;
    instance->current.z = f.tex.z + fd * f.dz;
    instance->current.width = f.tex.width + fd * f.dWidth;
    instance->current.height = f.tex.height + fd * f.dHeight;
  } else {
    instance->current = f.tex;
  }
  return true;
}
