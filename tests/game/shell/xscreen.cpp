#include "tests/game/shell/xscreen.h"
#include "tests/pngfile.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tests/patience.h"

extern char** environ;

namespace xscreen {
namespace {

// Whole frames the game's window draws after an input step before the
// next: two are enough when the game reads its input once per frame (see
// xscreen.h); the third allows for a frame whose picture the server took
// late.
constexpr int kFramesPerStep = 3;
// How long a step waits for those frames: only reached when the program
// stopped drawing (a hang, its end).
constexpr double kFrameSeconds = quarntest::Patience(60);
// How long a server may take to start.
constexpr double kStartSeconds = quarntest::Patience(120);

}  // namespace

int Image::Brightest(int x0, int y0, int x1, int y1) const {
  int best = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    const std::uint32_t* row = Row(y);
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
      std::uint32_t p = row[x];
      best = std::max({best, int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)});
    }
  }
  return best;
}

bool WritePng(const Image& image, const std::string& path) {
  return testpng::WriteRgb(image.width, image.height, [&](int x, int y) { return image.At(x, y); }, path);
}

Server::Server(int width, int height) : m_width(width), m_height(height) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  std::string fd = std::to_string(fds[1]);
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // No output of ours is held open by the server: ctest waits for it.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    m_pid = -1;
    ::close(fds[0]);
    return;
  }
  // The server writes its display number once it accepts connections. Its
  // start can take long on a busy machine: its software GL driver pins the
  // server to each processor in turn while it learns their layout, and
  // waits on every busy one (16 s seen with busy loops on two of eight
  // processors). A server that exits closes the pipe and ends the wait.
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartSeconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  ::close(fds[0]);
  if (number.empty()) return;
  m_name = ":" + number;
  // A window that goes away between two requests gives an X error, which
  // must not end the test program (Xlib's default handler exits).
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  m_display = XOpenDisplay(m_name.c_str());
  int damageError = 0;
  if (m_display && !XDamageQueryExtension(m_display, &m_damageEvent, &damageError)) m_damageEvent = -1;
}

Server::~Server() {
  ReleaseShared();
  if (m_display) XCloseDisplay(m_display);
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
}

Image Server::Capture() {
  Image image;
  Capture(image);
  return image;
}

void Server::ReleaseShared() {
  auto* info = static_cast<XShmSegmentInfo*>(m_segment);
  if (info) {
    if (m_display) {
      XShmDetach(m_display, info);
      XSync(m_display, False);
    }
    if (info->shmaddr && info->shmaddr != reinterpret_cast<char*>(-1)) ::shmdt(info->shmaddr);
    delete info;
  }
  if (m_shot) {
    m_shot->data = nullptr;  // the segment's, not Xlib's to free
    XDestroyImage(m_shot);
  }
  m_segment = nullptr;
  m_shot = nullptr;
}

bool Server::CaptureShared(int width, int height) {
  if (m_sharedFailed) return false;
  if (m_shot && (m_shot->width != width || m_shot->height != height)) ReleaseShared();
  if (!m_shot) {
    int screen = DefaultScreen(m_display);
    auto* info = new XShmSegmentInfo{};
    info->shmid = -1;
    info->shmaddr = reinterpret_cast<char*>(-1);
    m_segment = info;
    m_shot = XShmQueryExtension(m_display)
                 ? XShmCreateImage(m_display, DefaultVisual(m_display, screen), DefaultDepth(m_display, screen),
                                   ZPixmap, nullptr, info, width, height)
                 : nullptr;
    if (m_shot) info->shmid = ::shmget(IPC_PRIVATE, static_cast<std::size_t>(m_shot->bytes_per_line) * height,
                                        IPC_CREAT | 0600);
    if (info->shmid >= 0) info->shmaddr = static_cast<char*>(::shmat(info->shmid, nullptr, 0));
    bool attached = info->shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
      m_shot->data = info->shmaddr;
      info->readOnly = False;
      attached = XShmAttach(m_display, info) && XSync(m_display, False);
    }
    // Marked for removal now: it goes once both sides have let go of it,
    // whatever way this program ends.
    if (info->shmid >= 0) ::shmctl(info->shmid, IPC_RMID, nullptr);
    if (!attached) {
      ReleaseShared();
      m_sharedFailed = true;
      return false;
    }
  }
  if (XShmGetImage(m_display, DefaultRootWindow(m_display), m_shot, 0, 0, AllPlanes)) return true;
  // The server could not attach the segment (its error was ignored): the
  // socket it is, from now on.
  ReleaseShared();
  m_sharedFailed = true;
  return false;
}

