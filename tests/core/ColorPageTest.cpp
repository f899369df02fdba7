// The colour page of the property dialogs without a window: the box's rule
// for every item kind and switch, the colour choosers, Reset, the colour
// examples and "Color.dat", and where the preview puts its rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ColorPage.h"
#include "core/ExecObj.h"
#include "core/LauncherProperty.h"
#include "support/Cp932Codec.h"
#include "support/FakePickers.h"
#include "support/ItemTree.h"
#include "support/MemoryFileStore.h"
#include "support/MemoryRegistry.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::Cp932Codec;
using test::FakePickers;
using test::MemoryFileStore;
using test::MemoryRegistry;

// The program folder with its trailing backslash, given to the services as ProgramFolder.
constexpr const char* kFolder = "C:\\Kalvort\\";
// The property dialogs read their colour examples from this path, which is the program folder plus
// "Color.dat".
constexpr const char* kColorFile = "C:\\Kalvort\\Color.dat";

// Colors(n) is the set n, n+1, n+2, n+3 in the panels' order: back, selected back, font, selected
// font. This matches how the fixture numbers each source, so Colors(100) is the whole common set.
TColorSet Colors(TColor first) {
    return {first, first + 1, first + 2, first + 3};
}

// Only the name is set, because the tests tell fonts apart by name alone.
TFont FontNamed(const char* name) {
    TFont font;
    font.Name = name;
    return font;
}

// A root whose five colour sets and fonts can be told apart: the common set
// 100..103, the group set 200.., the launchers' 300.., folder launchers'
// 400.., URL launchers' 500..; every item's own colours 900...
class ColorPageTest : public ::testing::Test {
protected:
    // TRoot keeps class-wide state, so it is reset and pointed at this test's registry before the
    // root is made. The destructor drops the root first and then resets the state again.
    ColorPageTest() {
        TRoot::ResetClassWide();
        TRoot::SetRegistry(&registry_);
        store_.AddFolder(kFolder);
        services_.Files = &store_;
        services_.Codec = &codec_;
        services_.ProgramFolder = kFolder;
        services_.Pickers = &pickers_;

        // Each source is numbered in its own hundred, so the first colour a panel shows tells
        // which source the page chose.
        root_ = MakeItem<TRoot>();
        root_->SetBackColor(100);
        root_->SetSelectedBackColor(101);
        root_->SetFontColor(102);
        root_->SetSelectedFontColor(103);
        root_->SetFont(FontNamed("共通"));
        root_->SetGroupBackColor(200);
        root_->SetGroupSelectedBackColor(201);
        root_->SetGroupFontColor(202);
        root_->SetGroupSelectedFontColor(203);
        root_->GroupFont() = FontNamed("グループ");
        root_->SetLauncherBackColor(300);
        root_->SetLauncherSelectedBackColor(301);
        root_->SetLauncherFontColor(302);
        root_->SetLauncherSelectedFontColor(303);
        root_->LauncherFont() = FontNamed("ランチャ");
        root_->SetFolderLauncherBackColor(400);
        root_->SetFolderLauncherSelectedBackColor(401);
        root_->SetFolderLauncherFontColor(402);
        root_->SetFolderLauncherSelectedFontColor(403);
        root_->FolderLauncherFont() = FontNamed("フォルダ");
        root_->SetURLLauncherBackColor(500);
        root_->SetURLLauncherSelectedBackColor(501);
        root_->SetURLLauncherFontColor(502);
        root_->SetURLLauncherSelectedFontColor(503);
        root_->URLLauncherFont() = FontNamed("URL");
    }
    ~ColorPageTest() override {
        root_.reset();
        TRoot::ResetClassWide();
    }

    // Item<T> adds a child of kind T with its own colours set to 900..903. This keeps the item's
    // own source distinct from every root set.
    template <class T>
    T* Item() {
        T* item = AddChild<T>(root_.get(), "項目");
        item->SetBackColor(900);
        item->SetSelectedBackColor(901);
        item->SetFontColor(902);
        item->SetSelectedFontColor(903);
        return item;
    }

    MemoryRegistry registry_;
    MemoryFileStore store_;
    Cp932Codec codec_;
    FakePickers pickers_;
    // services_ holds pointers to the store, codec and pickers declared above it, and each dialog
    // is built from it.
    TPropertyServices services_;
    Owned<TRoot> root_;
};

