#pragma once
// The settings dialog "カルボトの設定": seven pages over the main window's
// settings and the root's, filled when it is made and handed back to their
// owners' setters on OK. Its rules are the core's (core/EnvSet.h).

#include <cstdint>
#include <memory>

#include "core/EnvSet.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace kalvort {

class TKalvortMain;
class TEnvSetColorPage;

class TEnvSetForm : public TForm {
public:
    explicit TEnvSetForm(TKalvortMain& main);
    ~TEnvSetForm() override;

    TPageControl& PageControl1;
    TTabSheet& TabSheet1;
    TTabSheet& TabSheet7;
    TTabSheet& TabSheet2;
    TTabSheet& TabSheet3;
    TTabSheet& TabSheet4;
    TTabSheet& TabSheet5;
    TTabSheet& TabSheet6;
    TButton& Button1;
    TButton& Button2;
    TButton& Button3;

    // "一般設定"
    TCheckBox& WatchApplicationCheck;
    TLabel& Label7;
    TEdit& WatchAppIntervalEdit;
    TUpDown& WatchAppIntervalUpDown;
    TLabel& Label8;
    TCheckBox& NotWatchNetwortAppCheck;
    TCheckBox& MoveFirstPositionCheck;
    TGroupBox& GroupBox1;
    TRadioButton& UpperRadio;
    TRadioButton& LowerRadio;
    TCheckBox& DispRegisterIconCheck;
    TCheckBox& IconLeftClickPopupMenuCheck;
    TLabel& Label1;
    TLabel& Label2;
    TEdit& DataFileEdit;
    TButton& Button4;
    // "自動追加しないファイル"
    TListBox& FilterListBox;
    TLabel& Label19;
    TEdit& FilterEdit;
    TLabel& Label20;
    TButton& Button5;
    TButton& FilterDeleteButton;
    // "エクスプローラ"
    TLabel& Label3;
    TCheckBox& DispTreeExplorerCheck;
    TCheckBox& DispRootExplorerCheck;
    // "ホットキー設定"
    TCheckBox& HotKeyEnabledCheck;
    TPanel& HotKeyPanel;
    TLabel& Label4;
    TComboBox& HotKeyCombo;
    TCheckBox& CtrlCheck;
    TCheckBox& ShiftCheck;
    TCheckBox& AltCheck;
    TCheckBox& ExpandHotKeyCheck;
    TCheckBox& FixMenuPosCheck;
    TLabel& Label5;
    TEdit& XPosEdit;
    TUpDown& XUpDown;
    TLabel& Label6;
    TEdit& YPosEdit;
    TUpDown& YUpDown;
    // "追っかけマウス"
    TCheckBox& MouseFormEnabledCheck;
    TGroupBox& GroupBox3;
    TLabel& Label10;
    TEdit& MouseFormWidthEdit;
    TUpDown& MouseFormWidthUpDown;
    TLabel& Label11;
    TEdit& MouseFormHeightEdit;
    TUpDown& MouseFormHeightUpDown;
    TGroupBox& GroupBox4;
    TLabel& Label18;
    TLabel& Label12;
    TEdit& MouseFormOffsetXEdit;
    TUpDown& MouseFormOffsetXUpDown;
    TLabel& Label13;
    TEdit& MouseFormOffsetYEdit;
    TUpDown& MouseFormOffsetYUpDown;
    TLabel& Label14;
    TEdit& Edit3;
    TUpDown& MouseFormAppearIntervalUpDown;
    TLabel& Label15;
    TLabel& Label16;
    TPanel& MouseFormColorPanel;
    TCheckBox& WavingMouseCheck;
    // "打ち出の小槌"
    TCheckBox& UchidenoKodutiCheck;
    TGroupBox& GroupBox5;
    TRadioButton& LargeWaveRadio;
    TRadioButton& MiddleWaveRadio;
    TRadioButton& SmallWaveRadio;
    TGroupBox& GroupBox7;
    TRadioButton& LeftFirstRadio;
    TRadioButton& RightFirstRadio;
    TGroupBox& GroupBox6;
    TRadioButton& FastWaveRadio;
    TRadioButton& SlowWaveRadio;
    TMemo& Memo1;

    TSaveDialog SaveDialog1{this};
    TColorDialog ColorDialog1{this};
    TFontDialog FontDialog1{this};

    // The page "色とフォント".
    TEnvSetColorPage& ColorPage() const { return *colorPage_; }

    // Refills the key list with the basic rows or all of them; the key
    // field keeps its text while it names a listed key.
    void FillHotKeyCombo(bool expanded);
    // The row of Code, or -1; a row beyond the basic list ticks
    // "ホットキー拡張(&E)" (whose click then runs).
    int KeyIndexOf(std::uint16_t code);
    static std::uint16_t KeyAt(int index) { return kalvort::KeyAt(index); }
    // What the controls show.
    TEnvSetValues Values() const;
    // OK: every value to its owner.
    void ApplySettings();

    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void FilterDeleteButtonClick();
    void FilterListBoxClick();
    void WatchApplicationCheckClick();
    void MoveFirstPositionCheckClick();
    void DispTreeExplorerCheckClick();
    void HotKeyEnabledCheckClick();
    void ExpandHotKeyCheckClick();
    void MouseFormEnabledCheckClick();
    void MouseFormColorPanelClick();
    void UchidenoKodutiCheckClick();

private:
    void FormCreate();
    void FormDestroy();

    TKalvortMain& main_;
    std::unique_ptr<TEnvSetColorPage> colorPage_;
};


}  // namespace kalvort
