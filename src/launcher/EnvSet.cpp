/*
 * Builds and runs the settings dialog. A fixed table of control rows becomes the form's
 * parameters, with the colour page's own rows placed between the pages before and after it. The
 * constructor binds each named member to its control by id and wires the click handlers.
 * FormCreate fills every page from the main window's current settings, then brings the dependent
 * controls into line. OK gathers every control into a TEnvSetValues and passes it to ApplyEnvSet,
 * with an adapter onto the main window and its root, a registry and the program folder. The form
 * owns the colour page for the dialog's whole life.
 */
#include "launcher/EnvSet.h"

#include <iterator>
#include <string>
#include <vector>

#include "common/ControlIds.h"
#include "core/ExecObj.h"
#include "core/FilterList.h"
#include "launcher/EnvSetColorPage.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/Registry.h"
#include "ui/Shell.h"

namespace kalvort {

namespace {

namespace id = ids::EnvSetForm;

// Text of the notice shown by ExpandHotKeyCheckClick each time the expansion box becomes ticked,
// including when FormCreate ticks it for a stored key outside the basic list.
constexpr const char* kExpandHotKeyMessage =
    "ホットキーを拡張すると、ほとんどのキーをホットキーとして使用できるようになります。\r\n"
    "カルボトのホットキーとして指定すると、フォーカスのあるアプリケーションに、そのキーが渡らなくなるので、"
    "思わぬ現象が起こることがあります。その場合は、そのキーの指定をやめてください";

// The rows' order is the focus order: the pages in their tab order, then
// each page's controls, then the buttons below the pages. The colour page
// comes between them from its own rows.
constexpr TControlDesc kControlsBeforeColours[] = {
    desc::PageControl(id::PageControl1, "PageControl1", {0, 0, 412, 281}),
    desc::TabSheet(id::TabSheet1, "TabSheet1", "一般設定", id::PageControl1),
    desc::TabSheet(id::TabSheet7, "TabSheet7", "自動追加しないファイル", id::PageControl1),
    desc::TabSheet(id::TabSheet2, "TabSheet2", "エクスプローラ", id::PageControl1),
    desc::TabSheet(id::TabSheet3, "TabSheet3", "ホットキー設定", id::PageControl1),
    desc::TabSheet(id::TabSheet4, "TabSheet4", "色とフォント", id::PageControl1),
    desc::TabSheet(id::TabSheet5, "TabSheet5", "追っかけマウス", id::PageControl1),
    desc::TabSheet(id::TabSheet6, "TabSheet6", "打ち出の小槌", id::PageControl1),

    // "一般設定"
    desc::CheckBox(id::WatchApplicationCheck, "WatchApplicationCheck",
                   "アプリケーション自動登録機能を使用する(&A)", {8, 8, 380, 17})
        .On(id::TabSheet1),
    desc::Label(id::Label7, "Label7", "アプリケーションの監視間隔(&I)", {24, 33, 160, 14}).On(id::TabSheet1),
    desc::Edit(id::WatchAppIntervalEdit, "WatchAppIntervalEdit", "", {186, 29, 56, 20}).On(id::TabSheet1),
    desc::UpDown(id::WatchAppIntervalUpDown, "WatchAppIntervalUpDown", id::WatchAppIntervalEdit,
                 {0, 0, 16, 20})
        .Range(kMinWatchSeconds, kMaxWatchSeconds)
        .On(id::TabSheet1),
    desc::Label(id::Label8, "Label8", "秒", {248, 33, 20, 14}).On(id::TabSheet1),
    desc::CheckBox(id::NotWatchNetwortAppCheck, "NotWatchNetwortAppCheck",
                   "ネットワーク越しのアプリケーションは監視しない(&N)", {24, 56, 364, 17})
        .On(id::TabSheet1),
    desc::CheckBox(id::MoveFirstPositionCheck, "MoveFirstPositionCheck", "ランチャの自動並べ替えを行う(&S)",
                   {8, 88, 220, 17})
        .On(id::TabSheet1),
    desc::GroupBox(id::GroupBox1, "GroupBox1", "最新位置", {236, 76, 152, 42}).On(id::TabSheet1),
    desc::RadioButton(id::UpperRadio, "UpperRadio", "上(&U)", {248, 94, 60, 17}).On(id::TabSheet1),
    desc::RadioButton(id::LowerRadio, "LowerRadio", "下(&D)", {316, 94, 60, 17}).On(id::TabSheet1),
    desc::CheckBox(id::DispRegisterIconCheck, "DispRegisterIconCheck",
                   "常駐時、タスクトレイにアイコンを表示する(&R)", {8, 128, 380, 17})
        .On(id::TabSheet1),
    desc::CheckBox(id::IconLeftClickPopupMenuCheck, "IconLeftClickPopupMenuCheck",
                   "タスクトレイアイコンの左クリックでランチャメニュー表示(&L)", {8, 150, 380, 17})
        .On(id::TabSheet1),
    desc::Label(id::Label1, "Label1", "データファイル名(&F)", {8, 178, 112, 14}).On(id::TabSheet1),
    desc::Label(id::Label2, "Label2", "（次回起動時から有効です）", {124, 178, 200, 14})
        .TextColor(clGreen)
        .On(id::TabSheet1),
    desc::Edit(id::DataFileEdit, "DataFileEdit", "", {8, 196, 296, 20}).On(id::TabSheet1),
    desc::Button(id::Button4, "Button4", "参照(&E)", {312, 194, 75, 25}).On(id::TabSheet1),

    // "自動追加しないファイル"
    desc::ListBox(id::FilterListBox, "FilterListBox", "", {8, 8, 380, 134}).On(id::TabSheet7),
    desc::Label(id::Label19, "Label19", "自動追加しないファイル(&P)", {8, 152, 200, 14}).On(id::TabSheet7),
    desc::Edit(id::FilterEdit, "FilterEdit", "", {8, 170, 216, 20}).On(id::TabSheet7),
    desc::Label(id::Label20, "Label20", "*.*などの表現が使えます", {8, 196, 216, 14})
        .TextColor(clGreen)
        .On(id::TabSheet7),
    desc::Button(id::Button5, "Button5", "追加(&A)", {232, 168, 75, 25}).On(id::TabSheet7),
    desc::Button(id::FilterDeleteButton, "FilterDeleteButton", "削除(&D)", {313, 168, 75, 25})
        .Disable()
        .On(id::TabSheet7),

    // "エクスプローラ"
    desc::Label(id::Label3, "Label3", "フォルダを開くときのエクスプローラの設定です。", {8, 12, 380, 14})
        .TextColor(clGreen)
        .On(id::TabSheet2),
    desc::CheckBox(id::DispTreeExplorerCheck, "DispTreeExplorerCheck", "ツリー表示枠をつけて表示(&T)",
                   {16, 40, 300, 17})
        .On(id::TabSheet2),
    desc::CheckBox(id::DispRootExplorerCheck, "DispRootExplorerCheck", "表示するフォルダをルートにする(&R)",
                   {32, 64, 300, 17})
        .On(id::TabSheet2),

    // "ホットキー設定"
    desc::CheckBox(id::HotKeyEnabledCheck, "HotKeyEnabledCheck", "ホットキーを有効にする(&H)",
                   {8, 8, 250, 17})
        .On(id::TabSheet3),
    desc::Panel(id::HotKeyPanel, "HotKeyPanel", {0, 32, 404, 168})
        .BevelOuter(TBevelCut::bvNone)
        .On(id::TabSheet3),
    desc::Label(id::Label4, "Label4", "ホットキー(&C)", {8, 4, 120, 14}).On(id::HotKeyPanel),
    desc::ComboBox(id::HotKeyCombo, "HotKeyCombo", "", {8, 22, 140, 137})
        .Style(TComboStyle::csSimple)
        .On(id::HotKeyPanel),
    desc::CheckBox(id::CtrlCheck, "CtrlCheck", "CTRLキー(&C)", {160, 22, 120, 17}).On(id::HotKeyPanel),
    desc::CheckBox(id::ShiftCheck, "ShiftCheck", "SHIFTキー(&S)", {160, 42, 120, 17}).On(id::HotKeyPanel),
    desc::CheckBox(id::AltCheck, "AltCheck", "ALTキー(&A)", {160, 62, 120, 17}).On(id::HotKeyPanel),
    desc::CheckBox(id::ExpandHotKeyCheck, "ExpandHotKeyCheck", "ホットキー拡張(&E)", {160, 88, 160, 17})
        .On(id::HotKeyPanel),
    desc::CheckBox(id::FixMenuPosCheck, "FixMenuPosCheck", "メニューが開いたとき位置を固定する(&F)",
                   {160, 114, 236, 17})
        .On(id::HotKeyPanel),
    desc::Label(id::Label5, "Label5", "&X位置", {176, 142, 36, 14}).On(id::HotKeyPanel),
    desc::Edit(id::XPosEdit, "XPosEdit", "", {214, 138, 64, 20}).On(id::HotKeyPanel),
    desc::UpDown(id::XUpDown, "XUpDown", id::XPosEdit, {0, 0, 16, 20}).Range(0, 0).On(id::HotKeyPanel),
    desc::Label(id::Label6, "Label6", "&Y位置", {288, 142, 36, 14}).On(id::HotKeyPanel),
    desc::Edit(id::YPosEdit, "YPosEdit", "", {326, 138, 64, 20}).On(id::HotKeyPanel),
    desc::UpDown(id::YUpDown, "YUpDown", id::YPosEdit, {0, 0, 16, 20}).Range(0, 0).On(id::HotKeyPanel),

};

// The pages after "色とフォント", and the buttons below the pages.
constexpr TControlDesc kControlsAfterColours[] = {
    // "追っかけマウス"
    desc::CheckBox(id::MouseFormEnabledCheck, "MouseFormEnabledCheck", "追っかけマウスを使う(&M)",
                   {8, 8, 250, 17})
        .On(id::TabSheet5),
    desc::GroupBox(id::GroupBox3, "GroupBox3", "追っかけマウスの大きさ", {8, 32, 170, 78}).On(id::TabSheet5),
    desc::Label(id::Label10, "Label10", "幅(&W)", {20, 56, 60, 14}).On(id::TabSheet5),
    desc::Edit(id::MouseFormWidthEdit, "MouseFormWidthEdit", "", {84, 52, 60, 20}).On(id::TabSheet5),
    desc::UpDown(id::MouseFormWidthUpDown, "MouseFormWidthUpDown", id::MouseFormWidthEdit, {0, 0, 16, 20})
        .Range(kMinMouseFormSize, kMaxMouseFormSize)
        .On(id::TabSheet5),
    desc::Label(id::Label11, "Label11", "高さ(&H)", {20, 82, 60, 14}).On(id::TabSheet5),
    desc::Edit(id::MouseFormHeightEdit, "MouseFormHeightEdit", "", {84, 78, 60, 20}).On(id::TabSheet5),
    desc::UpDown(id::MouseFormHeightUpDown, "MouseFormHeightUpDown", id::MouseFormHeightEdit, {0, 0, 16, 20})
        .Range(kMinMouseFormSize, kMaxMouseFormSize)
        .On(id::TabSheet5),
    desc::GroupBox(id::GroupBox4, "GroupBox4", "出現位置（マウスカーソルから）", {188, 32, 200, 100})
        .On(id::TabSheet5),
    desc::Label(id::Label18, "Label18", "マイナスの値も入力できます", {200, 52, 180, 14})
        .TextColor(clGreen)
        .On(id::TabSheet5),
    desc::Label(id::Label12, "Label12", "右に(&R)", {200, 78, 60, 14}).On(id::TabSheet5),
    desc::Edit(id::MouseFormOffsetXEdit, "MouseFormOffsetXEdit", "", {264, 74, 64, 20}).On(id::TabSheet5),
    desc::UpDown(id::MouseFormOffsetXUpDown, "MouseFormOffsetXUpDown", id::MouseFormOffsetXEdit,
                 {0, 0, 16, 20})
        .Range(-kMaxMouseFormOffset, kMaxMouseFormOffset)
        .On(id::TabSheet5),
    desc::Label(id::Label13, "Label13", "下に(&D)", {200, 104, 60, 14}).On(id::TabSheet5),
    desc::Edit(id::MouseFormOffsetYEdit, "MouseFormOffsetYEdit", "", {264, 100, 64, 20}).On(id::TabSheet5),
    desc::UpDown(id::MouseFormOffsetYUpDown, "MouseFormOffsetYUpDown", id::MouseFormOffsetYEdit,
                 {0, 0, 16, 20})
        .Range(-kMaxMouseFormOffset, kMaxMouseFormOffset)
        .On(id::TabSheet5),
    desc::Label(id::Label14, "Label14", "出現時間間隔(&I)", {8, 146, 100, 14}).On(id::TabSheet5),
    desc::Edit(id::Edit3, "Edit3", "", {112, 142, 60, 20}).On(id::TabSheet5),
    desc::UpDown(id::MouseFormAppearIntervalUpDown, "MouseFormAppearIntervalUpDown", id::Edit3,
                 {0, 0, 16, 20})
        .Range(0, kMaxMouseAppearInterval)
        .On(id::TabSheet5),
    desc::Label(id::Label15, "Label15", "×200msec", {178, 146, 80, 14}).On(id::TabSheet5),
    desc::Label(id::Label16, "Label16", "追っかけマウスの色(&C)", {8, 176, 130, 14}).On(id::TabSheet5),
    desc::Panel(id::MouseFormColorPanel, "MouseFormColorPanel", {140, 170, 48, 25}).On(id::TabSheet5),
    desc::CheckBox(id::WavingMouseCheck, "WavingMouseCheck", "左・右に振ったときに現れる(&V)",
                   {8, 204, 250, 17})
        .Hide()
        .On(id::TabSheet5),

    // "打ち出の小槌"
    desc::CheckBox(id::UchidenoKodutiCheck, "UchidenoKodutiCheck", "打ち出の小槌機能を使う(&U)",
                   {8, 8, 184, 17})
        .On(id::TabSheet6),
    desc::GroupBox(id::GroupBox5, "GroupBox5", "最小振り幅", {8, 32, 184, 44}).On(id::TabSheet6),
    desc::RadioButton(id::LargeWaveRadio, "LargeWaveRadio", "大(&L)", {18, 50, 54, 17}).On(id::TabSheet6),
    desc::RadioButton(id::MiddleWaveRadio, "MiddleWaveRadio", "中(&M)", {74, 50, 54, 17}).On(id::TabSheet6),
    desc::RadioButton(id::SmallWaveRadio, "SmallWaveRadio", "小(&S)", {130, 50, 54, 17}).On(id::TabSheet6),
    desc::GroupBox(id::GroupBox7, "GroupBox7", "どちらから振るか", {8, 84, 184, 44}).On(id::TabSheet6),
    desc::RadioButton(id::LeftFirstRadio, "LeftFirstRadio", "左から(&H)", {18, 102, 84, 17})
        .On(id::TabSheet6),
    desc::RadioButton(id::RightFirstRadio, "RightFirstRadio", "右から(&R)", {104, 102, 84, 17})
        .On(id::TabSheet6),
    desc::GroupBox(id::GroupBox6, "GroupBox6", "反応速度", {8, 136, 184, 44}).On(id::TabSheet6),
    desc::RadioButton(id::FastWaveRadio, "FastWaveRadio", "速く(&F)", {18, 154, 84, 17}).On(id::TabSheet6),
    desc::RadioButton(id::SlowWaveRadio, "SlowWaveRadio", "ゆっくり(&Y)", {104, 154, 84, 17})
        .On(id::TabSheet6),
    desc::Memo(id::Memo1, "Memo1",
               "■打ち出の小槌は、マウスを\n左右に１度振ると、ランチャメ\nニューが現れる機能です\n\n"
               "■デフォルトでは、左に100ポ\nイント、右に100ポイント、１秒\nの半分くらいの間に振ると、メ\n"
               "ニューが出るようになっていま\nす\n\n■SHIFTキーを併用すると、シ\nステムメニューが表示されま\n"
               "す\n\n■追っかけマウスとの併用は\nできません\n ",
               {200, 6, 204, 224})
        .Borderless()
        .BackColor(clBtnFace)
        .TextColor(clMaroon)
        .On(id::TabSheet6),

    desc::Button(id::Button1, "Button1", "OK", {166, 286, 75, 25}).Default().Result(mrOk),
    desc::Button(id::Button2, "Button2", "キャンセル", {249, 286, 75, 25}).Cancel().Result(mrCancel),
    desc::Button(id::Button3, "Button3", "ヘルプ", {332, 286, 75, 25}),
};

// Joins the three groups of rows once, in focus order: the rows before the colour page, then the
// colour page's rows, then the rest. A function-local static is initialised on first call,
// thread-safely under C++11, and the reference stays valid for the rest of the program.
const std::vector<TControlDesc>& EnvSetControls() {
    static const std::vector<TControlDesc> rows = [] {
        std::vector<TControlDesc> all(std::begin(kControlsBeforeColours), std::end(kControlsBeforeColours));
        // The colour page is given TabSheet4's id, so its controls are placed on that page and not
        // on the form.
        for (const TControlDesc& row : TEnvSetColorPage::Rows(id::TabSheet4)) all.push_back(row);
        all.insert(all.end(), std::begin(kControlsAfterColours), std::end(kControlsAfterColours));
        return all;
    }();
    return rows;
}

// With ClientSize set, 412 by 315 is the client area. The page control fills 0..281 from the top,
// and the buttons at y 286 with height 25 end at 311, inside the 315.
TFormParams EnvSetParams() {
    TFormParams params;
    params.ClassName = "TEnvSetForm";
    params.Caption = "カルボトの設定";
    params.Width = 412;
    params.Height = 315;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Position = TPosition::poScreenCenter;
    // Copies the shared rows into these parameters on each call; the static vector itself is not
    // changed.
    params.Controls = EnvSetControls();
    return params;
}

// The setters of the main window and its root, for OK.
class TMainEnvSetOwner : public IEnvSetOwner {
public:
    // Holds references only, so it must not outlive the main window or the colour page.
    // ApplySettings keeps it on the stack for one ApplyEnvSet call.
    TMainEnvSetOwner(TKalvortMain& main, const TEnvSetColorPage& colors) : main_(main), colors_(colors) {}

