/*
 * Builds two network namespaces linked by a veth pair through `ip` commands, and runs a caller's
 * function inside either one. The constructor stops at the first failing step and leaves the
 * reason in m_problem, so Problem() needs checking before RunInside is used. The destructor
 * deletes the namespaces that m_made records as created.
 */
#include "tests/net/game/lan/netns.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace lantest {
namespace {
bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
}  // namespace

CNamespacePair::CNamespacePair(bool limitedBroadcastRoute) {
  if (::geteuid() != 0) {
    m_problem = "needs root to make network namespaces";
    return;
  }
  if (!Run("ip netns list")) {
    m_problem = "`ip netns` is not available";
    return;
  }
  const std::string tag = std::to_string(::getpid());
  m_names[0] = "quarnlanA" + tag;
  m_names[1] = "quarnlanB" + tag;
  // The third octet stays within 1 to 200: process 4321 gives 121 + 1, so 10.77.122.
  m_subnet = "10.77." + std::to_string(::getpid() % 200 + 1) + ".";
  // Kept short because Linux limits interface names to 15 characters.
  const std::string vethA = "qla" + tag, vethB = "qlb" + tag;
  for (int i = 0; i < 2; ++i) {
    if (!Run("ip netns add " + m_names[i])) {
      m_problem = "ip netns add " + m_names[i] + " failed";
      return;
    }
    // Set only after success, so an early return still cleans up side 0 when side 1 fails.
    m_made[i] = true;
  }
  const std::string in[2] = {"ip -n " + m_names[0] + " ", "ip -n " + m_names[1] + " "};
  // The chain stops at the first failure; routes come last because the kernel refuses them on a
  // link that is down.
  const bool ok = Run("ip link add " + vethA + " netns " + m_names[0] + " type veth peer name " + vethB + " netns " +
                      m_names[1]) &&
                  Run(in[0] + "addr add " + Address(0) + "/24 broadcast " + m_subnet + "255 dev " + vethA) &&
                  Run(in[1] + "addr add " + Address(1) + "/24 broadcast " + m_subnet + "255 dev " + vethB) &&
                  Run(in[0] + "link set lo up") && Run(in[1] + "link set lo up") &&
                  Run(in[0] + "link set " + vethA + " up") && Run(in[1] + "link set " + vethB + " up") &&
                  // The limited broadcast the announcer sends goes out on the veth
                  // (a route of its own: the namespaces have no default route).
                  (!limitedBroadcastRoute || (Run(in[0] + "route add 255.255.255.255/32 dev " + vethA) &&
                                              Run(in[1] + "route add 255.255.255.255/32 dev " + vethB)));
  if (!ok) m_problem = "setting up the veth pair failed";
}

CNamespacePair::~CNamespacePair() {
  for (int i = 0; i < 2; ++i)
    if (m_made[i]) Run("ip netns delete " + m_names[i]);
}

std::string CNamespacePair::Address(int side) const { return m_subnet + (side == 0 ? "1" : "2"); }

bool CNamespacePair::RunInside(int side, const std::function<void()>& f) const {
  bool entered = false;
  // setns moves only the calling thread, so a temporary one leaves the caller in its own
  // namespace.
  std::thread t([&] {
    int fd = ::open(("/var/run/netns/" + m_names[side]).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    entered = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    if (entered) f();
  });
  // Joining first keeps the captured references valid and makes `entered` final.
  t.join();
  return entered;
}

}  // namespace lantest
