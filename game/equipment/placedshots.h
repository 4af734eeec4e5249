// The network tracking of the objects a dropped equipment kind places (time
// bombs, barricades, mines): each kind keeps its live objects in firing
// order, each object thrown along a toss path while it flies. The network
// finds an object by its pointer, counts back from the last placed one,
// reads its state and puts it where the server says.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "game/effect/toss.h"
#include "game/weapon/weaponhandler.h"

namespace placedshots {

template <class T>
T* Raw(const std::unique_ptr<T>& p) {
  return p.get();
}
template <class T>
T* Raw(T* p) {
  return p;
}

// The live object the network's pointer names; null when it names none
// (an object already gone, or anything else).
template <class Held>
auto Find(const std::vector<Held>& live, const void* shot) -> decltype(Raw(live.front())) {
  for (const Held& h : live)
    if (Raw(h) == shot) return Raw(h);
  return nullptr;
}

// The object placed back objects before the last one; null out of range.
template <class Held>
void* FromLast(const std::vector<Held>& live, int back) {
  if (back < 0 || back >= static_cast<int>(live.size())) return nullptr;
  return Raw(live[live.size() - 1 - static_cast<std::size_t>(back)]);
}

// The state of an object that is placed once it has a path: where the path
// has it, and its velocity while it still flies.
template <class T>
void PathState(const T& object, bool ended, bool flying, SShotState* out) {
  *out = {};
  out->ended = ended;
  out->placed = object.path != nullptr;
  if (object.path) {
    out->position = object.path->Position();
    if (flying) out->velocity = object.path->Velocity();
  }
}

// Puts a flying object where the server has it; a missing position or
// velocity keeps the path's own. Nothing for an object not in flight.
template <class T>
void PlaceInFlight(T* object, bool flying, const __3DCOORD* position, const __3DCOORD* velocity) {
  if (!object || !flying || !object->path) return;
  object->path->Place(position ? *position : object->path->Position(),
                      velocity ? *velocity : object->path->Velocity());
}

}  // namespace placedshots
