// Drags data of its own onto whatever lies under the mouse, as another
// program does: a press of the left button on its window starts a real
// DoDragDrop, and letting the button go drops where the mouse then is.
//
//   drag_source files <path>...    a file list (CF_HDROP, UTF-16 names)
//   drag_source link <url> <title> "UniformResourceLocator", with the title in
//                                  "FileGroupDescriptor" as a browser names it
//   drag_source hostile            a file list whose names lie outside its block,
//                                  a descriptor without its end and a text of 10 MB
//   drag_source hostile-list       that file list alone
//
// The exit code is the effect the target answered; 0x100 is added when the
// drag did not end in a drop, and 0xFF means it could not be started.

#include <windows.h>
// After windows.h, whose types they use.
#include <ole2.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFailed = 0xFF;
constexpr int kNoDrop = 0x100;

std::string Dword(std::uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string Ansi(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), ansi.data(), n, nullptr, nullptr);
    return ansi;
}

// A DROPFILES block: the list at Offset, wide names.
std::string FileList(const std::vector<std::wstring>& names, std::uint32_t offset = 20) {
    std::wstring list;
    for (const std::wstring& name : names) list += name + L'\0';
    list += L'\0';
    return Dword(offset) + std::string(12, '\0') + Dword(1) +
           std::string(reinterpret_cast<const char*>(list.data()), list.size() * 2);
}

// A FILEGROUPDESCRIPTORA of one record named Name; Terminated gives the
// record its whole room.
std::string Descriptor(const std::string& name, bool terminated = true) {
    std::string block = Dword(1) + std::string(72, '\0') + name;
    if (terminated) block.resize(4 + 72 + 260, '\0');
    return block;
}

// Offers blocks of global memory; each GetData hands out a copy of its own.
class DataObject final : public IDataObject {
public:
    void Offer(CLIPFORMAT format, std::string bytes) {
        formats_.push_back({format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        blocks_.push_back(std::move(bytes));
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDataObject)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    // It lives as long as the program.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override {
        const int i = Find(request);
        if (i < 0) return DV_E_FORMATETC;
        const std::string& bytes = blocks_[static_cast<size_t>(i)];
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        if (!memory) return E_OUTOFMEMORY;
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        *medium = {};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* request) override {
        return Find(request) >= 0 ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats_.size()), formats_.data(), formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    int Find(const FORMATETC* request) const {
        if (!request || !(request->tymed & TYMED_HGLOBAL) || request->dwAspect != DVASPECT_CONTENT) return -1;
        for (size_t i = 0; i < formats_.size(); ++i)
            if (formats_[i].cfFormat == request->cfFormat) return static_cast<int>(i);
        return -1;
    }

    std::vector<FORMATETC> formats_;
    std::vector<std::string> blocks_;
};

// Drops where the left button is let go; Esc cancels.
class DropSource final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDropSource)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

DataObject data;
DropSource source;
int result = kFailed;

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) {
        DWORD effect = DROPEFFECT_NONE;
        const HRESULT hr =
            DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        result = hr == DRAGDROP_S_DROP ? static_cast<int>(effect) : static_cast<int>(effect) | kNoDrop;
        if (FAILED(hr)) result = kFailed;
        DestroyWindow(wnd);
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// The data of the drag that the arguments name; false for none.
bool Fill(int argc, wchar_t** argv) {
    if (argc < 2) return false;
    const std::wstring kind = argv[1];
    const auto format = [](const wchar_t* name) {
        return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name));
    };
    if (kind == L"files") {
        data.Offer(CF_HDROP, FileList(std::vector<std::wstring>(argv + 2, argv + argc)));
        return argc > 2;
    }
    if (kind == L"link" && argc == 4) {
        data.Offer(format(L"UniformResourceLocator"), Ansi(argv[2]) + '\0');
        data.Offer(format(L"FileGroupDescriptor"), Descriptor(Ansi(argv[3] + std::wstring(L".url"))));
        return true;
    }
    const std::string outside = FileList({L"C:\\windows\\notepad.exe"}, 0x7FFFFFF0);
    if (kind == L"hostile-list") {
        data.Offer(CF_HDROP, outside);
        return true;
    }
    if (kind == L"hostile") {
        // The text's first line is its address; lines of record tags and
        // zeros fill the rest of its ten megabytes.
        std::string text = "http://hostile.example/\r\n";
        while (text.size() < 10'000'000) text += std::string("[FOLDER]\r\n[/ROOT]\r\n\0x", 21);
        data.Offer(CF_HDROP, outside);
        data.Offer(format(L"FileGroupDescriptor"), Descriptor(Ansi(L"悪意のページ.url"), false));
        data.Offer(CF_TEXT, text);
        return true;
    }
    return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || FAILED(OleInitialize(nullptr))) return kFailed;
    if (!Fill(argc, argv)) return kFailed;
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
    wc.lpszClassName = L"KalvortDragSource";
    RegisterClassW(&wc);
    // Away from where the tests show the launcher's window, above it all.
    CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"ドラッグ元", WS_POPUP | WS_VISIBLE, 900, 700, 160, 120,
                    nullptr, nullptr, instance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    OleUninitialize();
    LocalFree(argv);
    return result;
}
