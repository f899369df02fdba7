/*
 * Implements the OLE drop target. OLE calls DragEnter, then DragOver repeatedly, then DragLeave or
 * Drop, all on the registering thread. TDropTarget holds the data object from enter to leave or
 * drop, picks the effect, moves the shell's drag image and runs the scroll timer near the edges.
 * Each IDropTarget method catches its own exceptions and hands them to Abandon, which clears the
 * drag and posts the error to a hidden message-only window, so any box appears only after OLE's
 * call has returned. TDropFileTarget plugs in through the virtual hooks: AcceptsData checks
 * formats at enter, ReadData fills dropped_ through TDataObjectData, and DropDone posts one
 * delivery job per item through that same window.
 */
#include "launcher/DropTarget.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/Exceptions.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// A private message for the notify window, telling NotifyWndProc that posted_ holds jobs to run.
constexpr UINT kRunPosted = WM_APP + 1;
constexpr wchar_t kNotifyClass[] = L"TKalvortDropNotify";
// A format list that does not end is a hostile one.
constexpr int kMostFormats = 1024;

// The absolute height of the window's font: its own (WM_GETFONT), else its form's.
int FontHeightOf(HWND window) {
    // WM_GETFONT answers null when the window uses the system font, so the form's font is tried
    // next; with neither, or when GetObjectW fails, the margin is 0.
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (!font)
        if (TForm* form = TForm::FromHandle(window)) font = form->FontHandle();
    LOGFONTW lf{};
    if (!font || !GetObjectW(font, sizeof lf, &lf)) return 0;
    // lfHeight is negative when it gives the character height, so its magnitude is taken: -16 and
    // 16 both give a margin of 16 pixels.
    return std::abs(static_cast<int>(lf.lfHeight));
}

// The request for one of the formats the file target reads.
FORMATETC Request(TDropFormat format) {
    const TDropFormats& formats = DropFormats();
    // No target device, content aspect, lindex -1 for all of the data, in global memory; only the
    // format number, and lindex for FileContents, differ by case.
    FORMATETC request{0, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    switch (format) {
        case TDropFormat::URL:
            request.cfFormat = formats.InetURL;
            break;
        case TDropFormat::Text:
            request.cfFormat = CF_TEXT;
            break;
        case TDropFormat::FileContents:
            request.cfFormat = formats.FileContents;
            request.lindex = 0;  // the first file's contents
            break;
        case TDropFormat::HDrop:
            request.cfFormat = CF_HDROP;
            break;
        case TDropFormat::FileGroupDescriptor:
            request.cfFormat = formats.FileDescriptor;
            break;
    }
    return request;
}

// Global memory locked for as long as it lives: its bytes and its size.
class TGlobalBlock {
public:
    // A null handle locks nothing, so Bytes answers empty; the destructor unlocks only when a lock
    // was taken.
    explicit TGlobalBlock(HGLOBAL memory) : memory_(memory), bytes_(memory ? GlobalLock(memory) : nullptr) {}
    ~TGlobalBlock() {
        if (bytes_) GlobalUnlock(memory_);
    }
    TGlobalBlock(const TGlobalBlock&) = delete;
    TGlobalBlock& operator=(const TGlobalBlock&) = delete;

    // Nothing when it cannot be locked.
    std::string_view Bytes() const {
        return bytes_ ? std::string_view(static_cast<const char*>(bytes_), GlobalSize(memory_))
                      : std::string_view();
    }

private:
    HGLOBAL memory_;
    void* bytes_;
};

// The data object of a drop as the reader of its formats sees it. Every
// medium it is given is released, whatever its kind.
class TDataObjectData : public IDropData {
public:
    explicit TDataObjectData(IDataObject* data) : data_(data) {}

    // Passes the bytes to Read only when they come as global memory, and only while they are still
    // locked; Read never sees them after Get returns.
    TDropMedium Get(TDropFormat format, const std::function<void(std::string_view)>& read) override {
        FORMATETC request = Request(format);
        STGMEDIUM medium{};
        const HRESULT result = data_->GetData(&request, &medium);
        if (FAILED(result)) return TDropMedium::None;
        // Once GetData has succeeded the medium is this code's to release, so this guard releases
        // it on every later return, including when Read throws.
        struct Release {
            STGMEDIUM& medium;
            ~Release() { ReleaseStgMedium(&medium); }
        } release{medium};
        // A success code other than S_OK counts as no data, though the medium is still released.
        if (result != S_OK) return TDropMedium::None;
        // Another medium kind is reported as Other without calling Read, so the caller can tell it
        // from a format that is absent.
        if (medium.tymed != TYMED_HGLOBAL) return TDropMedium::Other;
        const TGlobalBlock block(medium.hGlobal);
        read(block.Bytes());
        return TDropMedium::Global;
    }

private:
    IDataObject* data_;
};

// Whether an enumerated format is one the file target reads.
bool Readable(const FORMATETC& format) {
    // A format for a device, for another aspect, or not available as global memory is never read;
    // of the rest, only URL, FileContents, CF_HDROP and CF_TEXT count.
    if (format.ptd || format.dwAspect != DVASPECT_CONTENT || !(format.tymed & TYMED_HGLOBAL)) return false;
    const TDropFormats& formats = DropFormats();
    for (CLIPFORMAT readable :
         {formats.InetURL, formats.FileContents, CLIPFORMAT{CF_HDROP}, CLIPFORMAT{CF_TEXT}})
        if (format.cfFormat == readable) return true;
    return false;
}

void RegisterNotifyClass(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kNotifyClass;
    RegisterWindowClass(wc);
}

}  // namespace

