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
#include "platform/msgbox.h"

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
    gtk_window_set_position(GTK_WINDOW(m_pWindow), GTK_WIN_POS_CENTER);
    GtkWidget* grid = gtk_grid_new();
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    auto label = [](const char* text) {
      GtkWidget* l = gtk_label_new(text);
      gtk_label_set_xalign(GTK_LABEL(l), 0.0f);
      return l;
    };
    m_pStatus = label("");
    gtk_widget_set_size_request(m_pStatus, 420, -1);
    m_pTotalText = label("");
    m_pFileSize = label("");
    m_pCount = label("");
    m_pFileBar = gtk_progress_bar_new();
    m_pTotalBar = gtk_progress_bar_new();
    gtk_grid_attach(GTK_GRID(grid), m_pStatus, 0, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), m_pTotalText, 2, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), label("File Download"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), m_pFileBar, 1, 1, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), label("Total"), 0, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), m_pTotalBar, 1, 2, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), m_pFileSize, 0, 3, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), m_pCount, 2, 3, 1, 1);
    GtkWidget* cancel = gtk_button_new_with_label("취소");
    gtk_widget_set_halign(cancel, GTK_ALIGN_CENTER);
    // No keyboard focus: a Return meant for a box that has not come up yet
    // must not press Cancel. Esc and the close button still cancel.
    gtk_widget_set_can_focus(cancel, FALSE);
    gtk_grid_attach(GTK_GRID(grid), cancel, 0, 4, 3, 1);
    gtk_container_add(GTK_CONTAINER(m_pWindow), grid);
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
  const int width = 486, height = 280;
  NotesDialog d;
  d.view.Create(width, height, path);
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), "patch.txt");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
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
  gtk_box_pack_start(GTK_BOX(box), d.area, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box);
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
