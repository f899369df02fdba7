#pragma once
// Message boxes in the program's four kinds, with Japanese captions.

#include <string>

namespace kalvort {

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

}  // namespace kalvort
