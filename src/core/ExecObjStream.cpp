// The items' records in the data file, and the file as a whole.
//
// Each record kind is one table of value lines, in file order; the writer
// writes the table and the reader assigns line N to entry N, so the two can
// never disagree on a layout.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataFile.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "core/SeekIconThread.h"
#include "core/TextCodec.h"

namespace kalvort {

namespace {

template <class T>
struct Field {
    std::function<std::string(const T&)> write;
    std::function<void(T&, const std::string& line, const TDataReader& stream)> read;
};

template <class T>
using Fields = std::vector<Field<T>>;

template <class T, class C>
Field<T> Text(const std::string& (C::*get)() const, void (C::*set)(const std::string&)) {
    return {[get](const T& item) { return (item.*get)(); },
            [set](T& item, const std::string& line, const TDataReader&) { (item.*set)(line); }};
}

template <class T, class C>
Field<T> Flag(bool (C::*get)() const, void (C::*set)(bool)) {
    return {[get](const T& item) { return FlagToStr((item.*get)()); },
            [set](T& item, const std::string& line, const TDataReader&) { (item.*set)(StrToFlag(line)); }};
}

// Numbers and colours alike: signed 32-bit decimal.
template <class T, class C>
Field<T> Number(std::int32_t (C::*get)() const, void (C::*set)(std::int32_t)) {
    return {[get](const T& item) { return IntToStr((item.*get)()); },
            [set](T& item, const std::string& line, const TDataReader&) { (item.*set)(StrToInt(line)); }};
}

// 1 when the item is the root's current group; reading 1 makes it current.
template <class T>
Field<T> Current() {
    return {[](const T& item) {
                const TExecItem* top = &item;
                while (top->Parent()) top = top->Parent();
                auto* root = dynamic_cast<const TRoot*>(top);
                return FlagToStr(root && root->CurrentFolder() == &item);
            },
            [](T& item, const std::string& line, const TDataReader&) {
                if (!StrToFlag(line)) return;
                if (auto* root = dynamic_cast<TRoot*>(item.GetRoot())) root->SetCurrentFolder(&item);
            }};
}

// The item's own four colours, in the file's order.
template <class T>
void AppendOwnColors(Fields<T>& fields) {
    fields.push_back(Number<T>(&TExecItem::BackColor, &TExecItem::SetBackColor));
    fields.push_back(Number<T>(&TExecItem::SelectedBackColor, &TExecItem::SetSelectedBackColor));
    fields.push_back(Number<T>(&TExecItem::FontColor, &TExecItem::SetFontColor));
    fields.push_back(Number<T>(&TExecItem::SelectedFontColor, &TExecItem::SetSelectedFontColor));
}

// Size in points, face name, style set. An empty face line keeps the face;
// a longer one is cut to the platform's limit.
void AppendFont(Fields<TRoot>& fields, const TFont& (TRoot::*get)() const, TFont& (TRoot::*edit)()) {
    fields.push_back({[get](const TRoot& root) { return IntToStr((root.*get)().Size); },
                      [edit](TRoot& root, const std::string& line, const TDataReader&) {
                          (root.*edit)().Size = StrToInt(line);
                      }});
    fields.push_back({[get](const TRoot& root) { return (root.*get)().Name; },
                      [edit](TRoot& root, const std::string& line, const TDataReader& stream) {
                          if (!line.empty())
                              (root.*edit)().Name = CutToAnsiBytes(stream.Codec(), line, kMaxFaceNameBytes);
                      }});
    fields.push_back({[get](const TRoot& root) { return IntToStr((root.*get)().Style); },
                      [edit](TRoot& root, const std::string& line, const TDataReader&) {
                          (root.*edit)().Style = StrToFontStyle(line);
                      }});
}

// One kind's colour set: its switch, its four colours, its font.
struct KindSet {
    bool (TRoot::*use)() const;
    void (TRoot::*setUse)(bool);
    TColor (TRoot::*back)() const;
    void (TRoot::*setBack)(TColor);
    TColor (TRoot::*selectedBack)() const;
    void (TRoot::*setSelectedBack)(TColor);
    TColor (TRoot::*font)() const;
    void (TRoot::*setFont)(TColor);
    TColor (TRoot::*selectedFont)() const;
    void (TRoot::*setSelectedFont)(TColor);
    const TFont& (TRoot::*fontObject)() const;
    TFont& (TRoot::*editFontObject)();
};

void AppendKind(Fields<TRoot>& fields, const KindSet& kind) {
    fields.push_back(Flag<TRoot>(kind.use, kind.setUse));
    fields.push_back(Number<TRoot>(kind.back, kind.setBack));
    fields.push_back(Number<TRoot>(kind.selectedBack, kind.setSelectedBack));
    fields.push_back(Number<TRoot>(kind.font, kind.setFont));
    fields.push_back(Number<TRoot>(kind.selectedFont, kind.setSelectedFont));
    AppendFont(fields, kind.fontObject, kind.editFontObject);
}

// The root header: 43 values.
Fields<TRoot> MakeRootFields() {
    Fields<TRoot> fields;
    fields.push_back(Text<TRoot>(&TExecItem::Caption, &TExecItem::SetCaption));
    fields.push_back(Flag<TRoot>(&TExecItem::ShowInMenu, &TExecItem::SetShowInMenu));
    fields.push_back(Flag<TRoot>(&TExecItem::Expanded, &TExecItem::SetExpanded));
    fields.push_back(Current<TRoot>());
    AppendOwnColors(fields);
    AppendFont(fields, &TRoot::Font, &TRoot::Font);
    AppendKind(fields,
               {&TRoot::UseGroupColors, &TRoot::SetUseGroupColors, &TRoot::GroupBackColor,
                &TRoot::SetGroupBackColor, &TRoot::GroupSelectedBackColor, &TRoot::SetGroupSelectedBackColor,
                &TRoot::GroupFontColor, &TRoot::SetGroupFontColor, &TRoot::GroupSelectedFontColor,
                &TRoot::SetGroupSelectedFontColor, &TRoot::GroupFont, &TRoot::GroupFont});
    AppendKind(fields, {&TRoot::UseLauncherColors, &TRoot::SetUseLauncherColors, &TRoot::LauncherBackColor,
                        &TRoot::SetLauncherBackColor, &TRoot::LauncherSelectedBackColor,
                        &TRoot::SetLauncherSelectedBackColor, &TRoot::LauncherFontColor,
                        &TRoot::SetLauncherFontColor, &TRoot::LauncherSelectedFontColor,
                        &TRoot::SetLauncherSelectedFontColor, &TRoot::LauncherFont, &TRoot::LauncherFont});
    AppendKind(fields, {&TRoot::UseFolderLauncherColors, &TRoot::SetUseFolderLauncherColors,
                        &TRoot::FolderLauncherBackColor, &TRoot::SetFolderLauncherBackColor,
                        &TRoot::FolderLauncherSelectedBackColor, &TRoot::SetFolderLauncherSelectedBackColor,
                        &TRoot::FolderLauncherFontColor, &TRoot::SetFolderLauncherFontColor,
                        &TRoot::FolderLauncherSelectedFontColor, &TRoot::SetFolderLauncherSelectedFontColor,
                        &TRoot::FolderLauncherFont, &TRoot::FolderLauncherFont});
    AppendKind(fields,
               {&TRoot::UseURLLauncherColors, &TRoot::SetUseURLLauncherColors, &TRoot::URLLauncherBackColor,
                &TRoot::SetURLLauncherBackColor, &TRoot::URLLauncherSelectedBackColor,
                &TRoot::SetURLLauncherSelectedBackColor, &TRoot::URLLauncherFontColor,
                &TRoot::SetURLLauncherFontColor, &TRoot::URLLauncherSelectedFontColor,
                &TRoot::SetURLLauncherSelectedFontColor, &TRoot::URLLauncherFont, &TRoot::URLLauncherFont});
    return fields;
}

// User groups and recycle bins: 9 values.
Fields<TCompositeItem> MakeGroupFields() {
    using T = TCompositeItem;
    Fields<T> fields;
    fields.push_back(Text<T>(&TExecItem::Caption, &TExecItem::SetCaption));
    fields.push_back(Flag<T>(&TExecItem::ShowInMenu, &TExecItem::SetShowInMenu));
    fields.push_back(Flag<T>(&TExecItem::Expanded, &TExecItem::SetExpanded));
    fields.push_back(Current<T>());
    AppendOwnColors(fields);
    fields.push_back(Flag<T>(&TExecItem::UseOwnColors, &TExecItem::SetUseOwnColors));
    return fields;
}

// Program and URL launchers: 13 values.
Fields<TLauncher> MakeLauncherFields() {
    using T = TLauncher;
    Fields<T> fields;
    fields.push_back(Text<T>(&TExecItem::Caption, &TExecItem::SetCaption));
    // The setter is virtual: a launcher's fetches the icon, a URL launcher's only stores it.
    fields.push_back(Text<T>(&TExecItem::FileName, &TExecItem::SetFileName));
    fields.push_back(Flag<T>(&TExecItem::ShowInMenu, &TExecItem::SetShowInMenu));
    fields.push_back(Flag<T>(&TExecItem::Expanded, &TExecItem::SetExpanded));
    fields.push_back(Number<T>(&TExecItem::UseCount, &TExecItem::SetUseCount));
    fields.push_back(Flag<T>(&TExecItem::FixedPosition, &TExecItem::SetFixedPosition));
    fields.push_back(Text<T>(&TLauncher::Parameters, &TLauncher::SetParameters));
    fields.push_back(Text<T>(&TLauncher::WorkingFolder, &TLauncher::SetWorkingFolder));
    AppendOwnColors(fields);
    fields.push_back(Flag<T>(&TExecItem::UseOwnColors, &TExecItem::SetUseOwnColors));
    return fields;
}

// Folder launchers: 12 values; the Explorer option stands before the count,
// and there are no parameters and no working folder.
Fields<TLauncherFolder> MakeLauncherFolderFields() {
    using T = TLauncherFolder;
    Fields<T> fields;
    fields.push_back(Text<T>(&TExecItem::Caption, &TExecItem::SetCaption));
    fields.push_back(Text<T>(&TExecItem::FileName, &TExecItem::SetFileName));
    fields.push_back(Flag<T>(&TExecItem::ShowInMenu, &TExecItem::SetShowInMenu));
    fields.push_back(Flag<T>(&TExecItem::Expanded, &TExecItem::SetExpanded));
    fields.push_back(Text<T>(&TLauncherFolder::ExplorerOption, &TLauncherFolder::SetExplorerOption));
    fields.push_back(Number<T>(&TExecItem::UseCount, &TExecItem::SetUseCount));
    fields.push_back(Flag<T>(&TExecItem::FixedPosition, &TExecItem::SetFixedPosition));
    AppendOwnColors(fields);
    fields.push_back(Flag<T>(&TExecItem::UseOwnColors, &TExecItem::SetUseOwnColors));
    return fields;
}

const Fields<TRoot>& RootFields() {
    static const Fields<TRoot> fields = MakeRootFields();
    return fields;
}
const Fields<TCompositeItem>& GroupFields() {
    static const Fields<TCompositeItem> fields = MakeGroupFields();
    return fields;
}
const Fields<TLauncher>& LauncherFields() {
    static const Fields<TLauncher> fields = MakeLauncherFields();
    return fields;
}
const Fields<TLauncherFolder>& LauncherFolderFields() {
    static const Fields<TLauncherFolder> fields = MakeLauncherFolderFields();
    return fields;
}

template <class T>
void WriteValues(const T& item, TDataWriter& stream, const Fields<T>& fields) {
    for (const Field<T>& field : fields) stream.WriteStreamLine(field.write(item));
}

bool IsHeaderTerminator(std::string_view line) {
    return line == tags::kRootComposite || line == tags::kFolderComposite ||
           line == tags::kRecycledFolderComposite;
}

// Values by position, from Line on, up to the record's terminator. Lines
// past the last position are ignored; values that never come keep what the
// item had. The end of the bytes ends the record too, which leaves it
// incomplete. A tag past the last position means that the terminator was
// lost and the record runs on into what follows it.
template <class T>
void ReadValues(T& item, TDataReader& stream, const Fields<T>& fields, std::string_view terminator,
                std::string line) {
    for (std::size_t position = 0; line != terminator; ++position) {
        if (position < fields.size())
            fields[position].read(item, line, stream);
        else if (IsDataFileTag(line))
            stream.MarkIncomplete();
        if (stream.AtEnd()) {
            stream.MarkIncomplete();
            return;
        }
        stream.ReadStreamLine(line);
    }
}

// A group's children end at its own closing tag (an empty line ends them
// too). Another closing tag means that a record in between lost its end and
// what followed went into the wrong group.
void CheckGroupEnd(TDataReader& stream, const std::string& last, std::string_view closingTag) {
    if (last.starts_with("[/") && last != closingTag) stream.MarkIncomplete();
}

// The list shows the current group once, after the read, instead of a row
// for each item as it comes and then every row again.
class TRowsAfterRead {
public:
    explicit TRowsAfterRead(TRoot& root) : root_(root) { root_.SetReadingFile(true); }
    ~TRowsAfterRead() { root_.SetReadingFile(false); }
    TRowsAfterRead(const TRowsAfterRead&) = delete;
    TRowsAfterRead& operator=(const TRowsAfterRead&) = delete;

