#pragma once
// "ランチャのプロパティ": one launcher of any kind, its name, target,
// parameters, working folder, place, a folder launcher's Explorer option and
// its own menu colours. The main window uses it shown (a launcher's
// properties, a new URL launcher) and unseen (a new program or folder
// launcher through the chooser, a path handed over): the state is the
// core's TLauncherProperty, and the window is made only to be shown.

#include <memory>
#include <string>

#include "core/LauncherProperty.h"
#include "launcher/ColorPage.h"
#include "ui/Forms.h"

namespace kalvort {

class TLauncher;
class TLauncherPropertyWindow;

// The program's folder, disk, code page and shell: what the property
// dialogs use unless a test gives its own.
TPropertyServices ProgramPropertyServices();

class TLauncherPropertyForm {
public:
    // As the dialog is made: its colour examples read from "Color.dat".
    TLauncherPropertyForm();
    explicit TLauncherPropertyForm(const TPropertyServices& services);
    // As it goes, confirmed, cancelled or unseen: the examples written back;
    // a failure is shown in the default error box, never raised.
    ~TLauncherPropertyForm();
    TLauncherPropertyForm(const TLauncherPropertyForm&) = delete;
    TLauncherPropertyForm& operator=(const TLauncherPropertyForm&) = delete;

    void SetItem(TLauncher& launcher);
    TLauncher* GetItem();
    // mrOk or mrCancel. OK refuses, with a box that says why, a text the
    // data file would not read back as it is.
    int ShowModal();

    // The chooser for the file box, also on the unseen dialog.
    void RefButtonClick();
    // Unseen: the chooser fills a new launcher; what the data file could not
    // keep is refused with a warning box (TLauncherProperty::ChooseTarget).
    TLauncher* ChooseTarget();
    // The file box's text set by the program; the naming rule runs as it
    // does for typing.
    void SetFilenameEdit(const std::string& text);

    TLauncherProperty& State() { return state_; }
    // The window while it exists (from the first ShowModal on), else null.
    TForm* Window() const;

private:
    TDialogPickers pickers_;
    TLauncherProperty state_;
    std::unique_ptr<TLauncherPropertyWindow> window_;
    bool loadErrorShown_ = false;
};

}  // namespace kalvort
