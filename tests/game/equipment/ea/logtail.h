// What the game's log ("log.txt" in the current folder) gained since the
// object was made.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

namespace eqtest {

class LogTail {
 public:
  LogTail() : m_nStart(Read().size()) {}
  std::string Text() const {
    std::string all = Read();
    return all.size() >= m_nStart ? all.substr(m_nStart) : all;
  }

 private:
  static std::string Read() {
    std::ifstream in("log.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::size_t m_nStart;
};

}  // namespace eqtest
