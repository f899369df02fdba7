/*
 * Declares the version-information box. Its public members refer to the form's own controls, and
 * icon_ holds the icon the image shows.
 */
#pragma once
// The version-information box.

#include "ui/Forms.h"
#include "ui/Handles.h"
#include "ui/StdCtrls.h"

namespace kalvort {

class TAboutForm : public TForm {
public:
    TAboutForm();

    TImage& Image1;
    TLabel& Label1;
    TLabel& VersionLabel;
    TButton& Button1;

private:
    void FormCreate();

    UniqueIcon icon_;
};

}  // namespace kalvort
