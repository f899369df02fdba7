/*
 * Declares the sample dialog in three parts, tied together by the ids of the sample enum.
 * kSampleControls describes each control with its id, name, text and rectangle, and places it
 * inside a parent by that parent's id through On. SampleParams hands that table to the form as its
 * Controls. TSampleForm builds itself from those parameters, binds one typed reference per control
 * it needs by looking up the same id, and then points chosen events at handlers that append to
 * log.
 */
#pragma once
// A dialog with every kind of control the layer builds, on two pages and
// below them, each control's events written into one log as
// "Name.Event;". The tests of the controls, the dialogs and the pictures use it.

#include <string>

#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace kalvort::test {

namespace sample {
// Ids count up by one from 100, so TabSheet1 is 101 and HelpButton is 132. A name inserted in the
// middle shifts every id after it, which the table and the form both follow since they refer to
// ids only by name.
enum : int {
    PageControl1 = 100,
    TabSheet1,
    TabSheet2,
    Label1,
    NameEdit,
    Label2,
    ReadOnlyEdit,
    CheckBox1,
    GroupBox1,
    UpperRadio,
    LowerRadio,
    GroupBox2,
    FastRadio,
    SlowRadio,
    Label3,
    ExampleCombo,
    ListBox1,
    SimpleCombo,
    Memo1,
    Label4,
    XEdit,
    XUpDown,
    Label5,
    BackPanel,
    SystemPanel,
    Panel1,
    Label6,
    CheckBox2,
    PaintBox1,
    DropList,
    OkButton,
    CancelButton,
    HelpButton,
};
}  // namespace sample