// ------------------------------------------------------------ the box's rule

enum class Kind { Group, Program, Folder, URL };

// One row of the rule table. It gives the item's kind, whether the root's switch for that kind is
// on, and whether the item uses its own colours.
struct RuleCase {
    Kind kind;
    bool kindSwitch;
    bool ownColors;
    // Expected: the first colour of the panels' set, the preview font.
    TColor panels;
    const char* font;
};

// All sixteen combinations are covered. With own colours the panels show the 900 set. Without
// them, the panels show the kind's set when its switch is on and the common set when it is off.
// The preview font follows the switch alone.
TEST_F(ColorPageTest, TheBoxShowsTheKindsSetOrTheCommonOneOrTheItemsOwnAndPreviewsInTheKindsFont) {
    const RuleCase cases[] = {
        {Kind::Group, false, false, 100, "共通"},   {Kind::Group, true, false, 200, "グループ"},
        {Kind::Group, false, true, 900, "共通"},    {Kind::Group, true, true, 900, "グループ"},
        {Kind::Program, false, false, 100, "共通"}, {Kind::Program, true, false, 300, "ランチャ"},
        {Kind::Program, false, true, 900, "共通"},  {Kind::Program, true, true, 900, "ランチャ"},
        {Kind::Folder, false, false, 100, "共通"},  {Kind::Folder, true, false, 400, "フォルダ"},
        {Kind::Folder, false, true, 900, "共通"},   {Kind::Folder, true, true, 900, "フォルダ"},
        {Kind::URL, false, false, 100, "共通"},     {Kind::URL, true, false, 500, "URL"},
        {Kind::URL, false, true, 900, "共通"},      {Kind::URL, true, true, 900, "URL"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " switch " << c.kindSwitch
                                          << " own " << c.ownColors);
        // Only the case's own kind may have its switch on. The other three are cleared so that an
        // earlier pass leaves nothing behind on the shared root.
        root_->SetUseGroupColors(c.kind == Kind::Group && c.kindSwitch);
        root_->SetUseLauncherColors(c.kind == Kind::Program && c.kindSwitch);
        root_->SetUseFolderLauncherColors(c.kind == Kind::Folder && c.kindSwitch);
        root_->SetUseURLLauncherColors(c.kind == Kind::URL && c.kindSwitch);
        // Both dialogs are built on each pass, but only the one that matches the kind is filled.
        TLauncherProperty launcherDialog(services_);
        TGroupProperty groupDialog(services_);
        TColorPageState* page = nullptr;
        if (c.kind == Kind::Group) {
            TFolder* group = Item<TFolder>();
            group->SetUseOwnColors(c.ownColors);
            groupDialog.SetItem(*group);
            page = &groupDialog.ColorPage;
        } else {
            TLauncher* launcher = c.kind == Kind::Program  ? static_cast<TLauncher*>(Item<TLauncherExec>())
                                  : c.kind == Kind::Folder ? static_cast<TLauncher*>(Item<TLauncherFolder>())
                                                           : static_cast<TLauncher*>(Item<TLauncherURL>());
            launcher->SetUseOwnColors(c.ownColors);
            launcherDialog.SetItem(*launcher);
            page = &launcherDialog.ColorPage;
        }
        // The box is ticked exactly when the item does not use its own colours.
        EXPECT_EQ(page->CommonColorChecked(), !c.ownColors);
        EXPECT_EQ(page->Panels(), Colors(c.panels));
        EXPECT_EQ(page->ColorControlsEnabled(), c.ownColors) << "the thirteen controls";
        EXPECT_FALSE(page->DeleteEnabled()) << "until an example is chosen";
        EXPECT_EQ(page->ExampleIndex(), -1);
        EXPECT_EQ(page->PreviewFont.Name, c.font);

        // The other state of the box shows the other source.
        page->SetCommonColorChecked(c.ownColors);
        // Kind runs 0..3, so 100 * (2 + kind) gives 200, 300, 400 or 500. For example, Folder with
        // its switch on and own colours has its box unticked; ticking it shows Colors(400). With
        // the switch off it shows Colors(100). An item without own colours shows Colors(900) once
        // the box is unticked.
        EXPECT_EQ(page->Panels(),
                  Colors(c.ownColors ? (c.kindSwitch ? 100 * (2 + static_cast<int>(c.kind)) : 100) : 900));
        EXPECT_EQ(page->ColorControlsEnabled(), !c.ownColors);
        // The font is chosen when the page is filled, so toggling the box leaves it as it was.
        EXPECT_EQ(page->PreviewFont.Name, c.font) << "taken once, at filling";
    }
}

