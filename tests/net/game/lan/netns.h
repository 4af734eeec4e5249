// Two network namespaces joined by a veth pair, for two game processes that
// must look like two machines of one LAN: each its own address (10.77.x.1
// and .2 on a /24) and a broadcast route, and no route out, so nothing they
// send leaves the pair. Made as root with `ip netns`; removed again by the
// destructor.
#pragma once

#include <functional>
#include <string>

namespace lantest {

class CNamespacePair {
 public:
  // With `limitedBroadcastRoute`, each side has a route for
  // 255.255.255.255 on its veth; without it, as on a network without a
  // default route, the limited broadcast has no way out.
  explicit CNamespacePair(bool limitedBroadcastRoute = true);
  ~CNamespacePair();
  CNamespacePair(const CNamespacePair&) = delete;
  CNamespacePair& operator=(const CNamespacePair&) = delete;

  // Why the pair could not be made (not root, no `ip netns`, a command
  // failed); empty when it is ready.
  const std::string& Problem() const { return m_problem; }
  // The address of side 0 or 1, dotted.
  std::string Address(int side) const;
  // Runs f on a thread that has entered side's namespace: processes it
  // starts live there. False when the namespace cannot be entered.
  bool RunInside(int side, const std::function<void()>& f) const;

 private:
  std::string m_names[2];
  std::string m_subnet;
  std::string m_problem;
  bool m_made[2] = {false, false};
};

}  // namespace lantest
