#pragma once
// The tool bar: flat buttons of a fixed size over the common control, each
// executing an action and showing at once its enabled and checked state and
// its hint as the button's tip.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/Actions.h"
#include "ui/Forms.h"

namespace kalvort {

class TToolBar : public TControl, private IActionClient {
public:
    // Flat, at the top of the form, with tips.
    TToolBar(TForm& parent, int buttonWidth, int buttonHeight);
    ~TToolBar() override;

    // The buttons' images; the list outlives the bar.
    void SetImages(HIMAGELIST images);
    // A button of Action's image; a click runs the action.
    void AddButton(TAction& action);
    void AddSeparator();
    int ButtonCount() const { return static_cast<int>(SendMessageW(Handle(), TB_BUTTONCOUNT, 0, 0)); }
    // Fits the bar to the form's width again; its height for the layout.
    void AutoSize();
    int Height() const;

    bool HandleCommandFrom(WORD id, WORD code) override;
    bool HandleNotify(NMHDR* header, LRESULT& result) override;
    bool OwnsWindow(HWND wnd) const override;

private:
    struct Button {
        int id;
        TAction* action;
        // The tip's text while the tip shows it.
        std::wstring hint;
    };
    void ShowState(const Button& button);
    void ActionChanged(TAction& action) override;
    void ActionFreed(TAction& action) override;

    std::vector<Button> buttons_;
};

}  // namespace kalvort
