#include "core/TrayIcon.h"

#include <algorithm>
#include <climits>

#include "core/Exceptions.h"
#include "core/TextCodec.h"

namespace kalvort {

namespace {

// The thread's error when the shell did not answer in time.
constexpr std::uint32_t kErrorTimeout = 1460;
constexpr int kAddRetries = 3;
constexpr int kRetryWaitMs = 100;

}  // namespace

// ------------------------------------------------------------ TTrayIconList

TTrayIcon* TTrayIconList::Find(std::uint64_t id) const {
    for (TTrayIcon* tray : trays_)
        if (static_cast<std::uint64_t>(tray->id_) == id) return tray;
    return nullptr;
}

int TTrayIconList::NextFreeID() const {
    if (trays_.empty()) return 1;
    // Identifiers changed since may have taken the next number already; two
    // icons of one identifier would be mixed up by the shell.
    int id = trays_.back()->id_;
    do id = id == INT_MAX ? 1 : id + 1;
    while (Find(static_cast<std::uint64_t>(id)));
    return id;
}

void TTrayIconList::TrayNotify(std::uint64_t id, std::uint64_t mouseMessage) {
    const TPoint cursor = shell_.CursorPos();
    TTrayIcon* tray = Find(id);
    if (!tray || busy_) return;
    // A menu runs its own message loop inside the handling; the flag must
    // not stay set after a failure, or every later click would be dropped.
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    const int x = cursor.X, y = cursor.Y;
    switch (mouseMessage) {
        case kWMMouseMove:
            tray->MouseMove(x, y);
            break;
        case kWMLButtonDown:
            tray->MouseDown(TMouseButton::mbLeft, ssLeft, x, y);
            break;
        case kWMLButtonUp:
            tray->MouseUp(TMouseButton::mbLeft, ssLeft, x, y);
            break;
        case kWMLButtonDblClk:
            tray->DblClick(TMouseButton::mbLeft);
            break;
        case kWMRButtonDown:
            tray->MouseDown(TMouseButton::mbRight, ssRight, x, y);
            break;
        case kWMRButtonUp:
            tray->MouseUp(TMouseButton::mbRight, ssRight, x, y);
            break;
        case kWMRButtonDblClk:
            tray->DblClick(TMouseButton::mbRight);
            break;
        case kWMMButtonDown:
            tray->MouseDown(TMouseButton::mbMiddle, ssMiddle, x, y);
            break;
        case kWMMButtonUp:
            tray->MouseUp(TMouseButton::mbMiddle, ssMiddle, x, y);
            break;
        default:
            break;
    }
}

void TTrayIconList::TaskbarCreated() {
    // A copy: a tray freed meanwhile must not be reached.
    const std::vector<TTrayIcon*> trays = trays_;
    for (TTrayIcon* tray : trays) {
        if (std::ranges::find(trays_, tray) == trays_.end()) continue;
        tray->added_ = false;
        try {
            tray->UpdateIcon();
        } catch (const EInvalidOperation&) {
            // Any program may send the message while the shell still holds
            // the icon, which then refuses a second add: the shell modifies
            // an icon it holds, and such an icon is still ours to delete.
            // One it does not hold stays meant to be shown: the next
            // restart of the shell tries again.
            std::uint32_t error = 0;
            if (tray->registered_ && tray->Notify(TNotifyMessage::Modify, error)) tray->added_ = true;
        }
    }
}

// ---------------------------------------------------------------- TTrayIcon

TTrayIcon::TTrayIcon(TTrayIconList& list, void* owner) : list_(list), owner_(owner) {
    id_ = list_.NextFreeID();
    list_.trays_.push_back(this);
}

TTrayIcon::~TTrayIcon() {
    RemoveIcon();
    std::erase(list_.trays_, this);
}

void TTrayIcon::SetTipString(const std::string& value) {
    if (value == tip_) return;
    tip_ = value;
    UpdateIcon();
}

void TTrayIcon::SetIcon(void* icon) {
    if (icon == icon_) return;
    icon_ = icon;
    if (icon_)
        UpdateIcon();
    else
        RemoveIcon();
}

void TTrayIcon::SetIconID(int value) {
    if (value <= 0) throw EInvalidOperation("0以下は指定できません");
    if (value == id_) return;
    if (list_.Find(static_cast<std::uint64_t>(value)))
        throw EInvalidOperation("同じアイコン識別子が有ります");
    if (registered_) {
        // The icon goes from the shell under its old identifier and comes
        // back under the new one.
        RemoveIcon();
        registered_ = true;
    }
    id_ = value;
    UpdateIcon();
}

void TTrayIcon::SetRegistered(bool value) {
    if (value == registered_) return;
    if (value) {
        if (!icon_) throw EInvalidOperation("アイコンが指定されていません");
        registered_ = true;
        UpdateIcon();
    } else {
        RemoveIcon();
    }
}

void TTrayIcon::SetPopupMenuL(TPopupMenu* menu) {
    menuL_ = menu;
    if (menu) FreeNotification(*menu);
}

void TTrayIcon::SetPopupMenuR(TPopupMenu* menu) {
    menuR_ = menu;
    if (menu) FreeNotification(*menu);
}

void TTrayIcon::Notification(TPopupMenu* menu) {
    // Each reference on its own: one menu may serve both buttons.
    if (menu == menuL_) menuL_ = nullptr;
    if (menu == menuR_) menuR_ = nullptr;
}

bool TTrayIcon::Notify(TNotifyMessage message, std::uint32_t& lastError) {
    lastError = 0;
    return list_.Shell().NotifyIcon(message, data_, lastError);
}

void TTrayIcon::UpdateIcon() {
    if (!registered_) return;
    void* window = list_.Shell().NotifyWindow(owner_);
    if (!added_) {
        data_.Wnd = window;
        data_.CallbackMessage = kWMTrayNotify;
    }
    data_.ID = static_cast<std::uint32_t>(id_);
    data_.Flags = tip_.empty() ? kNifMessage | kNifIcon : kNifMessage | kNifIcon | kNifTip;
    data_.Icon = icon_;
    data_.Tip = CutToAnsiBytes(list_.Codec(), tip_, kTipBytes);

    std::uint32_t error = 0;
    if (added_) {
        if (!Notify(TNotifyMessage::Modify, error)) throw EInvalidOperation("タスクトレイに登録できません");
        return;
    }
    if (Notify(TNotifyMessage::Add, error)) {
        added_ = true;
        return;
    }
    int retries = 0;
    while (error == kErrorTimeout && retries < kAddRetries) {
        ++retries;
        list_.Shell().Sleep(kRetryWaitMs);
        // The add may have gone through in spite of the time-out.
        if (Notify(TNotifyMessage::Modify, error) || Notify(TNotifyMessage::Add, error)) {
            added_ = true;
            return;
        }
    }
    throw EInvalidOperation("タスクトレイに登録できません(" + std::to_string(retries) + ")");
}

void TTrayIcon::RemoveIcon() noexcept {
    if (added_) {
        std::uint32_t error = 0;
        Notify(TNotifyMessage::Delete, error);
    }
    added_ = false;
    registered_ = false;
}

void TTrayIcon::DblClick(TMouseButton button) {
    if (OnDblClick) OnDblClick(button);
}

void TTrayIcon::MouseMove(int x, int y) {
    if (OnMouseMove) OnMouseMove(0, x, y);
}

void TTrayIcon::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(button, shift, x, y);
}

void TTrayIcon::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The owner comes forward first, so that the menu closes when the user
    // clicks elsewhere. Messages run meanwhile; tray callbacks among them
    // are dropped, and a menu freed then is no longer referenced.
    if (owner_) list_.Shell().SetForegroundOwner(owner_);
    if (OnMouseDown) OnMouseDown(button, shift, x, y);
    // The pending position is used once, whatever the button.
    if (PopupX >= 0) {
        x = PopupX;
        y = PopupY;
        PopupX = -1;
        PopupY = -1;
    }
    TPopupMenu* menu = button == TMouseButton::mbLeft    ? menuL_
                       : button == TMouseButton::mbRight ? menuR_
                                                         : nullptr;
    if (menu) list_.Shell().Popup(*menu, x, y);
}

}  // namespace kalvort