// Example: a client point (10, 20) at screen (110, 220) in a window whose rectangle starts at (95,
// 190) gives (15, 30), which includes the frame and caption.
POINT ClientToWindowPoint(HWND window, POINT client) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    RECT rect{};
    GetWindowRect(window, &rect);
    return {screen.x - rect.left, screen.y - rect.top};
}

// Example: MK_SHIFT | MK_LBUTTON gives ssShift | ssLeft. Alt is not in the OLE key state, so it is
// read from the keyboard, where a negative GetKeyState means the key is down.
TShiftState KeysToShiftState(DWORD keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// ------------------------------------------------------------------ TDropTarget

TDropTarget::TDropTarget() {
    scrollTimer_.OnTimer = [this] { ScrollTimerTimer(); };
    // The drag cursor's image: transparent all over.
    HDC screen = GetDC(nullptr);
    // The bitmap is filled with the window colour and added with that same colour as its mask
    // colour, so every cursor pixel is transparent and only the drag image shows.
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen, 32, 32));
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    {
        SelectObjectScope select(dc, bitmap.get());
        UniqueBrush brush(CreateSolidBrush(window));
        RECT rect{0, 0, 32, 32};
        FillRect(dc, &rect, brush.get());
    }
    DeleteDC(dc);
    cursorImages_.AddMasked(bitmap.get(), window);

    // A message-only window receives the posted jobs; its user data points back to this object so
    // the static window procedure can find it.
    RegisterNotifyClass(NotifyWndProc);
    notifyWindow_ = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    if (!notifyWindow_) throw EWin32Error("CreateWindowEx", GetLastError());
    SetWindowLongPtrW(notifyWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Its own reference: releases by OLE alone never free it.
    AddReference();
}

TDropTarget::~TDropTarget() {
    // Destroying the window with the object keeps later messages from reaching it; jobs still in
    // posted_ are freed unrun.
    if (notifyWindow_) DestroyWindow(notifyWindow_);
}

// The registration is revoked first, so OLE stops calling before the timer and data object are let
// go; the final ReleaseReference may free the object, so nothing follows it.
void TDropTarget::Dispose() noexcept {
    try {
        Unregister();
    } catch (...) {
        // OLE may still call it: better leaked than freed under it.
        return;
    }
    scrollTimer_.SetEnabled(false);
    dataObject_.Reset();
    ReleaseReference();
}

