#pragma once
// "グループのプロパティ": a group's name and its own menu colours, the
// launcher dialog reduced to its name and its colour page. The state is the
// core's TGroupProperty; the window is made only to be shown.

#include <memory>

#include "core/LauncherProperty.h"
#include "launcher/ColorPage.h"
#include "ui/Forms.h"

namespace kalvort {

class TCompositeItem;
class TGroupPropertyWindow;

class TGroupPropertyForm {
public:
    // As the dialog is made: its colour examples read from "Color.dat".
    TGroupPropertyForm();
    explicit TGroupPropertyForm(const TPropertyServices& services);
    // As it goes: the examples written back; a failure is shown, never raised.
    ~TGroupPropertyForm();
    TGroupPropertyForm(const TGroupPropertyForm&) = delete;
    TGroupPropertyForm& operator=(const TGroupPropertyForm&) = delete;

    // A user group or the recycle bin.
    void SetItem(TCompositeItem& group);
    // Null, writing nothing, without SetItem.
    TCompositeItem* GetItem();
    int ShowModal();

    TGroupProperty& State() { return state_; }
    TForm* Window() const;

private:
    TDialogPickers pickers_;
    TGroupProperty state_;
    std::unique_ptr<TGroupPropertyWindow> window_;
    bool loadErrorShown_ = false;
};

}  // namespace kalvort