// Tab sheets name the page control as their parent, and every other control names a sheet, Panel1
// or, for the three buttons, nothing. Rectangles read as left, top, width, height: the buttons, at
// top 296 with height 25, sit below the 288-high page control. Items of list and combo boxes are
// separated by newlines, and the up-down is given XEdit's id.
inline constexpr TControlDesc kSampleControls[] = {
    desc::PageControl(sample::PageControl1, "PageControl1", {0, 0, 420, 288}),
    desc::TabSheet(sample::TabSheet1, "TabSheet1", "基本", sample::PageControl1),
    desc::TabSheet(sample::TabSheet2, "TabSheet2", "色と数", sample::PageControl1),

    desc::Label(sample::Label1, "Label1", "名前(&N)", {8, 12, 64, 14}).On(sample::TabSheet1),
    desc::Edit(sample::NameEdit, "NameEdit", "", {80, 8, 200, 20}).On(sample::TabSheet1),
    desc::Label(sample::Label2, "Label2", "読み取り専用", {8, 40, 72, 14}).On(sample::TabSheet1),
    desc::Edit(sample::ReadOnlyEdit, "ReadOnlyEdit", "変えられない文字", {80, 36, 200, 20})
        .ReadOnlyText()
        .On(sample::TabSheet1),
    desc::CheckBox(sample::CheckBox1, "CheckBox1", "チェックボックス(&C)", {8, 64, 200, 17})
        .On(sample::TabSheet1),
    desc::GroupBox(sample::GroupBox1, "GroupBox1", "最新位置", {8, 88, 132, 66}).On(sample::TabSheet1),
    desc::RadioButton(sample::UpperRadio, "UpperRadio", "上(&U)", {20, 106, 100, 17})
        .Check()
        .On(sample::TabSheet1),
    desc::RadioButton(sample::LowerRadio, "LowerRadio", "下(&D)", {20, 128, 100, 17}).On(sample::TabSheet1),
    desc::GroupBox(sample::GroupBox2, "GroupBox2", "反応速度", {148, 88, 132, 66}).On(sample::TabSheet1),
    desc::RadioButton(sample::FastRadio, "FastRadio", "速く(&F)", {160, 106, 100, 17})
        .Check()
        .On(sample::TabSheet1),
    desc::RadioButton(sample::SlowRadio, "SlowRadio", "ゆっくり(&Y)", {160, 128, 100, 17})
        .On(sample::TabSheet1),
    desc::Label(sample::Label3, "Label3", "色の例(&E)", {8, 168, 64, 14}).On(sample::TabSheet1),
    desc::ComboBox(sample::ExampleCombo, "ExampleCombo", "赤\n緑\n青", {80, 164, 200, 20})
        .On(sample::TabSheet1),
    desc::ListBox(sample::ListBox1, "ListBox1", "共通\nグループ\nランチャ\nフォルダランチャ\nURLランチャ",
                  {292, 8, 116, 84})
        .On(sample::TabSheet1),
    desc::ComboBox(sample::SimpleCombo, "SimpleCombo", "ESC\nTAB\nCAPS\nPAUSE", {292, 100, 116, 100})
        .Style(TComboStyle::csSimple)
        .On(sample::TabSheet1),
    desc::Memo(sample::Memo1, "Memo1",
               "■打ち出の小槌は、マウスを\n左右に１度振ると、ランチャメ\nニューが現れる機能です",
               {8, 196, 272, 56})
        .Borderless()
        .BackColor(clBtnFace)
        .TextColor(clMaroon)
        .On(sample::TabSheet1),

    desc::Label(sample::Label4, "Label4", "数(&N)", {8, 12, 40, 14}).On(sample::TabSheet2),
    desc::Edit(sample::XEdit, "XEdit", "", {56, 8, 64, 20}).On(sample::TabSheet2),
    desc::UpDown(sample::XUpDown, "XUpDown", sample::XEdit, {120, 8, 16, 20})
        .Range(0, 100)
        .On(sample::TabSheet2),
    desc::Label(sample::Label5, "Label5", "背景色(&B)", {8, 40, 64, 14}).On(sample::TabSheet2),
    desc::Panel(sample::BackPanel, "BackPanel", {80, 36, 60, 22})
        .BackColor(clRed)
        .BevelOuter(TBevelCut::bvLowered)
        .On(sample::TabSheet2),
    desc::Panel(sample::SystemPanel, "SystemPanel", {148, 36, 60, 22})
        .BackColor(clHighlight)
        .BevelOuter(TBevelCut::bvLowered)
        .On(sample::TabSheet2),
    desc::Panel(sample::Panel1, "Panel1", {8, 72, 200, 60})
        .BevelOuter(TBevelCut::bvNone)
        .On(sample::TabSheet2),
    desc::Label(sample::Label6, "Label6", "パネルの上の緑の注意書き", {4, 4, 190, 14})
        .TextColor(clGreen)
        .On(sample::Panel1),
    desc::CheckBox(sample::CheckBox2, "CheckBox2", "パネルの上の箱(&P)", {4, 28, 190, 17}).On(sample::Panel1),
    desc::PaintBox(sample::PaintBox1, "PaintBox1", {224, 8, 177, 105}).On(sample::TabSheet2),
    desc::ComboBox(sample::DropList, "DropList", "一\n二\n三", {8, 144, 100, 20})
        .Style(TComboStyle::csDropDownList)
        .On(sample::TabSheet2),

    desc::Button(sample::OkButton, "OkButton", "OK", {176, 296, 75, 25}).Default().Result(mrOk),
    desc::Button(sample::CancelButton, "CancelButton", "キャンセル", {256, 296, 75, 25})
        .Cancel()
        .Result(mrCancel),
    desc::Button(sample::HelpButton, "HelpButton", "ヘルプ(&H)", {336, 296, 75, 25}),
};

// 420 by 328 matches the table: the 420-wide page control spans the width, and the buttons end at
// 321, within 328. The table is inline constexpr, so the pointer in Controls stays valid for the
// life of the program.
inline TFormParams SampleParams() {
    TFormParams params;
    params.ClassName = "TSampleForm";
    params.Caption = "部品の見本";
    params.Width = 420;
    params.Height = 328;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Position = TPosition::poScreenCenter;
    params.Controls = kSampleControls;
    return params;
}

