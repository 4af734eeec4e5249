// The patch dialog as a GTK 3 window. The worker never touches GTK: each of
// its calls is handed to the main loop and waited for, as the window calls
// of the dialog it stands for were.
#include <gtk/gtk.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "patch/dialoghost.h"
#include "patch/notesview.h"
#include "platform/window/msgbox.h"

namespace {

struct Call {
  std::function<void()> fn;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
};

gboolean RunCall(gpointer data) {
  Call* c = static_cast<Call*>(data);
  c->fn();
  std::lock_guard<std::mutex> l(c->m);
  c->done = true;
  c->cv.notify_one();
  return G_SOURCE_REMOVE;
}

class CGtkDialogHost : public CPatchDialogHost {
 public:
  CGtkDialogHost() : m_MainThread(std::this_thread::get_id()) {}

  int DoModal(CPatchDialogHandler& handler, const std::string& caption) override {
    m_pHandler = &handler;
    m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_pWindow), caption.c_str());
    gtk_window_set_resizable(GTK_WINDOW(m_pWindow), FALSE);
    // A caption without a window menu or close box: the Cancel button (or
    // Esc) ends a patch.
    gtk_window_set_deletable(GTK_WINDOW(m_pWindow), FALSE);
    gtk_window_set_position(GTK_WINDOW(m_pWindow), GTK_WIN_POS_CENTER);
    // The controls stand where the dialog template puts them, in dialog
    // units of the template's 9-point font (about 1.75 pixels each).
    GtkWidget* fixed = gtk_fixed_new();
    auto put = [fixed](GtkWidget* w, int x, int y, int cx, int cy) {
      auto px = [](int units) { return units * 7 / 4; };
      gtk_widget_set_size_request(w, px(cx), px(cy));
      gtk_fixed_put(GTK_FIXED(fixed), w, px(x), px(y));
      return w;
    };
    auto label = [](const char* text) {
      GtkWidget* l = gtk_label_new(text);
      gtk_label_set_xalign(GTK_LABEL(l), 0.0f);
      return l;
    };
    put(gtk_frame_new(nullptr), 7, 26, 56, 40);
    put(gtk_frame_new(nullptr), 7, 65, 307, 34);
    m_pStatus = put(label(""), 7, 8, 227, 18);
    m_pTotalText = put(label(""), 239, 8, 75, 18);
    put(label("File Download"), 12, 37, 47, 8);
    put(label("Total"), 42, 52, 17, 8);
    m_pFileBar = put(gtk_progress_bar_new(), 66, 38, 248, 6);
    m_pTotalBar = put(gtk_progress_bar_new(), 66, 53, 248, 6);
    m_pFileSize = put(label(""), 12, 76, 222, 18);
    m_pCount = put(label(""), 240, 76, 68, 18);
    GtkWidget* cancel = put(gtk_button_new_with_label("취소"), 137, 104, 47, 13);
    // No keyboard focus: a Return meant for a box that has not come up yet
    // must not press Cancel. Esc still cancels.
    gtk_widget_set_can_focus(cancel, FALSE);
    // The template's size: 321 x 123 units.
    gtk_widget_set_size_request(fixed, 321 * 7 / 4, 123 * 7 / 4);
    gtk_container_add(GTK_CONTAINER(m_pWindow), fixed);
    g_signal_connect(cancel, "clicked", G_CALLBACK((+[](GtkWidget*, gpointer self) {
                       static_cast<CGtkDialogHost*>(self)->m_pHandler->OnCancel();
                     })), this);
    g_signal_connect(m_pWindow, "delete-event", G_CALLBACK((+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                       static_cast<CGtkDialogHost*>(self)->m_pHandler->OnCancel();
                       return TRUE;
                     })), this);
    g_signal_connect(m_pWindow, "key-press-event", G_CALLBACK((+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
                       if (e->keyval != GDK_KEY_Escape) return FALSE;
                       static_cast<CGtkDialogHost*>(self)->m_pHandler->OnCancel();
                       return TRUE;
                     })), this);
    g_signal_connect_after(m_pWindow, "draw", G_CALLBACK((+[](GtkWidget*, cairo_t*, gpointer self) -> gboolean {
                             auto* host = static_cast<CGtkDialogHost*>(self);
                             // After the paint: the worker may start.
                             g_idle_add(+[](gpointer s) -> gboolean {
                               static_cast<CGtkDialogHost*>(s)->m_pHandler->OnFirstPaint();
                               return G_SOURCE_REMOVE;
                             }, host);
                             return FALSE;
                           })), this);
    handler.OnInitDialog();
    if (!m_bEnded) {
      gtk_widget_show_all(m_pWindow);
      m_bInLoop = true;
      gtk_main();
      m_bInLoop = false;
    }
    gtk_widget_destroy(m_pWindow);
    m_pWindow = nullptr;
    while (gtk_events_pending()) gtk_main_iteration();
    return m_nResult;
  }

  void EndDialog(int result) override {
    m_nResult = result;
    m_bEnded = true;
    if (m_bInLoop) gtk_main_quit();
  }

  void SetControlText(int id, const std::string& text) override {
    Invoke([&] {
      GtkWidget* l = id == IDC_STATUS ? m_pStatus : id == IDC_TOTAL_TEXT ? m_pTotalText : id == IDC_COUNT_TEXT ? m_pCount
                                                    : id == IDC_FILE_SIZE  ? m_pFileSize : nullptr;
      if (l) gtk_label_set_text(GTK_LABEL(l), text.c_str());
    });
  }

  void SetBarPos(int id, int pos) override {
    Invoke([&] {
      GtkWidget* b = id == IDC_FILE_BAR ? m_pFileBar : id == IDC_TOTAL_BAR ? m_pTotalBar : nullptr;
      if (b) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(b), std::clamp(pos, 0, 100) / 100.0);
    });
  }

  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override {
    int answer = plat::IDOK;
    Invoke([&] {
      unsigned icon = type & 0xF0;
      // A box asked for without an icon (the notes question) shows none.
      GtkMessageType kind = icon == plat::MB_ICONERROR         ? GTK_MESSAGE_ERROR
                            : icon == plat::MB_ICONWARNING     ? GTK_MESSAGE_WARNING
                            : icon == plat::MB_ICONQUESTION    ? GTK_MESSAGE_QUESTION
                            : icon == plat::MB_ICONINFORMATION ? GTK_MESSAGE_INFO
                                                               : GTK_MESSAGE_OTHER;
      bool yesNo = (type & 0xF) == plat::MB_YESNO;
      GtkWidget* box = gtk_message_dialog_new(m_pWindow ? GTK_WINDOW(m_pWindow) : nullptr, GTK_DIALOG_MODAL, kind,
                                              yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text.c_str());
      gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
      // The first button is the default, as in the boxes players know.
      gtk_dialog_set_default_response(GTK_DIALOG(box), yesNo ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
      int r = gtk_dialog_run(GTK_DIALOG(box));
      gtk_widget_destroy(box);
      answer = yesNo ? (r == GTK_RESPONSE_YES ? plat::IDYES : plat::IDNO) : plat::IDOK;
    });
    return answer;
  }

  void SendPatchMessage(int message) override {
    Invoke([&] { m_pHandler->OnPatchMessage(message); });
  }

  void PostWorkerEnded() override {
    g_idle_add(+[](gpointer s) -> gboolean {
      static_cast<CGtkDialogHost*>(s)->m_pHandler->OnWorkerEnded();
      return G_SOURCE_REMOVE;
    }, this);
  }

  void ShowPatchNotes(const std::string& path) override;
  bool IsGraphical() const override { return true; }

 private:
  void Invoke(const std::function<void()>& fn) {
    if (std::this_thread::get_id() == m_MainThread) return fn();
    Call call;
    call.fn = fn;
    g_main_context_invoke(nullptr, RunCall, &call);
    std::unique_lock<std::mutex> l(call.m);
    call.cv.wait(l, [&] { return call.done; });
  }

  std::thread::id m_MainThread;
  CPatchDialogHandler* m_pHandler = nullptr;
  GtkWidget* m_pWindow = nullptr;
  GtkWidget *m_pStatus = nullptr, *m_pTotalText = nullptr, *m_pFileSize = nullptr, *m_pCount = nullptr;
  GtkWidget *m_pFileBar = nullptr, *m_pTotalBar = nullptr;
  bool m_bEnded = false, m_bInLoop = false;
  int m_nResult = 0;
};

