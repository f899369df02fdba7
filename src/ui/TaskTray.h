#pragma once
// The notification-area icon component on the shell: the icon shown through
// Shell_NotifyIconW, the one hidden callback window "TNotifyWindow" that
// every tray of the program shares (a child of the first registered tray's
// owner), and the menus a press on the icon opens.

#include <windows.h>

#include <vector>

#include "core/TrayIcon.h"
#include "ui/Handles.h"
#include "ui/Menus.h"

namespace kalvort {

class TForm;

class TTaskTray : public TTrayIcon, private TPopupMenu::IFreeNotification {
public:
    // Owner: the form brought forward at a press; it owns the callback window.
    explicit TTaskTray(TForm* owner);
    ~TTaskTray() override;

    // Shows a copy of Icon; nullptr removes the icon.
    void SetIcon(HICON icon);
    HICON Icon() const { return icon_.get(); }

    // The shared callback window; nullptr until the first registered tray
    // updated its icon, and again once its owner is gone.
    static HWND NotifyWindow();
    // The message the shell broadcasts when its notification area was made
    // anew. Only top-level windows get the broadcast: the owner hands it on
    // with ForwardTaskbarCreated.
    static UINT TaskbarCreatedMessage();
    static void ForwardTaskbarCreated();

private:
    void FreeNotification(TPopupMenu& menu) override;
    void MenuFreed(TPopupMenu* menu) override;

    UniqueIcon icon_;
    // The menus asked to tell this tray when they are freed.
    std::vector<TPopupMenu*> notifying_;
};

}  // namespace kalvort
