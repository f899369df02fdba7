#pragma once
// Standard controls: labels, buttons, icons.

#include <functional>

#include "ui/Forms.h"

namespace kalvort {

class TLabel : public TControl {
public:
    explicit TLabel(TForm& parent);
};

class TButton : public TControl {
public:
    explicit TButton(TForm& parent, bool isDefault = false);
    // The Enter key presses the default button, Esc the cancel button.
    bool Default = false;
    bool Cancel = false;
    // When not mrNone, a click ends the form's modal loop with it.
    int ModalResult = mrNone;
    std::function<void()> OnClick;

    bool HandleCommand(WORD code) override;
};

// An icon, drawn as the system draws static icons.
class TImage : public TControl {
public:
    explicit TImage(TForm& parent);
    void SetIcon(HICON icon);  // the caller keeps the icon alive
};

}  // namespace kalvort
