// A private X server (Xvfb) for tests that look at the game's window as a
// player does: the screen's pixels, keys and clicks through the XTest
// extension, and closing the window as a window manager would.
//
// Input is given as a hand gives it. The game reads the pointer's position
// and the keys once per frame, so a pointer moved and pressed in the same
// instant can reach one frame together, and the press then lands where the
// game's cursor stood before. So each step waits until the game has taken
// the one before: after a move, a press, a release or a key tap that goes
// to the game's window, the window must have drawn three more whole frames
// (seen through the DAMAGE extension, as the server reports the pictures
// the game puts into its window). The first of them may have been drawn
// from input read before the step; the second was begun after the game had
// read past it; the third is a margin. No clock is involved: a slow frame
// makes the wait longer, never too short. Windows of other programs
// (message boxes, the patch programs) take each event with its own
// position as it comes, so input to them does not wait.
#pragma once
#include <sys/types.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
typedef struct _XImage XImage;

namespace xscreen {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Row y's first pixel, for loops over many pixels: under the undefined
  // behaviour sanitizer the compiler does not inline At.
  const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  // The brightest channel of any pixel in the rectangle.
  int Brightest(int x0, int y0, int x1, int y1) const;
};

// Writes the image as an 8-bit RGB PNG; false when it cannot be written.
bool WritePng(const Image& image, const std::string& path);

class Server {
 public:
  // Starts Xvfb on a free display with one screen of width x height.
  Server(int width, int height);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Ok() const { return m_display != nullptr; }
  // ":N", for DISPLAY.
  const std::string& Name() const { return m_name; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Image Capture();
  // The same into an image that is captured again and again: its buffer is
  // reused and the pixels come through shared memory, so polling the screen
  // neither sends every picture over the socket nor maps new memory for it.
  void Capture(Image& into);
  // A key tapped (down and up at once), or held down and let go (X keysyms
  // such as XK_Escape); each waits until the game has taken it.
  void Key(unsigned long keysym);
  void KeyDown(unsigned long keysym, bool down);
  // Keys typed one after another as text, without waiting between them
  // (text reaches the game as a queue of characters, read whole each
  // frame); `shifted` holds Shift for the key. Call TypingDone after the
  // last, so that the next step finds the text taken.
  void TypeKey(unsigned long keysym, bool shifted);
  void TypingDone();
  // Moves the pointer to the screen point, waits until the game has taken
  // the move, then presses and lets go of the left button, each taken in
  // turn.
  void Click(int x, int y);
  // Moves the pointer to the screen point without a click, and waits until
  // the game has taken the move.
  void Move(int x, int y);
  // Moves the mouse by (dx, dy), as a hand moves it: the pointer goes with
  // it up to the screen's edge, a program reading the mouse's own motion
  // sees all of it.
  void MoveBy(int dx, int dy);
  // Holds down or lets go of a pointer button (1 left, 2 middle, 3 right)
  // where the pointer is, and waits until the game has taken it.
  void Button(unsigned int button, bool down);
  // Waits until the game's window, when it is the one that takes the
  // pointer (`pointer`) or the keys, has drawn `frames` whole frames from
  // now; true at once when input goes to another program's window or to
  // none. False when the window drew no such frames within the time-out
  // (the program stopped drawing or ended).
  bool WaitForFrames(int frames, bool pointer);
  // Asks the top-level window with that title to close (WM_DELETE_WINDOW);
  // false when there is no such window.
  bool Close(const std::string& title);
  // Destroys the top-level window with that title from outside, as
  // `xdotool windowclose` does; false when there is no such window.
  bool Destroy(const std::string& title);
  // Waits up to `seconds` until a top-level window with that title is mapped.
  bool WaitForWindow(const std::string& title, double seconds);
  // Where the keyboard focus is when it is not on the top-level window with
  // that title (nor inside it), after giving it back to that window, as a
  // window manager would; empty when the window has it or does not exist.
  std::string RestoreFocus(const std::string& title);

 private:
  unsigned long FindWindow(const std::string& title);
  void PaceRepeatedPress(unsigned char code);
  // The game's top-level window when it is the one under the pointer
  // (`pointer`) or the one the keys go to; 0 otherwise.
  unsigned long GameWindowForInput(bool pointer);
  // Sends what the callback asks of the server, then waits until the game
  // has taken it (WaitForFrames).
  template <class Send>
  void SendAndWait(bool pointer, Send send);

  int m_width, m_height;
  pid_t m_pid = -1;
  // Keys let go since the last pause before a press (PaceRepeatedPress).
  std::bitset<256> m_released;
  std::string m_name;
  // Reads the screen into m_shot through shared memory; false when the
  // server cannot (the caller then asks for the pixels over the socket).
  bool CaptureShared(int width, int height);
  void ReleaseShared();

  Display* m_display = nullptr;
  // The screen as the server copied it into memory shared with this
  // program, made at the first capture and reused.
  XImage* m_shot = nullptr;
  void* m_segment = nullptr;  // its XShmSegmentInfo
  bool m_sharedFailed = false;
  // The first event number of the DAMAGE extension, -1 without it.
  int m_damageEvent = -1;
};

}  // namespace xscreen