// The notes dialog: the view's 16-bit canvas shown in a drawing area, a
// vertical scroll bar and the mouse wheel moving it by its rules.
struct NotesDialog {
  CPatchNotesView view;
  GtkWidget* area = nullptr;
  GtkAdjustment* adjustment = nullptr;
  bool syncing = false;

  void Sync() {
    syncing = true;
    gtk_adjustment_set_value(adjustment, view.GetTopLine());
    syncing = false;
    gtk_widget_queue_draw(area);
  }
};

void CGtkDialogHost::ShowPatchNotes(const std::string& path) {
  // Template 162 in dialog units (about 1.75 pixels each): the group box
  // at 7,3 (305 x 174) marks the view, its edges moved 2 right, 8 down, 3
  // left and 3 up; the scroll bar at 312,7 (10 x 169).
  auto px = [](int units) { return units * 7 / 4; };
  const int left = px(7) + 2, top = px(3) + 8;
  const int width = px(7 + 305) - 3 - left, height = px(3 + 174) - 3 - top;
  NotesDialog d;
  d.view.Create(width, height, path);
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), "patch.txt");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, px(330), px(183));
  d.area = gtk_drawing_area_new();
  gtk_widget_set_size_request(d.area, width, height);
  gtk_widget_add_events(d.area, GDK_SCROLL_MASK);
  int last = d.view.Last();
  // Range 0 .. last (GTK's upper bound counts the thumb), a thumb of
  // last / 5, and a page step of five lines as the view pages.
  d.adjustment = gtk_adjustment_new(0, 0, std::max(last, 0) + std::max(last / 5, 1), 1, CPatchNotesView::kPageLines,
                                    std::max(last / 5, 1));
  GtkWidget* bar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, d.adjustment);
  gtk_widget_set_sensitive(bar, last > 0);
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_widget_set_size_request(frame, px(305), px(174));
  gtk_fixed_put(GTK_FIXED(fixed), frame, px(7), px(3));
  gtk_fixed_put(GTK_FIXED(fixed), d.area, left, top);
  gtk_widget_set_size_request(bar, px(10), px(169));
  gtk_fixed_put(GTK_FIXED(fixed), bar, px(312), px(7));
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), fixed);
  g_signal_connect(d.area, "draw", G_CALLBACK((+[](GtkWidget*, cairo_t* cr, gpointer p) -> gboolean {
                     auto* nd = static_cast<NotesDialog*>(p);
                     nd->view.OnPaint();
                     const CTextCanvas& c = nd->view.GetCanvas();
                     cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.GetWidth(), c.GetHeight());
                     unsigned char* dst = cairo_image_surface_get_data(s);
                     int stride = cairo_image_surface_get_stride(s);
                     for (int y = 0; y < c.GetHeight(); ++y)
                       for (int x = 0; x < c.GetWidth(); ++x) {
                         unsigned p16 = c.GetPixels()[y * c.GetWidth() + x];
                         unsigned r = (p16 >> 10 & 31) * 255 / 31, g = (p16 >> 5 & 31) * 255 / 31, b = (p16 & 31) * 255 / 31;
                         *reinterpret_cast<std::uint32_t*>(dst + y * stride + x * 4) = r << 16 | g << 8 | b;
                       }
                     cairo_surface_mark_dirty(s);
                     cairo_set_source_surface(cr, s, 0, 0);
                     cairo_paint(cr);
                     cairo_surface_destroy(s);
                     return TRUE;
                   })), &d);
  g_signal_connect(d.adjustment, "value-changed", G_CALLBACK((+[](GtkAdjustment* a, gpointer p) {
                     auto* nd = static_cast<NotesDialog*>(p);
                     if (nd->syncing) return;
                     nd->view.OnVScroll(CPatchNotesView::THUMB_TRACK, static_cast<int>(gtk_adjustment_get_value(a)));
                     nd->Sync();
                   })), &d);
  // The wheel moves one line per notch, over the view and over the bar.
  auto wheel = +[](GtkWidget*, GdkEventScroll* e, gpointer p) -> gboolean {
    auto* nd = static_cast<NotesDialog*>(p);
    if (e->direction == GDK_SCROLL_UP) nd->view.OnMouseWheel(120);
    else if (e->direction == GDK_SCROLL_DOWN) nd->view.OnMouseWheel(-120);
    else return FALSE;
    nd->Sync();
    return TRUE;
  };
  g_signal_connect(d.area, "scroll-event", G_CALLBACK(wheel), &d);
  g_signal_connect(bar, "scroll-event", G_CALLBACK(wheel), &d);
  // Like its template, the dialog has no buttons: it is closed by its frame
  // (or Esc).
  gtk_widget_show_all(dialog);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

std::unique_ptr<CPatchDialogHost> CreateGtkDialogHost() {
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return std::make_unique<CGtkDialogHost>();
}
