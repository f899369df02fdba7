/*
 * Wraps the standard Win32 controls as TControl subclasses whose getters and setters are messages
 * to the window. Each HandleCommand receives a notification code, returns false for codes it does
 * not handle, and fires the user event unless ByCode() reports a change made in code. Setters hold
 * a TForm::TCodeChange on the parent while their messages run, so the notifications those messages
 * bring stay silent. Radio buttons keep their own checked flag and group number and find their
 * group by scanning the parent's controls. Combo and list boxes fill their lists from the
 * description's caption, one item per line.
 */
#include "ui/StdCtrls.h"

#include <algorithm>

#include "ui/WinText.h"

namespace kalvort {

// Null or empty text gives no items; otherwise every '\n' ends an item and the tail is always
// pushed, so "a\n\nb" gives "a", "", "b" and "a\n" gives "a", "".
std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines;
    if (!text || !*text) return lines;
    std::string all(text);
    size_t from = 0;
    for (size_t at; (at = all.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(all.substr(from, at - from));
    lines.push_back(all.substr(from));
    return lines;
}

namespace {

// The text of row Index of a list box or combo box, through its length and text messages.
std::string RowText(HWND wnd, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = SendMessageW(wnd, lengthMessage, static_cast<WPARAM>(index), 0);
    // A negative length is the control's error value, for example an index out of range, and gives
    // an empty string.
    if (length < 0) return {};
    // One unit more than the length, for the terminator the control writes.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT n =
        SendMessageW(wnd, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    // The text message returns the units copied without the terminator, so the resize drops it; an
    // error leaves the string empty.
    text.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return Narrow(text);
}

}  // namespace

// ------------------------------------------------------------------------ TLabel

TLabel::TLabel(TForm& parent) : TControl(parent, L"STATIC", SS_LEFT | SS_NOTIFY) {}

TLabel::TLabel(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"STATIC", SS_LEFT | SS_NOTIFY | (desc.NoPrefix ? SS_NOPREFIX : 0)) {}

bool TLabel::HandleCommand(WORD code) {
    if (code != STN_CLICKED) return false;
    if (OnClick) OnClick();
    return true;
}

// ----------------------------------------------------------------------- TButton

TButton::TButton(TForm& parent, bool isDefault)
    : TControl(parent, L"BUTTON", WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
      Default(isDefault) {}

TButton::TButton(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"BUTTON", WS_TABSTOP | (desc.IsDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
      Default(desc.IsDefault),
      Cancel(desc.IsCancel),
      ModalResult(desc.ModalResult) {}

bool TButton::HandleCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    if (ModalResult != mrNone) Parent().ModalResult = ModalResult;
    if (OnClick) OnClick();
    return true;
}

// ------------------------------------------------------------------------ TImage

TImage::TImage(TForm& parent) : TControl(parent, L"STATIC", SS_ICON | SS_CENTERIMAGE) {}

TImage::TImage(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"STATIC", SS_ICON | SS_CENTERIMAGE) {
    // An icon static sizes itself to its icon; the description's bounds hold.
    SetBounds(desc.Bounds.Left, desc.Bounds.Top, desc.Bounds.Width, desc.Bounds.Height);
}

void TImage::SetIcon(HICON icon) {
    SendMessageW(Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

// ------------------------------------------------------------------ TEdit, TMemo

TEdit::TEdit(TForm& parent, const TControlDesc& desc) : TEdit(parent, desc, ES_AUTOHSCROLL) {}

TEdit::TEdit(TForm& parent, const TControlDesc& desc, DWORD style)
    : TControl(parent, desc, L"EDIT", WS_TABSTOP | style | (desc.ReadOnly ? ES_READONLY : 0),
               desc.NoBorder ? 0 : WS_EX_CLIENTEDGE) {}

bool TEdit::ReadOnly() const {
    // The answer is read from the window's style, which EM_SETREADONLY updates, so no separate
    // flag can fall out of step.
    return (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void TEdit::SetReadOnly(bool readOnly) {
    SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

bool TEdit::HandleCommand(WORD code) {
    if (code != EN_CHANGE) return false;
    // EN_CHANGE also arrives for text changed under a TCodeChange; ByCode() keeps those from
    // reaching OnChange.
    if (!ByCode() && OnChange) OnChange();
    return true;
}

TMemo::TMemo(TForm& parent, const TControlDesc& desc)
    : TEdit(parent, desc, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL) {}

// Splits on CR LF; unlike SplitLines, an empty tail is dropped, so "a\r\nb\r\n" gives "a", "b" and
// an empty memo gives no lines, while "a\r\n\r\n" gives "a", "".
std::vector<std::string> TMemo::Lines() const {
    std::vector<std::string> lines;
    std::string text = Text();
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

// --------------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX) {
    // The description's initial state is set directly, and no OnClick is fired here.
    if (desc.Checked) SendMessageW(Handle(), BM_SETCHECK, BST_CHECKED, 0);
}

bool TCheckBox::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
    // An unchanged state returns before any message or event.
    if (checked == Checked()) return;
    {
        // The code change covers only the message; OnClick is then fired once below, outside it.
        TForm::TCodeChange change(Parent());
        SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (OnClick) OnClick();
}

bool TCheckBox::HandleCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    if (!ByCode() && OnClick) OnClick();
    return true;
}

// ------------------------------------------------------------------ TRadioButton

TRadioButton::TRadioButton(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"BUTTON", BS_AUTORADIOBUTTON), checked_(desc.Checked) {
    // checked_ mirrors the control, so both are set from the description.
    if (checked_) SendMessageW(Handle(), BM_SETCHECK, BST_CHECKED, 0);
}

std::vector<TRadioButton*> TRadioButton::GroupMembers() const {
    std::vector<TRadioButton*> members;
    // Members come in Controls() order and include this button itself; buttons that never joined a
    // group share group 0.
    for (TControl* control : Parent().Controls())
        if (auto* radio = dynamic_cast<TRadioButton*>(control); radio && radio->group_ == group_)
            members.push_back(radio);
    return members;
}

void TRadioButton::TurnSiblingsOff() {
    // One code change covers the messages to every sibling.
    TForm::TCodeChange change(Parent());
    for (TRadioButton* radio : GroupMembers())
        if (radio != this) {
            // The sibling's flag is cleared along with its control, so Checked() needs no message.
            radio->checked_ = false;
            SendMessageW(radio->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
        }
}

void TRadioButton::UpdateTabStops() {
    std::vector<TRadioButton*> members = GroupMembers();
    // The first checked member in Controls() order wins, else the first member; the list is never
    // empty because it holds this button. Example: with three buttons and the second checked, only
    // the second is a tab stop.
    auto stop = std::find_if(members.begin(), members.end(), [](TRadioButton* r) { return r->checked_; });
    if (stop == members.end()) stop = members.begin();
    for (TRadioButton* radio : members) radio->SetTabStop(radio == *stop);
}

void TRadioButton::SetChecked(bool checked) {
    // Compared with checked_, not with the control's state.
    if (checked == checked_) return;
    checked_ = checked;
    {
        TForm::TCodeChange change(Parent());
        SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // Unchecking leaves the siblings alone, so a group may end with none checked.
    if (checked) TurnSiblingsOff();
    UpdateTabStops();
    if (checked && OnClick) OnClick();
}

void TRadioButton::CheckNext(bool forward) {
    std::vector<TRadioButton*> members = GroupMembers();
    const int count = static_cast<int>(members.size());
    // Always found, since GroupMembers includes this button.
    const int at = static_cast<int>(std::find(members.begin(), members.end(), this) - members.begin());
    // Steps stop below count, so the walk never comes back to this button itself.
    for (int step = 1; step < count; ++step) {
        TRadioButton* next =
            members[static_cast<size_t>(((at + (forward ? step : -step)) % count + count) % count)];
        // Hidden or disabled buttons are skipped; if every other button is, nothing changes.
        if (!next->Visible() || !next->Enabled()) continue;
        // Focus moves first, then SetChecked unchecks the rest, updates the tab stops and fires
        // OnClick.
        next->SetFocus();
        next->SetChecked(true);
        return;
    }
}

bool TRadioButton::HandleCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    // The system has checked the button (and its visible siblings) already.
    if (ByCode() || checked_) return true;
    // The system's own unchecking does not reach the siblings' checked_ flags, so TurnSiblingsOff
    // sets them here.
    checked_ = true;
    TurnSiblingsOff();
    UpdateTabStops();
    if (OnClick) OnClick();
    return true;
}

// --------------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"BUTTON", BS_GROUPBOX) {}

// --------------------------------------------------------------------- TComboBox

namespace {

// csDropDown and any other value fall to the default, an editable drop-down; a drop-down list has
// no edit to scroll.
DWORD ComboStyle(TComboStyle style) {
    switch (style) {
        case TComboStyle::csDropDownList:
            return CBS_DROPDOWNLIST;
        case TComboStyle::csSimple:
            return CBS_SIMPLE | CBS_AUTOHSCROLL;
        default:
            return CBS_DROPDOWN | CBS_AUTOHSCROLL;
    }
}

// Rows a drop-down list shows before it scrolls.
constexpr int kDropDownCount = 8;

}  // namespace

TComboBox::TComboBox(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | ComboStyle(desc.ComboStyle)),
      style_(desc.ComboStyle) {
    // Items are added before the resize below, so the row height can be read from a filled
    // control.
    for (const std::string& item : SplitLines(desc.Caption)) Add(item);
    if (style_ != TComboStyle::csSimple) {
        // The window of a drop-down combo box holds its list too.
        const int row = static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
        // The description's height is the closed box; eight rows and 2 pixels are added for the
        // list. Example: row 16 and height 21 give 21 + 128 + 2 = 151.
        SetBounds(desc.Bounds.Left, desc.Bounds.Top, desc.Bounds.Width,
                  desc.Bounds.Height + kDropDownCount * row + 2);
    }
}

int TComboBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0));
}

std::string TComboBox::Item(int index) const {
    return RowText(Handle(), CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

std::vector<std::string> TComboBox::Items() const {
    std::vector<std::string> items;
    // Count() is sent again on every pass.
    for (int i = 0; i < Count(); ++i) items.push_back(Item(i));
    return items;
}

int TComboBox::Add(const std::string& item) {
    TForm::TCodeChange change(Parent());
    std::wstring text = Widen(item);
    // Returns the new row's index from CB_ADDSTRING, or its error value; without CBS_SORT the row
    // goes at the end.
    return static_cast<int>(SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void TComboBox::Delete(int index) {
    TForm::TCodeChange change(Parent());
    SendMessageW(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TComboBox::Clear() {
    TForm::TCodeChange change(Parent());
    // The control empties its edit with its list.
    std::string text = Text();
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    if (style_ != TComboStyle::csDropDownList) SetWindowTextW(Handle(), Widen(text).c_str());
}

int TComboBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
    TForm::TCodeChange change(Parent());
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::FindStringExact(const std::string& text) const {
    std::wstring wide = Widen(text);
    // A start of -1 searches the whole list from the top.
    const LRESULT row = SendMessageW(Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(wide.c_str()));
    return row == CB_ERR ? -1 : static_cast<int>(row);
}

bool TComboBox::HandleCommand(WORD code) {
    if (code != CBN_EDITCHANGE && code != CBN_SELCHANGE) return false;
    // Notifications caused by changes in code are consumed without an event.
    if (ByCode()) return true;
    // Typing over a chosen item leaves no choice, as on Windows; Wine keeps
    // the old one. The text and the caret stay as the user left them.
    if (code == CBN_EDITCHANGE && style_ != TComboStyle::csDropDownList) {
        const int chosen = ItemIndex();
        // This applies only when an item is chosen and the typed text no longer matches it.
        if (chosen >= 0 && Text() != Item(chosen)) {
            // CB_GETEDITSEL packs the selection start in the low word and the end in the high
            // word; it is sent back once the edit has been reset.
            const LRESULT caret = SendMessageW(Handle(), CB_GETEDITSEL, 0, 0);
            const std::string typed = Text();
            // Clearing the choice empties the edit, which is why the typed text was saved first
            // and is restored next.
            SetItemIndex(-1);
            SetText(typed);
            SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(LOWORD(caret), HIWORD(caret)));
        }
    }
    // OnChange fires for both codes, after the choice has been settled.
    if (OnChange) OnChange();
    return true;
}

// ---------------------------------------------------------------------- TListBox

TListBox::TListBox(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
               WS_EX_CLIENTEDGE) {
    // The items come from the caption, one per line, in order.
    for (const std::string& item : SplitLines(desc.Caption)) Add(item);
}

int TListBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

std::string TListBox::Item(int index) const {
    return RowText(Handle(), LB_GETTEXTLEN, LB_GETTEXT, index);
}

std::vector<std::string> TListBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < Count(); ++i) items.push_back(Item(i));
    return items;
}

int TListBox::Add(const std::string& item) {
    TForm::TCodeChange change(Parent());
    std::wstring text = Widen(item);
    return static_cast<int>(SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void TListBox::Delete(int index) {
    TForm::TCodeChange change(Parent());
    SendMessageW(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TListBox::Clear() {
    TForm::TCodeChange change(Parent());
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

int TListBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int index) {
    TForm::TCodeChange change(Parent());
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool TListBox::HandleCommand(WORD code) {
    if (code != LBN_SELCHANGE) return false;
    // LBS_NOTIFY in the style makes the box send LBN_SELCHANGE; changes made in code are filtered
    // out by ByCode().
    if (!ByCode() && OnClick) OnClick();
    return true;
}

}  // namespace kalvort
