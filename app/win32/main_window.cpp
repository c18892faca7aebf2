/*
 * Creates the program's window and runs the downloads its button starts. The static
 * window_procedure ties the window to its MainWindow on WM_NCCREATE, and handle_message then does
 * the work: it builds the controls on WM_CREATE, restores the focus and offers a clipboard link on
 * activation, and starts a download when the button is clicked. The single-link path and the batch
 * path share downloads_running_ and closed_during_download_ with close(). Closing during a
 * download only hides the window, and whichever download brings the count back to zero destroys
 * it. On WM_DESTROY the window drops the link to its object and posts the quit request.
 */
#include "app/win32/main_window.h"

#include <string>
#include <utility>

#include "app/command/batch_messages.h"
#include "app/command/download_batch.h"
#include "app/command/download_command.h"
#include "app/command/page/share_link.h"
#include "app/command/places/save_folder.h"
#include "app/command/places/user_folders.h"
#include "app/command/record/saved_songs_file.h"
#include "app/command/transfer/progress_caption.h"
#include "app/win32/message_box.h"
#include "app/win32/message_loop.h"
#include "app/win32/saved_song_box.h"
#include "app/win32/title_bar_progress.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_open.h"
#include "text/text_encoding.h"

namespace {

constexpr const wchar_t* window_class_name = L"songsaver.MainWindow";
// Not IDOK: the dialog keyboard handling turns Enter into IDOK, and Enter presses nothing.
constexpr int download_button_id = 1001;

// A stock object belongs to the system and is never deleted, unlike label_font_, which FontDelete
// frees.
HFONT default_gui_font() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Character height 12 pixels, normal weight, no face name: the platform's default face for
// the default character set, drawn at proof quality.
HFONT create_label_font() {
  LOGFONTW font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = PROOF_QUALITY;
  return CreateFontIndirectW(&font);
}

// Registration that fails because the class already exists still counts as success, so a second
// MainWindow in the same process can still create its window.
bool register_window_class(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour index plus one stands in for a brush, so the background follows the
  // button-face colour.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = window_class_name;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The buffer holds the reported length plus the terminating zero, and is then cut to the count
// actually copied. For example, a length of 5 gives a 6-character buffer and a 5-character result;
// an empty control gives an empty string.
std::wstring window_text(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

// The saved-songs record is opened only when saved_songs_file names one. window_ is set by
// window_procedure while CreateWindowExW runs, because `this` travels as the creation parameter;
// if registration fails, window_ stays null and handle() shows it.
MainWindow::MainWindow(HINSTANCE instance, ShellCalls shell)
    : label_font_(create_label_font()), shell_(std::move(shell)) {
  if (const std::string record = saved_songs_file(); !record.empty()) saved_songs_.emplace(record);
  if (!register_window_class(instance, &MainWindow::window_procedure)) return;
  // The window is centred on the primary screen: on a 1920-pixel-wide screen, x = (1920 − 414) / 2
  // = 753.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - outer_width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - outer_height) / 2;
  // A fixed dialog frame (no sizing border) with a caption, the system menu and a minimise
  // box; the window procedure finishes creating it with the controls.
  CreateWindowExW(0, window_class_name, to_wide_string(window_caption).c_str(), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                  x, y, outer_width, outer_height, nullptr, nullptr, instance, this);
}

// WM_DESTROY sets window_ to null, so a window that is already destroyed is not destroyed twice.
MainWindow::~MainWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

// Runs during WM_CREATE, after WM_NCCREATE has set window_, which parents the controls. The button
// carries download_button_id so that WM_COMMAND can recognise it. focused_control_ starts on 编辑框1,
// so the first activation focuses it. The drop registration gets two callables: one reports
// whether no download is running, and the other fills 编辑框1.
void MainWindow::create_controls(HINSTANCE instance) {
  标签1 = CreateWindowExW(0, L"STATIC", L"全民K歌分享链接：",
                         WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 16, 8, 96,
                         24, window_, nullptr, instance, nullptr);
  编辑框1 = CreateWindowExW(WS_EX_STATICEDGE, L"EDIT", L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 16, 32,
                           368, 40, window_, nullptr, instance, nullptr);
  按钮1 = CreateWindowExW(0, L"BUTTON", L"下载歌曲",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER |
                             BS_VCENTER | BS_MULTILINE,
                         136, 80, 96, 40, window_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(download_button_id)),
                         instance, nullptr);
  SendMessageW(标签1, WM_SETFONT, reinterpret_cast<WPARAM>(label_font_.get()), FALSE);
  SendMessageW(编辑框1, WM_SETFONT, reinterpret_cast<WPARAM>(default_gui_font()), FALSE);
  SendMessageW(编辑框1, EM_SETLIMITTEXT, 0, 0);  // no limit of its own
  SendMessageW(按钮1, WM_SETFONT, reinterpret_cast<WPARAM>(default_gui_font()), FALSE);
  focused_control_ = 编辑框1;
  link_drops_ = std::make_unique<LinkDropRegistration>(
      window_, [this] { return downloads_running_ == 0; },
      [this](const Text& link) { fill_edit_box(link); });
}

void MainWindow::on_download_clicked() {
  // While the page is fetched, queued messages are handled: a click there runs a nested
  // download to its end, and the window may be closed meanwhile. A window closed during a
  // download is only hidden until the download ends, which is at once: the network waits see
  // it closed and give up, whether the page or the media was on its way, and nothing is
  // saved. It gets no message, and is destroyed then.
  const Text link = from_wide_string(window_text(编辑框1));
  // Two or more share addresses go to the batch path. The box is emptied only when that batch
  // ended with the window still open.
  if (const std::vector<Text> links = share_addresses(link); links.size() >= 2) {
    if (download_several(links)) SetWindowTextW(编辑框1, L"");
    return;
  }
  // Counted before any message can be handled, so close() hides the window instead of destroying
  // it. A nested click raises the count past one.
  ++downloads_running_;
  DownloadOutcome outcome;
  {
    TitleBarProgress progress(window_);
    const DownloadServices services{
        .save_folder_places = places_beside_program(music_folder(), home_folder()),
        .progress = [&progress](std::int64_t received, std::int64_t total) {
          return progress.report(received, total);
        }};
    outcome = download_command(link, services);
  }
  --downloads_running_;
  // The song is recorded even when the window was closed meanwhile, because the file was saved.
  if (outcome.saved) remember_saved(link, outcome.saved_path);
  if (closed_during_download_) {
    // Only the outermost download destroys the window. With two running, the inner one ends at a
    // count of 1 and returns; the outer one reaches 0 and destroys the window.
    if (downloads_running_ == 0) DestroyWindow(window_);
    return;
  }
  tell_outcome(outcome);
  // The box is emptied only after the outcome's box has been closed.
  SetWindowTextW(编辑框1, L"");
}

void MainWindow::tell_outcome(const DownloadOutcome& outcome) {
  if (!outcome.saved) {
    message_box(outcome.message);
    return;
  }
  tell_saved_song(outcome.message, outcome.saved_path);
}

void MainWindow::tell_saved_song(const Text& message, const std::string& path) {
  switch (saved_song_box(window_, message)) {
    case SavedSongChoice::play:
      play_song(shell_, window_, path);
      break;
    case SavedSongChoice::show_in_folder:
      show_song_in_folder(shell_, window_, path);
      break;
    case SavedSongChoice::close:
      break;
  }
}

// Songs are collected in the order song_ended reports them. The progress callable pumps messages,
// reports false once the window is no longer open, and otherwise puts the batch caption in the
// title bar.
bool MainWindow::download_several(const std::vector<Text>& links) {
  std::vector<BatchSong> songs;
  ++downloads_running_;
  BatchServices services = window_batch_services(saved_songs_ ? &*saved_songs_ : nullptr);
  services.progress = [this](const BatchProgress& now) {
    process_messages_while_busy();
    if (!window_is_open(window_)) return false;
    SetWindowTextW(window_, to_wide_string(batch_caption(now.ended, now.all, now.fraction)).c_str());
    return true;
  };
  services.song_ended = [&](std::size_t index, const BatchSong& song) {
    songs.push_back(song);
    // index is the song's position in `links`.
    if (song.outcome.saved) clipboard_link_offer_.remember_saved(links[index]);
  };
  const BatchTally tally = download_batch(links, services);
  --downloads_running_;
  // The plain caption comes back before the closure check, whatever the batch reported last.
  SetWindowTextW(window_, to_wide_string(window_caption).c_str());
  if (closed_during_download_) {
    if (downloads_running_ == 0) DestroyWindow(window_);
    return false;
  }
  // batch_ending decides which of the three boxes ends the batch.
  const BatchEnding ending = batch_ending(tally, links, songs);
  switch (ending.box) {
    case BatchEnding::Box::plain:
      message_box(ending.message);
      break;
    case BatchEnding::Box::saved_song:
      tell_saved_song(ending.message, ending.song_path);
      break;
    case BatchEnding::Box::saved_songs:
      if (batch_box(window_, ending.message)) {
        show_song_in_folder(shell_, window_, ending.song_path);
      }
      break;
  }
  return true;
}

// The record is keyed by the UTF-8 form of share_link_to_send(link).
void MainWindow::remember_saved(const Text& link, const std::string& saved_path) {
  clipboard_link_offer_.remember_saved(link);
  if (saved_songs_) saved_songs_->remember(text_to_utf8(share_link_to_send(link)), saved_path);
}

// During a download the window is only flagged and hidden; the download path destroys it when the
// count reaches zero.
void MainWindow::close() {
  if (downloads_running_ > 0) {
    closed_during_download_ = true;
    ShowWindow(window_, SW_HIDE);
    return;
  }
  DestroyWindow(window_);
}

LRESULT CALLBACK MainWindow::window_procedure(HWND window, UINT message, WPARAM w_param,
                                              LPARAM l_param) {
  // Messages that arrive before WM_NCCREATE find GWLP_USERDATA still zero and go to
  // DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<CREATESTRUCTW*>(l_param);
    auto* self = static_cast<MainWindow*>(created->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // After WM_DESTROY clears the pointer, later messages take this path too.
  if (self == nullptr) return DefWindowProcW(window, message, w_param, l_param);
  return self->handle_message(message, w_param, l_param);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM w_param, LPARAM l_param) {
  switch (message) {
    case WM_CREATE:
      create_controls(reinterpret_cast<CREATESTRUCTW*>(l_param)->hInstance);
      return 0;
    case WM_ACTIVATE:
      // Only 编辑框1 or 按钮1 is remembered as the focus. Returning 0 keeps DefWindowProcW from moving
      // the focus to the window itself on activation.
      if (LOWORD(w_param) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus == 编辑框1 || focus == 按钮1) focused_control_ = focus;
      } else {
        if (focused_control_ != nullptr) SetFocus(focused_control_);
        offer_clipboard_link();
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      // Only the label gets black text on the button-face colour; other statics keep the default.
      if (reinterpret_cast<HWND>(l_param) == 标签1) {
        const auto device = reinterpret_cast<HDC>(w_param);
        SetTextColor(device, RGB(0, 0, 0));
        SetBkColor(device, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_COMMAND:
      if (LOWORD(w_param) == download_button_id && HIWORD(w_param) == BN_CLICKED) {
        on_download_clicked();
        return 0;
      }
      // IDCANCEL comes from the dialog keyboard handling that run_message_loop applies.
      if (LOWORD(w_param) == IDCANCEL) {  // Esc
        close();
        return 0;
      }
      break;
    case WM_CLOSE:
      close();
      return 0;
    // The drop registration goes first, while the window still exists. The cleared pointer sends
    // later messages to DefWindowProcW, the null window_ keeps the destructor from destroying the
    // window again, and the quit request ends run_message_loop.
    case WM_DESTROY:
      link_drops_.reset();
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w_param, l_param);
}
