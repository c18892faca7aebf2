// Share links that come to the Win32 window without typing, under Wine: from the clipboard
// when the window is activated with an empty edit box, and dropped on it through OLE drag
// and drop. Either only fills the box. Needs a display: scripts/test-windows runs it in a
// virtual X server.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command/places/run_directory.h"
#include "app/win32/main_window.h"
#include "platform/codepage/wide_utf8.h"
#include "tests/windows/box_answerer.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"
#include "tests/windows/window_controls.h"

namespace {

// The share link sits inside the message between other words; the window is expected to pull out
// share_link alone.
const std::wstring share_message = L"【全民K歌】山间的歌声 http://kg.example/s?id=7&x=1 快来听";
const std::wstring share_link = L"http://kg.example/s?id=7&x=1";

// Puts the text and its zero terminator on the clipboard as CF_UNICODETEXT in movable global
// memory. The empty string leaves a single zero unit, which SetUp uses to clear whatever an
// earlier test left there. A failed ASSERT_TRUE returns from this function at once, so the
// clipboard is only closed if it was opened.
void set_clipboard_text(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size)) {
    std::memcpy(GlobalLock(memory), text.c_str(), size);
    GlobalUnlock(memory);
    // The clipboard takes ownership of the memory only when SetClipboardData succeeds, so the
    // memory is freed here only on failure.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  }
  CloseClipboard();
}

// OLE for the thread, as the program initialises it at start-up: drag and drop needs it.
class OleSession {
 public:
  // The result of OleInitialize is not checked; the drag test only finds out through DoDragDrop.
  OleSession() { OleInitialize(nullptr); }
  ~OleSession() { OleUninitialize(); }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
};

// A second top-level window of the thread, to go to and come back from.
class OtherWindow {
 public:
  // A plain visible STATIC window of 100 by 100 pixels at the screen origin, owned by the same
  // thread as the main window, so SetActiveWindow can move between the two.
  OtherWindow()
      : window_(CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  ~OtherWindow() { DestroyWindow(window_); }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;

  HWND handle() const { return window_; }

 private:
  HWND window_;
};

// Each test gets a fresh main window, shown and painted, with an empty clipboard and the handle of
// its edit box.
class Win32WindowLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared first so that no link left on the clipboard by an earlier test or run is offered
    // when the window is activated.
    set_clipboard_text(L"");
    ASSERT_NE(window_.handle(), nullptr);
    ShowWindow(window_.handle(), SW_SHOWNORMAL);
    UpdateWindow(window_.handle());
    edit_box_ = edit_box_of(window_.handle());
  }
  void TearDown() override {
    // Closing the window posts WM_QUIT. The drain removes it, so the next test's message handling
    // does not see a stale quit.
    SendMessageW(window_.handle(), WM_CLOSE, 0, 0);
    MSG message;  // the quit request the closed window posted is not for this test's loop
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // The user goes to another window and comes back.
  void leave_and_come_back() {
    // Activating the other window and then the main window again is what prompts the main window
    // to look at the clipboard.
    SetActiveWindow(other_.handle());
    SetActiveWindow(window_.handle());
    ASSERT_EQ(GetActiveWindow(), window_.handle());
  }

  // An offered link must be the box's whole text, fully selected, and the box must have the focus.
  void expect_offered(const std::wstring& link) {
    EXPECT_EQ(text_of(edit_box_), link);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit_box_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // EM_GETSEL counts UTF-16 units, which is also what std::wstring::size counts, so a full
    // selection ends at link.size().
    EXPECT_EQ(end, link.size()) << "all selected, so typing replaces it";
    EXPECT_EQ(GetFocus(), edit_box_);
  }

  // ole_ is declared before window_, so OLE is initialised before the window is built and
  // uninitialised only after it is destroyed, since members are destroyed in reverse order.
  OleSession ole_;
  MainWindow window_{GetModuleHandleW(nullptr)};
  OtherWindow other_;
  HWND edit_box_ = nullptr;
};