void Server::Capture(Image& into) {
  into.width = into.height = 0;
  if (!m_display) return;
  Window root = DefaultRootWindow(m_display);
  XWindowAttributes a;
  XGetWindowAttributes(m_display, root, &a);
  XImage* x = nullptr;
  XImage* sent = nullptr;
  if (CaptureShared(a.width, a.height)) {
    x = m_shot;
  } else {
    sent = XGetImage(m_display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!sent) return;
    x = sent;
  }
  const std::size_t count = static_cast<std::size_t>(a.width) * a.height;
  into.pixels.resize(count);
  std::uint32_t* out = into.pixels.data();
  if (x->bits_per_pixel == 32 && x->bytes_per_line % 4 == 0) {
    // The usual 24-bit depth: whole rows are copied and the padding byte
    // cleared in one pass. Tests capture the screen many times a second
    // while the game runs beside them, so this stays cheap even unoptimised.
    for (int y = 0; y < a.height; ++y)
      std::memcpy(out + static_cast<std::size_t>(y) * a.width, x->data + static_cast<std::size_t>(y) * x->bytes_per_line,
                  static_cast<std::size_t>(a.width) * 4);
    for (std::uint32_t* end = out + count; out != end; ++out) *out &= 0xFFFFFF;
  } else {
    for (int y = 0; y < a.height; ++y)
      for (int xx = 0; xx < a.width; ++xx)
        out[static_cast<std::size_t>(y) * a.width + xx] = static_cast<std::uint32_t>(XGetPixel(x, xx, y)) & 0xFFFFFF;
  }
  if (sent) XDestroyImage(sent);
  into.width = a.width;
  into.height = a.height;
}

// A press of a key let go since the last pause waits a few milliseconds:
// on a release the window system's client library looks through all the
// events queued behind it for a press of the same key stamped within a
// millisecond or so, takes the pair for the keyboard's own auto-repeat and
// drops the release, so the program would see the key held down and the
// new press as a repeat. Typing "exe" quickly enough is such a pair with
// another key between. After the round trip every release sent so far has
// its time stamp, so one pause serves them all. A person cannot press that
// fast. (The extension's own delay for fake events is not used: with it,
// later clicks were lost.)
void Server::PaceRepeatedPress(unsigned char code) {
  if (!m_released[code]) return;
  XSync(m_display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  m_released.reset();
}

unsigned long Server::GameWindowForInput(bool pointer) {
  Window game = FindWindow("Quarn");
  if (!game) return 0;
  Window root = DefaultRootWindow(m_display), at = None;
  if (!pointer) {
    int revert = 0;
    XGetInputFocus(m_display, &at, &revert);
  }
  if (pointer || at == PointerRoot) {
    // Keys without a focus window go to the window under the pointer.
    Window rootReturn = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(m_display, root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) return 0;
    at = child;
  }
  // Up to the top-level window that holds it.
  while (at != None && at != PointerRoot && at != root) {
    if (at == game) return game;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, at, &rootReturn, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    at = parent;
  }
  return 0;
}

bool Server::WaitForFrames(int frames, bool pointer) {
  if (!m_display || m_damageEvent < 0) return true;
  Window game = GameWindowForInput(pointer);
  if (!game) return true;
  XWindowAttributes a;
  if (!XGetWindowAttributes(m_display, game, &a)) return true;
  const long whole = static_cast<long>(a.width) * a.height;
  // The window's end is told as an event: a program that ends, or starts
  // again in its place, destroys it, and asking for the window now and then
  // misses that once a new program's window has the same id (the server
  // gives a new client the ids of the one that left).
  const long mask = a.your_event_mask;
  XSelectInput(m_display, game, mask | StructureNotifyMask);
  // Made now, after the input step reached the server: everything it
  // reports was drawn after the step.
  Damage damage = XDamageCreate(m_display, game, XDamageReportRawRectangles);
  XSync(m_display, False);
  auto drop = [&] {
    XEvent e;
    while (XCheckTypedEvent(m_display, m_damageEvent + XDamageNotify, &e)) {
    }
  };
  drop();
  // A frame is counted once the window has drawn as many pixels as it has
  // (a frame may come in bands): the game draws whole frames, while small
  // rectangles would be the server's own pointer or a box over the window.
  long drawn = 0;
  int counted = 0;
  bool destroyed = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kFrameSeconds);
  while (counted < frames && !destroyed && std::chrono::steady_clock::now() < end) {
    if (!XPending(m_display)) {
      pollfd p{ConnectionNumber(m_display), POLLIN, 0};
      ::poll(&p, 1, 200);
      // The window may have gone meanwhile (the program ended).
      if (!XPending(m_display) && !XGetWindowAttributes(m_display, game, &a)) break;
      continue;
    }
    XEvent e;
    XNextEvent(m_display, &e);
    if (e.type == DestroyNotify && e.xdestroywindow.window == game) destroyed = true;
    if (e.type != m_damageEvent + XDamageNotify) continue;
    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
    drawn += static_cast<long>(d.area.width) * d.area.height;
    if (drawn * 2 >= whole) {
      ++counted;
      drawn = 0;
    }
  }
  XDamageDestroy(m_display, damage);
  if (!destroyed) XSelectInput(m_display, game, mask);
  XSync(m_display, False);
  drop();
  XEvent e;
  while (XCheckWindowEvent(m_display, game, StructureNotifyMask, &e)) {
  }
  if (destroyed) {
    std::fprintf(stderr, "the game's window closed after an input step (%d of %d frames drawn)\n", counted, frames);
    return false;
  }
  if (counted < frames)
    std::fprintf(stderr,
                 "the game's window drew %d of %d frames within %.0f s after an input step (it stopped drawing or "
                 "closed)\n",
                 counted, frames, kFrameSeconds);
  return counted >= frames;
}

