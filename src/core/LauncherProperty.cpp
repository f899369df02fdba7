/*
 * Turns the property dialogs' edits into launcher and group settings, and turns a path handed to
 * the program into a launcher. SetItem fills the public edits and the colour page from an item.
 * The user or code changes them. Refusal checks each text against the data file's rules before
 * GetItem writes it back. GetItem writes through an IItemSetters target in a fixed order, and the
 * private target classes route those calls onto the real item. AddPathAsLauncher drives an unseen
 * TLauncherProperty the same way a shown dialog would: SetItem, then the file box, then Refusal,
 * then GetItem, then saving the colour examples.
 */
#include "core/LauncherProperty.h"

#include <exception>
#include <utility>

#include "core/DataFile.h"
#include "core/DropTarget.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "core/MenuModel.h"
#include "core/Shell.h"
#include "core/StartUp.h"
#include "core/Text.h"
#include "core/TextCodec.h"

namespace kalvort {

namespace {

// The code page keeps Text exactly: its bytes read back as the same text.
bool HeldExactly(const ITextCodec& codec, const std::string& text) {
    // ASCII text is taken as held without the round trip. Any other text must come back byte for
    // byte equal after ToAnsi and FromAnsi.
    return IsAscii(text) || codec.FromAnsi(codec.ToAnsi(text)) == text;
}

TColorSet OwnColorsOf(const TExecItem& item) {
    // The four colours follow the order of TColorSet's aggregate initialisation, which differs
    // from the order WriteColors sets them in.
    return {item.BackColor(), item.SelectedBackColor(), item.FontColor(), item.SelectedFontColor()};
}

// The colour page of Item: the colours and the font its row takes without
// its own colours, its stored own ones, and the box ticked unless it uses them.
void FillColorPage(TColorPageState& page, const TExecItem& item) {
    // The font is dereferenced without a check, so InheritedMenuStyle must give a font for every
    // item passed here.
    const TMenuStyle inherited = InheritedMenuStyle(item);
    page.PreviewFont = *inherited.Font;
    page.Inherited = inherited.Colors;
    page.Own = OwnColorsOf(item);
    page.SetCommonColorChecked(!item.UseOwnColors());
}

void WriteColors(const TColorPageState& page, IItemSetters& target) {
    // The flag is written before any colour, matching the order the setters interface promises and
    // that recording targets compare against.
    target.SetUseOwnColors(!page.CommonColorChecked());
    // Following the common set keeps the stored own colours as they are.
    if (page.CommonColorChecked()) return;
    const TColorSet& panels = page.Panels();
    target.SetBackColor(panels.BackColor);
    target.SetFontColor(panels.FontColor);
    target.SetSelectedBackColor(panels.SelectedBackColor);
    target.SetSelectedFontColor(panels.SelectedFontColor);
}

void LoadExamples(TColorPageState& page, const TPropertyServices& services) {
    // Without both Files and Codec the presets stay as constructed, and SaveExamples below skips
    // writing too.
    if (services.Files && services.Codec)
        page.Presets.Load(ColorExampleFileName(services.ProgramFolder), *services.Files, *services.Codec);
}

void SaveExamples(const TColorPageState& page, const TPropertyServices& services) {
    if (services.Files && services.Codec) page.Presets.Save(*services.Files, *services.Codec);
}

void OpenHelp(const TPropertyServices& services, void* owner, const std::string& file) {
    if (services.Shell) services.Shell->Execute(owner, "", file, "", "", kShowHelp);
}

// Sends each setter of GetItem onto a real launcher. An explorer option given to a launcher that
// is not a folder launcher is dropped.
class TLauncherTarget : public ILauncherSetters {
public:
    explicit TLauncherTarget(TLauncher& launcher) : launcher_(launcher) {}
    void SetCaption(const std::string& value) override { launcher_.SetCaption(value); }
    void SetUseOwnColors(bool value) override { launcher_.SetUseOwnColors(value); }
    void SetBackColor(TColor value) override { launcher_.SetBackColor(value); }
    void SetFontColor(TColor value) override { launcher_.SetFontColor(value); }
    void SetSelectedBackColor(TColor value) override { launcher_.SetSelectedBackColor(value); }
    void SetSelectedFontColor(TColor value) override { launcher_.SetSelectedFontColor(value); }
    // The virtual setter: a program or folder launcher fetches its icon anew.
    void SetFileName(const std::string& value) override { launcher_.SetFileName(value); }
    void SetParameters(const std::string& value) override { launcher_.SetParameters(value); }
    void SetWorkingFolder(const std::string& value) override { launcher_.SetWorkingFolder(value); }
    void SetFixedPosition(bool value) override { launcher_.SetFixedPosition(value); }
    void SetExplorerOption(const std::string& value) override {
        if (auto* folder = dynamic_cast<TLauncherFolder*>(&launcher_)) folder->SetExplorerOption(value);
    }

private:
    TLauncher& launcher_;
};

// Sends the shared setters onto a group; groups have no file or launcher fields.
class TGroupTarget : public IItemSetters {
public:
    explicit TGroupTarget(TCompositeItem& group) : group_(group) {}
    void SetCaption(const std::string& value) override { group_.SetCaption(value); }
    void SetUseOwnColors(bool value) override { group_.SetUseOwnColors(value); }
    void SetBackColor(TColor value) override { group_.SetBackColor(value); }
    void SetFontColor(TColor value) override { group_.SetFontColor(value); }
    void SetSelectedBackColor(TColor value) override { group_.SetSelectedBackColor(value); }
    void SetSelectedFontColor(TColor value) override { group_.SetSelectedFontColor(value); }

private:
    TCompositeItem& group_;
};

}  // namespace

// ------------------------------------------------------------- the naming rule

bool NameFollowsFile(std::string_view name) {
    // UTF-8 is self-synchronising, so this byte search matches the word only at whole characters.
    return name.empty() || name.find("新規") != std::string_view::npos;
}

std::string NameFromFileText(std::string_view fileText) {
    // UTF-8 needs no lead-byte care here: no byte of a multi-byte character
    // is a backslash or a colon.
    std::string name = ExtractFileName(fileText);
    // Worked examples: "C:\Tools\a.exe" gives "a.exe", while "C:\" leaves nothing after the
    // backslash and so gives "C:\" itself.
    return name.empty() ? std::string(fileText) : name;
}

std::string ExplorerOptionOf(const TExplorerBoxes& boxes) {
    if (boxes.UseGeneral) return {};
    // The blank alone marks an option of the launcher's own.
    std::string option = " ";
    // With both boxes ticked the option is " /e,/root,"; with neither ticked it is the single
    // blank " ".
    if (boxes.Tree) option += "/e,";
    if (boxes.Root) option += "/root,";
    return option;
}

std::optional<TRefusal> StorageRefusal(std::initializer_list<TStoredText> texts, const ITextCodec& codec) {
    // Texts are checked in the order given, and the first failing one answers. For each text the
    // tag-line check runs before the code-page check.
    for (const TStoredText& text : texts) {
        if (IsDataFileTag(text.Text))
            return TRefusal{text.Field, std::string(text.Label) + "に「" + text.Text +
                                            "」は使えません。データファイルの区切りの行と同じ文字です。"};
        if (!HeldExactly(codec, text.Text))
            return TRefusal{text.Field, std::string(text.Label) +
                                            "に、データファイルに保存できない文字があります。その文字を除いて"
                                            "ください。"};
    }
    return std::nullopt;
}

// ------------------------------------------------------ the launcher dialog

TLauncherKind LauncherKindOf(const TLauncher& launcher) {
    // Folder is tested before URL; every other launcher class counts as a program.
    if (dynamic_cast<const TLauncherFolder*>(&launcher)) return TLauncherKind::Folder;
    if (dynamic_cast<const TLauncherURL*>(&launcher)) return TLauncherKind::URL;
    return TLauncherKind::Program;
}

TLauncherLayout LauncherLayout(TLauncherKind kind) {
    // The three flags are, in order, options, chooser button and Explorer boxes. A URL launcher
    // shows only the name and address boxes.
    switch (kind) {
        case TLauncherKind::Folder:
            return {"フォルダ名(&F)", false, true, true};
        case TLauncherKind::URL:
            return {"URL(&A)", false, false, false};
        case TLauncherKind::Program:
            break;
    }
    return {"ファイル名(&F)", true, true, false};
}

TLauncherProperty::TLauncherProperty(const TPropertyServices& services) : services_(services) {
    // The examples are read here, at construction, so both shown and unseen uses start from the
    // file's presets.
    LoadExamples(ColorPage, services_);
}

void TLauncherProperty::SaveColorExamples() {
    SaveExamples(ColorPage, services_);
}

void TLauncherProperty::SetItem(TLauncher& launcher) {
    launcher_ = &launcher;
    // The kind is set first because the layout, GetItem, Refusal and the chooser all depend on it.
    kind_ = LauncherKindOf(launcher);
    // The caption goes in before the file box so the naming rule sees it. For example, a caption
    // holding "新規" is replaced by the file's name, while any other caption stays.
    NameEdit = launcher.Caption();
    // Filling the file box runs the naming rule, also for an empty name.
    SetFilenameEdit(launcher.FileName());
    // Hidden edits are filled too, and go back as they came.
    OptionEdit = launcher.Parameters();
    ExecFolderEdit = launcher.WorkingFolder();
    FixPositionCheck = launcher.FixedPosition();
    if (auto* folder = dynamic_cast<TLauncherFolder*>(&launcher)) {
        // Each box set in turn, its click rule running as a click's does.
        const std::string& option = folder->ExplorerOption();
        if (option.empty()) {
            SetUseGeneralExplorerOption(true);
        } else {
            SetUseGeneralExplorerOption(false);
            SetDispTreeExplorer(option.find("/e") != std::string::npos);
            SetDispRootExplorer(option.find("/root") != std::string::npos);
        }
    }
    FillColorPage(ColorPage, launcher);
}

TLauncher* TLauncherProperty::GetItem() {
    if (!launcher_) return nullptr;
    // The target lives only for this call; it refers to the launcher and does not own it.
    TLauncherTarget target(*launcher_);
    GetItem(target);
    return launcher_;
}

void TLauncherProperty::GetItem(ILauncherSetters& target) const {
    // Every text is cut at its first line break, the same way Refusal checks it, so whatever
    // passed the check is exactly what gets stored.
    target.SetCaption(FirstLine(NameEdit));
    target.SetFileName(FirstLine(FilenameEdit));
    target.SetParameters(FirstLine(OptionEdit));
    target.SetWorkingFolder(FirstLine(ExecFolderEdit));
    target.SetFixedPosition(FixPositionCheck);
    // Only folder launchers get an option, built from the boxes rather than from any stored text.
    if (kind_ == TLauncherKind::Folder) target.SetExplorerOption(ExplorerOptionOf(boxes_));
    WriteColors(ColorPage, target);
}

std::optional<TRefusal> TLauncherProperty::Refusal() const {
    const TLauncherLayout layout = Layout();
    // The label without its mnemonic.
    std::string fileLabel = layout.FileLabel;
    // For example, "ファイル名(&F)" becomes "ファイル名". When "(&" is missing, find gives npos and the
    // whole label is kept.
    fileLabel = fileLabel.substr(0, fileLabel.find("(&"));
    // Without a codec nothing is checked and everything is accepted.
    if (!services_.Codec) return std::nullopt;
    // A folder launcher's record keeps no parameters and no working folder.
    if (kind_ == TLauncherKind::Folder)
        return StorageRefusal({{TPropertyField::Name, "名前", FirstLine(NameEdit)},
                               {TPropertyField::File, fileLabel.c_str(), FirstLine(FilenameEdit)}},
                              *services_.Codec);
    return StorageRefusal({{TPropertyField::Name, "名前", FirstLine(NameEdit)},
                           {TPropertyField::File, fileLabel.c_str(), FirstLine(FilenameEdit)},
                           {TPropertyField::Parameters, "起動オプション", FirstLine(OptionEdit)},
                           {TPropertyField::WorkingFolder, "作業フォルダ", FirstLine(ExecFolderEdit)}},
                          *services_.Codec);
}

void TLauncherProperty::SetFilenameEdit(const std::string& text) {
    FilenameEdit = text;
    FilenameEditChange();
}

void TLauncherProperty::FilenameEditChange() {
    // The rule runs against the current name on every change, so the name keeps following the file
    // only while it stays empty or holds the marker word.
    if (NameFollowsFile(NameEdit)) NameEdit = NameFromFileText(FilenameEdit);
}

void TLauncherProperty::RefButtonClick() {
    // Without pickers the click does nothing.
    if (!services_.Pickers) return;
    const std::optional<std::string> chosen =
        kind_ == TLauncherKind::Folder ? services_.Pickers->PickFolder() : services_.Pickers->PickFile();
    if (chosen) SetFilenameEdit(*chosen);
}

TLauncher* TLauncherProperty::ChooseTarget() {
    RefButtonClick();
    // The check covers every field, not only the chosen path. The warning still names the path,
    // with the failing field's reason after it.
    if (const std::optional<TRefusal> refusal = Refusal()) {
        if (services_.Pickers)
            services_.Pickers->Warn(PathRefusal(FirstLine(FilenameEdit), refusal->Message));
        return nullptr;
    }
    return GetItem();
}

void TLauncherProperty::ExecFolderRefButtonClick() {
    if (!services_.Pickers) return;
    if (const std::optional<std::string> chosen = services_.Pickers->PickFolder()) ExecFolderEdit = *chosen;
}

void TLauncherProperty::SetUseGeneralExplorerOption(bool checked) {
    // An unchanged value returns early, so the enabling rule runs only on a real change.
    if (boxes_.UseGeneral == checked) return;
    boxes_.UseGeneral = checked;
    UpdateExplorerOptionControls();
}

void TLauncherProperty::SetDispTreeExplorer(bool checked) {
    if (boxes_.Tree == checked) return;
    boxes_.Tree = checked;
    UpdateExplorerOptionControls();
}

void TLauncherProperty::UpdateExplorerOptionControls() {
    // With the general option on, both boxes are disabled whatever their ticks.
    if (boxes_.UseGeneral) {
        // The ticks stay as they are.
        treeEnabled_ = rootEnabled_ = false;
        return;
    }
    treeEnabled_ = true;
    rootEnabled_ = boxes_.Tree;
    // Unticking Tree also unticks Root, because Root is only offered together with Tree.
    if (!boxes_.Tree) boxes_.Root = false;
}

std::string TLauncherProperty::HelpFile() const {
    // ProgramFolder already ends in a backslash, so the relative page path is simply appended.
    return services_.ProgramFolder +
           (kind_ == TLauncherKind::Folder ? "Help\\LaunchFolderProp.html" : "Help\\LauncherProp.html");
}

void TLauncherProperty::Button3Click(void* owner) const {
    OpenHelp(services_, owner, HelpFile());
}

// --------------------------------------------------------- the group dialog

TGroupProperty::TGroupProperty(const TPropertyServices& services) : services_(services) {
    LoadExamples(ColorPage, services_);
}

void TGroupProperty::SaveColorExamples() {
    SaveExamples(ColorPage, services_);
}

void TGroupProperty::SetItem(TCompositeItem& group) {
    group_ = &group;
    NameEdit = group.Caption();
    FillColorPage(ColorPage, group);
}

TCompositeItem* TGroupProperty::GetItem() {
    if (!group_) return nullptr;
    TGroupTarget target(*group_);
    GetItem(target);
    return group_;
}

void TGroupProperty::GetItem(IItemSetters& target) const {
    target.SetCaption(FirstLine(NameEdit));
    WriteColors(ColorPage, target);
}

std::optional<TRefusal> TGroupProperty::Refusal() const {
    if (!services_.Codec) return std::nullopt;
    return StorageRefusal({{TPropertyField::Name, "名前", FirstLine(NameEdit)}}, *services_.Codec);
}

std::string TGroupProperty::HelpFile() const {
    return services_.ProgramFolder + "Help\\Top.html";
}

void TGroupProperty::Button3Click(void* owner) const {
    OpenHelp(services_, owner, HelpFile());
}

// ------------------------------------------------------ paths handed over

std::string PathRefusal(const std::string& path, const std::string& reason) {
    return path + " をランチャにできませんでした。\n" + reason;
}

TPathLauncher AddPathAsLauncher(TRoot& root, const std::string& path, const TPropertyServices& services,
                                const TLauncherPathOf& launcherPath) {
    TPathLauncher result;
    const std::string given = FirstLine(path);
    // Without files or a codec nothing is made and no refusal is given, just as for a path that
    // names nothing.
    if (!services.Files || !services.Codec) return result;
    const bool isFile = services.Files->FileExists(given);
    if (!isFile && !services.Files->DirectoryExists(given)) return result;
    // Without a converter the path is kept exactly as given.
    const std::optional<std::string> stored = launcherPath ? launcherPath(given) : given;
    if (!stored || stored->empty()) {
        result.Refusal = PathRefusal(
            given, "パスに、データファイルに保存できない文字があります（短い名前もありません）。");
        return result;
    }

    ItemPtr made;
    // Only an existing file can be a shortcut, so a folder never takes this branch.
    if (isFile && HasURLExtension(*stored)) {
        std::string url;
        bool hasAddress = false;
        // An unreadable shortcut file becomes a launcher of the file itself.
        try {
            hasAddress = ReadURLFromFile(*services.Files, *services.Codec, *stored, url);
        } catch (const std::exception&) {
            hasAddress = false;
        }
        if (hasAddress) {
            url = FirstLine(url);
            std::string caption = ExtractFileName(*stored);
            // Drops the last four characters, the length of the ".url" extension, so the caption
            // is the bare file name.
            caption.resize(caption.size() - 4);
            if (auto refusal = StorageRefusal(
                    {{TPropertyField::Name, "名前", caption}, {TPropertyField::File, "URL", url}},
                    *services.Codec)) {
                result.Refusal = PathRefusal(given, refusal->Message);
                return result;
            }
            // The new item gets the root as its parent before it is added, so the colours it would
            // inherit are known.
            auto launcher = MakeItem<TLauncherURL>(&root);
            launcher->SetFileName(url);
            launcher->SetCaption(caption);
            made = std::move(launcher);
        }
    }
    // This is reached for folders, for ordinary files, and for shortcut files with no readable
    // address.
    if (!made) {
        ItemPtr launcher =
            isFile ? ItemPtr(MakeItem<TLauncherExec>(&root)) : ItemPtr(MakeItem<TLauncherFolder>(&root));
        TLauncherProperty form(services);
        // The static_cast holds because both branches above make a launcher.
        form.SetItem(static_cast<TLauncher&>(*launcher));
        form.SetFilenameEdit(*stored);
        std::optional<TRefusal> refusal = form.Refusal();
        // On a refusal nothing is written, and the new item is discarded when the function
        // returns.
        if (!refusal) form.GetItem();
        // The unseen dialog goes as a shown one does: its examples are written back.
        try {
            form.SaveColorExamples();
        } catch (const std::exception& e) {
            // A failed save is recorded, but the launcher is still made.
            result.Error = e.what();
        }
        if (refusal) {
            result.Refusal = PathRefusal(given, refusal->Message);
            return result;
        }
        made = std::move(launcher);
    }

    // The raw pointer is taken before the move; from here the root owns the item.
    auto* launcher = static_cast<TLauncher*>(made.get());
    root.AddItem(std::move(made));
    root.SetCurrentFolder(nullptr);
    // A launcher with no list row skips the selection step but is still returned.
    if (IListItem* row = launcher->ListItem()) {
        row->SetSelected(true);
        row->SetFocused(true);
        row->MakeVisible(true);
    }
    result.Launcher = launcher;
    return result;
}

}  // namespace kalvort
