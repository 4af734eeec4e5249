// CGUI_InputQueue: the ring of 32-bit event words between the window
// procedure and the windows. Bits 0-15 hold the type, bits 16-31 the
// payload. 1024 slots; it holds at most 1023 words, and a word queued into a
// full queue empties it first (the queued words are lost).
#pragma once

#include <cstdint>

enum : std::uint32_t {
  GUI_EVENT_COMPOSITION = 1,
  GUI_EVENT_KEY = 2,
  GUI_EVENT_CHAR = 3,
  GUI_EVENT_MOUSE = 4,
  GUI_EVENT_LBUTTONDOWN = 0x00010004,
  GUI_EVENT_LBUTTONUP = 0x00020004,
};

class CGUI_InputQueue {
 public:
  enum : std::uint32_t { CAPACITY = 1024 };

  CGUI_InputQueue();
  virtual ~CGUI_InputQueue();
  CGUI_InputQueue(const CGUI_InputQueue&) = delete;
  CGUI_InputQueue& operator=(const CGUI_InputQueue&) = delete;

  // Stores the word; a full queue is emptied first.
  void Put(std::uint32_t word);
  // Takes the next word into out; false when the queue is empty.
  bool Get(std::uint32_t* out);
  // Empty: write index 0, read index CAPACITY - 1.
  void Flush();
  bool IsEmpty() const { return (m_dwRead + 1) % CAPACITY == m_dwWrite; }
  std::uint32_t GetCount() const { return (m_dwWrite + CAPACITY - m_dwRead - 1) % CAPACITY; }

 private:
  std::uint32_t* m_pWords;
  std::uint32_t m_dwWrite = 0;
  std::uint32_t m_dwRead = CAPACITY - 1;
};
