/*
 * Turns trees of TMenuItem into Win32 menus and carries the system's menu messages back to the
 * items. Each item takes a serial number when it is made and is listed under it in a live map;
 * every row it is built into carries that serial as its item data, so the message handlers find
 * the item through FromData, and a row left from a freed item finds nothing. Rows of menus built
 * by command id also take a lazily allocated command id from a second map; menus built by position
 * take none and are answered through WM_MENUCOMMAND. BuildInto must run before InitMenuPopup,
 * MeasureItem, DrawItem and MenuChar can find any item, and TPopupMenu sends all its menus'
 * messages to one hidden window whose procedure calls those handlers.
 */
#include "ui/Menus.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MenuModel.h"
#include "ui/Actions.h"
#include "ui/Application.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// Command ids of menu items; controls use the ids below 0x8000.
constexpr UINT kFirstCommand = 0x8000;
// WM_COMMAND carries the id in 16 bits, so the ids run from 0x8000 to 0xFFFF: 32768 of them.
constexpr size_t kCommandCount = 0x10000 - kFirstCommand;

// Shared by AllocateCommand, the destructor and FromCommand; being a function-local static, it
// exists before the first item registers.
std::unordered_map<UINT, TMenuItem*>& Commands() {
    static std::unordered_map<UINT, TMenuItem*> commands;
    return commands;
}

// Hands out ids round-robin from where the last call stopped, skipping ids in use and wrapping
// from 0xFFFF to 0x8000. The size check guarantees a free id, so the loop ends. Example: with
// 0x8000 and 0x8001 taken and next at 0x8000, the loop stops at 0x8002, which is returned, and
// next becomes 0x8003.
UINT AllocateCommand(TMenuItem* item) {
    // With every id taken the item gets none and cannot be chosen by its id;
    // pop-up menus name their choice by position instead.
    if (Commands().size() >= kCommandCount) return 0;
    // Kept across calls, so a just-freed id is not handed out again until the counter comes round
    // to it.
    static UINT next = kFirstCommand;
    while (Commands().count(next)) next = next == 0xFFFF ? kFirstCommand : next + 1;
    UINT id = next;
    next = next == 0xFFFF ? kFirstCommand : next + 1;
    Commands()[id] = item;
    return id;
}

// Every item alive, by the number its menu entries carry.
std::unordered_map<ULONG_PTR, TMenuItem*>& Live() {
    static std::unordered_map<ULONG_PTR, TMenuItem*> live;
    return live;
}

// Serials start at 1, so a row whose data is 0 names no item.
ULONG_PTR NextSerial() {
    static ULONG_PTR next = 0;
    return ++next;
}

// Null when the row does not exist or its data names no live item.
TMenuItem* ItemOf(HMENU menu, UINT position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info)) return nullptr;
    return TMenuItem::FromData(info.dwItemData);
}

// The item whose submenu Menu is, and whether Menu names its choices by position.
TMenuItem* OwnerOf(HMENU menu, bool& byPosition) {
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA | MIM_STYLE;
    if (!GetMenuInfo(menu, &info)) return nullptr;
    byPosition = (info.dwStyle & MNS_NOTIFYBYPOS) != 0;
    return TMenuItem::FromData(info.dwMenuData);
}

// MIM_STYLE is in the mask only when byPosition is set, so a menu built by id keeps the style it
// already had.
void SetMenuOwner(HMENU menu, ULONG_PTR owner, bool byPosition) {
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA | (byPosition ? MIM_STYLE : 0);
    info.dwMenuData = owner;
    info.dwStyle = byPosition ? MNS_NOTIFYBYPOS : 0;
    SetMenuInfo(menu, &info);
}

}  // namespace

TMenuItem::TMenuItem(std::string caption, TAction* action)
    : Caption(std::move(caption)), Action(action), serial_(NextSerial()) {
    Live()[serial_] = this;
}

// Unlinking first keeps the action from calling into a freed item; erasing the id and the serial
// makes commands and rows that still name this item find nothing. The sub-items in items_ are
// destroyed after this body runs.
TMenuItem::~TMenuItem() {
    if (linked_) linked_->RemoveClient(this);
    if (command_) Commands().erase(command_);
    Live().erase(serial_);
}