    void SetUseWatchApp(bool v) override { main_.SetUseWatchApp(v); }
    void SetWatchAppInterval(int ticks) override { main_.SetWatchAppInterval(ticks); }
    // Launcher-order settings are held by the root object, not by the main window, so both setters
    // go through Root().
    void SetMoveFirstPosition(bool v) override { main_.Root()->SetMoveFirstPosition(v); }
    void SetUpperFirst(bool v) override { main_.Root()->SetUpperFirst(v); }
    void SetDispRegisterIcon(bool v) override { main_.SetDispRegisterIcon(v); }
    void SetIconLeftClickPopupMenu(bool v) override { main_.SetIconLeftClickPopupMenu(v); }
    void SetNotWatchNetwortApp(bool v) override { main_.SetNotWatchNetwortApp(v); }
    std::string DataFileName() const override { return main_.DataFileName(); }
    void SetDataFileNameChanged(bool v) override { main_.SetDataFileNameChanged(v); }
    // A static setter on TRoot, so the Explorer option is not tied to any one root instance.
    void SetGeneralExplorerOption(const std::string& v) override { TRoot::SetGeneralExplorerOption(v); }
    void SetHotKeyEnabled(bool v) override { main_.SetHotKeyEnabled(v); }
    void SetHotKey(std::uint16_t v) override { main_.SetHotKey(v); }
    void SetHotKeyShift(THotKeyShift v) override { main_.SetHotKeyShift(v); }
    void SetFixMenuPos(bool v) override { main_.SetFixMenuPos(v); }
    void SetMenuXPos(int v) override { main_.SetMenuXPos(v); }
    void SetMenuYPos(int v) override { main_.SetMenuYPos(v); }
    // Writing the colours is delegated to the colour page, which copies its edited sets into the
    // main window's root.
    void WriteColorSets() override { colors_.WriteBack(*main_.Root()); }
    void SetMouseFormEnabled(bool v) override { main_.SetMouseFormEnabled(v); }
    void SetMouseFormWidth(int v) override { main_.SetMouseFormWidth(v); }
    void SetMouseFormHeight(int v) override { main_.SetMouseFormHeight(v); }
    void SetMouseFormOffset(TPoint v) override { main_.SetMouseFormOffset(v); }
    void SetMouseAppearInterval(int v) override { main_.SetMouseAppearInterval(v); }
    void SetMouseFormColor(TColor v) override { main_.SetMouseFormColor(v); }
    void SetWavingMouse(bool v) override { main_.SetWavingMouse(v); }
    void SetUchidenoKoduti(bool v) override { main_.SetUchidenoKoduti(v); }
    void SetUchideRangeX(int v) override { main_.SetUchideRangeX(v); }
    void SetUchideMovingCount(int v) override { main_.SetUchideMovingCount(v); }
    void SetUchideLeftFast(bool v) override { main_.SetUchideLeftFast(v); }
    // The dialog's mask strings are wrapped in a TStringList so that the root's filter list can
    // load them with its list-box loader.
    void SetFilters(const std::vector<std::string>& rows) override {
        main_.Root()->Filters().LoadFromListBox(TStringList(rows));
    }

private:
    // Main window whose setters receive each value on OK.
    TKalvortMain& main_;
    // Colour page that owns the edited colour sets until WriteColorSets is called.
    const TEnvSetColorPage& colors_;
};

}  // namespace

// TForm is built from EnvSetParams before any member, so every control in the table already exists
// when the Control<T>(id) lookups bind the named members. The colour page is given this form and
// FontDialog1.
TEnvSetForm::TEnvSetForm(TKalvortMain& main)
    : TForm(EnvSetParams()),
      PageControl1(Control<TPageControl>(id::PageControl1)),
      TabSheet1(Control<TTabSheet>(id::TabSheet1)),
      TabSheet7(Control<TTabSheet>(id::TabSheet7)),
      TabSheet2(Control<TTabSheet>(id::TabSheet2)),
      TabSheet3(Control<TTabSheet>(id::TabSheet3)),
      TabSheet4(Control<TTabSheet>(id::TabSheet4)),
      TabSheet5(Control<TTabSheet>(id::TabSheet5)),
      TabSheet6(Control<TTabSheet>(id::TabSheet6)),
      Button1(Control<TButton>(id::Button1)),
      Button2(Control<TButton>(id::Button2)),
      Button3(Control<TButton>(id::Button3)),
      WatchApplicationCheck(Control<TCheckBox>(id::WatchApplicationCheck)),
      Label7(Control<TLabel>(id::Label7)),
      WatchAppIntervalEdit(Control<TEdit>(id::WatchAppIntervalEdit)),
      WatchAppIntervalUpDown(Control<TUpDown>(id::WatchAppIntervalUpDown)),
      Label8(Control<TLabel>(id::Label8)),
      NotWatchNetwortAppCheck(Control<TCheckBox>(id::NotWatchNetwortAppCheck)),
      MoveFirstPositionCheck(Control<TCheckBox>(id::MoveFirstPositionCheck)),
      GroupBox1(Control<TGroupBox>(id::GroupBox1)),
      UpperRadio(Control<TRadioButton>(id::UpperRadio)),
      LowerRadio(Control<TRadioButton>(id::LowerRadio)),
      DispRegisterIconCheck(Control<TCheckBox>(id::DispRegisterIconCheck)),
      IconLeftClickPopupMenuCheck(Control<TCheckBox>(id::IconLeftClickPopupMenuCheck)),
      Label1(Control<TLabel>(id::Label1)),
      Label2(Control<TLabel>(id::Label2)),
      DataFileEdit(Control<TEdit>(id::DataFileEdit)),
      Button4(Control<TButton>(id::Button4)),
      FilterListBox(Control<TListBox>(id::FilterListBox)),
      Label19(Control<TLabel>(id::Label19)),
      FilterEdit(Control<TEdit>(id::FilterEdit)),
      Label20(Control<TLabel>(id::Label20)),
      Button5(Control<TButton>(id::Button5)),
      FilterDeleteButton(Control<TButton>(id::FilterDeleteButton)),
      Label3(Control<TLabel>(id::Label3)),
      DispTreeExplorerCheck(Control<TCheckBox>(id::DispTreeExplorerCheck)),
      DispRootExplorerCheck(Control<TCheckBox>(id::DispRootExplorerCheck)),
      HotKeyEnabledCheck(Control<TCheckBox>(id::HotKeyEnabledCheck)),
      HotKeyPanel(Control<TPanel>(id::HotKeyPanel)),
      Label4(Control<TLabel>(id::Label4)),
      HotKeyCombo(Control<TComboBox>(id::HotKeyCombo)),
      CtrlCheck(Control<TCheckBox>(id::CtrlCheck)),
      ShiftCheck(Control<TCheckBox>(id::ShiftCheck)),
      AltCheck(Control<TCheckBox>(id::AltCheck)),
      ExpandHotKeyCheck(Control<TCheckBox>(id::ExpandHotKeyCheck)),
      FixMenuPosCheck(Control<TCheckBox>(id::FixMenuPosCheck)),
      Label5(Control<TLabel>(id::Label5)),
      XPosEdit(Control<TEdit>(id::XPosEdit)),
      XUpDown(Control<TUpDown>(id::XUpDown)),
      Label6(Control<TLabel>(id::Label6)),
      YPosEdit(Control<TEdit>(id::YPosEdit)),
      YUpDown(Control<TUpDown>(id::YUpDown)),
      MouseFormEnabledCheck(Control<TCheckBox>(id::MouseFormEnabledCheck)),
      GroupBox3(Control<TGroupBox>(id::GroupBox3)),
      Label10(Control<TLabel>(id::Label10)),
      MouseFormWidthEdit(Control<TEdit>(id::MouseFormWidthEdit)),
      MouseFormWidthUpDown(Control<TUpDown>(id::MouseFormWidthUpDown)),
      Label11(Control<TLabel>(id::Label11)),
      MouseFormHeightEdit(Control<TEdit>(id::MouseFormHeightEdit)),
      MouseFormHeightUpDown(Control<TUpDown>(id::MouseFormHeightUpDown)),
      GroupBox4(Control<TGroupBox>(id::GroupBox4)),
      Label18(Control<TLabel>(id::Label18)),
      Label12(Control<TLabel>(id::Label12)),
      MouseFormOffsetXEdit(Control<TEdit>(id::MouseFormOffsetXEdit)),
      MouseFormOffsetXUpDown(Control<TUpDown>(id::MouseFormOffsetXUpDown)),
      Label13(Control<TLabel>(id::Label13)),
      MouseFormOffsetYEdit(Control<TEdit>(id::MouseFormOffsetYEdit)),
      MouseFormOffsetYUpDown(Control<TUpDown>(id::MouseFormOffsetYUpDown)),
      Label14(Control<TLabel>(id::Label14)),
      Edit3(Control<TEdit>(id::Edit3)),
      MouseFormAppearIntervalUpDown(Control<TUpDown>(id::MouseFormAppearIntervalUpDown)),
      Label15(Control<TLabel>(id::Label15)),
      Label16(Control<TLabel>(id::Label16)),
      MouseFormColorPanel(Control<TPanel>(id::MouseFormColorPanel)),
      WavingMouseCheck(Control<TCheckBox>(id::WavingMouseCheck)),
      UchidenoKodutiCheck(Control<TCheckBox>(id::UchidenoKodutiCheck)),
      GroupBox5(Control<TGroupBox>(id::GroupBox5)),
      LargeWaveRadio(Control<TRadioButton>(id::LargeWaveRadio)),
      MiddleWaveRadio(Control<TRadioButton>(id::MiddleWaveRadio)),
      SmallWaveRadio(Control<TRadioButton>(id::SmallWaveRadio)),
      GroupBox7(Control<TGroupBox>(id::GroupBox7)),
      LeftFirstRadio(Control<TRadioButton>(id::LeftFirstRadio)),
      RightFirstRadio(Control<TRadioButton>(id::RightFirstRadio)),
      GroupBox6(Control<TGroupBox>(id::GroupBox6)),
      FastWaveRadio(Control<TRadioButton>(id::FastWaveRadio)),
      SlowWaveRadio(Control<TRadioButton>(id::SlowWaveRadio)),
      Memo1(Control<TMemo>(id::Memo1)),
      main_(main),
      colorPage_(std::make_unique<TEnvSetColorPage>(*this, FontDialog1)) {
    // The font dialog hides its effects options and opens on the form's own font.
    FontDialog1.Effects = false;
    FontDialog1.Font = Font();

    // Button2 gets no handler: its Cancel and mrCancel settings in the table are its whole
    // behaviour.
    Button1.OnClick = [this] { Button1Click(); };
    Button3.OnClick = [this] { Button3Click(); };
    Button4.OnClick = [this] { Button4Click(); };
    Button5.OnClick = [this] { Button5Click(); };
    FilterDeleteButton.OnClick = [this] { FilterDeleteButtonClick(); };
    FilterListBox.OnClick = [this] { FilterListBoxClick(); };
    WatchApplicationCheck.OnClick = [this] { WatchApplicationCheckClick(); };
    MoveFirstPositionCheck.OnClick = [this] { MoveFirstPositionCheckClick(); };
    DispTreeExplorerCheck.OnClick = [this] { DispTreeExplorerCheckClick(); };
    HotKeyEnabledCheck.OnClick = [this] { HotKeyEnabledCheckClick(); };
    ExpandHotKeyCheck.OnClick = [this] { ExpandHotKeyCheckClick(); };
    MouseFormEnabledCheck.OnClick = [this] { MouseFormEnabledCheckClick(); };
    MouseFormColorPanel.OnClick = [this] { MouseFormColorPanelClick(); };
    // Clicking the caption next to the colour panel opens the same picker as the panel.
    Label16.OnClick = [this] { MouseFormColorPanelClick(); };
    UchidenoKodutiCheck.OnClick = [this] { UchidenoKodutiCheckClick(); };
    // Saving the colour examples is tied to destruction, not to OK, so it happens whichever way
    // the dialog closes.
    OnDestroy = [this] { FormDestroy(); };
    // Runs only after every hook above is set, so that the boxes ticked while filling, such as the
    // hot-key expansion, find their handlers in place.
    FormCreate();
}

// Releases the window while every member, colorPage_ included, still exists; the base-class
// teardown runs only after the members have been destroyed.
TEnvSetForm::~TEnvSetForm() {
    DestroyHandle();
}

// Every control is filled from one snapshot. The screen size is passed in along with the settings
// and the root's filter list.
void TEnvSetForm::FormCreate() {
    const TEnvSetValues v = EnvSetValuesFrom(main_.CurrentSettings(), main_.Root()->Filters(),
                                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));

