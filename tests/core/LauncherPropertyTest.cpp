// The launcher and group property dialogs without a window: the naming
// rule, the layout per kind, the Explorer option boxes, what GetItem writes
// and in which order, the texts the data file could not keep, the help
// pages, the unseen uses, and paths handed over becoming launchers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/LauncherProperty.h"
#include "support/Cp932Codec.h"
#include "support/FakePickers.h"
#include "support/FakeViews.h"
#include "support/ItemTree.h"
#include "support/MemoryFileStore.h"
#include "support/MemoryRegistry.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::Cp932Codec;
using test::FakeImageList;
using test::FakeListItem;
using test::FakeListView;
using test::FakePickers;
using test::FakeTreeView;
using test::MemoryFileStore;
using test::MemoryRegistry;
using test::RecordingShell;

// The program folder the services report; the help pages and the colour examples file are found
// under it.
constexpr const char* kFolder = "C:\\Kalvort\\";
constexpr const char* kColorFile = "C:\\Kalvort\\Color.dat";

// The main window's tree: views linked, the root current with its bin.
class PropertyTest : public ::testing::Test {
protected:
    // Builds the tree as the main window does, with a registry linked class-wide, and points the
    // dialogs' services at this fixture's store, codec, pickers and shell, so no dialog made from
    // services_ may outlive the fixture.
    PropertyTest() {
        TRoot::ResetClassWide();
        TRoot::SetListView(&list_);
        TRoot::SetTreeView(&tree_);
        TRoot::SetMenuImages(&images_);
        TRoot::SetListImages(&images_);
        TRoot::SetRegistry(&registry_);
        root_ = MakeItem<TRoot>();
        root_->BindTreeNode(tree_.AddChild(nullptr));
        root_->SetCurrentFolder(nullptr);
        root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));

        // Makes the program folder present in the store, where the colour examples file at
        // kColorFile lies.
        store_.AddFolder(kFolder);
        services_.Files = &store_;
        services_.Codec = &codec_;
        services_.ProgramFolder = kFolder;
        services_.Pickers = &pickers_;
        services_.Shell = &shell_;
    }
    // The root is released before the class-wide links it was built with are reset.
    ~PropertyTest() override {
        root_.reset();
        TRoot::ResetClassWide();
    }

    FakeListView list_;
    FakeTreeView tree_;
    FakeImageList images_;
    MemoryRegistry registry_;
    MemoryFileStore store_;
    Cp932Codec codec_;
    FakePickers pickers_;
    RecordingShell shell_;
    TPropertyServices services_;
    Owned<TRoot> root_;
};

// ------------------------------------------------------------- the naming rule

TEST(NamingRule, ANameThatIsEmptyOrHoldsShinkiFollowsTheFileBoxsLastPart) {
    // A name follows the file box when it is empty or holds 新規 anywhere in it; a lone space, or 新
    // and 規 split by a space, keeps the name as typed.
    const char* following[] = {"", "新規ランチャ", "新規ランチャ(フォルダ)", "私の新規な道具"};
    const char* kept[] = {" ", "道具", "新 規"};
    const struct {
        const char* file;
        const char* name;
    } texts[] = {
        {"C:\\Tools\\app.exe", "app.exe"},
        {"D:\\Data\\Photos", "Photos"},
        {"C:\\", "C:\\"},  // a drive root has no last part: the whole path
        {"C:", "C:"},
        {"\\\\server\\share", "share"},
        {"http://www.example.com/", "//www.example.com/"},  // after the address's last colon
        {"mailto:someone@example.jp", "someone@example.jp"},
        {"", ""},
        // 表 and ソ end in the byte of "\" in the code page: no split there.
        {"C:\\表\\ソフト表.exe", "ソフト表.exe"},
        {"予定表", "予定表"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.file);
        for (const char* name : following) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(NameFollowsFile(name));
            EXPECT_EQ(NameFromFileText(t.file), t.name);
        }
        for (const char* name : kept) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(NameFollowsFile(name));
        }
    }
}