    // A read that failed: the current group's rows of what was read, in
    // reading order, as they would have come.
    void ShowWhatWasRead() noexcept {
        root_.SetReadingFile(false);
        IListView* view = TRoot::ListView();
        TCompositeItem* current = root_.CurrentFolder();
        if (!view || !current) return;
        try {
            ScopedUpdate<IListView> update(view);
            for (int i = 0; i < current->GetCount(); ++i)
                if (TExecItem* child = current->GetItem(i)) child->BindListItem(view->Add());
        } catch (...) {
            // The read's own error is the one to report.
        }
    }

private:
    TRoot& root_;
};

bool IsGroupTag(std::string_view line) {
    return line == tags::kFolder || line == tags::kRecycledFolder;
}

// The child a tag makes, with its class's defaults; null for any other line.
ItemPtr MakeChild(std::string_view tag, TCompositeItem* parent) {
    if (tag == tags::kFolder) return MakeItem<TFolder>(parent);
    if (tag == tags::kRecycledFolder) return MakeItem<TRecycledFolder>(parent);
    if (tag == tags::kLauncher) return MakeItem<TLauncherExec>(parent);
    if (tag == tags::kLauncherFolder) return MakeItem<TLauncherFolder>(parent);
    if (tag == tags::kLauncherURL) return MakeItem<TLauncherURL>(parent);
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------- TCompositeItem

void TCompositeItem::SaveToStream(TDataWriter& stream) const {
    for (int i = 0; i < GetCount(); ++i)
        if (const TExecItem* child = GetItem(i)) child->SaveToStream(stream);
}

void TCompositeItem::LoadFromStream(TDataReader& stream) {
    ReadChildren(stream);
}

std::string TCompositeItem::ReadChildren(TDataReader& stream) {
    TDataReader::Nesting nesting(stream);
    std::string last = "-";
    while (!last.empty() && !last.starts_with("[/")) {
        stream.ReadStreamLine(last);
        if (IsGroupTag(last) && stream.Depth() > kMaxGroupDepth) {
            stream.Abandon();
            return {};
        }
        ItemPtr child = MakeChild(last, this);
        if (!child) {
            // A header's terminator stands here only when its record's tag was damaged.
            if (IsHeaderTerminator(last)) stream.MarkIncomplete();
            continue;
        }
        // Appended first: its group's header is known when it reads, and a
        // current group lists it as it comes.
        TExecItem* item = child.get();
        AddItem(std::move(child));
        item->LoadFromStream(stream);
        if (ITreeNode* node = TreeNode()) node->SetText(Caption());
    }
    return last;
}

// ---------------------------------------------------------- TFolder, the bin

void TFolder::SaveToStream(TDataWriter& stream) const {
    stream.WriteStreamLine(tags::kFolder);
    WriteValues<TCompositeItem>(*this, stream, GroupFields());
    stream.WriteStreamLine(tags::kFolderComposite);
    TCompositeItem::SaveToStream(stream);
    stream.WriteStreamLine(tags::kFolderEnd);
}

void TFolder::LoadFromStream(TDataReader& stream) {
    ReadValues<TCompositeItem>(*this, stream, GroupFields(), tags::kFolderComposite, stream.ReadStreamLine());
    CheckGroupEnd(stream, ReadChildren(stream), tags::kFolderEnd);
}

void TRecycledFolder::SaveToStream(TDataWriter& stream) const {
    stream.WriteStreamLine(tags::kRecycledFolder);
    WriteValues<TCompositeItem>(*this, stream, GroupFields());
    stream.WriteStreamLine(tags::kRecycledFolderComposite);
    TCompositeItem::SaveToStream(stream);
    stream.WriteStreamLine(tags::kRecycledFolderEnd);
}

void TRecycledFolder::LoadFromStream(TDataReader& stream) {
    ReadValues<TCompositeItem>(*this, stream, GroupFields(), tags::kRecycledFolderComposite,
                               stream.ReadStreamLine());
    CheckGroupEnd(stream, ReadChildren(stream), tags::kRecycledFolderEnd);
}

// ------------------------------------------------------------------ Launchers

void TLauncher::SaveToStream(TDataWriter& stream) const {
    stream.WriteStreamLine(tags::kLauncher);
    WriteValues<TLauncher>(*this, stream, LauncherFields());
    stream.WriteStreamLine(tags::kLauncherEnd);
}

void TLauncher::LoadFromStream(TDataReader& stream) {
    ReadValues<TLauncher>(*this, stream, LauncherFields(), tags::kLauncherEnd, stream.ReadStreamLine());
}

void TLauncherFolder::SaveToStream(TDataWriter& stream) const {
    stream.WriteStreamLine(tags::kLauncherFolder);
    WriteValues<TLauncherFolder>(*this, stream, LauncherFolderFields());
    stream.WriteStreamLine(tags::kLauncherFolderEnd);
}

void TLauncherFolder::LoadFromStream(TDataReader& stream) {
    ReadValues<TLauncherFolder>(*this, stream, LauncherFolderFields(), tags::kLauncherFolderEnd,
                                stream.ReadStreamLine());
}

void TLauncherURL::SaveToStream(TDataWriter& stream) const {
    stream.WriteStreamLine(tags::kLauncherURL);
    WriteValues<TLauncher>(*this, stream, LauncherFields());
    stream.WriteStreamLine(tags::kLauncherURLEnd);
}

void TLauncherURL::LoadFromStream(TDataReader& stream) {
    ReadValues<TLauncher>(*this, stream, LauncherFields(), tags::kLauncherURLEnd, stream.ReadStreamLine());
}

// ----------------------------------------------------------------------- TRoot

void TRoot::SaveToStream(TDataWriter& stream) const {
    stream.WriteStreamLine(tags::kRoot);
    WriteValues<TRoot>(*this, stream, RootFields());
    stream.WriteStreamLine(tags::kRootComposite);
    TCompositeItem::SaveToStream(stream);
    stream.WriteStreamLine(tags::kRootEnd);
}

void TRoot::LoadFromStream(TDataReader& stream) {
    // The tag is only skipped here, on the file's first line: inside a group
    // the children loop has taken it, and a caption that looks like a tag
    // stays a caption.
    std::string line = stream.ReadStreamLine();
    if (line == tags::kRoot) line = stream.ReadStreamLine();
    ReadValues<TRoot>(*this, stream, RootFields(), tags::kRootComposite, std::move(line));
    if (ReadChildren(stream) != tags::kRootEnd) stream.MarkIncomplete();
}

void TRoot::SaveToFile(const std::string& fileName, IFileStore& store, const ITextCodec& codec) const {
    std::unique_ptr<IFileReplacement> target = store.BeginReplace(fileName);
    TDataWriter stream(codec, target.get());
    SaveToStream(stream);
    stream.Flush();
    target->Commit();
}

void TRoot::LoadFromFile(const std::string& fileName, IFileStore& store, const ITextCodec& codec,
                         TLoadResult* result) {
    TLoadResult outcome;
    const std::string bytes = store.ReadAll(fileName);
    // A file that is not read completely keeps its whole content beside it,
    // the very bytes that were read: the next save writes only what the tree
    // took. The old copy gives way only to a whole new one.
    auto keepDamaged = [&] {
        outcome.Complete = false;
        try {
            WriteWholeFile(store, fileName + ".damaged", bytes);
            outcome.DamagedKept = true;
        } catch (const Exception&) {
        }
        if (result) *result = outcome;
    };
    {
        // The icons come from one batch once the tree is read.
        TIconServices::TBatch icons(IconServices());
        ScopedUpdate<ITreeView> update(TreeView());
        ClearItems();
        if (IImageList* images = MenuImages())
            while (images->Count() > 5) images->Delete(images->Count() - 1);
        TDataReader stream(bytes, codec);
        {
            TRowsAfterRead rows(*this);
            try {
                LoadFromStream(stream);
            } catch (...) {
                keepDamaged();
                rows.ShowWhatWasRead();
                throw;
            }
        }
        if (stream.Incomplete()) keepDamaged();
        TCompositeItem* current = CurrentFolder() ? CurrentFolder() : this;
        ShowInListView(current);
        if (ITreeNode* node = current->TreeNode()) {
            node->SetSelected(true);
            node->SetFocused(true);
        }
    }
    SetMenuChanged(true);
    if (result) *result = outcome;
}

}  // namespace kalvort