    // The dialog always opens on the first page, whichever page was showing last time.
    PageControl1.SetActivePage(&TabSheet1);
    WatchApplicationCheck.SetChecked(v.UseWatchApp);
    // The interval is shown in seconds; the table limits this UpDown to
    // kMinWatchSeconds..kMaxWatchSeconds.
    WatchAppIntervalUpDown.SetPosition(v.WatchAppSeconds);
    NotWatchNetwortAppCheck.SetChecked(v.NotWatchNetwortApp);

    MoveFirstPositionCheck.SetChecked(v.MoveFirstPosition);
    // The two radios are set as opposites, and Values reads only UpperRadio back.
    UpperRadio.SetChecked(v.UpperFirst);
    LowerRadio.SetChecked(!v.UpperFirst);

    DispRegisterIconCheck.SetChecked(v.DispRegisterIcon);
    IconLeftClickPopupMenuCheck.SetChecked(v.IconLeftClickPopupMenu);
    DataFileEdit.SetText(v.DataFileName);

    DispTreeExplorerCheck.SetChecked(v.Explorer.Tree);
    DispRootExplorerCheck.SetChecked(v.Explorer.Root);

    // A stored key beyond the basic list ticks the expansion, which tells
    // the user about it and lists every key, before the dialog shows.
    HotKeyEnabledCheck.SetChecked(v.HotKeyEnabled);
    // Starts from the basic key list. KeyIndexOf, the argument on the next line, runs before
    // SetItemIndex. If it ticks the expansion, the combo is refilled with every key before the
    // index is applied, so a row at or past kBasicHotKeyRowCount is valid there.
    FillHotKeyCombo(false);
    HotKeyCombo.SetItemIndex(KeyIndexOf(v.StoredHotKey));
    ShiftCheck.SetChecked(v.Shift);
    CtrlCheck.SetChecked(v.Ctrl);
    AltCheck.SetChecked(v.Alt);