// A new launcher's default caption holds 新規 and it has no file, so its name box opens empty; an
// existing 新規ランチャ with a file opens named after that file, and a real name survives any change of
// the file.
TEST_F(PropertyTest, TheFileBoxNamesTheLauncherOnOpeningAndWhileTypingOnlyOnce) {
    // A new launcher opens with an empty name box.
    for (auto* launcher :
         {static_cast<TLauncher*>(AddChild<TLauncherExec>(root_.get(), "新規ランチャ")),
          static_cast<TLauncher*>(AddChild<TLauncherFolder>(root_.get(), "新規ランチャ(フォルダ)")),
          static_cast<TLauncher*>(AddChild<TLauncherURL>(root_.get(), "新規ランチャ(URL)"))}) {
        TLauncherProperty dialog(services_);
        dialog.SetItem(*launcher);
        EXPECT_EQ(dialog.NameEdit, "");
    }
    // An existing "新規ランチャ" with a file is renamed at opening.
    TLauncherProperty opened(services_);
    opened.SetItem(*AddChild<TLauncherExec>(root_.get(), "新規ランチャ", "C:\\Tools\\edit.exe"));
    EXPECT_EQ(opened.NameEdit, "edit.exe");
    // A named one keeps its name.
    TLauncherProperty named(services_);
    named.SetItem(*AddChild<TLauncherExec>(root_.get(), "エディタ", "C:\\Tools\\edit.exe"));
    EXPECT_EQ(named.NameEdit, "エディタ");
    named.SetFilenameEdit("C:\\Tools\\other.exe");
    EXPECT_EQ(named.NameEdit, "エディタ");

    // Typed key by key: named after the first character, then left alone.
    TLauncherProperty typed(services_);
    typed.SetItem(*AddChild<TLauncherExec>(root_.get(), ""));
    // Typing C first makes the name C, which is neither empty nor holds 新規, so every later key
    // leaves it alone.
    std::string text;
    for (char c : std::string("C:\\a.exe")) {
        text += c;
        typed.SetFilenameEdit(text);
    }
    EXPECT_EQ(typed.NameEdit, "C");
}

// ---------------------------------------------------------- layout by kind

TEST(LauncherLayout, EachKindShowsItsRows) {
    // Only a program launcher shows the options, programs and folders get the browse button, only
    // a folder launcher has the Explorer boxes, and a URL launcher gets none of them.
    const struct {
        TLauncherKind kind;
        const char* label;
        bool options, refButton, explorer;
    } cases[] = {
        {TLauncherKind::Program, "ファイル名(&F)", true, true, false},
        {TLauncherKind::Folder, "フォルダ名(&F)", false, true, true},
        {TLauncherKind::URL, "URL(&A)", false, false, false},
    };
    for (const auto& c : cases) {
        const TLauncherLayout layout = LauncherLayout(c.kind);
        EXPECT_STREQ(layout.FileLabel, c.label);
        EXPECT_EQ(layout.Options, c.options) << c.label;
        EXPECT_EQ(layout.RefButton, c.refButton) << c.label;
        EXPECT_EQ(layout.ExplorerOptions, c.explorer) << c.label;
    }
}

// ---------------------------------------------------------- Explorer options

TEST_F(PropertyTest, AFolderLaunchersOptionOpensInItsBoxesAndGoesBackAsItWas) {
    // An option opens as three boxes, use general, tree and root: empty means use general, a
    // leading space alone means own options with nothing ticked, /e, ticks the tree and /root, the
    // root. The tree box is enabled whenever the general one is off, the root box only when the
    // tree is ticked as well.
    const struct {
        const char* option;
        TExplorerBoxes boxes;
        bool treeEnabled, rootEnabled;
    } cases[] = {
        {"", {true, false, false}, false, false},
        {" ", {false, false, false}, true, false},
        {" /e,", {false, true, false}, true, true},
        {" /e,/root,", {false, true, true}, true, true},
        // Root without tree: ticked, but disabled.
        {" /root,", {false, false, true}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.option + "\"");
        TLauncherFolder* folder = AddChild<TLauncherFolder>(root_.get(), "フォルダ", "C:\\Data");
        folder->SetExplorerOption(c.option);
        TLauncherProperty dialog(services_);
        dialog.SetItem(*folder);
        EXPECT_EQ(dialog.ExplorerBoxes(), c.boxes);
        EXPECT_EQ(dialog.DispTreeExplorerEnabled(), c.treeEnabled);
        EXPECT_EQ(dialog.DispRootExplorerEnabled(), c.rootEnabled);
        // The item's option is overwritten before GetItem, so a match proves the text is rebuilt
        // from the boxes, with each of the five options coming back as it was.
        folder->SetExplorerOption("changed");
        dialog.GetItem();
        EXPECT_EQ(folder->ExplorerOption(), c.option);
    }
}

