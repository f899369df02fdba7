/*
 * Wraps the common-control tool bar. Each button added for an action gets an id from 100 upward in
 * the order of adding, and the bar registers as that action's client. Action changes are pushed to
 * the button's enabled and checked state, a freed action leaves its button inert, a command
 * carrying a button's id runs its action, and the tip's text request is answered with the action's
 * hint. Separators take no id and no entry in buttons_.
 */
#include "ui/ToolBar.h"

#include <mutex>

#include "ui/WinText.h"

namespace kalvort {

namespace {

const wchar_t* ToolBarClass() {
    static std::once_flag once;
    // Loads the bar classes of the common controls once per process, before the first bar window
    // is made.
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
        InitCommonControlsEx(&init);
    });
    return TOOLBARCLASSNAMEW;
}

// Button ids, clear of IDOK and IDCANCEL, which the form treats apart.
constexpr int kFirstButton = 100;
// The component library's separator width.
constexpr int kSeparatorWidth = 8;

}  // namespace

TToolBar::TToolBar(TForm& parent, int buttonWidth, int buttonHeight)
    : TControl(parent, ToolBarClass(), TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP) {
    // The control must learn the TBBUTTON size before any button is added.
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(Handle(), TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth, buttonHeight));
}

TToolBar::~TToolBar() {
    for (const Button& button : buttons_)
        if (button.action) button.action->RemoveClient(this);
}

void TToolBar::SetImages(HIMAGELIST images) {
    SendMessageW(Handle(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
}

void TToolBar::AddButton(TAction& action) {
    // Ids follow the entries of buttons_ alone, and separators take none: the third button added
    // is 102 however many separators lie between.
    const int id = kFirstButton + static_cast<int>(buttons_.size());
    TBBUTTON button{};
    button.iBitmap = action.ImageIndex >= 0 ? action.ImageIndex : I_IMAGENONE;
    button.idCommand = id;
    button.fsStyle = BTNS_BUTTON;
    // The state is copied once here; later changes arrive through ActionChanged.
    button.fsState = (action.Enabled ? TBSTATE_ENABLED : 0) | (action.Checked ? TBSTATE_CHECKED : 0);
    SendMessageW(Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    buttons_.push_back({id, &action, {}});
    action.AddClient(this);
}

void TToolBar::AddSeparator() {
    TBBUTTON button{};
    button.iBitmap = kSeparatorWidth;
    button.fsStyle = BTNS_SEP;
    SendMessageW(Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
}

void TToolBar::AutoSize() {
    SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
}

int TToolBar::Height() const {
    RECT rect;
    GetWindowRect(Handle(), &rect);
    // The outer height, borders included, from the window rectangle.
    return rect.bottom - rect.top;
}

void TToolBar::ShowState(const Button& button) {
    if (!button.action) return;
    SendMessageW(Handle(), TB_ENABLEBUTTON, button.id, MAKELPARAM(button.action->Enabled ? TRUE : FALSE, 0));
    SendMessageW(Handle(), TB_CHECKBUTTON, button.id, MAKELPARAM(button.action->Checked ? TRUE : FALSE, 0));
}

void TToolBar::ActionChanged(TAction& action) {
    for (const Button& button : buttons_)
        if (button.action == &action) ShowState(button);
}

void TToolBar::ActionFreed(TAction& action) {
    // The entry stays, so later buttons keep their ids; a click on it then runs nothing.
    for (Button& button : buttons_)
        if (button.action == &action) button.action = nullptr;
}

bool TToolBar::HandleCommandFrom(WORD id, WORD code) {
    (void)code;
    for (const Button& button : buttons_)
        if (button.id == id) {
            // A button whose action was freed still claims its command, so the command goes no
            // further.
            if (button.action) button.action->Execute();
            return true;
        }
    return false;
}

bool TToolBar::HandleNotify(NMHDR* header, LRESULT& result) {
    if (header->code != TTN_GETDISPINFOW) return false;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    // Empty text first, so an id without a live action shows no tip.
    info->lpszText = const_cast<wchar_t*>(L"");
    for (Button& button : buttons_)
        if (static_cast<UINT_PTR>(button.id) == header->idFrom && button.action) {
            // An action without a hint shows no tip.
            button.hint = Widen(button.action->Hint);
            info->lpszText = button.hint.data();
        }
    result = 0;
    return true;
}

bool TToolBar::OwnsWindow(HWND wnd) const {
    // True only for the tooltip window that the bar reports as its own; a null window never
    // matches.
    return wnd && reinterpret_cast<HWND>(SendMessageW(Handle(), TB_GETTOOLTIPS, 0, 0)) == wnd;
}

}  // namespace kalvort
