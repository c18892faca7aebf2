#include "app/win32/drop_target.h"

#include <ole2.h>

#include <utility>

#include "app/command/page/share_link.h"
#include "app/win32/global_text.h"
#include "app/win32/wide_text.h"

namespace {

// The medium of one GetData call, released when it goes.
class StorageMedium {
 public:
  StorageMedium() = default;
  ~StorageMedium() { ReleaseStgMedium(&medium_); }
  StorageMedium(const StorageMedium&) = delete;
  StorageMedium& operator=(const StorageMedium&) = delete;

  STGMEDIUM* get() { return &medium_; }

 private:
  STGMEDIUM medium_{};
};

// The addresses in the text `data` holds, separated by blanks; empty when it holds no text or
// no address.
Text link_in(IDataObject* data) {
  FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  StorageMedium medium;
  if (data == nullptr || FAILED(data->GetData(&format, medium.get())) ||
      medium.get()->tymed != TYMED_HGLOBAL) {
    return {};
  }
  return share_addresses_line(
      from_wide_string(global_text(medium.get()->hGlobal, longest_share_message)));
}

}  // namespace

namespace {

// The drop target OLE calls while something is dragged over the window; OLE holds it by
// reference count while the window is registered.
class LinkDropTarget final : public IDropTarget {
 public:
  LinkDropTarget(std::function<bool()> accepting, std::function<void(const Text&)> dropped)
      : accepting_(std::move(accepting)), dropped_(std::move(dropped)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    takes_drag_ = !link_in(data).empty();
    return answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    return answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    takes_drag_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    const Text link = link_in(data);
    takes_drag_ = !link.empty();
    const HRESULT result = answer(effect);
    if (*effect != DROPEFFECT_NONE) dropped_(link);
    takes_drag_ = false;
    return result;
  }

 private:
  ~LinkDropTarget() = default;

  // The drag is copied when the window takes it now and the source allows a copy.
  HRESULT answer(DWORD* effect) const {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = takes_drag_ && (*effect & DROPEFFECT_COPY) != 0 && accepting_() ? DROPEFFECT_COPY
                                                                              : DROPEFFECT_NONE;
    return S_OK;
  }

  ULONG references_ = 1;
  std::function<bool()> accepting_;
  std::function<void(const Text&)> dropped_;
  bool takes_drag_ = false;
};

}  // namespace

LinkDropRegistration::LinkDropRegistration(HWND window, std::function<bool()> accepting,
                                           std::function<void(const Text& link)> dropped)
    : window_(window) {
  auto* target = new LinkDropTarget(std::move(accepting), std::move(dropped));
  // OLE takes a reference of its own while the window is registered.
  registered_ = SUCCEEDED(RegisterDragDrop(window_, target));
  target->Release();
}

LinkDropRegistration::~LinkDropRegistration() {
  if (registered_) RevokeDragDrop(window_);
}