class TSampleForm : public TForm {
public:
    // Runs after TForm has built the controls from SampleParams and after the reference members
    // are bound, so each handler attaches to an existing control. SlowRadio, CheckBox2 and
    // CancelButton get no handler here, so this constructor adds nothing to the log for them.
    TSampleForm() : TForm(SampleParams()) {
        Log(NameEdit.OnChange, "NameEdit.OnChange");
        Log(Memo1.OnChange, "Memo1.OnChange");
        Log(CheckBox1.OnClick, "CheckBox1.OnClick");
        Log(UpperRadio.OnClick, "UpperRadio.OnClick");
        Log(LowerRadio.OnClick, "LowerRadio.OnClick");
        Log(FastRadio.OnClick, "FastRadio.OnClick");
        Log(ExampleCombo.OnChange, "ExampleCombo.OnChange");
        Log(SimpleCombo.OnChange, "SimpleCombo.OnChange");
        Log(ListBox1.OnClick, "ListBox1.OnClick");
        Log(XEdit.OnChange, "XEdit.OnChange");
        Log(PageControl1.OnChange, "PageControl1.OnChange");
        Log(Label5.OnClick, "Label5.OnClick");
        Log(BackPanel.OnClick, "BackPanel.OnClick");
        Log(DropList.OnChange, "DropList.OnChange");
        // The entry carries the form's ModalResult as it stands when OnClick runs, so tests can
        // see whether the button's mrOk was applied before the handler.
        OkButton.OnClick = [this] { log += "OkButton.OnClick(" + std::to_string(ModalResult) + ");"; };
        Log(HelpButton.OnClick, "HelpButton.OnClick");
    }

    // Each reference is bound in declaration order by Control with its control's id, during member
    // initialisation after the TForm base exists. Each type argument names the kind that the table
    // gave that id.
    TPageControl& PageControl1 = Control<TPageControl>(sample::PageControl1);
    TTabSheet& TabSheet1 = Control<TTabSheet>(sample::TabSheet1);
    TTabSheet& TabSheet2 = Control<TTabSheet>(sample::TabSheet2);
    TEdit& NameEdit = Control<TEdit>(sample::NameEdit);
    TEdit& ReadOnlyEdit = Control<TEdit>(sample::ReadOnlyEdit);
    TCheckBox& CheckBox1 = Control<TCheckBox>(sample::CheckBox1);
    TRadioButton& UpperRadio = Control<TRadioButton>(sample::UpperRadio);
    TRadioButton& LowerRadio = Control<TRadioButton>(sample::LowerRadio);
    TRadioButton& FastRadio = Control<TRadioButton>(sample::FastRadio);
    TRadioButton& SlowRadio = Control<TRadioButton>(sample::SlowRadio);
    TComboBox& ExampleCombo = Control<TComboBox>(sample::ExampleCombo);
    TListBox& ListBox1 = Control<TListBox>(sample::ListBox1);
    TComboBox& SimpleCombo = Control<TComboBox>(sample::SimpleCombo);
    TMemo& Memo1 = Control<TMemo>(sample::Memo1);
    TEdit& XEdit = Control<TEdit>(sample::XEdit);
    TUpDown& XUpDown = Control<TUpDown>(sample::XUpDown);
    TLabel& Label5 = Control<TLabel>(sample::Label5);
    TPanel& BackPanel = Control<TPanel>(sample::BackPanel);
    TPanel& SystemPanel = Control<TPanel>(sample::SystemPanel);
    TCheckBox& CheckBox2 = Control<TCheckBox>(sample::CheckBox2);
    TPaintBox& PaintBox1 = Control<TPaintBox>(sample::PaintBox1);
    TComboBox& DropList = Control<TComboBox>(sample::DropList);
    TButton& OkButton = Control<TButton>(sample::OkButton);
    TButton& CancelButton = Control<TButton>(sample::CancelButton);
    TButton& HelpButton = Control<TButton>(sample::HelpButton);

    // Grows in the order events fire, and the form itself never clears it.
    std::string log;

private:
    // Takes the event by reference, so the control's own std::function is replaced. The name is
    // kept as a pointer, and every caller here passes a string literal with static storage.
    void Log(std::function<void()>& event, const char* name) {
        event = [this, name] { log += std::string(name) + ";"; };
    }
};

}  // namespace kalvort::test