// A colour picked while the item's own colours are shown is lost once the box is ticked and
// unticked again. The panels return to the stored 900 set.
TEST_F(ColorPageTest, TogglingTheBoxDropsPickedColoursAndShowsTheStoredOwnOnes) {
    TLauncherExec* launcher = Item<TLauncherExec>();
    launcher->SetUseOwnColors(true);
    TLauncherProperty dialog(services_);
    dialog.SetItem(*launcher);
    // The fake chooser returns this value. When it is reset, the chooser acts as a cancel.
    pickers_.color = 0x123456;
    EXPECT_TRUE(dialog.ColorPage.ColorLabelClick(TColorRole::SelectedFont, pickers_));
    EXPECT_EQ(dialog.ColorPage.Panels().SelectedFontColor, 0x123456);
    EXPECT_EQ(pickers_.calls, std::vector<std::string>{"color(903)"})
        << "the chooser starts at the panel's colour";

    dialog.CommonColorCheckClick(true);
    dialog.CommonColorCheckClick(false);
    EXPECT_EQ(dialog.ColorPage.Panels(), Colors(900));
}

// Each role changes its own panel only, so once all four have taken 7 the whole set is 7.
TEST_F(ColorPageTest, EachColourLabelOpensTheChooserForItsPanelAndACancelChangesNothing) {
    const TColorRole roles[] = {TColorRole::Back, TColorRole::Font, TColorRole::SelectedBack,
                                TColorRole::SelectedFont};
    TColorPageState page;
    page.Own = Colors(900);
    page.SetCommonColorChecked(false);
    for (TColorRole role : roles) {
        SCOPED_TRACE(static_cast<int>(role));
        const TColorSet before = page.Panels();
        pickers_.color.reset();
        EXPECT_FALSE(page.ColorLabelClick(role, pickers_));
        EXPECT_EQ(page.Panels(), before);
        pickers_.color = 7;
        EXPECT_TRUE(page.ColorLabelClick(role, pickers_));
        TColorSet expected = before;
        SetColorOf(expected, role, 7);
        EXPECT_EQ(page.Panels(), expected) << "that panel alone";
    }
    EXPECT_EQ(page.Panels(), (TColorSet{7, 7, 7, 7}));

    page.Reset();
    // Reset puts back the system colours, in the panels' order.
    EXPECT_EQ(page.Panels(), (TColorSet{clBtnFace, clHighlight, clBtnText, clHighlightText}));

    // While the box is ticked the labels take no clicks.
    page.SetCommonColorChecked(true);
    pickers_.calls.clear();
    EXPECT_FALSE(page.ColorLabelClick(TColorRole::Back, pickers_));
    // With the box ticked, the chooser is never even opened.
    EXPECT_TRUE(pickers_.calls.empty());
}

// ------------------------------------------------------------------ examples

std::string Record(const std::string& name, int back, int font, int selectedBack, int selectedFont) {
    // Builds one record in the seven-line CRLF form that the list writes, so expected bytes can be
    // compared directly.
    return "[COLOREXAMPLE]\r\n" + name + "\r\n" + std::to_string(back) + "\r\n" + std::to_string(font) +
           "\r\n" + std::to_string(selectedBack) + "\r\n" + std::to_string(selectedFont) +
           "\r\n[/COLOREXAMPLE]\r\n";
}

