#pragma once
// The setup's dialog "カルボトのセットアップ": the folder field, the four
// shortcut boxes and the buttons. TSetup decides everything; the form shows
// its state, hands it the user's edits around each handler and closes when a
// handler says so.

#include "setup/Setup.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace kalvort::setup {

class TSetupMainForm : public TForm {
public:
    // Runs the setup's FormCreate and shows what it chose.
    explicit TSetupMainForm(TSetup& setup);

    TLabel& SubjectLabel;
    TLabel& InstallNoteLabel;
    TLabel& Label2;
    TEdit& InstallFolderEdit;
    TButton& RefButton;
    TCheckBox& AutoExecuteCheck;
    TCheckBox& ShortCutCheck;
    TCheckBox& StartMenuCheck;
    TCheckBox& SendToCheck;
    TButton& OKButton;
    TButton& CancelButton;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void FormCreate();
    void FormActivate();
    void OKButtonClick();
    void CancelButtonClick();
    void RefButtonClick();

    // Runs Handler on the dialog's state: the field and the boxes as the
    // user left them go in, everything the handler changed comes out, also
    // when it raises. Answers the handler's "close the dialog".
    template <class F>
    bool OnState(F handler);
    void ReadState();
    void ShowState();

    TSetup& setup_;
    bool activated_ = false;
};

}  // namespace kalvort::setup
