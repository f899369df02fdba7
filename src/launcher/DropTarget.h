#pragma once
// A window as an OLE drop target for data dragged from other programs (the
// shell, a web browser): TDropTarget holds the dragged data object while a
// drag is over the window, chooses the effect, shows the dragged image and
// scrolls the window near its edges; TDropFileTarget reads files, folders,
// shortcut files and links out of the data and reports each one.
//
// OLE calls the methods on the thread that registered the window. No
// exception goes back into OLE: a method that fails answers S_OK with no
// effect, lets the drag go, and the error box comes from the message loop
// afterwards, so the source of the drag never waits on it.

#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <ole2.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DropTarget.h"
#include "core/FileStore.h"
#include "core/TextCodec.h"
#include "launcher/DropSource.h"
#include "ui/ComCtrls.h"
#include "ui/Timer.h"

namespace kalvort {

// A client point of Window made relative to its whole window's top-left
// corner, as the image-list drag functions take it.
POINT ClientToWindowPoint(HWND window, POINT client);
// The OLE key state as shift state; Alt from the keyboard.
TShiftState KeysToShiftState(DWORD keys);

// Frees a drop target through Dispose.
struct DropTargetDisposer {
    template <class T>
    void operator()(T* target) const noexcept {
        target->Dispose();
    }
};
template <class T>
using DropTargetPtr = std::unique_ptr<T, DropTargetDisposer>;

class TDropTarget : public TInterfacedComponent, public IDropTarget {
public:
    // Shift state, point in the window's client coordinates, effect that a
    // handler may change.
    using TDropTargetEvent = std::function<void(TShiftState shift, TPoint point, DWORD& effect)>;

    // IUnknown: IDropTarget and IUnknown alone.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDropTarget. Each answers S_OK; a refusal is the effect 0.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // Makes Window the drop target window (Name is for error messages):
    // the same window again does nothing, another one is unregistered
    // first, none only unregisters. Exception "Failed to Register <Name>",
    // after which no window is registered.
    void Register(HWND window, const std::string& name);
    // Revokes the registration; a window that no longer exists keeps it.
    // Exception "Failed to Unregister <Name>".
    void Unregister();
    HWND Target() const { return target_; }

    // Unregisters and gives up the component's own reference; it is freed
    // once OLE holds none. A registration that cannot be revoked leaves the
    // component alive, since OLE may still call it.
    void Dispose() noexcept;

    // The effects the target may answer; none at first.
    TDragTypes Dragtypes = 0;
    // Reads the data already at DragEnter.
    bool GetDataOnEnter = false;
    bool ShowImage() const { return showImage_; }
    void SetShowImage(bool show);

    TDropTargetEvent OnEnter;
    TDropTargetEvent OnDragOver;
    TDropTargetEvent OnDrop;
    std::function<void()> OnLeave;
    // When set, it alone decides the effect among the allowed types.
    TDropTargetEvent OnGetDropEffect;

    // The "Preferred DropEffect" of the clipboard; 0 when it holds none.
    virtual DWORD TakeFromClipboard();

protected:
    TDropTarget();
    ~TDropTarget() override;

    IDataObject* DataObject() const { return dataObject_.Get(); }
    // Runs Job from the message loop, after the OLE call now under way has
    // returned; an exception it raises is shown in the default error box.
    void PostToLoop(std::function<void()> job);
    // Bits never answered, whatever a handler decides.
    DWORD neverAnswered_ = 0;

    virtual void NotifyEnter(TShiftState shift, TPoint point, DWORD& effect);
    virtual void NotifyDragOver(TShiftState shift, TPoint point, DWORD& effect);
    virtual void NotifyDrop(TShiftState shift, TPoint point, DWORD& effect);
    virtual void NotifyLeave();
    // Takes the data out of DataObject and delivers it; true when it found some.
    virtual bool ReadData() = 0;
    // Forgets data read before.
    virtual void ResetData() = 0;
    // Whether DataObject offers something this target reads.
    virtual bool AcceptsData() = 0;
    virtual DWORD ChooseEffect(TShiftState shift, TPoint point, DWORD allowed);
    // The end of a drop with the effect answered: 0 when nothing was taken.
    virtual void DropDone(DWORD effect);

private:
    static LRESULT CALLBACK NotifyWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void RunPosted();
    TPoint ClientPoint(POINTL screen) const;
    TScrollBand Band() const;
    void ScrollTimerTimer();
    void LeaveImage();
    // After an error: no data held, no timer, no image.
    void Abandon(const char* method, const std::exception* error) noexcept;

    TComRef<IDataObject> dataObject_;
    HWND target_ = nullptr;
    std::string targetName_;
    TImageList cursorImages_{32, 32};
    HIMAGELIST dragImage_ = nullptr;
    bool showImage_ = true;
    POINT hotSpot_{};
    TPoint lastPoint_;
    int scrollMargin_ = 0;
    TScrollDirections scrollDirections_ = 0;
    TTimer scrollTimer_{100};
    // The hidden window that the posted jobs come through.
    HWND notifyWindow_ = nullptr;
    std::deque<std::function<void()>> posted_;
};

// The launcher's drop target: files and folders from the shell, ".url"
// files, links and texts from browsers and editors. Each thing dropped is
// reported once, in the drop's order, from the message loop after the drop
// (a handler may show a box without freezing the source). It answers the
// link effect alone, never "move", after which the shell would delete the
// user's originals.
class TDropFileTarget : public TDropTarget {
public:
    // Files: where ".url" files are read; Codec: the code page of the ANSI
    // formats.
    static DropTargetPtr<TDropFileTarget> Create(IFileStore& files, const ITextCodec& codec);

    std::function<void(const std::string& fileName)> OnDropFile;
    std::function<void(const std::string& title, const std::string& url)> OnDropURL;

    // The names of the clipboard's file list; its "Preferred DropEffect",
    // copy when it names none; 0 without a list.
    DWORD TakeFromClipboard() override;
    const std::vector<std::string>& FileList() const { return fileList_; }

protected:
    TDropFileTarget(IFileStore& files, const ITextCodec& codec);

    bool ReadData() override;
    void ResetData() override;
    bool AcceptsData() override;
    void DropDone(DWORD effect) override;

private:
    void Deliver(const TDroppedItem& item);

    IFileStore& files_;
    const ITextCodec& codec_;
    std::vector<std::string> fileList_;
    // Read at this drop, delivered when it ends with an effect.
    std::vector<TDroppedItem> dropped_;
};

}  // namespace kalvort