HRESULT STDMETHODCALLTYPE TDropTarget::QueryInterface(REFIID iid, void** object) {
    // A returned interface carries a reference taken here; on refusal the out pointer is cleared.
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TDropTarget::AddRef() {
    return AddReference();
}

ULONG STDMETHODCALLTYPE TDropTarget::Release() {
    return ReleaseReference();
}

void TDropTarget::Register(HWND window, const std::string& name) {
    // Returning on the same window keeps its existing registration, which RegisterDragDrop would
    // refuse a second time.
    if (window == target_) return;
    if (target_) Unregister();
    target_ = window;
    targetName_ = name;
    // A null window stops here, after the old one has been unregistered.
    if (!window) return;
    if (RegisterDragDrop(window, this) != S_OK) {
        // Nothing is registered: nothing is to be revoked later.
        target_ = nullptr;
        throw Exception("Failed to Register " + name);
    }
}

void TDropTarget::Unregister() {
    // target_ is cleared only after a successful revoke, so after a failure Dispose still sees a
    // registration and keeps the object alive.
    if (!target_ || !IsWindow(target_)) return;
    if (RevokeDragDrop(target_) != S_OK) throw Exception("Failed to Unregister " + targetName_);
    target_ = nullptr;
}

void TDropTarget::SetShowImage(bool show) {
    showImage_ = show;
    // A held data object means a drag is over the window, so the image is shown or hidden at once;
    // otherwise the setting takes effect at the next DragEnter.
    if (dataObject_) ImageList_DragShowNolock(show);
}

TPoint TDropTarget::ClientPoint(POINTL screen) const {
    POINT point{screen.x, screen.y};
    ScreenToClient(target_, &point);
    return {point.x, point.y};
}

TScrollBand TDropTarget::Band() const {
    RECT client{};
    GetClientRect(target_, &client);
    // The margin and directions come from DragEnter, while the client size is read on each call,
    // so a resized window is measured anew.
    return {scrollMargin_, scrollDirections_, client.right, client.bottom};
}

void TDropTarget::LeaveImage() {
    // Only when DragEnter started an image; ImageList_DragLeave hides it and unlocks the window.
    if (dragImage_) ImageList_DragLeave(target_);
}

void TDropTarget::Abandon(const char* method, const std::exception* error) noexcept {
    // Any error during this cleanup is swallowed, since nothing may propagate into OLE.
    try {
        scrollTimer_.SetEnabled(false);
        LeaveImage();
        dragImage_ = nullptr;
        dataObject_.Reset();
        ResetData();
        // Without an exception object, the message names the method, e.g. "Unknown error in Drop".
        std::string message = error ? error->what() : std::string("Unknown error in ") + method;
        PostToLoop([message] { Application().ShowException(message); });
    } catch (...) {
    }
}

HRESULT STDMETHODCALLTYPE TDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL screen,
                                                 DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    try {
        // Data read during an earlier drag is forgotten before anything else.
        ResetData();
        // A second enter without a leave lets the first object go here.
        dataObject_ = TComRef<IDataObject>::Hold(data);
        const TPoint point = ClientPoint(screen);
        lastPoint_ = point;

        dragImage_ = nullptr;
        if (showImage_) {
            // ImageList_GetDragImage answers null when the source set no drag image, and then this
            // drag does no image work; hotSpot_ receives the cursor's offset within the image.
            dragImage_ = ImageList_GetDragImage(nullptr, &hotSpot_);
            if (dragImage_) {
                ImageList_SetDragCursorImage(cursorImages_.Handle(), 0, hotSpot_.x, hotSpot_.y);
                const POINT at = ClientToWindowPoint(target_, {point.X, point.Y});
                ImageList_DragEnter(target_, at.x, at.y);
            }
        }
        // Refused data leaves the image showing but lets the data object go, so DragOver and Drop
        // answer no effect until the next enter.
        if (!data || !AcceptsData()) {
            dataObject_.Reset();
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        scrollDirections_ = 0;
        // The margin is one line of the window's font, and scrolling is offered only in the
        // directions whose scroll bars the window style shows.
        scrollMargin_ = FontHeightOf(target_);
        const LONG_PTR style = GetWindowLongPtrW(target_, GWL_STYLE);
        if (style & WS_HSCROLL) scrollDirections_ |= sdHorizontal;
        if (style & WS_VSCROLL) scrollDirections_ |= sdVertical;
        // With GetDataOnEnter the data is read once here, and Drop does not read it again.
        if (GetDataOnEnter) ReadData();

        const TShiftState shift = KeysToShiftState(keys);
        *effect = ChooseEffect(shift, point, *effect);
        // A handler may change the chosen effect, but the never-answered bits are cleared after
        // it: for TDropFileTarget an answer of COPY | MOVE (3) becomes COPY (1).
        NotifyEnter(shift, point, *effect);
        *effect &= ~neverAnswered_;
    } catch (const std::exception& e) {
        Abandon("DragEnter", &e);
        *effect = DROPEFFECT_NONE;
    } catch (...) {
        Abandon("DragEnter", nullptr);
        *effect = DROPEFFECT_NONE;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TDropTarget::DragOver(DWORD keys, POINTL screen, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    try {
        const TPoint point = ClientPoint(screen);
        bool scrolling = false;
        if (!dataObject_) {
            *effect = DROPEFFECT_NONE;
        } else {
            const TShiftState shift = KeysToShiftState(keys);
            *effect = ChooseEffect(shift, point, *effect);
            NotifyDragOver(shift, point, *effect);
            *effect &= ~neverAnswered_;
            // The timer runs only while the window scrolls and the answer carries
            // DROPEFFECT_SCROLL; it is also switched off when no data is held.
            scrolling = scrollDirections_ != 0 && (*effect & DROPEFFECT_SCROLL);
        }
        scrollTimer_.SetEnabled(scrolling);
        // Comparing with the previous point skips image moves when OLE repeats DragOver without
        // any motion.
        const bool moved = !(point == lastPoint_);
        lastPoint_ = point;
        // While scrolling the timer redraws the image.
        if (dragImage_ && moved && !scrolling) {
            const POINT at = ClientToWindowPoint(target_, {point.X, point.Y});
            ImageList_DragMove(at.x, at.y);
        }
    } catch (const std::exception& e) {
        Abandon("DragOver", &e);
        *effect = DROPEFFECT_NONE;
    } catch (...) {
        Abandon("DragOver", nullptr);
        *effect = DROPEFFECT_NONE;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TDropTarget::DragLeave() {
    try {
        // Undoes everything DragEnter set up (read data, timer, held object, image) before the
        // handler is told.
        ResetData();
        scrollTimer_.SetEnabled(false);
        dataObject_.Reset();
        LeaveImage();
        dragImage_ = nullptr;
        NotifyLeave();
    } catch (const std::exception& e) {
        Abandon("DragLeave", &e);
    } catch (...) {
        Abandon("DragLeave", nullptr);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TDropTarget::Drop(IDataObject*, DWORD keys, POINTL screen, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    try {
        // Drop uses the object held since DragEnter rather than its own argument; a refused drag
        // holds none and answers no effect.
        if (!dataObject_) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        scrollTimer_.SetEnabled(false);
        // The timer and image stop before any data is read or any handler runs.
        LeaveImage();
        dragImage_ = nullptr;
        const TShiftState shift = KeysToShiftState(keys);
        const TPoint point = ClientPoint(screen);
        *effect = ChooseEffect(shift, point, *effect);
        // No effect, nothing taken: the source was told nothing was dropped.
        if (!(*effect & ~DROPEFFECT_SCROLL))
            *effect = DROPEFFECT_NONE;
        else if (GetDataOnEnter || ReadData())
            NotifyDrop(shift, point, *effect);
        else
            *effect = DROPEFFECT_NONE;
        *effect &= ~neverAnswered_;
        // DropDone gets the effect without the scroll bit; 0 means nothing was taken, for example
        // when the read found no data.
        DropDone(*effect & ~DROPEFFECT_SCROLL);
        // The data is either handed to DropDone or dropped here, so the next drag starts empty.
        ResetData();
        dataObject_.Reset();
    } catch (const std::exception& e) {
        Abandon("Drop", &e);
        *effect = DROPEFFECT_NONE;
    } catch (...) {
        Abandon("Drop", nullptr);
        *effect = DROPEFFECT_NONE;
    }
    return S_OK;
}

DWORD TDropTarget::ChooseEffect(TShiftState shift, TPoint point, DWORD allowed) {
    if (OnGetDropEffect) {
        // A handler starts from the source's allowed effects limited to Dragtypes and has the last
        // word; otherwise ChooseDropEffect decides from the keys and the point within the scroll
        // band.
        DWORD effect = MaskDropEffect(Dragtypes, allowed);
        OnGetDropEffect(shift, point, effect);
        return effect;
    }
    return ChooseDropEffect(Dragtypes, shift, allowed, Band(), point);
}

void TDropTarget::NotifyEnter(TShiftState shift, TPoint point, DWORD& effect) {
    if (OnEnter) OnEnter(shift, point, effect);
}

void TDropTarget::NotifyDragOver(TShiftState shift, TPoint point, DWORD& effect) {
    if (OnDragOver) OnDragOver(shift, point, effect);
}

void TDropTarget::NotifyDrop(TShiftState shift, TPoint point, DWORD& effect) {
    if (OnDrop) OnDrop(shift, point, effect);
}

void TDropTarget::NotifyLeave() {
    if (OnLeave) OnLeave();
}

// The base class keeps nothing to deliver.
void TDropTarget::DropDone(DWORD) {}

void TDropTarget::ScrollTimerTimer() {
    // The image is hidden while the window scrolls and repaints, then drawn again at the last
    // point.
    LeaveImage();
    // The sign of each step gives the direction: negative scrolls up or left, positive scrolls
    // down or right, zero not at all; each tick sends one line.
    const TScrollStep step = ScrollStepAt(Band(), lastPoint_);
    if (step.Vertical) SendMessageW(target_, WM_VSCROLL, step.Vertical < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    if (step.Horizontal)
        SendMessageW(target_, WM_HSCROLL, step.Horizontal < 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
    if (dragImage_) {
        const POINT at = ClientToWindowPoint(target_, {lastPoint_.X, lastPoint_.Y});
        ImageList_DragEnter(target_, at.x, at.y);
    }
}

DWORD TDropTarget::TakeFromClipboard() {
    DWORD effect = 0;
    // A clipboard held open elsewhere gives 0, as does a stored value shorter than a DWORD.
    if (!OpenClipboard(nullptr)) return 0;
    if (HANDLE data = GetClipboardData(DropFormats().PreferredDropEffect)) {
        const TGlobalBlock block(data);
        const std::string_view bytes = block.Bytes();
        if (bytes.size() >= sizeof effect) std::memcpy(&effect, bytes.data(), sizeof effect);
    }
    CloseClipboard();
    return effect;
}

void TDropTarget::PostToLoop(std::function<void()> job) {
    posted_.push_back(std::move(job));
    // Only the first job into an empty list posts a message; later jobs ride on it, since
    // RunPosted takes the whole list.
    if (posted_.size() == 1) PostMessageW(notifyWindow_, kRunPosted, 0, 0);
}

void TDropTarget::RunPosted() {
    // A job may post again (or free nothing): take the list as it is now.
    std::deque<std::function<void()>> jobs;
    jobs.swap(posted_);
    for (auto& job : jobs) Guard(job);
}

LRESULT CALLBACK TDropTarget::NotifyWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunPosted) {
        // User data is zero until the constructor sets it, so an earlier message does nothing.
        if (auto* target = reinterpret_cast<TDropTarget*>(GetWindowLongPtrW(wnd, GWLP_USERDATA)))
            Guard([&] { target->RunPosted(); });
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------ TDropFileTarget

DropTargetPtr<TDropFileTarget> TDropFileTarget::Create(IFileStore& files, const ITextCodec& codec) {
    // Built on the heap and owned by a pointer that frees it through Dispose rather than delete.
    return DropTargetPtr<TDropFileTarget>(new TDropFileTarget(files, codec));
}

TDropFileTarget::TDropFileTarget(IFileStore& files, const ITextCodec& codec) : files_(files), codec_(codec) {
    // Link is the only effect offered, and move is stripped from every answer.
    Dragtypes = dtLink;
    neverAnswered_ = DROPEFFECT_MOVE;
}

bool TDropFileTarget::AcceptsData() {
    FORMATETC hdrop = Request(TDropFormat::HDrop);
    // CF_HDROP is asked for directly first; only when it is missing are the offered formats
    // enumerated, at most kMostFormats of them.
    if (DataObject()->QueryGetData(&hdrop) == S_OK) return true;
    IEnumFORMATETC* raw = nullptr;
    if (DataObject()->EnumFormatEtc(DATADIR_GET, &raw) != S_OK) return false;
    const TComRef<IEnumFORMATETC> formats = TComRef<IEnumFORMATETC>::Adopt(raw);
    if (!formats || formats->Reset() != S_OK) return false;
    for (int i = 0; i < kMostFormats; ++i) {
        FORMATETC format{};
        ULONG fetched = 0;
        const HRESULT result = formats->Next(1, &format, &fetched);
        // Next gives the caller any target-device block, so it is freed before the format is
        // checked.
        if (fetched == 1) CoTaskMemFree(format.ptd);
        // S_FALSE or a short fetch ends the list.
        if (result != S_OK || fetched != 1) break;
        if (Readable(format)) return true;
    }
    return false;
}

bool TDropFileTarget::ReadData() {
    // Cleared first so that a second read does not append to the first.
    ResetData();
    TDataObjectData data(DataObject());
    return ReadDropData(data, files_, codec_, dropped_);
}

void TDropFileTarget::ResetData() {
    fileList_.clear();
    dropped_.clear();
}

void TDropFileTarget::DropDone(DWORD effect) {
    // A refused drop or an empty read delivers nothing; Drop's ResetData then discards the items.
    if (effect == DROPEFFECT_NONE || dropped_.empty()) return;
    // Each item is moved into its own posted job, so handlers run one at a time in the dropped
    // order, after Drop has returned to OLE.
    for (TDroppedItem& item : dropped_) PostToLoop([this, item = std::move(item)] { Deliver(item); });
    dropped_.clear();
}

void TDropFileTarget::Deliver(const TDroppedItem& item) {
    // A URL goes to OnDropURL with its title and anything else goes to OnDropFile; an unset
    // handler means the item is not reported.
    if (item.IsURL) {
        if (OnDropURL) OnDropURL(item.Title, item.URL);
    } else if (OnDropFile) {
        OnDropFile(item.FileName);
    }
}

DWORD TDropFileTarget::TakeFromClipboard() {
    fileList_.clear();
    if (!OpenClipboard(nullptr)) return 0;
    if (HANDLE data = GetClipboardData(CF_HDROP)) {
        const TGlobalBlock block(data);
        // The file names are decoded from the HDROP bytes, with the codec used for ANSI names.
        FileNamesFromHDrop(block.Bytes(), codec_, fileList_);
    }
    CloseClipboard();
    if (fileList_.empty()) return 0;
    // Called only after this clipboard session closes, since the base opens its own. Files with no
    // Preferred DropEffect give DROPEFFECT_COPY (1).
    const DWORD effect = TDropTarget::TakeFromClipboard();
    return effect ? effect : DROPEFFECT_COPY;
}

}  // namespace kalvort