// Record Blue stores back 5, font 6, selected back 7 and selected font 8. The panels list them as
// back, selected back, font, selected font, so choosing it gives {5, 7, 6, 8}.
TEST_F(ColorPageTest, ChoosingAnExampleAppliesItsColoursEveryTimeAndTypingChoosesNone) {
    store_.Put(kColorFile, Record("Red", 1, 2, 3, 4) + Record("Blue", 5, 6, 7, 8));
    TColorPageState page;
    page.Presets.Load(kColorFile, store_, codec_);
    EXPECT_EQ(page.Presets.Names(), (std::vector<std::string>{"Red", "Blue"}));
    page.Own = Colors(900);
    page.SetCommonColorChecked(false);

    // ExampleChanged copies the example into the panels on every call, even when the same index is
    // chosen again. An index of -1 stands for typed text: it clears the choice and disables Delete
    // but keeps the colours.
    page.ExampleChanged(1);
    EXPECT_EQ(page.Panels(), (TColorSet{5, 7, 6, 8})) << "back, selected back, text, selected text";
    EXPECT_TRUE(page.DeleteEnabled());
    page.Reset();
    page.ExampleChanged(1);
    EXPECT_EQ(page.Panels(), (TColorSet{5, 7, 6, 8})) << "the same example again applies again";
    page.ExampleChanged(-1);
    EXPECT_FALSE(page.DeleteEnabled());
    EXPECT_EQ(page.Panels(), (TColorSet{5, 7, 6, 8})) << "typing changes no colour";
}

// An empty name warns and returns NoName. An existing name asks first; No keeps the old colours
// and Yes replaces them with the current panels. A name the code page cannot hold warns and
// returns NoName. Only the first line of the text counts, and names compare by case.
TEST_F(ColorPageTest, SavingAnExampleAddsReplacesAfterAYesOrKeepsAndNeedsAName) {
    store_.Put(kColorFile, Record("Blue", 5, 6, 7, 8));
    TColorPageState page;
    page.Presets.Load(kColorFile, store_, codec_);
    page.Own = Colors(900);
    page.SetCommonColorChecked(false);
    using Outcome = TColorPageState::TAddOutcome;

    EXPECT_EQ(page.AddExample("", pickers_), Outcome::NoName);
    EXPECT_EQ(pickers_.calls, std::vector<std::string>{"warn:色の例につける名前を入力してください"});

    pickers_.calls.clear();
    pickers_.yes = false;
    EXPECT_EQ(page.AddExample("Blue", pickers_), Outcome::Kept);
    EXPECT_EQ(pickers_.calls, std::vector<std::string>{"confirm:Blue が存在します。上書きしますか"});
    EXPECT_EQ(page.Presets.Item(0).BackColor(), 5) << "No keeps the old colours";

    pickers_.calls.clear();
    EXPECT_EQ(page.AddExample("José", pickers_), Outcome::NoName) << "the file could not keep it";
    EXPECT_EQ(pickers_.calls, std::vector<std::string>{"warn:" + std::string(kExampleNameNotKept)});
    EXPECT_EQ(page.AddExample("blue\r\nred", pickers_), Outcome::Added)
        << "names differ in case; the first line is the name";
    EXPECT_EQ(page.AddExample("  ", pickers_), Outcome::Added) << "blanks are a name";
    pickers_.yes = true;
    EXPECT_EQ(page.AddExample("Blue", pickers_), Outcome::Replaced);
    EXPECT_EQ(page.Presets.Names(), (std::vector<std::string>{"Blue", "blue", "  "}));
    EXPECT_EQ(page.Presets.Item(0).BackColor(), 900);
    EXPECT_FALSE(page.DeleteEnabled()) << "saving chooses no example";

    // Index 1 is "blue". DeleteExample returns the index it removed and clears the choice, so a
    // second call returns -1.
    page.ExampleChanged(1);
    EXPECT_EQ(page.DeleteExample(), 1);
    EXPECT_EQ(page.Presets.Names(), (std::vector<std::string>{"Blue", "  "}));
    EXPECT_EQ(page.ExampleIndex(), -1);
    EXPECT_EQ(page.DeleteExample(), -1) << "no choice: nothing";

    // Save writes the whole list back to the path given at Load. The panels 900, 901, 902, 903 are
    // stored in the file's order back, font, selected back, selected font, which gives 900, 902,
    // 901, 903.
    page.Presets.Save(store_, codec_);
    EXPECT_EQ(*store_.Get(kColorFile), Record("Blue", 900, 902, 901, 903) + Record("  ", 900, 902, 901, 903));
}

