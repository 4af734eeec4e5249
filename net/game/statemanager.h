// A named state machine: a list of states, the current one and at most one
// requested transition, which is acknowledged later (when the other side has
// answered). The client, each server player and the server's stages use it;
// each adds its states with ids equal to their positions.
#pragma once

class CStateManager {
 public:
  CStateManager() = default;
  ~CStateManager();
  CStateManager(const CStateManager&) = delete;
  CStateManager& operator=(const CStateManager&) = delete;

  // -1 for a negative id; else appends (the first becomes current), 1.
  int AddState(int id, const char* name);
  // The index of the state with that id, or -1.
  int FindState(int id) const;
  // Makes index current and drops any request; -1 when out of range.
  int Jump(int index);
  // mode 0: the next state, 1: the previous, 2: the state with id. -1 (and
  // no request) when a request is pending, there is no current state, the
  // target is out of range or the mode is unknown; else 1.
  int RequestTransition(int mode, int id);
  // -1 when nothing is requested or expected (unless -1) is not the
  // requested state; else the requested state becomes current, 1.
  int AckTransition(int expected);
  int ReqAndAckTransition(int mode, int id);
  int GetCurrentID() const;
  const char* GetCurrentName() const;
  bool IsRequesting() const { return m_requested >= 0; }

 private:
  struct SState {
    int id;
    const char* name;
  };
  SState* m_states = nullptr;  // owned
  int m_count = 0;
  int m_capacity = 0;
  int m_current = -1;
  int m_requested = -1;
};