TMenuItem* TMenuItem::FromData(ULONG_PTR data) {
    auto it = Live().find(data);
    return it == Live().end() ? nullptr : it->second;
}

UINT TMenuItem::Command() const {
    // Const because the id is a cache. When every id is taken this stays 0, and the next call
    // tries again.
    if (!command_) command_ = AllocateCommand(const_cast<TMenuItem*>(this));
    return command_;
}

TMenuItem& TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
    // The item lives on the heap, so the reference stays valid when items_ grows.
    return *items_.emplace_back(std::move(item));
}

TMenuItem& TMenuItem::Add(std::string caption, TAction* action) {
    return Add(std::make_unique<TMenuItem>(std::move(caption), action));
}

void TMenuItem::Clear() {
    // Destroying the sub-items drops their serials, so rows still built from them resolve to null.
    items_.clear();
}

void TMenuItem::Click() {
    // An action takes precedence: OnClick is ignored while Action is set.
    if (Action)
        Action->Execute();
    else if (OnClick)
        OnClick();
}

const std::string& TMenuItem::ShownCaption() const {
    return Action && !OwnCaption ? Action->Caption.Value() : Caption;
}

std::string TMenuItem::ShownText() const {
    // Example: caption "Copy" with ShortCut kCtrl | 'C' gives "Copy\tCtrl+C".
    return ShortCut ? ShownCaption() + "\t" + ShortCutToText(ShortCut) : ShownCaption();
}

int TMenuItem::ShownImage() const {
    return Action ? Action->ImageIndex : ImageIndex;
}

// Depth-first in order, each item tested before its own sub-items; visibility and enabled state
// are left to the caller.
TMenuItem* TMenuItem::FindShortCut(std::uint16_t key) {
    for (auto& item : items_) {
        if (item->ShortCut == key) return item.get();
        if (TMenuItem* found = item->FindShortCut(key)) return found;
    }
    return nullptr;
}

