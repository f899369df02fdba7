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

constexpr int Label9 = 180;
constexpr int ColorSetListBox = 181;
constexpr int CommonColorCheck = 182;
constexpr int Label17 = 183;
constexpr int ColorExampleCombo = 184;
constexpr int AddColorExampleButton = 185;
constexpr int ColorExampleDeleteButton = 186;
constexpr int BackColorLabel = 187;
constexpr int BackColorPanel = 188;
constexpr int FontColorLabel = 189;
constexpr int FontColorPanel = 190;
constexpr int GroupBox2 = 191;
constexpr int SelectedBackColorLabel = 192;
constexpr int SelectedBackColorPanel = 193;
constexpr int SelectedFontColorLabel = 194;
constexpr int SelectedFontColorPanel = 195;
constexpr int Image1 = 196;
constexpr int FontButton = 197;
constexpr int ResetButton = 198;

constexpr int MouseFormEnabledCheck = 200;
constexpr int GroupBox3 = 201;
constexpr int Label10 = 202;
constexpr int MouseFormWidthEdit = 203;
constexpr int MouseFormWidthUpDown = 204;
constexpr int Label11 = 205;
constexpr int MouseFormHeightEdit = 206;
constexpr int MouseFormHeightUpDown = 207;
constexpr int GroupBox4 = 208;
constexpr int Label18 = 209;
constexpr int Label12 = 210;
constexpr int MouseFormOffsetXEdit = 211;
constexpr int MouseFormOffsetXUpDown = 212;
constexpr int Label13 = 213;
constexpr int MouseFormOffsetYEdit = 214;
constexpr int MouseFormOffsetYUpDown = 215;
constexpr int Label14 = 216;
constexpr int Edit3 = 217;
constexpr int MouseFormAppearIntervalUpDown = 218;
constexpr int Label15 = 219;
constexpr int Label16 = 220;
constexpr int MouseFormColorPanel = 221;
constexpr int WavingMouseCheck = 222;

constexpr int UchidenoKodutiCheck = 230;
constexpr int GroupBox5 = 231;
constexpr int LargeWaveRadio = 232;
constexpr int MiddleWaveRadio = 233;
constexpr int SmallWaveRadio = 234;
constexpr int GroupBox7 = 235;
constexpr int LeftFirstRadio = 236;
constexpr int RightFirstRadio = 237;
constexpr int GroupBox6 = 238;
constexpr int FastWaveRadio = 239;
constexpr int SlowWaveRadio = 240;
constexpr int Memo1 = 241;
}  // namespace EnvSetForm

}  // namespace kalvort::ids