TEST_F(PropertyTest, TheExplorerBoxesEnableEachOtherAsTheyAreTicked) {
    TLauncherProperty dialog(services_);
    dialog.SetItem(*AddChild<TLauncherFolder>(root_.get(), "フォルダ", "C:\\Data"));
    // State as G/g, T/t, R/r for the use-general, tree and root ticks, then 1 or 0 for whether the
    // tree and root boxes are enabled.
    auto state = [&] {
        const TExplorerBoxes& b = dialog.ExplorerBoxes();
        return std::string(b.UseGeneral ? "G" : "g") + (b.Tree ? "T" : "t") + (b.Root ? "R" : "r") + ":" +
               (dialog.DispTreeExplorerEnabled() ? "1" : "0") +
               (dialog.DispRootExplorerEnabled() ? "1" : "0");
    };
    EXPECT_EQ(state(), "Gtr:00");
    dialog.SetUseGeneralExplorerOption(false);
    EXPECT_EQ(state(), "gtr:10") << "the tree box only";
    dialog.SetDispTreeExplorer(true);
    EXPECT_EQ(state(), "gTr:11");
    dialog.SetDispRootExplorer(true);
    dialog.SetUseGeneralExplorerOption(true);
    EXPECT_EQ(state(), "GTR:00") << "disabled, ticks kept";
    // While the general box is ticked the option is empty, though the tree and root ticks stay and
    // return as /e,/root, once it is cleared.
    EXPECT_EQ(ExplorerOptionOf(dialog.ExplorerBoxes()), "");
    dialog.SetUseGeneralExplorerOption(false);
    EXPECT_EQ(ExplorerOptionOf(dialog.ExplorerBoxes()), " /e,/root,");
    dialog.SetDispTreeExplorer(false);
    EXPECT_EQ(state(), "gtr:10") << "unticking the tree unticks the root";
    EXPECT_EQ(ExplorerOptionOf(dialog.ExplorerBoxes()), " ");
}

// ------------------------------------------------------------ writing back

class RecordingLauncher : public ILauncherSetters {
public:
    // Each setter call is kept as Name=value in call order, booleans as 0 or 1, so a test compares
    // the whole sequence GetItem makes.
    std::vector<std::string> calls;
    void SetCaption(const std::string& v) override { calls.push_back("Caption=" + v); }
    void SetUseOwnColors(bool v) override { calls.push_back("UseOwnColors=" + std::to_string(v)); }
    void SetBackColor(TColor v) override { calls.push_back("BackColor=" + std::to_string(v)); }
    void SetFontColor(TColor v) override { calls.push_back("FontColor=" + std::to_string(v)); }
    void SetSelectedBackColor(TColor v) override {
        calls.push_back("SelectedBackColor=" + std::to_string(v));
    }
    void SetSelectedFontColor(TColor v) override {
        calls.push_back("SelectedFontColor=" + std::to_string(v));
    }
    void SetFileName(const std::string& v) override { calls.push_back("FileName=" + v); }
    void SetParameters(const std::string& v) override { calls.push_back("Parameters=" + v); }
    void SetWorkingFolder(const std::string& v) override { calls.push_back("WorkingFolder=" + v); }
    void SetFixedPosition(bool v) override { calls.push_back("FixedPosition=" + std::to_string(v)); }
    void SetExplorerOption(const std::string& v) override { calls.push_back("ExplorerOption=" + v); }
};