    // The maxima first: a position is kept within the range it meets.
    XUpDown.SetMax(GetSystemMetrics(SM_CXSCREEN));
    YUpDown.SetMax(GetSystemMetrics(SM_CYSCREEN));
    FixMenuPosCheck.SetChecked(v.FixMenuPos);
    XUpDown.SetPosition(v.MenuXPos);
    YUpDown.SetPosition(v.MenuYPos);

    // A damaged "Color.dat" or any other failure here is told, and every
    // other page is still filled: OK hands them all on.
    Guard([this] { colorPage_->Fill(*main_.Root()); });

    MouseFormEnabledCheck.SetChecked(v.MouseFormEnabled);
    // These positions stay inside the ranges from the table: kMinMouseFormSize..kMaxMouseFormSize
    // for the size, plus or minus kMaxMouseFormOffset for the offsets, and
    // 0..kMaxMouseAppearInterval for the interval.
    MouseFormWidthUpDown.SetPosition(v.MouseFormWidth);
    MouseFormHeightUpDown.SetPosition(v.MouseFormHeight);
    MouseFormOffsetXUpDown.SetPosition(v.MouseFormOffset.X);
    MouseFormOffsetYUpDown.SetPosition(v.MouseFormOffset.Y);
    // The interval is counted in 200 ms steps, as its label says, so 5 means one second.
    MouseFormAppearIntervalUpDown.SetPosition(v.MouseAppearInterval);
    MouseFormColorPanel.SetColor(v.MouseFormColor);
    WavingMouseCheck.SetChecked(v.WavingMouse);
    UchidenoKodutiCheck.SetChecked(v.UchidenoKoduti);

