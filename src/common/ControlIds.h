#pragma once
// The fixed control ids of the programs' forms, one block per form. A form
// builds its controls with these ids (its description, ui/FormDesc.h), and
// the tests and any outside driver find a control by them (GetDlgItem on its
// parent, or a search of the form's child windows). Ids are per form, from
// 100 up to 0x7FFF; give a control a new id rather than reuse an old one.
// Plain numbers only: the end-to-end tests include this without the layer.

namespace kalvort::ids {

// The version box "バージョン情報" (TAboutForm).
namespace AboutForm {
constexpr int Image1 = 100;
constexpr int Label1 = 101;
constexpr int VersionLabel = 102;
constexpr int Button1 = 103;
}  // namespace AboutForm

// The setup's dialog "カルボトのセットアップ" (TSetupMainForm), in tab order.
namespace SetupMainForm {
constexpr int SubjectLabel = 100;
constexpr int InstallNoteLabel = 101;
constexpr int Label2 = 102;
constexpr int InstallFolderEdit = 103;
constexpr int RefButton = 104;
constexpr int AutoExecuteCheck = 105;
constexpr int ShortCutCheck = 106;
constexpr int StartMenuCheck = 107;
constexpr int SendToCheck = 108;
constexpr int OKButton = 109;
constexpr int CancelButton = 110;
}  // namespace SetupMainForm

}  // namespace kalvort::ids
