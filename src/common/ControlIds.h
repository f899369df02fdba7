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

// The colour page "色" of the colour dialogs: the same ids in each form that
// holds it (launcher and group properties).
namespace ColorPage {
constexpr int Label9 = 200;
constexpr int CommonColorCheck = 201;
constexpr int Image1 = 202;
constexpr int BackColorLabel = 203;
constexpr int BackColorPanel = 204;
constexpr int FontColorLabel = 205;
constexpr int FontColorPanel = 206;
constexpr int GroupBox2 = 207;
constexpr int SelectedBackColorLabel = 208;
constexpr int SelectedBackColorPanel = 209;
constexpr int SelectedFontColorLabel = 210;
constexpr int SelectedFontColorPanel = 211;
constexpr int ResetButton = 212;
constexpr int Label17 = 213;
constexpr int ColorExampleCombo = 214;
constexpr int AddColorExampleButton = 215;
constexpr int ColorExampleDeleteButton = 216;
}  // namespace ColorPage

// "ランチャのプロパティ" (TLauncherPropertyForm); its page "色" is ColorPage.
namespace LauncherPropertyForm {
constexpr int PageControl1 = 100;
constexpr int TabSheet1 = 101;
constexpr int TabSheet2 = 102;
constexpr int Label1 = 103;
constexpr int NameEdit = 104;
constexpr int FileLabel = 105;
constexpr int FilenameEdit = 106;
constexpr int RefButton = 107;
constexpr int OptionLabel = 108;
constexpr int OptionEdit = 109;
constexpr int ExecFolderLabel = 110;
constexpr int ExecFolderEdit = 111;
constexpr int ExecFolderRefButton = 112;
constexpr int FixPositionCheck = 113;
constexpr int UseGeneralExplorerOptionCheck = 114;
constexpr int GroupBox1 = 115;
constexpr int DispTreeExplorerCheck = 116;
constexpr int DispRootExplorerCheck = 117;
constexpr int Button1 = 118;
constexpr int Button2 = 119;
constexpr int Button3 = 120;
}  // namespace LauncherPropertyForm

// "グループのプロパティ" (TGroupPropertyForm); its page "色" is ColorPage.
namespace GroupPropertyForm {
constexpr int PageControl1 = 100;
constexpr int TabSheet1 = 101;
constexpr int TabSheet2 = 102;
constexpr int Label1 = 103;
constexpr int NameEdit = 104;
constexpr int Button1 = 105;
constexpr int Button2 = 106;
constexpr int Button3 = 107;
}  // namespace GroupPropertyForm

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