    // Exactly one size radio is ticked for the three listed values. Values later reads any state
    // with neither Small nor Middle ticked as Large.
    switch (v.WaveRange) {
        case TWaveRange::Small:
            SmallWaveRadio.SetChecked(true);
            break;
        case TWaveRange::Middle:
            MiddleWaveRadio.SetChecked(true);
            break;
        case TWaveRange::Large:
            LargeWaveRadio.SetChecked(true);
            break;
    }
    (v.FastWave ? FastWaveRadio : SlowWaveRadio).SetChecked(true);
    (v.LeftFirst ? LeftFirstRadio : RightFirstRadio).SetChecked(true);

    // The list is emptied first, so it shows exactly the stored masks in their stored order.
    FilterListBox.Clear();
    for (const std::string& mask : v.Filters) FilterListBox.Add(mask);

    // Every dependent control agrees with its box; the shake's rule is not
    // run here: the two features are never on together.
    WatchApplicationCheckClick();
    MoveFirstPositionCheckClick();
    // Only the enabled state is set here. The unticking done by DispTreeExplorerCheckClick is
    // skipped, so the root flag is shown as stored.
    DispRootExplorerCheck.SetEnabled(DispTreeExplorerCheck.Checked());
    HotKeyEnabledCheckClick();
    MouseFormEnabledCheckClick();
}