TEST_F(Win32WindowLinks, ActivationBringsTheClipboardsLinkIntoTheEmptyBoxSelected) {
  struct Case {
    const char* name;
    std::wstring clipboard;
    std::wstring offered;
  };
  // The trailing CR LF is expected to be dropped from the offered link, and text without a link is
  // expected to leave the box empty.
  const Case cases[] = {
      {"a share message", share_message, share_link},
      {"a link with a line end", share_link + L"\r\n", share_link},
      {"words without a link", L"山间的歌声", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextW(edit_box_, L"");
    set_clipboard_text(c.clipboard);
    leave_and_come_back();
    EXPECT_EQ(text_of(edit_box_), c.offered);
    // The selection and focus are checked only when something was offered; an empty box has
    // nothing to select.
    if (!c.offered.empty()) expect_offered(c.offered);
  }

  // Text already in the box must survive activation, even with a link on the clipboard.
  SetWindowTextW(edit_box_, L"typed");
  set_clipboard_text(share_link);
  leave_and_come_back();
  EXPECT_EQ(text_of(edit_box_), L"typed") << "a box with text is left as it is";
}

TEST_F(Win32WindowLinks, OnlyAPressDownloadsAndASavedLinkIsNotOfferedAgain) {
  SKIP_WITHOUT_LOOPBACK_SERVER();
  // The file the download is expected to write: the song name in the run directory.
  const std::wstring song = wide_from_utf8(run_directory_path()) + L"\\山间的歌声.mp3";
  const std::wstring link =
      wide_from_utf8(loopback_origin() + std::string(loopback_routes::share_path));
  set_clipboard_text(L"听听 " + link);
  leave_and_come_back();
  expect_offered(link);
  // Offering a link only fills the box; nothing is saved until the button is pressed.
  EXPECT_EQ(GetFileAttributesW(song.c_str()), INVALID_FILE_ATTRIBUTES) << "offered, not saved";

  {
    // The answerer is scoped to the click, so that exactly the one box the download raises is
    // handled and counted before the file checks.
    const BoxAnswerer answerer(BoxAnswerer::click(L"确定"));
    SendMessageW(button_of(window_.handle()), BM_CLICK, 0, 0);
    EXPECT_EQ(answerer.shown().size(), 1u);
  }
  EXPECT_NE(GetFileAttributesW(song.c_str()), INVALID_FILE_ATTRIBUTES);
  // Deleted so that the next run starts with no song file in the run directory.
  DeleteFileW(song.c_str());
  EXPECT_EQ(text_of(edit_box_), L"");
  leave_and_come_back();
  // The same link is still on the clipboard, but once it has been saved it is not offered again.
  EXPECT_EQ(text_of(edit_box_), L"") << "the window saved this link already";
}

// Several links in the box are saved side by side, and one box tells what was saved and what
// failed.
TEST_F(Win32WindowLinks, SeveralLinksAreSavedTogetherAndToldInOneBox) {
  SKIP_WITHOUT_LOOPBACK_SERVER();
  const auto link = [](std::string_view path) {
    return wide_from_utf8(loopback_origin() + std::string(path));
  };
  const std::wstring folder = wide_from_utf8(run_directory_path());
  SetWindowTextW(edit_box_, (L"听听 " + link(loopback_routes::share_path) + L" 和 " +
                             link(loopback_routes::missing_media_share_path) + L" " +
                             link(loopback_routes::utf8_share_path))
                                .c_str());
  {
    const BoxAnswerer answerer(BoxAnswerer::click(L"确定"));
    SendMessageW(button_of(window_.handle()), BM_CLICK, 0, 0);
    ASSERT_EQ(answerer.shown().size(), 1u);
    const std::wstring& message = answerer.shown()[0].message;
    // The first line of the box sums up the three links: two saved and one failed.
    EXPECT_EQ(message.substr(0, message.find(L'\n')), L"3 首：2 首已保存，1 首失败") << message;
    EXPECT_NE(message.find(L"山间的歌声.mp3"), std::wstring::npos) << message;
    EXPECT_NE(message.find(link(loopback_routes::missing_media_share_path) +
                           L"：歌曲下载失败。 服务器返回 404"),
              std::wstring::npos)
        << message;
    // A box that reports saved files offers to open the folder as well as to close.
    EXPECT_EQ(answerer.shown()[0].buttons, (std::vector<std::wstring>{L"打开文件夹", L"确定"}));
  }
  // Only the two links that have media leave a file; the link with the 404 response leaves none.
  for (const wchar_t* name : {L"山间的歌声.mp3", L"春天里的小河.mp3"}) {
    const std::wstring song = folder + L"\\" + name;
    EXPECT_NE(GetFileAttributesW(song.c_str()), INVALID_FILE_ATTRIBUTES) << name;
    DeleteFileW(song.c_str());
  }
  EXPECT_EQ(text_of(edit_box_), L"");
  EXPECT_EQ(text_of(window_.handle()), L"by:Tolvane");
}

// Data dragged from another program: Unicode text only.
class DraggedText final : public IDataObject {
 public:
  explicit DraggedText(std::wstring text) : text_(std::move(text)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed and nothing is deleted, because the object lives on the stack of
  // drag_and_drop, which outlives DoDragDrop.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Each call makes a fresh HGLOBAL copy with its terminator. Because pUnkForRelease is null, the
  // receiver owns the memory and frees it when it releases the medium.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    const SIZE_T size = (text_.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(memory), text_.c_str(), size);
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Only Unicode text in global memory is offered; any other format or medium is refused with
  // DV_E_FORMATETC.
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL) != 0
               ? S_OK
               : DV_E_FORMATETC;
  }
  // The output's target device pointer is cleared even though the call fails.
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  std::wstring text_;
};

