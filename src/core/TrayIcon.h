#pragma once
// The notification-area icon: one icon per tray object with the record the
// shell gets for it, the shell's mouse notifications turned into events, and
// the two menus a press on the icon opens. Every tray of the program shares
// one list of identifiers, one callback window and one busy flag
// (TTrayIconList). The shell, the cursor, the foreground and the menus are
// reached through ITrayShell, so every decision here is made without a window.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Settings.h"

namespace kalvort {

class ITextCodec;
// The user-interface layer's pop-up menu: only pointed to here.
class TPopupMenu;

// The callback message of every tray icon (WM_USER + 0x66).
constexpr std::uint32_t kWMTrayNotify = 0x466;

// The mouse messages a callback carries in its lParam.
constexpr std::uint32_t kWMMouseMove = 0x200;
constexpr std::uint32_t kWMLButtonDown = 0x201;
constexpr std::uint32_t kWMLButtonUp = 0x202;
constexpr std::uint32_t kWMLButtonDblClk = 0x203;
constexpr std::uint32_t kWMRButtonDown = 0x204;
constexpr std::uint32_t kWMRButtonUp = 0x205;
constexpr std::uint32_t kWMRButtonDblClk = 0x206;
constexpr std::uint32_t kWMMButtonDown = 0x207;
constexpr std::uint32_t kWMMButtonUp = 0x208;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The keys and buttons held during a mouse event, one bit each.
using TShiftState = std::uint8_t;
enum : std::uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
};

// The shell's commands for an icon (NIM_ADD, NIM_MODIFY, NIM_DELETE).
enum class TNotifyMessage : std::uint32_t { Add = 0, Modify = 1, Delete = 2 };

// The record's flags (NIF_MESSAGE, NIF_ICON, NIF_TIP).
constexpr std::uint32_t kNifMessage = 1;
constexpr std::uint32_t kNifIcon = 2;
constexpr std::uint32_t kNifTip = 4;

// The tip's room in the record: 63 bytes of the ANSI code page and a zero.
constexpr std::size_t kTipBytes = 63;

// The icon's record, reused for every call of the shell.
struct TNotifyIconData {
    void* Wnd = nullptr;  // the callback window
    std::uint32_t ID = 0;
    std::uint32_t Flags = 0;
    std::uint32_t CallbackMessage = 0;
    void* Icon = nullptr;
    std::string Tip;  // its ANSI form takes at most kTipBytes
};

// What a tray needs of the system.
class ITrayShell {
public:
    virtual ~ITrayShell() = default;
    // One call of the shell's notification-area service with Data. LastError
    // gets the thread's error code after the call; it is cleared before the
    // call, so that an error left from earlier is never taken for its own.
    virtual bool NotifyIcon(TNotifyMessage message, const TNotifyIconData& data,
                            std::uint32_t& lastError) = 0;
    virtual void Sleep(int milliseconds) = 0;
    // The cursor in screen coordinates.
    virtual TPoint CursorPos() = 0;
    // The shared callback window, made now (Owner its owner and parent) when
    // it does not exist yet.
    virtual void* NotifyWindow(void* owner) = 0;
    // Brings Owner's window to the foreground, shown or not, then lets the
    // messages that wait run.
    virtual void SetForegroundOwner(void* owner) = 0;
    // Opens Menu with its top-left at (X, Y); returns once it has closed.
    virtual void Popup(TPopupMenu& menu, int x, int y) = 0;
};

class TTrayIcon;

// What every tray of the program shares: the identifiers in the order the
// trays were made, the shell, and the flag that a callback is being handled.
class TTrayIconList {
public:
    TTrayIconList(ITrayShell& shell, const ITextCodec& codec) : shell_(shell), codec_(codec) {}
    TTrayIconList(const TTrayIconList&) = delete;
    TTrayIconList& operator=(const TTrayIconList&) = delete;

    ITrayShell& Shell() const { return shell_; }
    const ITextCodec& Codec() const { return codec_; }

    // The tray with identifier ID, or nullptr.
    TTrayIcon* Find(std::uint64_t id) const;
    int Count() const { return static_cast<int>(trays_.size()); }
    // A callback is being handled (a menu of a tray may be open).
    bool Busy() const { return busy_; }

    // The callback message: ID is the icon's identifier, MouseMessage the
    // mouse message it reports. One callback at a time: one that comes while
    // another is being handled is dropped.
    void TrayNotify(std::uint64_t id, std::uint64_t mouseMessage);
    // The shell's notification area was made anew, without our icons: every
    // tray meant to be shown adds its icon again. A failure is not reported;
    // the next restart tries again. When the shell still holds the icon
    // (anyone may send the message), the tray knows it as added.
    void TaskbarCreated();

private:
    friend class TTrayIcon;
    // The identifier a new tray gets: one more than the last tray's, and
    // further up while that one is taken.
    int NextFreeID() const;

    ITrayShell& shell_;
    const ITextCodec& codec_;
    std::vector<TTrayIcon*> trays_;
    bool busy_ = false;
};

// One icon in the notification area with its menus.
class TTrayIcon {
public:
    // Owner: the window of the form that owns the tray (nullptr: no form).
    TTrayIcon(TTrayIconList& list, void* owner);
    virtual ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    void* Owner() const { return owner_; }

    const std::string& TipString() const { return tip_; }
    void SetTipString(const std::string& value);
    // The image shown, a handle its caller keeps; nullptr removes the icon.
    void* Icon() const { return icon_; }
    void SetIcon(void* icon);
    int IconID() const { return id_; }
    // Raises EInvalidOperation for a number below 1 or one another tray holds.
    void SetIconID(int value);
    // The icon is meant to be shown. True without an image raises
    // EInvalidOperation; a failed add keeps it true and tries again at the
    // next update.
    bool Registered() const { return registered_; }
    void SetRegistered(bool value);
    // The shell has taken the icon (added and not deleted since).
    bool IconAdded() const { return added_; }
    const TNotifyIconData& Data() const { return data_; }

    TPopupMenu* PopupMenuL() const { return menuL_; }
    TPopupMenu* PopupMenuR() const { return menuR_; }
    void SetPopupMenuL(TPopupMenu* menu);
    void SetPopupMenuR(TPopupMenu* menu);
    // Menu is being freed: every reference to it is dropped.
    void Notification(TPopupMenu* menu);

    // A screen position for the next menu, used once (-1: at the cursor).
    int PopupX = -1;
    int PopupY = -1;

    std::function<void(TMouseButton button)> OnDblClick;
    std::function<void(TShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;

    // Shows the icon as it is now when it is meant to be shown: adds it, or
    // modifies it once added. Raises EInvalidOperation when the shell refuses.
    void UpdateIcon();
    // Deletes the icon from the notification area; it is no longer meant to
    // be shown.
    void RemoveIcon() noexcept;

    void DblClick(TMouseButton button);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

protected:
    // A menu was given to the tray: it asks Menu to tell it when it is freed.
    virtual void FreeNotification(TPopupMenu& menu) { (void)menu; }

private:
    friend class TTrayIconList;
    bool Notify(TNotifyMessage message, std::uint32_t& lastError);

    TTrayIconList& list_;
    void* owner_;
    std::string tip_;
    void* icon_ = nullptr;
    int id_ = 0;
    bool registered_ = false;
    bool added_ = false;
    TNotifyIconData data_;
    TPopupMenu* menuL_ = nullptr;
    TPopupMenu* menuR_ = nullptr;
};

}  // namespace kalvort