template <class Send>
void Server::SendAndWait(bool pointer, Send send) {
  if (!m_display) return;
  send();
  XSync(m_display, False);
  WaitForFrames(kFramesPerStep, pointer);
}

// A tap goes down and up at once and then waits: held across frames, a key
// would repeat on a server whose key repeat is on once a slow frame took
// longer than the repeat delay. The game still sees every tap, held for one
// frame (its input devices keep a release until the press was read).
void Server::Key(unsigned long keysym) {
  if (!m_display) return;
  KeyCode code = XKeysymToKeycode(m_display, keysym);
  PaceRepeatedPress(code);
  SendAndWait(false, [&] {
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
  });
  m_released.set(code);
}

void Server::KeyDown(unsigned long keysym, bool down) {
  if (!m_display) return;
  KeyCode code = XKeysymToKeycode(m_display, keysym);
  if (down) PaceRepeatedPress(code);
  SendAndWait(false, [&] { XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime); });
  if (!down) m_released.set(code);
}

void Server::TypeKey(unsigned long keysym, bool shifted) {
  if (!m_display) return;
  KeyCode code = XKeysymToKeycode(m_display, keysym);
  KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
  if (shifted) {
    PaceRepeatedPress(shift);
    XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
  }
  PaceRepeatedPress(code);
  XTestFakeKeyEvent(m_display, code, True, CurrentTime);
  XTestFakeKeyEvent(m_display, code, False, CurrentTime);
  m_released.set(code);
  if (shifted) {
    XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    m_released.set(shift);
  }
  XFlush(m_display);
}

void Server::TypingDone() {
  if (!m_display) return;
  XSync(m_display, False);
  WaitForFrames(kFramesPerStep, false);
}

void Server::Button(unsigned int button, bool down) {
  SendAndWait(true, [&] { XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime); });
}

void Server::Move(int x, int y) {
  SendAndWait(true, [&] { XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime); });
}

void Server::MoveBy(int dx, int dy) {
  if (!m_display) return;
  XTestFakeRelativeMotionEvent(m_display, dx, dy, CurrentTime);
  XFlush(m_display);
}

void Server::Click(int x, int y) {
  Move(x, y);
  Button(1, true);
  Button(1, false);
}

unsigned long Server::FindWindow(const std::string& title) {
  Window root = DefaultRootWindow(m_display), parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(m_display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    // The name as stored, whatever its encoding (message boxes store UTF-8).
    XTextProperty property{};
    XWindowAttributes a;
    if (XGetWMName(m_display, children[i], &property) && property.value) {
      std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
      if (title == name && XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable)
        found = children[i];
      XFree(property.value);
    }
  }
  if (children) XFree(children);
  return found;
}

bool Server::WaitForWindow(const std::string& title, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (m_display && std::chrono::steady_clock::now() < end) {
    if (FindWindow(title)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string Server::RestoreFocus(const std::string& title) {
  if (!m_display) return {};
  Window w = FindWindow(title);
  if (!w) return {};
  Window focus = None;
  int revert = 0;
  XGetInputFocus(m_display, &focus, &revert);
  // The focus may sit on a child of the window.
  for (Window at = focus; at != None && at != PointerRoot;) {
    if (at == w) return {};
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, at, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root) break;
    at = parent;
  }
  std::string where = focus == None ? "none" : focus == PointerRoot ? "the pointer's root" : "window " + std::to_string(focus);
  XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
  XSync(m_display, False);
  return where;
}

bool Server::Close(const std::string& title) {
  if (!m_display) return false;
  Window w = FindWindow(title);
  if (!w) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(m_display, w, False, NoEventMask, &e);
  XFlush(m_display);
  return true;
}

bool Server::Destroy(const std::string& title) {
  if (!m_display) return false;
  Window w = FindWindow(title);
  if (!w) return false;
  XDestroyWindow(m_display, w);
  XSync(m_display, False);
  return true;
}

}  // namespace xscreen