// A drag source that lets the drag move over the target a few times, then drops.
class DropAfterAWhile final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropSource)) {
      *object = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // The counter starts at 0, so the first three calls return S_OK and keep the drag going, and the
  // fourth drops. Each S_OK lets the drag pass over the target once more before the drop.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override {
    return ++asked_ < 4 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int asked_ = 0;
};

// Drags `text` onto the middle of `control` and drops it there; the effect the target chose.
DWORD drag_and_drop(const std::wstring& text, HWND control) {
  // DoDragDrop drops on the window under the cursor, so the cursor is first placed at the centre
  // of the control's screen rectangle.
  RECT area{};
  GetWindowRect(control, &area);
  SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  DraggedText data(text);
  DropAfterAWhile source;
  DWORD effect = DROPEFFECT_NONE;
  // The return value is ignored: a refused drop leaves effect at DROPEFFECT_NONE, and the test
  // checks that.
  DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  return effect;
}

TEST_F(Win32WindowLinks, ATextDroppedOnTheWindowFillsTheBoxAndOneWithoutALinkIsRefused) {
  struct Case {
    const char* name;
    std::wstring dropped;
    HWND onto;
    std::wstring filled;
  };
  // A drop on the button fills the box just as one on the box does. Two messages give their links
  // joined by one space, and text without a link leaves the earlier text in place.
  const Case cases[] = {
      {"a share message on the edit box", share_message, edit_box_, share_link},
      {"a link on the button", share_link, button_of(window_.handle()), share_link},
      {"two share messages", share_message + L"\r\n" + share_message, edit_box_,
       share_link + L" " + share_link},
      {"words without a link", L"山间的歌声", edit_box_, L"typed before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextW(edit_box_, L"typed before");
    const DWORD effect = drag_and_drop(c.dropped, c.onto);
    EXPECT_EQ(text_of(edit_box_), c.filled);
    // "typed before" surviving in the box marks a drop that was refused.
    if (c.filled != L"typed before") {
      EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
      expect_offered(c.filled);
    } else {
      EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    }
  }
}

}  // namespace