// Runs from OnDestroy, which the constructor wires.
void TEnvSetForm::FormDestroy() {
    // After OK and Cancel alike; a failed write is told once the dialog has gone.
    Guard([this] { colorPage_->SaveColorExamples(); });
}

// Refills the list while keeping whatever the field showed. For example, turning the expansion off
// while an expanded-only key is chosen finds no exact match, so the field ends up empty.
void TEnvSetForm::FillHotKeyCombo(bool expanded) {
    const std::string text = HotKeyCombo.Text();
    HotKeyCombo.Clear();
    for (const std::string& name : HotKeyNames(expanded)) HotKeyCombo.Add(name);
    // -1 empties the field.
    HotKeyCombo.SetItemIndex(HotKeyCombo.FindStringExact(text));
}

// Calls the free kalvort::KeyIndexOf; the qualified name keeps this member from calling itself.
// Rows 0..kBasicHotKeyRowCount-1 are the basic list. A higher row ticks the expansion as a side
// effect, which refills the combo.
int TEnvSetForm::KeyIndexOf(std::uint16_t code) {
    const int row = kalvort::KeyIndexOf(code);
    if (row >= kBasicHotKeyRowCount) ExpandHotKeyCheck.SetChecked(true);
    return row;
}

// Reads every control into one plain value, so ApplyEnvSet works without touching the form.
TEnvSetValues TEnvSetForm::Values() const {
    TEnvSetValues v;
    v.UseWatchApp = WatchApplicationCheck.Checked();
    v.WatchAppSeconds = WatchAppIntervalUpDown.Position();
    v.NotWatchNetwortApp = NotWatchNetwortAppCheck.Checked();
    v.MoveFirstPosition = MoveFirstPositionCheck.Checked();
    v.UpperFirst = UpperRadio.Checked();
    v.DispRegisterIcon = DispRegisterIconCheck.Checked();
    v.IconLeftClickPopupMenu = IconLeftClickPopupMenuCheck.Checked();
    v.DataFileName = DataFileEdit.Text();
    v.Filters = FilterListBox.Items();
    v.Explorer = {DispTreeExplorerCheck.Checked(), DispRootExplorerCheck.Checked()};
    v.HotKeyEnabled = HotKeyEnabledCheck.Checked();
    // Both the row and the text are kept. The field can be typed into, so the text may match no
    // row, and the row is then -1.
    v.HotKeyRow = HotKeyCombo.ItemIndex();
    v.HotKeyText = HotKeyCombo.Text();
    v.ExpandHotKey = ExpandHotKeyCheck.Checked();
    // The stored key comes from the main window, not from the combo, so ApplyEnvSet sees both the
    // previous key and the new choice.
    v.StoredHotKey = main_.CurrentSettings().HotKey;
    v.Ctrl = CtrlCheck.Checked();
    v.Shift = ShiftCheck.Checked();
    v.Alt = AltCheck.Checked();
    v.FixMenuPos = FixMenuPosCheck.Checked();
    v.MenuXPos = XUpDown.Position();
    v.MenuYPos = YUpDown.Position();
    v.MouseFormEnabled = MouseFormEnabledCheck.Checked();
    v.MouseFormWidth = MouseFormWidthUpDown.Position();
    v.MouseFormHeight = MouseFormHeightUpDown.Position();
    v.MouseFormOffset = {MouseFormOffsetXUpDown.Position(), MouseFormOffsetYUpDown.Position()};
    v.MouseAppearInterval = MouseFormAppearIntervalUpDown.Position();
    v.MouseFormColor = MouseFormColorPanel.Color();
    v.WavingMouse = WavingMouseCheck.Checked();
    v.UchidenoKoduti = UchidenoKodutiCheck.Checked();
    // The size is read from the radios in order Small, then Middle, and any other state counts as
    // Large.
    v.WaveRange = SmallWaveRadio.Checked()    ? TWaveRange::Small
                  : MiddleWaveRadio.Checked() ? TWaveRange::Middle
                                              : TWaveRange::Large;
    v.LeftFirst = LeftFirstRadio.Checked();
    v.FastWave = FastWaveRadio.Checked();
    return v;
}

