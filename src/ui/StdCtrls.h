#pragma once
// Standard controls: labels, buttons, icons, edits, check boxes, radio
// buttons, group boxes, combo boxes and list boxes, thin over their messages.
// Setters change the control in code and fire none of its user events,
// except where a setter says so (TForm::TCodeChange keeps them silent).

#include <functional>
#include <string>
#include <vector>

#include "ui/Forms.h"

namespace kalvort {

// A static text. Its caption's "&" underlines the next character, whose key
// focuses the control after the label (unless the description shows "&").
class TLabel : public TControl {
public:
    explicit TLabel(TForm& parent);
    TLabel(TForm& parent, const TControlDesc& desc);
    // A mouse click on the label.
    std::function<void()> OnClick;

    bool HandleCommand(WORD code) override;
};

class TButton : public TControl {
public:
    explicit TButton(TForm& parent, bool isDefault = false);
    TButton(TForm& parent, const TControlDesc& desc);
    // The Enter key presses the default button, Esc the cancel button.
    bool Default = false;
    bool Cancel = false;
    // When not mrNone, a click ends the form's modal loop with it. It is set
    // before OnClick runs, so a handler may take it back (mrNone) or see it.
    int ModalResult = mrNone;
    std::function<void()> OnClick;

    bool HandleCommand(WORD code) override;
};

// An icon, drawn as the system draws static icons.
class TImage : public TControl {
public:
    explicit TImage(TForm& parent);
    TImage(TForm& parent, const TControlDesc& desc);
    void SetIcon(HICON icon);  // the caller keeps the icon alive
};

// A single-line edit.
class TEdit : public TControl {
public:
    TEdit(TForm& parent, const TControlDesc& desc);

    std::string Text() const { return Caption(); }
    // Fires no OnChange: where a handler must run after it, the caller runs it.
    void SetText(const std::string& text) { SetCaption(text); }
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    // The user's edits: typing, pasting, an up-down's arrows.
    std::function<void()> OnChange;

    bool HandleCommand(WORD code) override;

protected:
    TEdit(TForm& parent, const TControlDesc& desc, DWORD style);
};

// A multi-line edit; lines are separated by CR LF.
class TMemo : public TEdit {
public:
    TMemo(TForm& parent, const TControlDesc& desc);
    std::vector<std::string> Lines() const;
};

class TCheckBox : public TControl {
public:
    TCheckBox(TForm& parent, const TControlDesc& desc);

    bool Checked() const;
    // As the component library does, a change of the state fires OnClick
    // as a click does; setting the state it already has fires nothing.
    void SetChecked(bool checked);

    std::function<void()> OnClick;

    bool HandleCommand(WORD code) override;
};

// Radio buttons that follow each other on one parent in the description form
// a group: checking one unchecks the others.
class TRadioButton : public TControl {
public:
    TRadioButton(TForm& parent, const TControlDesc& desc);

    bool Checked() const { return checked_; }
    // Checking unchecks the group's others and fires OnClick when the button
    // was not checked; unchecking fires nothing.
    void SetChecked(bool checked);

    // When the button becomes checked, by a click, the arrow keys or in code.
    std::function<void()> OnClick;

    int Group() const { return group_; }
    // The form's builder puts the button into its group.
    void JoinGroup(int group) { group_ = group; }
    // As the arrow keys do: focuses and checks the next (or previous) button
    // of the group that can be chosen, round at the end.
    void CheckNext(bool forward);

    bool HandleCommand(WORD code) override;
    void Loaded() override { UpdateTabStops(); }

private:
    std::vector<TRadioButton*> GroupMembers() const;
    void TurnSiblingsOff();
    // Tab reaches a group at its checked button, or its first when none is.
    void UpdateTabStops();

    int group_ = 0;
    bool checked_ = false;
};

// A frame with a caption around other controls, which are its siblings.
class TGroupBox : public TControl {
public:
    TGroupBox(TForm& parent, const TControlDesc& desc);
};

class TComboBox : public TControl {
public:
    TComboBox(TForm& parent, const TControlDesc& desc);

    TComboStyle Style() const { return style_; }
    // The edit's text (a drop-down list: the chosen item's).
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }

    int Count() const;
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
    int Add(const std::string& item);
    void Delete(int index);
    // Empties the list; the edit keeps its text.
    void Clear();
    // -1: no choice, and the edit empties.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The list's own exact search, which ignores case: the row or -1.
    int FindStringExact(const std::string& text) const;

    // The user typed in the edit or chose an item; never for changes in code.
    // For a choice ItemIndex holds it (a drop-down's edit may show its text
    // only once the list has closed).
    std::function<void()> OnChange;

    bool HandleCommand(WORD code) override;

private:
    TComboStyle style_;
};

// An unsorted list of texts; one row at a time is chosen.
class TListBox : public TControl {
public:
    TListBox(TForm& parent, const TControlDesc& desc);

    int Count() const;
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
    int Add(const std::string& item);
    void Delete(int index);
    void Clear();
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The user chose a row (mouse or keys); never for changes in code.
    std::function<void()> OnClick;

    bool HandleCommand(WORD code) override;
};

// Splits a description's item list ("a\nb") into its items.
std::vector<std::string> SplitLines(const char* text);

}  // namespace kalvort
