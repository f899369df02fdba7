#pragma once
// Message boxes in the program's four kinds, with Japanese captions, and the
// system's common dialogs: open, save, colour and font.
//
// A common dialog belongs to its form's window while that is shown, else to
// another shown window of the program (a form used unseen still gets a
// chooser the user can see); every other window of the thread is disabled
// while it is open, and the window that was active is active again after it.

#include <array>
#include <string>

#include "core/Graphics.h"

namespace kalvort {

class TForm;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgButtons : unsigned {
    mbOK = 1,
    mbOKCancel = 2,
    mbYesNo = 3,
    mbYesNoCancel = 4,
};

// Shows the box on the active window of the program and answers the
// button pressed (mrOk, mrYes, mrNo, mrCancel; closing the box is mrCancel,
// or mrOk for a box with OK alone).
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

// The file chooser for an existing file: no filter, no title, no initial folder.
class TOpenDialog {
public:
    explicit TOpenDialog(TForm* owner = nullptr) : TOpenDialog(owner, false) {}
    // Shown in the chooser at first, and the chosen file once confirmed.
    std::string FileName;
    // True when the user confirmed a file.
    bool Execute();

protected:
    TOpenDialog(TForm* owner, bool save) : owner_(owner), save_(save) {}

private:
    TForm* owner_;
    bool save_;
};

// The same for a file to write: it asks nothing when the file exists.
class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TForm* owner = nullptr) : TOpenDialog(owner, true) {}
};

class TColorDialog {
public:
    explicit TColorDialog(TForm* owner = nullptr);
    // The colour shown at first (a system colour is shown as the colour it
    // stands for) and, once confirmed, the chosen RGB colour.
    TColor Color = clBlack;
    // The chooser's sixteen own colours, kept from one opening to the next.
    std::array<TColor, 16> CustomColors;
    bool Execute();

private:
    TForm* owner_;
};

class TFontDialog {
public:
    explicit TFontDialog(TForm* owner = nullptr) : owner_(owner) {}
    // Face, size in points, style and character set shown at first and
    // chosen; with Effects the colour, underline and strike-out too.
    TFont Font;
    bool Effects = true;
    bool Execute();

private:
    TForm* owner_;
};

}  // namespace kalvort