// GetItem writes caption, file, parameters, working folder and fixed position, then the Explorer
// option for a folder launcher only, then the own-colours switch, and the four colours only when
// own colours are chosen. Each text is cut at its first CR or LF, so a two-line name keeps its
// first line and -x CR more gives -x. A URL launcher's parameters and folder, left unedited here,
// come back as the item held them.
TEST_F(PropertyTest, GetItemWritesEveryValueInOrderCutAtItsFirstLineBreak) {
    TLauncherExec* program = AddChild<TLauncherExec>(root_.get(), "道具", "C:\\tool.exe");
    TLauncherFolder* folder = AddChild<TLauncherFolder>(root_.get(), "資料", "C:\\Data");
    folder->SetExplorerOption(" /e,");
    TLauncherURL* url = AddChild<TLauncherURL>(root_.get(), "予定", "http://example.jp/");
    url->SetParameters("隠れた引数");
    const struct {
        const char* name;
        TLauncher* launcher;
        bool ownColors;
        std::vector<std::string> calls;
    } cases[] = {
        {"program, common colours",
         program,
         false,
         {"Caption=名前", "FileName=C:\\a.exe", "Parameters=-x", "WorkingFolder=C:\\w", "FixedPosition=1",
          "UseOwnColors=0"}},
        {"folder, own colours",
         folder,
         true,
         {"Caption=名前", "FileName=C:\\a.exe", "Parameters=-x", "WorkingFolder=C:\\w", "FixedPosition=1",
          "ExplorerOption= /e,", "UseOwnColors=1", "BackColor=1", "FontColor=3", "SelectedBackColor=2",
          "SelectedFontColor=4"}},
        {"URL, its hidden values as they came",
         url,
         false,
         {"Caption=名前", "FileName=C:\\a.exe", "Parameters=隠れた引数", "WorkingFolder=", "FixedPosition=1",
          "UseOwnColors=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.launcher->SetUseOwnColors(c.ownColors);
        TLauncherProperty dialog(services_);
        dialog.SetItem(*c.launcher);
        dialog.NameEdit = "名前\r\n二行目";
        dialog.SetFilenameEdit("C:\\a.exe\n");
        if (c.launcher != url) {
            dialog.OptionEdit = "-x\rmore";
            dialog.ExecFolderEdit = "C:\\w";
        }
        dialog.FixPositionCheck = true;
        // Own is held as back, selected back, font, selected font, so 1, 2, 3, 4 is written as
        // BackColor 1, FontColor 3, SelectedBackColor 2, SelectedFontColor 4.
        dialog.ColorPage.Own = {1, 2, 3, 4};
        // The box is the common-colours one, so it is ticked exactly when own colours are not
        // used.
        dialog.CommonColorCheckClick(!c.ownColors);
        RecordingLauncher recorder;
        dialog.GetItem(recorder);
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

// GetItem with no argument writes into the dialog's own item and returns it; choosing common
// colours turns the switch off but leaves the stored own colours in place.
TEST_F(PropertyTest, OkWithTheCommonColoursClearsTheSwitchAndKeepsTheStoredOwnColours) {
    TLauncherExec* launcher = AddChild<TLauncherExec>(root_.get(), "道具", "C:\\tool.exe");
    launcher->SetUseOwnColors(true);
    launcher->SetBackColor(0x0000FF);
    TLauncherProperty dialog(services_);
    dialog.SetItem(*launcher);
    dialog.CommonColorCheckClick(true);
    EXPECT_EQ(dialog.GetItem(), launcher);
    EXPECT_FALSE(launcher->UseOwnColors());
    EXPECT_EQ(launcher->BackColor(), 0x0000FF);
    EXPECT_EQ(launcher->Caption(), "道具");
}

class RecordingGroup : public IItemSetters {
public:
    // Records the same way as RecordingLauncher, for the name and colour setters a group has.
    std::vector<std::string> calls;
    void SetCaption(const std::string& v) override { calls.push_back("Caption=" + v); }
    void SetUseOwnColors(bool v) override { calls.push_back("UseOwnColors=" + std::to_string(v)); }
    void SetBackColor(TColor v) override { calls.push_back("BackColor=" + std::to_string(v)); }
    void SetFontColor(TColor v) override { calls.push_back("FontColor=" + std::to_string(v)); }
    void SetSelectedBackColor(TColor v) override {
        calls.push_back("SelectedBackColor=" + std::to_string(v));
    }
    void SetSelectedFontColor(TColor v) override {
        calls.push_back("SelectedFontColor=" + std::to_string(v));
    }
};

TEST_F(PropertyTest, TheGroupDialogWritesItsNameAndColoursAndNothingWithoutAGroup) {
    // With no group set, GetItem has nothing to write into and returns null.
    TGroupProperty none(services_);
    EXPECT_EQ(none.GetItem(), nullptr);

    // The recycle bin takes a name and own colours like any group.
    TRecycledFolder* bin = TRoot::GetRecycledFolder();
    TGroupProperty dialog(services_);
    dialog.SetItem(*bin);
    EXPECT_EQ(dialog.NameEdit, "ゴミ入れ");
    dialog.NameEdit = "くずかご\nx";
    dialog.ColorPage.Own = {1, 2, 3, 4};
    dialog.CommonColorCheckClick(false);
    RecordingGroup recorder;
    // A group writes its caption, cut at the line break, then the switch and the four colours in
    // the launcher's order.
    dialog.GetItem(recorder);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"Caption=くずかご", "UseOwnColors=1", "BackColor=1", "FontColor=3",
                                        "SelectedBackColor=2", "SelectedFontColor=4"}));
    // Writing into the bin itself returns it and leaves the new name and colours on it.
    EXPECT_EQ(dialog.GetItem(), bin);
    EXPECT_EQ(bin->Caption(), "くずかご");
    EXPECT_TRUE(bin->UseOwnColors());
    EXPECT_EQ(bin->SelectedFontColor(), 4);
}

// ------------------------------------------------------ what cannot be kept

TEST_F(PropertyTest, ATextTheDataFileWouldReadBackOtherwiseIsRefusedNamingItsField) {
    // A text is refused when its first line would read back as a data-file tag line, or when it
    // holds a character the code page cannot encode, such as é or an emoji, and the refusal names
    // the field. A tag inside a longer line, as in 道具 [FOLDER], is kept, while [/FOLDER] followed
    // by a line break is refused because only its first line would be stored.
    const struct {
        const char* name;
        std::string nameText, fileText, parameters, folder;
        std::optional<TPropertyField> refused;
    } cases[] = {
        {"ordinary texts", "道具 [FOLDER]", "C:\\表\\a.exe", "-x", "C:\\w", std::nullopt},
        {"a name that is a closing tag", "[/LAUNCHER]", "C:\\a.exe", "", "", TPropertyField::Name},
        {"a file that is a tag", "道具", "[FOLDER]", "", "", TPropertyField::File},
        {"parameters that are a tag", "道具", "C:\\a.exe", "[ROOTCOMPOSITE]", "", TPropertyField::Parameters},
        {"a folder that is a tag", "道具", "C:\\a.exe", "", "[/ROOT]", TPropertyField::WorkingFolder},
        {"a tag before a line break", "[/FOLDER]\r\nrest", "C:\\a.exe", "", "", TPropertyField::Name},
        {"a character the code page lacks", "道具", "C:\\José\\a.exe", "", "", TPropertyField::File},
        {"an emoji", "道具😀", "C:\\a.exe", "", "", TPropertyField::Name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLauncherProperty dialog(services_);
        dialog.SetItem(*AddChild<TLauncherExec>(root_.get(), "道具"));
        dialog.NameEdit = c.nameText;
        dialog.FilenameEdit = c.fileText;
        dialog.OptionEdit = c.parameters;
        dialog.ExecFolderEdit = c.folder;
        const std::optional<TRefusal> refusal = dialog.Refusal();
        ASSERT_EQ(refusal.has_value(), c.refused.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->Field, *c.refused);
            EXPECT_FALSE(refusal->Message.empty());
        }
    }
    TGroupProperty group(services_);
    group.SetItem(*TRoot::GetRecycledFolder());
    group.NameEdit = "[RECYCLEDFOLDERCOMPOSITE]";
    ASSERT_TRUE(group.Refusal());
    // The message quotes the refused text and says it matches a data-file separator line.
    EXPECT_EQ(group.Refusal()->Message,
              "名前に「[RECYCLEDFOLDERCOMPOSITE]」は使えません。データファイルの区切りの行と同じ文字です。");
}

// ---------------------------------------------------------------------- help

TEST_F(PropertyTest, HelpOpensTheKindsPageInTheProgramFolderThroughTheShell) {
    // Each dialog asks the shell once to open a help page under the program folder with an empty
    // verb, no parameters or directory and show value 5: program and URL launchers share one page,
    // folder launchers have their own, and a group opens the top page.
    int owner = 0;
    const struct {
        TLauncher* launcher;
        const char* page;
    } cases[] = {
        {AddChild<TLauncherExec>(root_.get(), "a"), "C:\\Kalvort\\Help\\LauncherProp.html"},
        {AddChild<TLauncherURL>(root_.get(), "b"), "C:\\Kalvort\\Help\\LauncherProp.html"},
        {AddChild<TLauncherFolder>(root_.get(), "c"), "C:\\Kalvort\\Help\\LaunchFolderProp.html"},
    };
    for (const auto& c : cases) {
        shell_.calls.clear();
        TLauncherProperty dialog(services_);
        dialog.SetItem(*c.launcher);
        dialog.Button3Click(&owner);
        ASSERT_EQ(shell_.calls.size(), 1u);
        EXPECT_EQ(shell_.calls[0].owner, &owner);
        EXPECT_EQ(shell_.calls[0].verb, "");
        EXPECT_EQ(shell_.calls[0].file, c.page);
        EXPECT_EQ(shell_.calls[0].parameters, "");
        EXPECT_EQ(shell_.calls[0].directory, "");
        EXPECT_EQ(shell_.calls[0].show, 5);
    }
    shell_.calls.clear();
    TGroupProperty group(services_);
    group.SetItem(*TRoot::GetRecycledFolder());
    group.Button3Click(&owner);
    ASSERT_EQ(shell_.calls.size(), 1u);
    EXPECT_EQ(shell_.calls[0].file, "C:\\Kalvort\\Help\\Top.html");
}

// ---------------------------------------------------------- the unseen uses

TEST_F(PropertyTest, ANewLauncherIsFilledThroughTheChooserWithoutAWindow) {
    // ChooseTarget asks the file picker for a program launcher and the folder picker for a folder
    // one, stores the choice as the file name and names the launcher by the rule, since its
    // default caption holds 新規. A cancel returns the item with an empty file, so its name follows
    // to empty; a choice that cannot be kept adds a warn call, returns null and leaves file and
    // caption as they were.
    const struct {
        const char* name;
        bool folderLauncher;
        std::optional<std::string> chosen;
        std::vector<std::string> calls;
        const char* caption;
    } cases[] = {
        {"program", false, "C:\\Tools\\app.exe", {"file"}, "app.exe"},
        {"folder", true, "D:\\Data\\Photos", {"folder"}, "Photos"},
        {"drive root", true, "C:\\", {"folder"}, "C:\\"},
        {"cancelled", false, std::nullopt, {"file"}, ""},
        // What the data file could not keep is told and not stored.
        {"a path outside the code page",
         false,
         "C:\\José\\a.exe",
         {"file",
          "warn:C:\\José\\a.exe をランチャにできませんでした。\nファイル名に、データファイルに保存できない"
          "文字があります。その文字を除いてください。"},
         "新規ランチャ"},
        {"a folder named as a tag line",
         true,
         "D:\\Data\\[FOLDER]",
         {"folder",
          "warn:D:\\Data\\[FOLDER] をランチャにできませんでした。\n名前に「[FOLDER]」は使えません。"
          "データファイルの区切りの行と同じ文字です。"},
         "新規ランチャ(フォルダ)"},
        {"a name outside the code page",
         false,
         "C:\\Tools\\道具😀.exe",
         {"file",
          "warn:C:\\Tools\\道具😀.exe をランチャにできませんでした。\n名前に、データファイルに保存できない"
          "文字があります。その文字を除いてください。"},
         "新規ランチャ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pickers_.calls.clear();
        pickers_.file = pickers_.folder = c.chosen;
        // The launcher is made under the root but not added to it.
        ItemPtr launcher = c.folderLauncher ? ItemPtr(MakeItem<TLauncherFolder>(root_.get()))
                                            : ItemPtr(MakeItem<TLauncherExec>(root_.get()));
        auto& item = static_cast<TLauncher&>(*launcher);
        TLauncherProperty dialog(services_);
        dialog.SetItem(item);
        // The warning shows up as a second picker call, so more than one call marks a refused
        // choice.
        const bool refused = c.calls.size() > 1;
        EXPECT_EQ(dialog.ChooseTarget(), refused ? nullptr : &item);
        dialog.SaveColorExamples();
        EXPECT_EQ(pickers_.calls, c.calls);
        EXPECT_EQ(item.FileName(), refused ? "" : c.chosen.value_or("")) << "the caller drops it when empty";
        EXPECT_EQ(item.Caption(), c.caption);
        EXPECT_NE(store_.Get(kColorFile), nullptr) << "the unseen dialog writes its examples too";
    }
}

// The chooser writes only the working-folder box; a cancel, with the picker's folder reset, leaves
// the box holding the earlier path.
TEST_F(PropertyTest, TheWorkingFolderChooserFillsItsBoxOnly) {
    TLauncherProperty dialog(services_);
    dialog.SetItem(*AddChild<TLauncherExec>(root_.get(), ""));
    pickers_.folder = "C:\\Work";
    dialog.ExecFolderRefButtonClick();
    EXPECT_EQ(dialog.ExecFolderEdit, "C:\\Work");
    EXPECT_EQ(dialog.NameEdit, "") << "the naming rule follows the file box only";
    pickers_.folder.reset();
    dialog.ExecFolderRefButtonClick();
    EXPECT_EQ(dialog.ExecFolderEdit, "C:\\Work");
}

// ------------------------------------------------------ paths handed over

class PathTest : public PropertyTest {
protected:
    // Gives the store folders, a program, and Internet shortcut files: one with an address, one
    // without, one that cannot be read and one whose address is a tag line.
    PathTest() {
        store_.AddFolder("C:\\");
        store_.AddFolder("C:\\Tools");
        store_.AddFolder("C:\\Data\\Photos");
        store_.AddFolder("C:\\[FOLDER]");
        store_.Put("C:\\Tools\\app.exe", "MZ");
        store_.Put("C:\\Tools\\Site.URL", "[InternetShortcut]\r\nURL=http://example.jp/\r\n");
        store_.Put("C:\\Tools\\empty.url", "[InternetShortcut]\r\n");
        store_.Put("C:\\Tools\\locked.url", "[InternetShortcut]\r\nURL=http://example.jp/\r\n");
        store_.Put("C:\\Tools\\tag.url", "[InternetShortcut]\r\nURL=[/LAUNCHERURL]\r\n");
        store_.SetUnreadable("C:\\Tools\\locked.url");
        // The path function handed to AddPathAsLauncher: any path holding José gives no result,
        // and every other path comes back unchanged and is logged in longForms.
        launcherPath_ = [this](const std::string& path) -> std::optional<std::string> {
            if (path.find("José") != std::string::npos) return std::nullopt;
            longForms.push_back(path);
            return path;
        };
    }

    TLauncherPathOf launcherPath_;
    std::vector<std::string> longForms;
};

// Each added launcher lands at the end of the top level whatever folder was current, the root
// becomes current, and its row is selected and focused. A folder gives a folder launcher, a
// readable shortcut with a URL line gives a URL launcher named without its extension and pointed
// at the address, and anything else a program launcher; only a path's first line is used.
// Parameters come out empty, own colours off and a folder launcher's Explorer option empty.
TEST_F(PathTest, EachPathBecomesALauncherOfItsKindAtTheTopLevelNamedByTheRule) {
    const struct {
        const char* path;
        TMenuKind kind;
        const char* caption;
        const char* file;
    } cases[] = {
        {"C:\\Tools\\app.exe", TMenuKind::Launcher, "app.exe", "C:\\Tools\\app.exe"},
        {"C:\\Data\\Photos", TMenuKind::FolderLauncher, "Photos", "C:\\Data\\Photos"},
        {"C:\\", TMenuKind::FolderLauncher, "C:\\", "C:\\"},
        {"C:\\Tools\\Site.URL", TMenuKind::URLLauncher, "Site", "http://example.jp/"},
        // No address, or none that could be read: the shortcut file itself.
        {"C:\\Tools\\empty.url", TMenuKind::Launcher, "empty.url", "C:\\Tools\\empty.url"},
        {"C:\\Tools\\locked.url", TMenuKind::Launcher, "locked.url", "C:\\Tools\\locked.url"},
        {"C:\\Tools\\app.exe\r\nC:\\other", TMenuKind::Launcher, "app.exe", "C:\\Tools\\app.exe"},
    };
    store_.Put(kColorFile, "[COLOREXAMPLE]\r\n例\r\n1\r\n2\r\n3\r\n4\r\n[/COLOREXAMPLE]\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The bin is made current before each add, so the check below shows that the add returns
        // to the root.
        root_->SetCurrentFolder(TRoot::GetRecycledFolder());
        const int before = root_->GetCount();
        const TPathLauncher made = AddPathAsLauncher(*root_, c.path, services_, launcherPath_);
        ASSERT_NE(made.Launcher, nullptr);
        EXPECT_EQ(made.Refusal, "");
        EXPECT_EQ(made.Error, "");
        EXPECT_EQ(root_->GetCount(), before + 1);
        EXPECT_EQ(root_->GetItem(before), made.Launcher) << "at the end of the top level";
        EXPECT_EQ(MenuKindOf(*made.Launcher), c.kind);
        EXPECT_EQ(made.Launcher->Caption(), c.caption);
        EXPECT_EQ(made.Launcher->FileName(), c.file);
        EXPECT_EQ(made.Launcher->Parameters(), "");
        EXPECT_FALSE(made.Launcher->UseOwnColors());
        if (auto* folder = dynamic_cast<TLauncherFolder*>(made.Launcher)) {
            EXPECT_EQ(folder->ExplorerOption(), "") << "the general option";
        }
        EXPECT_EQ(root_->CurrentFolder(), root_.get());
        auto* row = static_cast<FakeListItem*>(made.Launcher->ListItem());
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->Selected());
        EXPECT_TRUE(row->Focused());
    }
    EXPECT_EQ(*store_.Get(kColorFile), "[COLOREXAMPLE]\r\n例\r\n1\r\n2\r\n3\r\n4\r\n[/COLOREXAMPLE]\r\n")
        << "read and written back by each unseen dialog";
    // The first path handed to the path function is app.exe, from the first case.
    EXPECT_EQ(longForms.front(), "C:\\Tools\\app.exe");
}

// A file not in the store, an empty path and a lone quote make nothing and say nothing; a path the
// path function rejects, a folder named as a tag line and a shortcut whose address is a tag are
// refused with a message naming the path. The top level keeps its count either way.
TEST_F(PathTest, APathThatMakesNoLauncherSaysWhyOrNothingAndChangesNothing) {
    store_.AddFolder("C:\\José");
    const struct {
        const char* path;
        bool told;
    } cases[] = {
        {"C:\\無い.exe", false},      {"", false}, {"\"", false},
        {"C:\\José", true},      // the data file cannot keep it
        {"C:\\[FOLDER]", true},  // its name would be a tag line
        {"C:\\Tools\\tag.url", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int before = root_->GetCount();
        const TPathLauncher made = AddPathAsLauncher(*root_, c.path, services_, launcherPath_);
        EXPECT_EQ(made.Launcher, nullptr);
        EXPECT_EQ(!made.Refusal.empty(), c.told) << made.Refusal;
        if (c.told) {
            EXPECT_NE(made.Refusal.find(c.path), std::string::npos) << "names the path";
        }
        EXPECT_EQ(root_->GetCount(), before);
    }
}

// Adding the same path twice gives two separate launchers, and a damaged colour file is left as it
// was with no error returned.
TEST_F(PathTest, TheSamePathTwiceMakesTwoLaunchersAndADamagedColourFileStays) {
    const std::string damaged = "[COLOREXAMPLE]\r\n例\r\nxx\r\n";
    store_.Put(kColorFile, damaged);
    const TPathLauncher first = AddPathAsLauncher(*root_, "C:\\Tools\\app.exe", services_, launcherPath_);
    const TPathLauncher second = AddPathAsLauncher(*root_, "C:\\Tools\\app.exe", services_, launcherPath_);
    ASSERT_NE(first.Launcher, nullptr);
    ASSERT_NE(second.Launcher, nullptr);
    EXPECT_NE(first.Launcher, second.Launcher);
    EXPECT_EQ(*store_.Get(kColorFile), damaged);
    EXPECT_EQ(first.Error, "") << "an unseen dialog shows no examples, so it says nothing of them";
}

// When the colour file is read-only the launcher is still made, and the failed write is reported
// in Error.
TEST_F(PathTest, AColourFileThatCannotBeWrittenIsReportedAndTheLauncherStays) {
    store_.Put(kColorFile, "");
    store_.SetReadOnly(kColorFile);
    const TPathLauncher made = AddPathAsLauncher(*root_, "C:\\Data\\Photos", services_, launcherPath_);
    EXPECT_NE(made.Launcher, nullptr);
    EXPECT_NE(made.Error, "");
}

}  // namespace
}  // namespace kalvort