// The adapter and the registry live only for this call; ApplyEnvSet does every write.
void TEnvSetForm::ApplySettings() {
    TMainEnvSetOwner owner(main_, *colorPage_);
    TRegistry registry;
    ApplyEnvSet(Values(), owner, registry, ProgramFolder());
}

// OK is the default button with result mrOk; its click applies the settings.
void TEnvSetForm::Button1Click() {
    ApplySettings();
}

// Opens the dialog's help page. The shell set on TRoot is used when there is one, and the
// application's shell otherwise.
void TEnvSetForm::Button3Click() {
    // The program's own folder, whatever the current folder is; a missing
    // page shows nothing.
    IShell* shell = TRoot::Shell() ? TRoot::Shell() : &Shell();
    // The path is built by plain concatenation, so it relies on ProgramFolder() ending in a
    // separator.
    shell->Execute(Handle(), "", ProgramFolder() + "Help\\EnvSet.html", "", "", SW_SHOW);
}

// The file name changes only when the save dialog is accepted; a cancel leaves the field as it
// was.
void TEnvSetForm::Button4Click() {
    if (SaveDialog1.Execute()) DataFileEdit.SetText(SaveDialog1.FileName);
}

// AddMaskRule sorts the typed mask into three cases. A blank mask is dropped silently, an invalid
// one raises a warning and is not added, and only the Add case reaches the list.
void TEnvSetForm::Button5Click() {
    const std::string mask = FilterEdit.Text();
    switch (AddMaskRule(mask)) {
        case TAddMask::Blank:
            break;
        case TAddMask::Invalid:
            MessageDlg(InvalidMaskWarning(mask), TMsgDlgType::mtWarning, mbOK);
            break;
        case TAddMask::Add:
            FilterListBox.Add(mask);
            break;
    }
}