// Modifiers come in the order Shift, Ctrl, Alt, before the name of the low byte: kShift | kCtrl |
// VK_F2 gives "Shift+Ctrl+F2". A key with no name yields only the modifier text, possibly empty.
std::string ShortCutToText(std::uint16_t key) {
    std::string text;
    if (key & TMenuItem::kShift) text += "Shift+";
    if (key & TMenuItem::kCtrl) text += "Ctrl+";
    if (key & TMenuItem::kAlt) text += "Alt+";
    const UINT vk = key & 0xFF;
    static const std::pair<UINT, const char*> kNames[] = {
        {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
        {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
        {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
    };
    for (const auto& [code, name] : kNames)
        if (code == vk) return text + name;
    // VK_F1 to VK_F24 are consecutive, so VK_F5 gives "F5".
    if (vk >= VK_F1 && vk <= VK_F24) return text + "F" + std::to_string(vk - VK_F1 + 1);
    // The virtual keys of digits and letters equal their uppercase ASCII characters.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return text + static_cast<char>(vk);
    return text;
}

namespace {

// A row's image as a menu takes it: a 32-bit bitmap with its transparency
// in its alpha, faded and grey for a disabled row. Made once per image.
HBITMAP MenuBitmap(HIMAGELIST images, int index, bool enabled) {
    // Entries are never removed. A failed creation leaves a null entry, which the next call tries
    // to fill again.
    static std::map<std::tuple<HIMAGELIST, int, bool>, UniqueBitmap> made;
    // Checked before the lookup, so an invalid index adds no cache entry.
    if (!images || index < 0 || index >= ImageList_GetImageCount(images)) return nullptr;
    auto& bitmap = made[{images, index, enabled}];
    if (bitmap) return bitmap.get();
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so index i runs row by row from the top in both
    // bitmaps.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    void* maskBits = nullptr;
    // Two DIBs of the image's size: one takes the image, the other its mask.
    UniqueBitmap colour(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueBitmap mask(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &maskBits, nullptr, 0));
    ReleaseDC(nullptr, screen);
    if (colour && mask) {
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        {
            SelectObjectScope select(dc, mask.get());
            // White first, so any pixel the mask drawing leaves untouched reads as transparent.
            std::fill_n(static_cast<std::uint32_t*>(maskBits), pixels, 0x00FFFFFFu);
            ImageList_Draw(images, index, dc, 0, 0, ILD_MASK);
        }
        {
            SelectObjectScope select(dc, colour.get());
            ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
        }
        // GDI may batch drawing; it must finish before the pixels are read directly.
        GdiFlush();
        auto* p = static_cast<std::uint32_t*>(bits);
        const auto* m = static_cast<const std::uint32_t*>(maskBits);
        for (size_t i = 0; i < pixels; ++i) {
            // The mask is white where the image is transparent.
            if ((m[i] & 0xFFFFFF) != 0) {
                p[i] = 0;
                continue;
            }
            std::uint32_t r = (p[i] >> 16) & 0xFF, g = (p[i] >> 8) & 0xFF, b = p[i] & 0xFF;
            std::uint32_t a = 255;
            if (!enabled) {
                // Luminance with weights 30/59/11 percent, lifted to start at 96, then the
                // channels are multiplied by the alpha of 140, as AC_SRC_ALPHA blending expects.
                // Example: black gives grey 96 and a channel of 52; r = g = b = 128 gives 96 + 80
                // = 176 and a channel of 96.
                const std::uint32_t grey = 96 + (r * 30 + g * 59 + b * 11) / 100 * 160 / 255;
                a = 140;
                r = g = b = grey * a / 255;
            }
            p[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        // Only a finished bitmap is cached; the mask is freed on return.
        bitmap = std::move(colour);
    }
    DeleteDC(dc);
    return bitmap.get();
}

}  // namespace

UINT TMenuItem::ShownState() const {
    // Default comes from the item even when it has an action.
    bool enabled = Action ? Action->Enabled.Value() : Enabled;
    bool checked = Action ? Action->Checked.Value() : Checked;
    return (enabled ? MFS_ENABLED : MFS_DISABLED) | (checked ? MFS_CHECKED : 0) | (Default ? MFS_DEFAULT : 0);
}

// Touches state, text and image only; the row's type and id stay as BuildInto made them.
// Owner-drawn rows keep no text.
void TMenuItem::ShowRow(HMENU menu, UINT position) const {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = ShownState();
    std::wstring text = Widen(ShownText());
    if (!OnMeasureItem) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = text.data();
    }
    // The enabled bitmap only shows that the image exists; DrawImage picks the bitmap it actually
    // draws.
    if (MenuBitmap(images_, ShownImage(), true)) {
        info.fMask |= MIIM_BITMAP;
        info.hbmpItem = HBMMENU_CALLBACK;
    }
    SetMenuItemInfoW(menu, position, TRUE, &info);
}

void TMenuItem::Link() {
    // Idempotent; when Action was changed since the last build, the registration moves from the
    // old action to the new one.
    if (linked_ == Action) return;
    if (linked_) linked_->RemoveClient(this);
    linked_ = Action;
    if (linked_) linked_->AddClient(this);
}

namespace {
BOOL CALLBACK RedrawMenuBar(HWND wnd, LPARAM menu) {
    // Redraws only the windows whose bar is this menu; returning TRUE keeps the enumeration going.
    if (GetMenu(wnd) == reinterpret_cast<HMENU>(menu)) DrawMenuBar(wnd);
    return TRUE;
}
}  // namespace

void TMenuItem::ActionChanged(TAction&) {
    // shownIn_ may outlive its menu, so IsMenu is checked first. Only the first row that carries
    // this item is updated.
    if (!shownIn_ || !IsMenu(shownIn_) || IsSeparator()) return;
    // The row is found by the number it carries, whether its menu names
    // its choices by command id or by position.
    const int count = GetMenuItemCount(shownIn_);
    for (int i = 0; i < count; ++i) {
        if (ItemOf(shownIn_, static_cast<UINT>(i)) != this) continue;
        ShowRow(shownIn_, static_cast<UINT>(i));
        // A row of a menu bar shows only once the bar is drawn again.
        EnumThreadWindows(GetCurrentThreadId(), RedrawMenuBar, reinterpret_cast<LPARAM>(shownIn_));
        return;
    }
}

void TMenuItem::ActionFreed(TAction& action) {
    // Clearing both keeps the destructor from unregistering with a freed action and Click from
    // running it.
    if (linked_ == &action) linked_ = nullptr;
    if (Action == &action) Action = nullptr;
}

// Deleting the old rows first also destroys their submenus. Hidden items take no row, so positions
// count shown rows only and WM_MENUCOMMAND positions index the menu, not items_. The menu is
// tagged with this item's serial for InitMenuPopup.
void TMenuItem::BuildInto(HMENU menu, bool byPosition) const {
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    SetMenuOwner(menu, serial_, byPosition);
    UINT position = 0;
    for (const auto& item : items_) {
        if (!item->Visible || (item->Action && !item->Action->Visible)) continue;
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.dwItemData = item->serial_;
        std::wstring text = Widen(item->ShownText());
        // Sub-items inherit the image list here; images_ is mutable so a const build can pass it
        // on.
        item->images_ = images_;
        if (item->IsSeparator()) {
            info.fType = MFT_SEPARATOR;
        } else {
            // Owner-drawn items keep no text: the system would take its
            // mnemonics itself instead of asking through WM_MENUCHAR.
            info.fMask |= MIIM_ID | MIIM_STATE | (item->OnMeasureItem ? 0 : MIIM_STRING);
            info.fType = item->OnMeasureItem ? MFT_OWNERDRAW : MFT_STRING;
            // Menus built by position take no id, so they use none of the limited range.
            info.wID = byPosition ? 0 : item->Command();
            info.dwTypeData = text.data();
            info.fState = item->ShownState();
            // Drawn by the item (DrawImage): a menu would draw a bitmap's
            // transparent pixels black.
            if (MenuBitmap(images_, item->ShownImage(), true)) {
                info.fMask |= MIIM_BITMAP;
                info.hbmpItem = HBMMENU_CALLBACK;
            }
            // Remembered so ActionChanged can find the row again.
            item->shownIn_ = menu;
            item->Link();
            if (item->HasSubmenu()) {
                HMENU sub = CreatePopupMenu();
                // One made when it opens stays empty until then.
                if (item->OnPopulate)
                    SetMenuOwner(sub, item->serial_, byPosition);
                else
                    item->BuildInto(sub, byPosition);
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = sub;
            }
        }
        InsertMenuItemW(menu, position++, TRUE, &info);
    }
}

void TMenuItem::Populate(HMENU menu, bool byPosition) {
    // The old sub-items go first; BuildInto then replaces the rows that named their serials.
    Clear();
    OnPopulate(*this);
    BuildInto(menu, byPosition);
}

TMenuItem* TMenuItem::FromCommand(UINT command) {
    auto it = Commands().find(command);
    return it == Commands().end() ? nullptr : it->second;
}

bool TMenuItem::DispatchCommand(UINT command) {
    // False for an id not from this map, so the caller can treat the command as unhandled.
    TMenuItem* item = FromCommand(command);
    if (!item) return false;
    item->Click();
    return true;
}

bool TMenuItem::MenuCommand(HMENU menu, UINT position) {
    // The menu may be gone, or its item: then nothing is chosen.
    TMenuItem* item = IsMenu(menu) ? ItemOf(menu, position) : nullptr;
    if (!item) return false;
    item->Click();
    return true;
}

void TMenuItem::InitMenuPopup(HMENU menu) {
    // Menus not built here have no owner and rows without items, so both steps leave them alone.
    bool byPosition = false;
    if (TMenuItem* owner = OwnerOf(menu, byPosition); owner && owner->OnPopulate)
        owner->Populate(menu, byPosition);
    UpdateMenu(menu);
}

void TMenuItem::UpdateMenu(HMENU menu) {
    // Actions may have changed since the menu was built.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        TMenuItem* item = ItemOf(menu, static_cast<UINT>(i));
        if (!item || item->IsSeparator()) continue;
        item->ShowRow(menu, static_cast<UINT>(i));
    }
}

bool TMenuItem::MeasureItem(MEASUREITEMSTRUCT* measure) {
    if (measure->CtlType != ODT_MENU) return false;
    TMenuItem* item = FromData(measure->itemData);
    // A row with an image that is not owner-drawn is measured for its image callback.
    if (item && !item->OnMeasureItem && item->images_) return item->MeasureImage(measure);
    if (!item || !item->OnMeasureItem) return false;
    HDC dc = GetDC(nullptr);
    // The callback starts from the sizes the system proposed and may change them; Guard wraps it.
    int width = static_cast<int>(measure->itemWidth);
    int height = static_cast<int>(measure->itemHeight);
    Guard([&] { item->OnMeasureItem(dc, width, height); });
    ReleaseDC(nullptr, dc);
    measure->itemWidth = static_cast<UINT>(width);
    measure->itemHeight = static_cast<UINT>(height);
    return true;
}

bool TMenuItem::DrawItem(DRAWITEMSTRUCT* draw) {
    if (draw->CtlType != ODT_MENU) return false;
    TMenuItem* item = FromData(draw->itemData);
    if (item && !item->OnMeasureItem && item->images_) return item->DrawImage(draw);
    // An owner-drawn item without OnDrawItem is left unhandled.
    if (!item || !item->OnDrawItem) return false;
    Guard([&] { item->OnDrawItem(draw->hDC, draw->rcItem, (draw->itemState & ODS_SELECTED) != 0); });
    return true;
}

bool TMenuItem::MeasureImage(MEASUREITEMSTRUCT* measure) const {
    int width = 0, height = 0;
    ImageList_GetIconSize(images_, &width, &height);
    // A little room between the image and the caption.
    measure->itemWidth = static_cast<UINT>(width + 3);
    measure->itemHeight = static_cast<UINT>(height);
    return true;
}

bool TMenuItem::DrawImage(DRAWITEMSTRUCT* draw) const {
    // Disabled or grey rows take the faded bitmap, cached apart from the normal one.
    const bool enabled = (draw->itemState & (ODS_GRAYED | ODS_DISABLED)) == 0;
    HBITMAP image = MenuBitmap(images_, ShownImage(), enabled);
    if (!image) return true;
    BITMAP size{};
    GetObjectW(image, sizeof size, &size);
    HDC dc = CreateCompatibleDC(draw->hDC);
    {
        SelectObjectScope select(dc, image);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // Centred vertically, one pixel from the left: a row 20 high and a bitmap 16 high give top
        // + 2.
        const int top = draw->rcItem.top + (draw->rcItem.bottom - draw->rcItem.top - size.bmHeight) / 2;
        GdiAlphaBlend(draw->hDC, draw->rcItem.left + 1, top, size.bmWidth, size.bmHeight, dc, 0, 0,
                      size.bmWidth, size.bmHeight, blend);
    }
    DeleteDC(dc);
    return true;
}

// The highlighted row is tracked across every row, while only owner-drawn items are compared. The
// answer holds the position in the low word and the command in the high word.
LRESULT TMenuItem::MenuChar(HMENU menu, wchar_t key) {
    std::wstring upperKey(1, key);
    CharUpperBuffW(upperKey.data(), 1);
    std::vector<int> matches;
    int highlighted = -1;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_STATE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        if (info.fState & MFS_HILITE) highlighted = i;
        TMenuItem* item = FromData(info.dwItemData);
        // The system handles the mnemonics of the items it draws itself.
        if (!item || !item->OnMeasureItem) continue;
        // Compared whole, uppercased, against the single uppercased key; an empty underlined text
        // is skipped.
        std::wstring underlined = Widen(SplitMenuCaption(item->ShownCaption()).Underlined());
        if (underlined.empty()) continue;
        CharUpperBuffW(underlined.data(), static_cast<DWORD>(underlined.size()));
        if (underlined == upperKey) matches.push_back(i);
    }
    if (matches.empty()) return MAKELRESULT(0, MNC_IGNORE);
    if (matches.size() == 1) return MAKELRESULT(matches[0], MNC_EXECUTE);
    // Several: the next one after the highlighted row, round again at the end.
    for (int i : matches)
        if (i > highlighted) return MAKELRESULT(i, MNC_SELECT);
    return MAKELRESULT(matches[0], MNC_SELECT);
}

HMENU TMainMenu::Handle() {
    // The menu is made once but rebuilt on every call, after the images are set so the rows pick
    // them up.
    if (!menu_) menu_.reset(CreateMenu());
    Items.SetImages(Images);
    Items.BuildInto(menu_.get());
    return menu_.get();
}

bool TMainMenu::IsShortCut(std::uint16_t key) {
    // Key 0 is excluded, since every item without a short-cut has ShortCut 0. Only the found
    // item's own visibility is checked.
    TMenuItem* item = key ? Items.FindShortCut(key) : nullptr;
    if (!item || !item->Visible) return false;
    if (item->Action ? !item->Action->Enabled : !item->Enabled) return false;
    item->Click();
    return true;
}

namespace {

LRESULT CALLBACK PopupWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool handled = false;
    // Guard wraps the handlers; anything they leave unhandled goes to DefWindowProcW.
    // WM_MEASUREITEM and WM_DRAWITEM return TRUE when handled.
    Guard([&] {
        switch (msg) {
            case WM_COMMAND:
                handled = TMenuItem::DispatchCommand(LOWORD(wParam));
                break;
            case WM_MENUCOMMAND:
                // WM_MENUCOMMAND carries the row's position in wParam and the menu in lParam.
                handled = TMenuItem::MenuCommand(reinterpret_cast<HMENU>(lParam), static_cast<UINT>(wParam));
                break;
            case WM_INITMENUPOPUP:
                TMenuItem::InitMenuPopup(reinterpret_cast<HMENU>(wParam));
                handled = true;
                break;
            case WM_MEASUREITEM:
                handled = TMenuItem::MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
                result = handled;
                break;
            case WM_DRAWITEM:
                handled = TMenuItem::DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
                result = handled;
                break;
            case WM_MENUCHAR:
                result = TMenuItem::MenuChar(reinterpret_cast<HMENU>(lParam), LOWORD(wParam));
                handled = true;
                break;
        }
    });
    return handled ? result : DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace

HWND TPopupMenu::Window() {
    // Made once, on first use: the class is registered and the application initialized so its
    // handle can own the window. Without WS_VISIBLE the window is never shown.
    static HWND window = [] {
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = PopupWndProc;
        wc.lpszClassName = L"TPopupWindow";
        RegisterWindowClass(wc);
        Application().Initialize();
        return CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                               Application().Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    }();
    return window;
}

TPopupMenu::~TPopupMenu() {
    // The list is swapped out first, so a client that calls RemoveFreeNotification from MenuFreed
    // does not change the vector being iterated.
    for (IFreeNotification* client : std::exchange(freeNotifications_, {})) client->MenuFreed(this);
}

void TPopupMenu::FreeNotification(IFreeNotification* client) {
    // A client already listed is not added twice.
    if (std::find(freeNotifications_.begin(), freeNotifications_.end(), client) == freeNotifications_.end())
        freeNotifications_.push_back(client);
}

void TPopupMenu::RemoveFreeNotification(IFreeNotification* client) {
    std::erase(freeNotifications_, client);
}

void TPopupMenu::Popup(int x, int y) {
    // Runs before the build, so it can still change Items.
    if (OnPopup) OnPopup();
    // The choice is posted naming this menu and a place in it, and runs once
    // the menu has closed: the menu stays until the next pop-up.
    shown_.reset(CreatePopupMenu());
    Items.SetImages(Images);
    // Built by position, so no command ids are spent on pop-ups.
    Items.BuildInto(shown_.get(), true);
    HWND owner = Window();
    // Without TPM_RETURNCMD the choice reaches the owner window as a posted WM_MENUCOMMAND.
    TrackPopupMenuEx(shown_.get(), TPM_RIGHTBUTTON | TPM_LEFTALIGN, x, y, owner, nullptr);
    // The system's advice for pop-ups of background windows: let the menu
    // close properly before the next one.
    PostMessageW(owner, WM_NULL, 0, 0);
}

}  // namespace kalvort
