#pragma once
// Menus: a tree of items, each of which may execute an action, turned into
// Win32 menus. Commands reach the item through its command id, whatever
// window the system sends them to. A row of an item with an action shows a
// change of the action at once.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Actions.h"
#include "ui/Handles.h"

namespace kalvort {

class TMenuItem : private IActionClient {
public:
    explicit TMenuItem(std::string caption = {}, TAction* action = nullptr);
    ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    // Caption "-" makes a separator. An item with an action shows the
    // action's caption, enabled and checked state.
    std::string Caption;
    TAction* Action = nullptr;
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    bool Default = false;  // drawn bold
    // An item with an action shows the action's image; the menu's image
    // list holds it.
    int ImageIndex = -1;
    // An item with an action keeps its own caption instead.
    bool OwnCaption = false;
    // A key that runs the item from its form (TMainMenu::IsShortCut), shown
    // after the caption: the virtual key plus kShift, kCtrl and kAlt.
    std::uint16_t ShortCut = 0;
    static constexpr std::uint16_t kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;
    std::function<void()> OnClick;

    // Owner drawing: when OnMeasureItem is set the item is drawn by the owner.
    std::function<void(HDC dc, int& width, int& height)> OnMeasureItem;
    std::function<void(HDC dc, const RECT& rect, bool selected)> OnDrawItem;
    // A submenu made when it opens: the item's sub-items are cleared and
    // this fills them, every time the submenu opens.
    std::function<void(TMenuItem& item)> OnPopulate;

    TMenuItem& Add(std::unique_ptr<TMenuItem> item);
    TMenuItem& Add(std::string caption, TAction* action = nullptr);
    TMenuItem& AddSeparator() { return Add("-"); }
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem& Item(int index) const { return *items_.at(static_cast<size_t>(index)); }
    // An owner-drawn item is a row whatever its caption.
    bool IsSeparator() const { return Caption == "-" && !OnMeasureItem; }
    bool HasSubmenu() const { return Count() > 0 || OnPopulate; }

    // The command id that WM_COMMAND carries; given at the first use.
    UINT Command() const;
    // Runs the action (or OnClick).
    void Click();
    // The rows of this item's sub-items take their images from Images.
    void SetImages(HIMAGELIST images) { images_ = images; }
    // The item of Key among the sub-items, at any depth, or null.
    TMenuItem* FindShortCut(std::uint16_t key);

    // Builds the items into Menu, replacing what it held. ByPosition: the
    // menu names the chosen item by its place (WM_MENUCOMMAND) and the
    // items take no command ids, of which there are only so many.
    void BuildInto(HMENU menu, bool byPosition = false) const;

    // Called by the windows that receive menu messages.
    static bool DispatchCommand(UINT command);
    // WM_MENUCOMMAND: the item at Position of Menu.
    static bool MenuCommand(HMENU menu, UINT position);
    // WM_INITMENUPOPUP: a submenu made when it opens is made now; then the
    // actions' states are shown.
    static void InitMenuPopup(HMENU menu);
    static void UpdateMenu(HMENU menu);
    static bool MeasureItem(MEASUREITEMSTRUCT* item);
    static bool DrawItem(DRAWITEMSTRUCT* item);
    // The answer to WM_MENUCHAR for Key in Menu: the owner-drawn items
    // whose underlined character is Key, case ignored; one is chosen at
    // once, several are stepped through.
    static LRESULT MenuChar(HMENU menu, wchar_t key);
    static TMenuItem* FromCommand(UINT command);
    // The item a menu entry's data names, while that item lives: the data
    // is a number never given twice, so an entry left over from an item
    // that is gone names nothing.
    static TMenuItem* FromData(ULONG_PTR data);

private:
    const std::string& ShownCaption() const;
    // The caption with the short-cut's name after a tab.
    std::string ShownText() const;
    int ShownImage() const;
    // MFS_ENABLED or MFS_DISABLED, MFS_CHECKED, MFS_DEFAULT.
    UINT ShownState() const;
    // The row at Position of Menu takes the item's caption and state.
    void ShowRow(HMENU menu, UINT position) const;
    // Fills a submenu made when it opens.
    void Populate(HMENU menu, bool byPosition);
    // The row's image from the menu's image list, faded while the row is disabled.
    bool MeasureImage(MEASUREITEMSTRUCT* measure) const;
    bool DrawImage(DRAWITEMSTRUCT* draw) const;
    // Hears of the changes of Action from now on.
    void Link();
    void ActionChanged(TAction& action) override;
    void ActionFreed(TAction& action) override;

    std::vector<std::unique_ptr<TMenuItem>> items_;
    const ULONG_PTR serial_;
    mutable UINT command_ = 0;
    // The menu the item's row was built into last, and the action it hears from.
    mutable HMENU shownIn_ = nullptr;
    TAction* linked_ = nullptr;
    mutable HIMAGELIST images_ = nullptr;
};

// "Shift+Up", "Ctrl+C", "F2": a short-cut as menus show it.
std::string ShortCutToText(std::uint16_t key);

// The menu bar of a form.
class TMainMenu {
public:
    TMenuItem Items;
    // The images of the rows, or null.
    HIMAGELIST Images = nullptr;
    // Builds (or rebuilds) the menu bar from Items.
    HMENU Handle();
    // Runs the item of Key while its action is enabled; answers whether it ran.
    bool IsShortCut(std::uint16_t key);

private:
    UniqueMenu menu_;
};

// A pop-up menu. Popup returns once the menu has closed; the chosen item's
// command is posted and runs afterwards, from the message loop.
class TPopupMenu {
public:
    TPopupMenu() = default;
    virtual ~TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    TMenuItem Items;
    bool OwnerDraw = false;
    // The images of the rows, or null.
    HIMAGELIST Images = nullptr;
    std::function<void()> OnPopup;

    virtual void Popup(int x, int y);
    // The hidden window that owns every pop-up menu of the program.
    static HWND Window();

    // Those that keep a pointer to the menu hear when it is freed.
    class IFreeNotification {
    public:
        virtual void MenuFreed(TPopupMenu* menu) = 0;

    protected:
        ~IFreeNotification() = default;
    };
    void FreeNotification(IFreeNotification* client);
    void RemoveFreeNotification(IFreeNotification* client);

private:
    std::vector<IFreeNotification*> freeNotifications_;
    // The menu last shown, whose posted choice names it.
    UniqueMenu shown_;
};

}  // namespace kalvort