// ItemIndex is -1 when no row is selected, and the check turns that case into doing nothing.
void TEnvSetForm::FilterDeleteButtonClick() {
    const int row = FilterListBox.ItemIndex();
    if (row >= 0) FilterListBox.Delete(row);
}

// Selecting a row enables Delete, which starts disabled in the table, and copies that mask into
// the edit field so it can be changed and added again.
void TEnvSetForm::FilterListBoxClick() {
    const int row = FilterListBox.ItemIndex();
    FilterDeleteButton.SetEnabled(row >= 0);
    if (row >= 0) FilterEdit.SetText(FilterListBox.Item(row));
}

// Skipping network applications only makes sense while applications are being watched.
void TEnvSetForm::WatchApplicationCheckClick() {
    NotWatchNetwortAppCheck.SetEnabled(WatchApplicationCheck.Checked());
}

// The position choice only applies while automatic reordering is on.
void TEnvSetForm::MoveFirstPositionCheckClick() {
    const bool on = MoveFirstPositionCheck.Checked();
    UpperRadio.SetEnabled(on);
    LowerRadio.SetEnabled(on);
}

// Turning the tree off also unticks Root, so from here Root can never stay on without the tree.
void TEnvSetForm::DispTreeExplorerCheckClick() {
    const bool tree = DispTreeExplorerCheck.Checked();
    DispRootExplorerCheck.SetEnabled(tree);
    if (!tree) DispRootExplorerCheck.SetChecked(false);
}

// Each control on the hot-key panel is listed one by one, including the menu-position fields, so
// all of them follow the main box.
void TEnvSetForm::HotKeyEnabledCheckClick() {
    const bool on = HotKeyEnabledCheck.Checked();
    for (TControl* control : std::initializer_list<TControl*>{
             &Label4, &HotKeyCombo, &CtrlCheck, &ShiftCheck, &AltCheck, &ExpandHotKeyCheck, &FixMenuPosCheck,
             &Label5, &XPosEdit, &XUpDown, &Label6, &YPosEdit, &YUpDown})
        control->SetEnabled(on);
}

// The notice appears each time the box becomes ticked. Either way the list is refilled, and an
// unticked box can empty the field through FillHotKeyCombo.
void TEnvSetForm::ExpandHotKeyCheckClick() {
    const bool expanded = ExpandHotKeyCheck.Checked();
    if (expanded) MessageDlg(kExpandHotKeyMessage, TMsgDlgType::mtInformation, mbOK);
    FillHotKeyCombo(expanded);
}

// The hidden WavingMouseCheck is toggled along with the rest.
void TEnvSetForm::MouseFormEnabledCheckClick() {
    const bool on = MouseFormEnabledCheck.Checked();
    for (TControl* control : std::initializer_list<TControl*>{&GroupBox3,
                                                              &Label10,
                                                              &MouseFormWidthEdit,
                                                              &MouseFormWidthUpDown,
                                                              &Label11,
                                                              &MouseFormHeightEdit,
                                                              &MouseFormHeightUpDown,
                                                              &GroupBox4,
                                                              &Label12,
                                                              &MouseFormOffsetXEdit,
                                                              &MouseFormOffsetXUpDown,
                                                              &Label13,
                                                              &MouseFormOffsetYEdit,
                                                              &MouseFormOffsetYUpDown,
                                                              &Label14,
                                                              &Edit3,
                                                              &MouseFormAppearIntervalUpDown,
                                                              &Label15,
                                                              &Label16,
                                                              &MouseFormColorPanel,
                                                              &WavingMouseCheck})
        control->SetEnabled(on);
}

// The picker opens on the panel's current colour; if it is cancelled, the panel keeps its colour.
void TEnvSetForm::MouseFormColorPanelClick() {
    ColorDialog1.Color = MouseFormColorPanel.Color();
    if (ColorDialog1.Execute()) MouseFormColorPanel.SetColor(ColorDialog1.Color);
}

// Ticking the shake feature unticks the follow-mouse feature, and unticking it ticks follow-mouse
// again. MouseFormEnabledCheckClick does not touch this box.
void TEnvSetForm::UchidenoKodutiCheckClick() {
    MouseFormEnabledCheck.SetChecked(!UchidenoKodutiCheck.Checked());
}

}  // namespace kalvort