// A missing file gives no examples and no error text, and the next Save creates it with no bytes.
TEST_F(ColorPageTest, AMissingFileGivesNoExamplesAndIsMadeAtTheSave) {
    TColorPageState page;
    page.Presets.Load(kColorFile, store_, codec_);
    EXPECT_EQ(page.Presets.Count(), 0);
    EXPECT_EQ(page.Presets.LoadError(), "");
    page.Presets.Save(store_, codec_);
    ASSERT_NE(store_.Get(kColorFile), nullptr);
    EXPECT_EQ(*store_.Get(kColorFile), "");
}

// In every case the dialog offers no examples, and the load error names Color.dat. Even after an
// example is added, SaveColorExamples leaves the file exactly as it was.
TEST_F(ColorPageTest, ADamagedFileIsOfferedAsNoExamplesAndStaysByteForByte) {
    const struct {
        const char* name;
        std::string bytes;
        bool unreadable;
    } cases[] = {
        {"a colour that is no number",
         Record("Red", 1, 2, 3, 4) + "[COLOREXAMPLE]\r\nBad\r\nx\r\n1\r\n2\r\n3\r\n", false},
        {"a record without its closing tag",
         Record("Red", 1, 2, 3, 4) + "[COLOREXAMPLE]\r\nCut\r\n1\r\n2\r\n3\r\n4\r\n", false},
        {"a closing tag lost before the next record",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\n" + Record("B", 5, 6, 7, 8), false},
        {"a file another program holds", Record("Red", 1, 2, 3, 4), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_.Put(kColorFile, c.bytes);
        store_.SetUnreadable(kColorFile, c.unreadable);
        TGroupProperty dialog(services_);
        EXPECT_EQ(dialog.ColorPage.Presets.Count(), 0) << "nothing half read is offered";
        EXPECT_NE(dialog.ColorPage.Presets.LoadError().find("Color.dat"), std::string::npos);
        dialog.ColorPage.Own = Colors(900);
        dialog.ColorPage.SetCommonColorChecked(false);
        dialog.ColorPage.AddExample("新しい例", pickers_);
        // The lock is lifted before the save, so only the failed load can keep the file unchanged.
        store_.SetUnreadable(kColorFile, false);
        dialog.SaveColorExamples();
        EXPECT_EQ(*store_.Get(kColorFile), c.bytes);
    }
}

// A read-only file makes the save throw EInOutError, and its bytes stay as they were.
TEST_F(ColorPageTest, AFileThatCannotBeWrittenRaisesAndKeepsItsBytes) {
    store_.Put(kColorFile, Record("Red", 1, 2, 3, 4));
    store_.SetReadOnly(kColorFile);
    TLauncherProperty dialog(services_);
    dialog.ColorPage.AddExample("Blue", pickers_);
    EXPECT_THROW(dialog.SaveColorExamples(), EInOutError);
    EXPECT_EQ(*store_.Get(kColorFile), Record("Red", 1, 2, 3, 4));
}

// -------------------------------------------------------------------- preview

TEST(ColorPagePreview, TwoRowsOfTheFirstCaptionsWidthTheSecondBelowTheFirst) {
    // The first row sits at 10,10 and is the text width plus 32 wide. Heights -12 and 12 give the
    // same second top, 29, so the sign of the height does not change the placement. Height -20
    // gives 34, which is 24 below the first row.
    const struct {
        int fontHeight;
        int textWidth;
        int secondTop;
    } cases[] = {{-12, 60, 29}, {12, 60, 29}, {-20, 100, 34}, {-8, 40, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontHeight);
        const auto rows = PreviewRows(c.fontHeight, c.textWidth);
        EXPECT_EQ(rows[0].Left, 10);
        EXPECT_EQ(rows[0].Top, 10);
        EXPECT_EQ(rows[0].Width, c.textWidth + 32);
        EXPECT_STREQ(rows[0].Caption, "通常の状態");
        EXPECT_FALSE(rows[0].Selected);
        EXPECT_EQ(rows[1].Left, 10);
        EXPECT_EQ(rows[1].Top, c.secondTop) << "at least 19 pixels below";
        EXPECT_EQ(rows[1].Width, rows[0].Width) << "both rows equally wide";
        EXPECT_STREQ(rows[1].Caption, "選択状態");
        EXPECT_TRUE(rows[1].Selected);
    }
}

}  // namespace
}  // namespace kalvort
