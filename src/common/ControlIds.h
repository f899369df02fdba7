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

// The settings dialog "カルボトの設定" (TEnvSetForm): its pages in their
// tab order, then each page's controls.
namespace EnvSetForm {
constexpr int PageControl1 = 100;
constexpr int TabSheet1 = 101;  // "一般設定"
constexpr int TabSheet7 = 102;  // "自動追加しないファイル"
constexpr int TabSheet2 = 103;  // "エクスプローラ"
constexpr int TabSheet3 = 104;  // "ホットキー設定"
constexpr int TabSheet4 = 105;  // "色とフォント"
constexpr int TabSheet5 = 106;  // "追っかけマウス"
constexpr int TabSheet6 = 107;  // "打ち出の小槌"
constexpr int Button1 = 110;    // "OK"
constexpr int Button2 = 111;    // "キャンセル"
constexpr int Button3 = 112;    // "ヘルプ"

constexpr int WatchApplicationCheck = 120;
constexpr int Label7 = 121;
constexpr int WatchAppIntervalEdit = 122;
constexpr int WatchAppIntervalUpDown = 123;
constexpr int Label8 = 124;
constexpr int NotWatchNetwortAppCheck = 125;
constexpr int MoveFirstPositionCheck = 126;
constexpr int GroupBox1 = 127;
constexpr int UpperRadio = 128;
constexpr int LowerRadio = 129;
constexpr int DispRegisterIconCheck = 130;
constexpr int IconLeftClickPopupMenuCheck = 131;
constexpr int Label1 = 132;
constexpr int Label2 = 133;
constexpr int DataFileEdit = 134;
constexpr int Button4 = 135;

constexpr int FilterListBox = 140;
constexpr int Label19 = 141;
constexpr int FilterEdit = 142;
constexpr int Label20 = 143;
constexpr int Button5 = 144;
constexpr int FilterDeleteButton = 145;

constexpr int Label3 = 150;
constexpr int DispTreeExplorerCheck = 151;
constexpr int DispRootExplorerCheck = 152;

constexpr int HotKeyEnabledCheck = 160;
constexpr int HotKeyPanel = 161;
constexpr int Label4 = 162;
constexpr int HotKeyCombo = 163;
constexpr int CtrlCheck = 164;
constexpr int ShiftCheck = 165;
constexpr int AltCheck = 166;
constexpr int ExpandHotKeyCheck = 167;
constexpr int FixMenuPosCheck = 168;
constexpr int Label5 = 169;
constexpr int XPosEdit = 170;
constexpr int XUpDown = 171;
constexpr int Label6 = 172;
constexpr int YPosEdit = 173;
constexpr int YUpDown = 174;

// "色とフォント": the colour page's controls (ColorPage), and these two of this page alone.
constexpr int ColorSetListBox = 181;
constexpr int FontButton = 197;

constexpr int MouseFormEnabledCheck = 250;
constexpr int GroupBox3 = 251;
constexpr int Label10 = 252;
constexpr int MouseFormWidthEdit = 253;
constexpr int MouseFormWidthUpDown = 254;
constexpr int Label11 = 255;
constexpr int MouseFormHeightEdit = 256;
constexpr int MouseFormHeightUpDown = 257;
constexpr int GroupBox4 = 258;
constexpr int Label18 = 259;
constexpr int Label12 = 260;
constexpr int MouseFormOffsetXEdit = 261;
constexpr int MouseFormOffsetXUpDown = 262;
constexpr int Label13 = 263;
constexpr int MouseFormOffsetYEdit = 264;
constexpr int MouseFormOffsetYUpDown = 265;
constexpr int Label14 = 266;
constexpr int Edit3 = 267;
constexpr int MouseFormAppearIntervalUpDown = 268;
constexpr int Label15 = 269;
constexpr int Label16 = 270;
constexpr int MouseFormColorPanel = 271;
constexpr int WavingMouseCheck = 272;

constexpr int UchidenoKodutiCheck = 280;
constexpr int GroupBox5 = 281;
constexpr int LargeWaveRadio = 282;
constexpr int MiddleWaveRadio = 283;
constexpr int SmallWaveRadio = 284;
constexpr int GroupBox7 = 285;
constexpr int LeftFirstRadio = 286;
constexpr int RightFirstRadio = 287;
constexpr int GroupBox6 = 288;
constexpr int FastWaveRadio = 289;
constexpr int SlowWaveRadio = 290;
constexpr int Memo1 = 291;
}  // namespace EnvSetForm

// The colour page "色" of the colour dialogs: the same ids in each form that
// holds it (launcher and group properties, the settings' "色とフォント").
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
