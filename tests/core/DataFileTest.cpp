// The data file: its lines, its value encodings, the record of every item
// kind, the whole file, damaged files and safe saves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/Exceptions.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "support/Cp932Codec.h"
#include "support/FakeViews.h"
#include "support/ItemTree.h"
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::Captions;
using test::Cp932Codec;
using test::FakeImageList;
using test::FakeListView;
using test::FakeTreeView;
using test::MemoryFileStore;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

using Lines = std::vector<std::string>;

// Tests the reader and writer of the launcher tree's data file against an in-memory file store and
// a Shift-JIS codec. Helpers build expected files as lists of text lines (WorkedExample,
// EveryKind, GroupsAndKinds, Nested). The fixture encodes those lines to code-page bytes, loads
// them into a fresh TRoot, and compares what SaveToFile writes back. FieldCases ties every value
// line of every record to its item's getter and setter, so reading and writing are checked one
// position at a time. The damaged-file tests check that incomplete input is copied to the file
// name plus ".damaged". kColors holds the four colour lines as IntToStr writes clBtnFace,
// clHighlight, clBtnText and clHighlightText.
const Lines kColors = {"-2147483633", "-2147483635", "-2147483630", "-2147483634"};

void Append(Lines& lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// The whole file of a tree with one user group holding one program
// launcher and an empty recycle bin, the root being the current group.
Lines WorkedExample() {
    Lines l = {"[ROOT]", "カルボト", "1", "1", "1"};
    Append(l, kColors);
    Append(l, {"9", "ＭＳ Ｐゴシック", "0"});
    for (int kind = 0; kind < 4; ++kind) {
        l.push_back("0");
        Append(l, kColors);
        Append(l, {"9", "ＭＳ Ｐゴシック", "0"});
    }
    // A group record: tag, caption, show-in-menu, expanded, current flag, four colours,
    // own-colours flag, then the header terminator. That is 11 lines, after which its children
    // follow.
    Append(l, {"[ROOTCOMPOSITE]", "[FOLDER]", "ツール", "1", "1", "0"});
    Append(l, kColors);
    // A program launcher: tag, caption, file name, show-in-menu, expanded, use count, fixed
    // position, parameters, working folder, colours at 10 to 13, own-colours flag at 14, closing
    // tag at 15. Parameters and working folder are empty lines here.
    Append(l, {"0", "[FOLDERCOMPOSITE]", "[LAUNCHER]", "メモ帳", "C:\\WINDOWS\\NOTEPAD.EXE", "1", "0", "3",
               "0", "", ""});
    Append(l, kColors);
    // The recycle bin has the group layout, with show-in-menu, expanded and current all 0.
    Append(l, {"0", "[/LAUNCHER]", "[/FOLDER]", "[RECYCLEDFOLDER]", "ゴミ入れ", "0", "0", "0"});
    Append(l, kColors);
    Append(l, {"0", "[RECYCLEDFOLDERCOMPOSITE]", "[/RECYCLEDFOLDER]", "[/ROOT]"});
    return l;
}

// The worked example with a folder launcher and a URL launcher after the
// program launcher, so that every record kind is in the file.
Lines EveryKind() {
    Lines l = WorkedExample();
    Lines more = {"[LAUNCHERFOLDER]", "ソフト", "D:\\ソフト\\表", "1", "0", "", "7", "0"};
    Append(more, kColors);
    // A URL launcher has the program launcher's 15-line layout, with the URL in the file-name
    // position.
    Append(more, {"0", "[/LAUNCHERFOLDER]", "[LAUNCHERURL]", "予定", "http://example.jp/", "1", "0", "0", "0",
                  "", ""});
    Append(more, kColors);
    Append(more, {"0", "[/LAUNCHERURL]"});
    // The extra launchers go just before [/FOLDER], so the group's children are, in order, the
    // program launcher, the folder launcher and the URL launcher. ItemOf depends on that order.
    auto end = std::find(l.begin(), l.end(), "[/FOLDER]");
    l.insert(end, more.begin(), more.end());
    return l;
}

// Index of the first line equal to Tag.
size_t IndexOf(const Lines& lines, const std::string& tag) {
    // A missing tag gives lines.size(), because find returns end. Callers index with the result,
    // so the tag must be present.
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), tag) - lines.begin());
}

// A freshly started model: no views, the root current.
class DataFileTest : public ::testing::Test {
protected:
    // The constructor adds C:\data to the store, so saves to this path find their folder.
    static constexpr const char* kFile = "C:\\data\\user.dat";

    DataFileTest() {
        // TRoot keeps class-wide state (the static view setters and GetRecycledFolder used below).
        // Resetting it before the root is made keeps a test from seeing what an earlier test set.
        TRoot::ResetClassWide();
        store_.AddFolder("C:\\data");
        root_ = MakeItem<TRoot>();
        // A save from this state writes the root's current flag as 1 and every group's as 0, which
        // is what WorkedExample expects.
        root_->SetCurrentFolder(nullptr);
    }
    ~DataFileTest() override {
        // The tree is released before the class-wide state is cleared, so the next test starts
        // with neither.
        root_.reset();
        TRoot::ResetClassWide();
    }

    // The lines in the code page, each followed by End.
    std::string Bytes(const Lines& lines, const std::string& end = "\r\n") const {
        // Every line, the last included, gets End. LineEndsOfOtherSystemsReadTheSame passes "\n"
        // or "\r" here to build files with other line ends.
        std::string bytes;
        for (const std::string& line : lines) bytes += codec_.ToAnsi(line) + end;
        return bytes;
    }
    void Load(const std::string& bytes) {
        // The bytes replace the stored file before loading. Exceptions from LoadFromFile reach the
        // test, which several tests expect.
        store_.Put(kFile, bytes);
        root_->LoadFromFile(kFile, store_, codec_);
    }
    std::string Save() {
        // Dereferencing the stored file assumes the save wrote it. When SaveToFile throws, nothing
        // is returned.
        root_->SaveToFile(kFile, store_, codec_);
        return *store_.Get(kFile);
    }
    // This is null until the loader writes a damaged copy beside the file. Tests that need a fresh
    // check put "old" there first.
    const std::string* Damaged() const { return store_.Get(std::string(kFile) + ".damaged"); }

    // The static_cast is valid only when Index names a group (a composite item).
    TCompositeItem* Group(int index) const { return static_cast<TCompositeItem*>(root_->GetItem(index)); }
    // The item that the record with Tag makes in EveryKind().
    TExecItem& ItemOf(const std::string& tag) const {
        // In EveryKind, group 0 is the tools group and group 1 the bin. The three launchers are
        // the tools group's children 0 to 2. Any other tag falls through to the URL launcher.
        if (tag == "[ROOT]") return *root_;
        if (tag == "[FOLDER]") return *Group(0);
        if (tag == "[RECYCLEDFOLDER]") return *Group(1);
        if (tag == "[LAUNCHER]") return *Group(0)->GetItem(0);
        if (tag == "[LAUNCHERFOLDER]") return *Group(0)->GetItem(1);
        return *Group(0)->GetItem(2);
    }

    Cp932Codec codec_;
    MemoryFileStore store_;
    Owned<TRoot> root_;
};

// ---------------------------------------------------------------- line level

TEST(DataLines, LineEndsAreCrLfOrALoneCrOrALoneLf) {
    Cp932Codec codec;
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // Each case pairs raw bytes with the lines the reader must give. A final line end makes no
    // extra empty line, as "a\r\nb\r\n" shows.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        // Two line ends each: the empty value between them stays.
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        // Bytes pass unchanged, NUL and 0x1A included.
        {std::string("a\0b\x1A\r\n", 6), {std::string("a\0b\x1A", 4)}},
        // Shift-JIS trail bytes that are ASCII codes: ソ is 83 5C, ー is 81 5B.
        {"\x83\x5C\x83\x74\x83\x67\r\n\x83\x63\x81\x5B\x83\x8B", {"ソフト", "ツール"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        // The reader decodes each line through the codec. The last case checks that a trail byte
        // equal to a CR or backslash code is not taken for a line end.
        TDataReader reader(c.bytes, codec);
        Lines lines;
        while (!reader.AtEnd()) lines.push_back(reader.ReadStreamLine());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader.ReadStreamLine(), "") << "the end of the bytes reads as an empty line";
    }
}

TEST(DataLines, EveryLineIsWrittenInTheCodePageWithCrLfAndNoLineBreakInside) {
    Cp932Codec codec;
    // With no target, the writer keeps its bytes, and Bytes() returns them.
    TDataWriter writer(codec);
    for (const char* text : {"a", "", "ソフト表", "first\r\nsecond", "cut\nhere", "x\ry"})
        writer.WriteStreamLine(text);
    EXPECT_EQ(writer.Bytes(), "a\r\n\r\n\x83\x5C\x83\x74\x83\x67\x95\x5C\r\nfirst\r\ncut\r\nx\r\n");
}

TEST(DataLines, ALargeFileGoesToItsTargetInLargeCheckedPieces) {
    // A target that only records the pieces.
    struct Pieces : IFileReplacement {
        std::vector<size_t> sizes;
        std::string bytes;
        // Write records each piece's size and appends the piece, so the test can check both the
        // total and how it was split.
        void Write(std::string_view piece) override {
            sizes.push_back(piece.size());
            bytes.append(piece);
        }
        // Commit does nothing here; only the pieces matter to this test.
        void Commit() override {}
    } pieces;
    Cp932Codec codec;
    TDataWriter writer(codec, &pieces);
    const std::string line(999, 'x');
    for (int i = 0; i < 200; ++i) writer.WriteStreamLine(line);
    // Flush passes on whatever is still buffered, so the total below counts every line.
    writer.Flush();
    // 200 lines of 999 bytes plus CRLF make 200,200 bytes. More than one piece and fewer than ten
    // means each piece averages over 20,020 bytes, and the whole is never sent as one piece.
    EXPECT_EQ(pieces.bytes.size(), 200u * 1001u);
    EXPECT_GT(pieces.sizes.size(), 1u);
    EXPECT_LT(pieces.sizes.size(), 10u) << "pieces, not a write per line";
}

// ------------------------------------------------------------------ encodings

TEST(DataValues, NumbersAreSigned32BitDecimalAndNothingElse) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // An optional + or - sign and leading zeros are accepted. The range is exactly the int32
    // range, and the most negative value parses without overflow.
    for (const Case& c :
         {Case{"0", 0}, Case{"17", 17}, Case{"-1", -1}, Case{"+5", 5}, Case{"007", 7},
          Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN}, Case{"-2147483633", clBtnFace}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
    // Blanks, decimals, hex prefixes, out-of-range values and a full-width digit all throw
    // EConvertError rather than giving a partial value.
    for (const char* bad : {"", "-", "+", " 1", "1 ", "1.0", "abc", "0x10", "$10", "2147483648",
                            "-2147483649", "99999999999999999999", "１"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToInt(bad), EConvertError);
    }
    EXPECT_EQ(IntToStr(clBtnFace), "-2147483633");
    EXPECT_EQ(IntToStr(clHighlight), "-2147483635");
    EXPECT_EQ(IntToStr(clBtnText), "-2147483630");
    EXPECT_EQ(IntToStr(clHighlightText), "-2147483634");
    // 0x00FF8000 is 255 * 65536 + 128 * 256 = 16,744,448, written in plain decimal.
    EXPECT_EQ(IntToStr(0x00FF8000), "16744448");
}

TEST(DataValues, FlagsAndFontStylesAreTheLow8Bits) {
    struct Case {
        const char* text;
        bool flag;
        std::uint8_t style;
    };
    // Both conversions take the number modulo 256: 256 gives 0, 257 gives 1, and -1 gives 255. A
    // flag is true when that low byte is nonzero, so "256" and "-256" read as false.
    for (const Case& c : {Case{"0", false, 0}, Case{"1", true, 1}, Case{"2", true, 2}, Case{"15", true, 15},
                          Case{"255", true, 255}, Case{"256", false, 0}, Case{"257", true, 1},
                          Case{"-1", true, 255}, Case{"-256", false, 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToFlag(c.text), c.flag);
        EXPECT_EQ(StrToFontStyle(c.text), c.style);
    }
    // A value that is not a number throws, as StrToInt does.
    EXPECT_THROW(StrToFlag("yes"), EConvertError);
    EXPECT_EQ(FlagToStr(true), "1");
    EXPECT_EQ(FlagToStr(false), "0");
}

TEST(DataValues, AConversionErrorShowsTheValueButNotAWholeMegabyte) {
    try {
        // A 1 MiB value still throws, and the message must stay under 200 characters while
        // starting with the quoted value.
        StrToInt(std::string(1 << 20, 'x'));
        // FAIL is reached only if StrToInt returned instead of throwing.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_LT(std::string(e.what()).size(), 200u);
        EXPECT_THAT(e.what(), HasSubstr("'xxxx"));
    }
    // A short value is quoted whole, in this exact wording.
    EXPECT_THAT([] { StrToInt("ab"); }, ::testing::ThrowsMessage<EConvertError>(
                                            ::testing::StrEq("'ab' is not a valid integer value")));
}

TEST(DataValues, DatesCountDaysFrom1899_12_30) {
    // Dates count days from 1899-12-30. 1900-01-01 is 2, noon adds 0.5, and 06:00 adds 0.25. The
    // leap day 2024-02-29 gives 45351.25, compared with EXPECT_DOUBLE_EQ to allow rounding.
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1, 0, 0, 0, 0), 2.0);
    EXPECT_EQ(EncodeDateTime(2000, 1, 1, 12, 0, 0, 0), 36526.5);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 2, 29, 6, 0, 0, 0), 45351.25);
}

// -------------------------------------------------------------------- records

// One value line of a record, read back and written out through its item.
struct FieldCase {
    std::string tag;  // the record
    int line;         // as in the record's table: 1 is the tag
    std::string text;
    // The getter returns the item's value as file text. The setter takes file text and stores it
    // in the item.
    std::function<std::string(TExecItem&)> get;
    std::function<void(TExecItem&, const std::string&)> set;
};

// The cast is valid only for cases whose tag is [ROOT], which are the only cases that call it.
TRoot& AsRoot(TExecItem& item) {
    return static_cast<TRoot&>(item);
}

// Every value position of every record kind, except the current flag (it
// changes two lines at once; a test of its own below).
std::vector<FieldCase> FieldCases() {
    std::vector<FieldCase> cases;
    // This wraps a caption-style string getter and setter, given as member pointers, into a case.
    auto text = [&](std::string tag, int line, std::string value,
                    const std::string& (TExecItem::*get)() const,
                    void (TExecItem::*set)(const std::string&)) {
        cases.push_back({tag, line, value, [get](TExecItem& i) { return (i.*get)(); },
                         [set](TExecItem& i, const std::string& v) { (i.*set)(v); }});
    };
    // The setter treats only "1" as true. Every flag value below is "0" or "1", so the text
    // round-trips.
    auto flag = [&](std::string tag, int line, std::string value, bool (TExecItem::*get)() const,
                    void (TExecItem::*set)(bool)) {
        cases.push_back({tag, line, value, [get](TExecItem& i) { return FlagToStr((i.*get)()); },
                         [set](TExecItem& i, const std::string& v) { (i.*set)(v == "1"); }});
    };
    auto number = [&](std::string tag, int line, std::string value, std::int32_t (TExecItem::*get)() const,
                      void (TExecItem::*set)(std::int32_t)) {
        cases.push_back({tag, line, value, [get](TExecItem& i) { return IntToStr((i.*get)()); },
                         [set](TExecItem& i, const std::string& v) { (i.*set)(StrToInt(v)); }});
    };
    // The own colours, in the file's order: back, selected back, font, selected font.
    auto colors = [&](std::string tag, int first) {
        // Each colour value differs from the kColors line at the same position, so a read or write
        // at the wrong line fails the compare.
        number(tag, first, "255", &TExecItem::BackColor, &TExecItem::SetBackColor);
        number(tag, first + 1, "-2147483640", &TExecItem::SelectedBackColor,
               &TExecItem::SetSelectedBackColor);
        number(tag, first + 2, "16744448", &TExecItem::FontColor, &TExecItem::SetFontColor);
        number(tag, first + 3, "-2147483643", &TExecItem::SelectedFontColor,
               &TExecItem::SetSelectedFontColor);
    };
    // A font is three lines: size, face name, style. The style setter narrows to 8 bits, as
    // StrToFontStyle does.
    auto font = [&](int first, TFont& (TRoot::*of)()) {
        cases.push_back({"[ROOT]", first, "12",
                         [of](TExecItem& i) { return IntToStr((AsRoot(i).*of)().Size); },
                         [of](TExecItem& i, const std::string& v) { (AsRoot(i).*of)().Size = StrToInt(v); }});
        cases.push_back({"[ROOT]", first + 1, "Arial", [of](TExecItem& i) { return (AsRoot(i).*of)().Name; },
                         [of](TExecItem& i, const std::string& v) { (AsRoot(i).*of)().Name = v; }});
        cases.push_back({"[ROOT]", first + 2, "5",
                         [of](TExecItem& i) { return IntToStr((AsRoot(i).*of)().Style); },
                         [of](TExecItem& i, const std::string& v) {
                             (AsRoot(i).*of)().Style = static_cast<std::uint8_t>(StrToInt(v));
                         }});
    };
    // A kind's set: switch, four colours, font.
    auto kind = [&](int first, bool (TRoot::*use)() const, void (TRoot::*setUse)(bool),
                    std::vector<TColor (TRoot::*)() const> get, std::vector<void (TRoot::*)(TColor)> set,
                    TFont& (TRoot::*of)()) {
        cases.push_back({"[ROOT]", first, "1", [use](TExecItem& i) { return FlagToStr((AsRoot(i).*use)()); },
                         [setUse](TExecItem& i, const std::string& v) { (AsRoot(i).*setUse)(v == "1"); }});
        const char* values[] = {"1", "2", "3", "4"};
        for (size_t k = 0; k < 4; ++k)
            cases.push_back(
                {"[ROOT]", first + 1 + static_cast<int>(k), values[k],
                 [g = get[k]](TExecItem& i) { return IntToStr((AsRoot(i).*g)()); },
                 [s = set[k]](TExecItem& i, const std::string& v) { (AsRoot(i).*s)(StrToInt(v)); }});
        font(first + 5, of);
    };

    text("[ROOT]", 2, "根", &TExecItem::Caption, &TExecItem::SetCaption);
    // The show-in-menu and expanded values are the opposite of the file's "1", so a change is
    // visible.
    flag("[ROOT]", 3, "0", &TExecItem::ShowInMenu, &TExecItem::SetShowInMenu);
    flag("[ROOT]", 4, "0", &TExecItem::Expanded, &TExecItem::SetExpanded);
    colors("[ROOT]", 6);
    font(10, &TRoot::Font);
    kind(13, &TRoot::UseGroupColors, &TRoot::SetUseGroupColors,
         {&TRoot::GroupBackColor, &TRoot::GroupSelectedBackColor, &TRoot::GroupFontColor,
          &TRoot::GroupSelectedFontColor},
         {&TRoot::SetGroupBackColor, &TRoot::SetGroupSelectedBackColor, &TRoot::SetGroupFontColor,
          &TRoot::SetGroupSelectedFontColor},
         &TRoot::GroupFont);
    kind(21, &TRoot::UseLauncherColors, &TRoot::SetUseLauncherColors,
         {&TRoot::LauncherBackColor, &TRoot::LauncherSelectedBackColor, &TRoot::LauncherFontColor,
          &TRoot::LauncherSelectedFontColor},
         {&TRoot::SetLauncherBackColor, &TRoot::SetLauncherSelectedBackColor, &TRoot::SetLauncherFontColor,
          &TRoot::SetLauncherSelectedFontColor},
         &TRoot::LauncherFont);
    kind(29, &TRoot::UseFolderLauncherColors, &TRoot::SetUseFolderLauncherColors,
         {&TRoot::FolderLauncherBackColor, &TRoot::FolderLauncherSelectedBackColor,
          &TRoot::FolderLauncherFontColor, &TRoot::FolderLauncherSelectedFontColor},
         {&TRoot::SetFolderLauncherBackColor, &TRoot::SetFolderLauncherSelectedBackColor,
          &TRoot::SetFolderLauncherFontColor, &TRoot::SetFolderLauncherSelectedFontColor},
         &TRoot::FolderLauncherFont);
    kind(37, &TRoot::UseURLLauncherColors, &TRoot::SetUseURLLauncherColors,
         {&TRoot::URLLauncherBackColor, &TRoot::URLLauncherSelectedBackColor, &TRoot::URLLauncherFontColor,
          &TRoot::URLLauncherSelectedFontColor},
         {&TRoot::SetURLLauncherBackColor, &TRoot::SetURLLauncherSelectedBackColor,
          &TRoot::SetURLLauncherFontColor, &TRoot::SetURLLauncherSelectedFontColor},
         &TRoot::URLLauncherFont);

    // A group's caption is set to a tag-like text, which checks that values are taken by position,
    // not by looking like tags.
    for (const char* group : {"[FOLDER]", "[RECYCLEDFOLDER]"}) {
        text(group, 2, "[LAUNCHER]", &TExecItem::Caption, &TExecItem::SetCaption);
        // The folder's flags are 1 in the file and the bin's are 0, so each case picks the
        // opposite value.
        flag(group, 3, group == std::string("[FOLDER]") ? "0" : "1", &TExecItem::ShowInMenu,
             &TExecItem::SetShowInMenu);
        flag(group, 4, group == std::string("[FOLDER]") ? "0" : "1", &TExecItem::Expanded,
             &TExecItem::SetExpanded);
        colors(group, 6);
        flag(group, 10, "1", &TExecItem::UseOwnColors, &TExecItem::SetUseOwnColors);
    }

    // The cast to TLauncher covers both [LAUNCHER] and [LAUNCHERURL] items, which share the
    // parameter and working-folder lines.
    auto launcherText = [&](std::string tag, int line, std::string value,
                            const std::string& (TLauncher::*get)() const,
                            void (TLauncher::*set)(const std::string&)) {
        cases.push_back(
            {tag, line, value, [get](TExecItem& i) { return (static_cast<TLauncher&>(i).*get)(); },
             [set](TExecItem& i, const std::string& v) { (static_cast<TLauncher&>(i).*set)(v); }});
    };
    for (const char* tag : {"[LAUNCHER]", "[LAUNCHERURL]"}) {
        text(tag, 2, "[/FOLDER]", &TExecItem::Caption, &TExecItem::SetCaption);
        cases.push_back({tag, 3, "C:\\ソフト\\表示.exe", [](TExecItem& i) { return i.FileName(); },
                         [](TExecItem& i, const std::string& v) { i.SetFileName(v); }});
        flag(tag, 4, "0", &TExecItem::ShowInMenu, &TExecItem::SetShowInMenu);
        flag(tag, 5, "1", &TExecItem::Expanded, &TExecItem::SetExpanded);
        // A negative use count is a valid number and is kept as read.
        number(tag, 6, "-5", &TExecItem::UseCount, &TExecItem::SetUseCount);
        flag(tag, 7, "1", &TExecItem::FixedPosition, &TExecItem::SetFixedPosition);
        // The parameters hold quotes and double-byte text, which must pass through unchanged.
        launcherText(tag, 8, "/n \"ゼ\"", &TLauncher::Parameters, &TLauncher::SetParameters);
        launcherText(tag, 9, "C:\\作業", &TLauncher::WorkingFolder, &TLauncher::SetWorkingFolder);
        colors(tag, 10);
        flag(tag, 14, "1", &TExecItem::UseOwnColors, &TExecItem::SetUseOwnColors);
    }

    const std::string folder = "[LAUNCHERFOLDER]";
    text(folder, 2, "[FOLDERCOMPOSITE]", &TExecItem::Caption, &TExecItem::SetCaption);
    cases.push_back({folder, 3, "E:\\", [](TExecItem& i) { return i.FileName(); },
                     [](TExecItem& i, const std::string& v) { i.SetFileName(v); }});
    flag(folder, 4, "0", &TExecItem::ShowInMenu, &TExecItem::SetShowInMenu);
    flag(folder, 5, "1", &TExecItem::Expanded, &TExecItem::SetExpanded);
    // The leading space in the option is kept, so values are not trimmed on read or write.
    cases.push_back(
        {folder, 6, " /e,/root,",
         [](TExecItem& i) { return static_cast<TLauncherFolder&>(i).ExplorerOption(); },
         [](TExecItem& i, const std::string& v) { static_cast<TLauncherFolder&>(i).SetExplorerOption(v); }});
    // The largest int32 checks the top of the number range in a record.
    number(folder, 7, "2147483647", &TExecItem::UseCount, &TExecItem::SetUseCount);
    flag(folder, 8, "1", &TExecItem::FixedPosition, &TExecItem::SetFixedPosition);
    colors(folder, 9);
    flag(folder, 13, "1", &TExecItem::UseOwnColors, &TExecItem::SetUseOwnColors);
    return cases;
}

TEST_F(DataFileTest, EveryRecordHasItsNumberOfLines) {
    const Lines lines = EveryKind();
    // WorkedExample is 85 lines: the root record and header (45), the tools group with its
    // launcher (26), the bin (11), and the bin's and root's closing tags.
    EXPECT_EQ(WorkedExample().size(), 85u);
    // From [ROOT] to [ROOTCOMPOSITE] inclusive, the root record is 45 lines: 44 header lines plus
    // the terminator.
    EXPECT_EQ(IndexOf(lines, "[ROOTCOMPOSITE]") - IndexOf(lines, "[ROOT]") + 1, 45u);
    EXPECT_EQ(IndexOf(lines, "[FOLDERCOMPOSITE]") - IndexOf(lines, "[FOLDER]") + 1, 11u);
    EXPECT_EQ(IndexOf(lines, "[/LAUNCHER]") - IndexOf(lines, "[LAUNCHER]") + 1, 15u);
    EXPECT_EQ(IndexOf(lines, "[/LAUNCHERFOLDER]") - IndexOf(lines, "[LAUNCHERFOLDER]") + 1, 14u);
    EXPECT_EQ(IndexOf(lines, "[/LAUNCHERURL]") - IndexOf(lines, "[LAUNCHERURL]") + 1, 15u);
    // The root has 43 value lines less the current flag. Each group has 9 less the current flag,
    // each program or URL launcher has 13, and the folder launcher has 12. That gives 42 + 16 + 26
    // + 12 = 96 cases.
    EXPECT_EQ(FieldCases().size(), 43u - 1 + 2 * (9 - 1) + 2 * 13 + 12);
}

TEST_F(DataFileTest, EveryValueIsReadFromItsLine) {
    // Each case starts from a fresh EveryKind with a single line replaced, so a failure names one
    // position.
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(c.tag + " line " + std::to_string(c.line));
        Lines lines = EveryKind();
        lines[IndexOf(lines, c.tag) + static_cast<size_t>(c.line) - 1] = c.text;
        Load(Bytes(lines));
        // The shape checks come first, so a value that shifts the records aborts the case before
        // ItemOf reaches the wrong item.
        ASSERT_EQ(root_->GetCount(), 2);
        ASSERT_EQ(Group(0)->GetCount(), 3);
        EXPECT_EQ(c.get(ItemOf(c.tag)), c.text);
        EXPECT_EQ(Damaged(), nullptr);
    }
}

TEST_F(DataFileTest, EveryValueIsWrittenToItsLine) {
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(c.tag + " line " + std::to_string(c.line));
        // The file is loaded unchanged, one value is set through the item, and the save must
        // differ from EveryKind in exactly that line.
        Load(Bytes(EveryKind()));
        c.set(ItemOf(c.tag), c.text);
        Lines expected = EveryKind();
        expected[IndexOf(expected, c.tag) + static_cast<size_t>(c.line) - 1] = c.text;
        EXPECT_EQ(Save(), Bytes(expected));
    }
}

TEST_F(DataFileTest, TheCurrentFlagNamesTheCurrentGroup) {
    Lines lines = EveryKind();
    lines[IndexOf(lines, "[RECYCLEDFOLDER]") + 4] = "1";
    Load(Bytes(lines));
    // The root's flag is read before the bin's, and the later flag wins.
    EXPECT_EQ(root_->CurrentFolder(), Group(1)) << "the last group read as current";
    Lines expected = lines;
    // Index 4 is the root's current flag. Once the bin is current, a save writes it as 0.
    expected[4] = "0";
    EXPECT_EQ(Save(), Bytes(expected));

    root_->SetCurrentFolder(Group(0));
    // After a new current group is chosen, only that group's flag is 1. The root and the bin are
    // both written as 0.
    expected[4] = "0";
    expected[IndexOf(expected, "[RECYCLEDFOLDER]") + 4] = "0";
    expected[IndexOf(expected, "[FOLDER]") + 4] = "1";
    EXPECT_EQ(Save(), Bytes(expected));
}

TEST_F(DataFileTest, RecordTagsMakeTheirClasses) {
    Load(Bytes(EveryKind()));
    EXPECT_NE(dynamic_cast<TFolder*>(&ItemOf("[FOLDER]")), nullptr);
    EXPECT_NE(dynamic_cast<TRecycledFolder*>(&ItemOf("[RECYCLEDFOLDER]")), nullptr);
    EXPECT_NE(dynamic_cast<TLauncherExec*>(&ItemOf("[LAUNCHER]")), nullptr);
    EXPECT_NE(dynamic_cast<TLauncherFolder*>(&ItemOf("[LAUNCHERFOLDER]")), nullptr);
    EXPECT_NE(dynamic_cast<TLauncherURL*>(&ItemOf("[LAUNCHERURL]")), nullptr);
    // The bin read from the file becomes the class-wide recycled folder.
    EXPECT_EQ(TRoot::GetRecycledFolder(), Group(1));
}

// ------------------------------------------------------------- the whole file

TEST_F(DataFileTest, TheWorkedExampleIsWrittenFromItsTreeAndReadBack) {
    // The tree is built by hand to match WorkedExample. Only the values that differ from the class
    // defaults are set.
    auto group = MakeItem<TFolder>(root_.get());
    TFolder* tools = group.get();
    // The raw pointer is taken before ownership moves into the tree, so the group can still be set
    // up afterwards.
    root_->AddItem(std::move(group));
    tools->SetCaption("ツール");
    tools->SetExpanded(true);
    auto launcher = MakeItem<TLauncherExec>(tools);
    TLauncherExec* notepad = launcher.get();
    tools->AddItem(std::move(launcher));
    notepad->SetCaption("メモ帳");
    notepad->SetFileName("C:\\WINDOWS\\NOTEPAD.EXE");
    notepad->SetUseCount(3);
    // A recycle bin's defaults write show-in-menu and expanded as 0, as in WorkedExample.
    root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
    root_->SetExpanded(true);

    const std::string bytes = Save();
    EXPECT_EQ(bytes, Bytes(WorkedExample()));
    EXPECT_THAT(bytes, HasSubstr("\x83\x63\x81\x5B\x83\x8B\r\n")) << "ツール in Shift-JIS";

    // The saved tree is kept so its fonts can be compared with the ones read back.
    Owned<TRoot> saved = std::move(root_);
    root_ = MakeItem<TRoot>();
    Load(bytes);
    // The root's current flag is 1 and no group's flag is 1, so the root becomes current again.
    EXPECT_EQ(root_->CurrentFolder(), root_.get());
    EXPECT_EQ(Captions(*root_), (std::vector<std::string>{"ツール", "ゴミ入れ"}));
    ASSERT_EQ(Group(0)->GetCount(), 1);
    auto* read = dynamic_cast<TLauncherExec*>(Group(0)->GetItem(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Caption(), "メモ帳");
    EXPECT_EQ(read->FileName(), "C:\\WINDOWS\\NOTEPAD.EXE");
    EXPECT_EQ(read->UseCount(), 3);
    EXPECT_TRUE(read->ShowInMenu());
    EXPECT_TRUE(Group(0)->Expanded());
    EXPECT_FALSE(Group(1)->ShowInMenu());
    EXPECT_EQ(root_->Font(), saved->Font());
    EXPECT_EQ(root_->URLLauncherFont(), saved->URLLauncherFont());
    // Saving the tree that was read gives back the same bytes.
    EXPECT_EQ(Save(), bytes);
    saved.reset();
}

TEST_F(DataFileTest, FilesRoundTripByteForByte) {
    // These are the program launcher's caption, file name, parameters and working folder, each
    // with trail bytes equal to ASCII codes.
    Lines japanese = EveryKind();
    // Shift-JIS trail bytes 5C and 5B in every text position of a launcher.
    const size_t at = IndexOf(japanese, "[LAUNCHER]");
    japanese[at + 1] = "ソフト表示ーゼ";
    japanese[at + 2] = "C:\\Program Files\\予定表\\十申.exe";
    japanese[at + 7] = "\"C:\\能\\\" -x";
    japanese[at + 8] = "C:\\暴\\";
    Lines longFace = EveryKind();
    // Index 10 is the root's font face. 31 bytes is the most a face keeps, as the face-name case
    // in TolerantReading shows.
    longFace[10] = std::string(31, 'F');
    // Each file is loaded into the same fixture, so this also checks that a load replaces the tree
    // left by the previous one.
    for (const Lines& lines : {WorkedExample(), EveryKind(), japanese, longFace}) {
        const std::string bytes = Bytes(lines);
        Load(bytes);
        EXPECT_EQ(Damaged(), nullptr);
        EXPECT_EQ(Save(), bytes);
    }
}

// Bytes that the code page does not decode (a damaged or foreign file) are
// text all the same: a load and a save keep them exactly.
TEST_F(DataFileTest, BytesTheCodePageCannotDecodeAreKeptThroughALoadAndASave) {
    struct Case {
        const char* name;
        std::string raw;
    };
    const Case cases[] = {
        {"a lone lead byte at the end of a line", "\x83"},
        {"a lead byte before a byte that is no trail", "C:\\\x81 x\\\x81\\a.exe"},
        {"an unassigned double-byte code", "\x85\x40\x85\x40"},
        {"single bytes outside the code page", "\x80\xA0\xFD\xFE\xFF"},
        {"a character, then a lone lead byte", "\x83\x5C\x83"},
    };
    // Every case replaces the same program-launcher positions that FilesRoundTripByteForByte fills
    // with Japanese text.
    const size_t at = IndexOf(EveryKind(), "[LAUNCHER]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In every text position of a launcher, and as a face name.
        std::string bytes;
        Lines lines = EveryKind();
        // The marker lines are replaced by the raw bytes without going through the codec, so the
        // file holds exactly those bytes.
        for (size_t line : {at + 1, at + 2, at + 7, at + 8, size_t{10}}) lines[line] = "@raw@";
        for (const std::string& line : lines)
            bytes += (line == "@raw@" ? c.raw : codec_.ToAnsi(line)) + "\r\n";
        Load(bytes);
        EXPECT_EQ(Damaged(), nullptr);
        EXPECT_EQ(Save(), bytes);
    }

    // A character that the code page holds under two codes is written in
    // the one it gives back; carried bytes before it keep pairing up the
    // same way, so the file settles at the first save.
    Load("[ROOT]\r\n\xEE\xEE\xEE\x50\xED\xED\xED\x40\x83\r\n");
    const std::string first = Save();
    Load(first);
    EXPECT_EQ(Save(), first);
}

// Files that the reader takes as they are, without complaint.
TEST_F(DataFileTest, TolerantReading) {
    struct Case {
        const char* name;
        std::function<Lines()> lines;
        std::function<void(TRoot&)> check;
    };
    const Case cases[] = {
        {"without the [ROOT] line",
         [] {
             // Without its [ROOT] tag, the root record is still read by position from the first
             // line.
             Lines l = WorkedExample();
             l.erase(l.begin());
             return l;
         },
         [](TRoot& root) {
             EXPECT_EQ(root.Caption(), "カルボト");
             EXPECT_EQ(Captions(root), (std::vector<std::string>{"ツール", "ゴミ入れ"}));
         }},
        {"stray lines between records, and a [ROOT] among the children",
         [] {
             Lines l = WorkedExample();
             // The stray lines and the extra [ROOT] go between the tools group and the bin, and a
             // stray line goes before the launcher. Neither the tree nor the captions may change.
             l.insert(l.begin() + static_cast<long>(IndexOf(l, "[RECYCLEDFOLDER]")),
                      {"junk", "[ROOT]", "123"});
             l.insert(l.begin() + static_cast<long>(IndexOf(l, "[LAUNCHER]")), "xyz");
             return l;
         },
         [](TRoot& root) {
             EXPECT_EQ(Captions(root), (std::vector<std::string>{"ツール", "ゴミ入れ"}));
             EXPECT_EQ(Captions(*static_cast<TCompositeItem*>(root.GetItem(0))),
                       (std::vector<std::string>{"メモ帳"}));
         }},
        {"extra values before a terminator",
         [] {
             Lines l = WorkedExample();
             // Extra lines before a closing tag or header terminator are skipped. The use count of
             // 3 and the own-colours flag show that the values before them kept their positions.
             l.insert(l.begin() + static_cast<long>(IndexOf(l, "[/LAUNCHER]")), {"extra", "1"});
             l.insert(l.begin() + static_cast<long>(IndexOf(l, "[ROOTCOMPOSITE]")), "also extra");
             return l;
         },
         [](TRoot& root) {
             auto* tools = static_cast<TCompositeItem*>(root.GetItem(0));
             EXPECT_EQ(tools->GetItem(0)->UseCount(), 3);
             EXPECT_FALSE(tools->GetItem(0)->UseOwnColors());
         }},
        {"a record that ends early keeps its defaults",
         [] {
             // The caption is read and the header ends after it. The root keeps its default flags
             // and colours, and the URL launcher keeps its class's image index 4 and an empty file
             // name.
             return Lines{"[ROOT]",         "根",     "[ROOTCOMPOSITE]", "[LAUNCHERURL]", "u",
                          "[/LAUNCHERURL]", "[/ROOT]"};
         },
         [](TRoot& root) {
             EXPECT_EQ(root.Caption(), "根");
             EXPECT_TRUE(root.ShowInMenu());
             EXPECT_EQ(root.BackColor(), clBtnFace);
             ASSERT_EQ(root.GetCount(), 1);
             EXPECT_EQ(root.GetItem(0)->Caption(), "u");
             EXPECT_EQ(root.GetItem(0)->ImageIndex(), 4);
             EXPECT_EQ(root.GetItem(0)->FileName(), "");
         }},
        {"two recycle bins, one inside a group: the last one is remembered",
         [] {
             // The second bin lies inside a group, is read after the first, and becomes the
             // class-wide recycled folder. The first bin stays in the tree.
             return Lines{"[ROOT]",
                          "r",
                          "[ROOTCOMPOSITE]",
                          "[RECYCLEDFOLDER]",
                          "a",
                          "[RECYCLEDFOLDERCOMPOSITE]",
                          "[/RECYCLEDFOLDER]",
                          "[FOLDER]",
                          "f",
                          "[FOLDERCOMPOSITE]",
                          "[RECYCLEDFOLDER]",
                          "b",
                          "[RECYCLEDFOLDERCOMPOSITE]",
                          "[/RECYCLEDFOLDER]",
                          "[/FOLDER]",
                          "[/ROOT]"};
         },
         [](TRoot& root) {
             ASSERT_EQ(root.GetCount(), 2);
             EXPECT_NE(dynamic_cast<TRecycledFolder*>(root.GetItem(0)), nullptr);
             EXPECT_EQ(TRoot::GetRecycledFolder()->Caption(), "b");
         }},
        {"an empty face name keeps the face; a long one is cut on a character",
         [] {
             Lines l = WorkedExample();
             // Indices 10, 18 and 26 are the face names of the root font, the group font and the
             // launcher font, eight lines apart.
             l[10] = "";
             l[18] = std::string(40, 'A');
             // 16 double-byte characters make 32 bytes. Cutting to 31 would split the last
             // character, so 15 characters (30 bytes) are kept.
             l[26] = "ＭＳ明朝ゴシック体の長い名前です";  // 32 bytes
             return l;
         },
         [](TRoot& root) {
             EXPECT_EQ(root.Font().Name, kDefaultFontName);
             EXPECT_EQ(root.GroupFont().Name, std::string(31, 'A'));
             EXPECT_EQ(root.LauncherFont().Name, "ＭＳ明朝ゴシック体の長い名前で");
         }},
        {"an empty line ends a group",
         [] {
             // The empty line closes the group, so the launcher after it becomes the root's child
             // next to the group.
             return Lines{"[ROOT]",     "r", "[ROOTCOMPOSITE]", "[FOLDER]", "f", "[FOLDERCOMPOSITE]", "",
                          "[LAUNCHER]", "l", "[/LAUNCHER]",     "[/ROOT]"};
         },
         [](TRoot& root) {
             EXPECT_EQ(Captions(root), (std::vector<std::string>{"f", "l"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds its lines and loads them into the same root. No case may leave a
        // damaged copy.
        Load(Bytes(c.lines()));
        c.check(*root_);
        EXPECT_EQ(Damaged(), nullptr) << "complete files leave no damaged copy";
    }
}

TEST_F(DataFileTest, CaptionsThatLookLikeTagsRoundTrip) {
    Lines lines = EveryKind();
    // Each of these captions equals a real tag or closing tag, and the file must still read by
    // position and save unchanged.
    lines[IndexOf(lines, "[FOLDER]") + 1] = "[FOLDER]";
    lines[IndexOf(lines, "[LAUNCHER]") + 1] = "[LAUNCHER]";
    lines[IndexOf(lines, "[LAUNCHERURL]") + 1] = "[/FOLDER]";
    lines[IndexOf(lines, "[RECYCLEDFOLDER]") + 1] = "[/ROOT]";
    const std::string bytes = Bytes(lines);
    Load(bytes);
    EXPECT_EQ(Damaged(), nullptr);
    // The folder's caption is "[FOLDER]" and the bin's is "[/ROOT]", and both stay group captions.
    EXPECT_EQ(Captions(*root_), (std::vector<std::string>{"[FOLDER]", "[/ROOT]"}));
    EXPECT_EQ(Captions(*Group(0)), (std::vector<std::string>{"[LAUNCHER]", "ソフト", "[/FOLDER]"}));
    EXPECT_EQ(Save(), bytes);
}

TEST_F(DataFileTest, LineEndsOfOtherSystemsReadTheSame) {
    Load(Bytes(EveryKind()));
    // The CRLF file's save is the reference for both other line-end styles.
    const std::string expected = Save();
    for (const char* end : {"\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        Load(Bytes(EveryKind(), end));
        EXPECT_EQ(Save(), expected) << "empty values (parameters, working folder) keep their lines";
    }
    // Without a line end after the last line.
    std::string bytes = Bytes(EveryKind());
    // This drops the final CRLF (2 bytes), so the file ends right after "[/ROOT]". It still counts
    // as complete.
    bytes.resize(bytes.size() - 2);
    Load(bytes);
    EXPECT_EQ(Damaged(), nullptr);
    EXPECT_EQ(Save(), expected);
}

TEST_F(DataFileTest, LoadingReplacesTheTreeAndFillsTheViews) {
    FakeListView list;
    FakeTreeView tree;
    FakeImageList images(9);
    // The views and image lists are class-wide, so they are set before the root that uses them is
    // made.
    TRoot::SetListView(&list);
    TRoot::SetTreeView(&tree);
    TRoot::SetMenuImages(&images);
    TRoot::SetListImages(&images);
    // The root is made again after the views are set, with a bin and a launcher in it, so the load
    // has an old tree to replace.
    root_ = MakeItem<TRoot>();
    root_->BindTreeNode(tree.AddChild(nullptr));
    root_->SetCurrentFolder(nullptr);
    root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
    root_->AddItem(MakeItem<TLauncherExec>(root_.get()));
    root_->SetMenuChanged(false);

    Lines lines = EveryKind();
    // The tools group's current flag is set to 1, so it becomes current and the list view shows
    // its three launchers.
    lines[IndexOf(lines, "[FOLDER]") + 4] = "1";
    // The count of rows made so far is taken before the load, so the difference counts only the
    // load's rows.
    const int made = list.Made();
    Load(Bytes(lines));
    EXPECT_EQ(images.Count(), 5) << "the launcher icons go; the five fixed images stay";
    EXPECT_EQ(tree.Outline(), "カルボト(ツール,ゴミ入れ)");
    EXPECT_EQ(list.Captions(), (std::vector<std::string>{"メモ帳", "ソフト", "予定"}));
    EXPECT_EQ(list.Made() - made, 3) << "each row is made once, after the read";
    EXPECT_EQ(tree.Selected(), tree.NodeOf(Group(0)));
    EXPECT_EQ(tree.Focused(), tree.NodeOf(Group(0)));
    EXPECT_TRUE(tree.Updates().Balanced());
    EXPECT_TRUE(root_->MenuChanged());
    EXPECT_FALSE(root_->AutoChanged());

    // A damaged file: the update ends all the same, and the list shows the
    // current group's items that were read.
    lines[IndexOf(lines, "[LAUNCHER]") + 5] = "x";
    EXPECT_THROW(Load(Bytes(lines)), EConvertError);
    EXPECT_TRUE(tree.Updates().Balanced());
    // The launcher was added with its caption before the bad line, so the current group's list
    // shows it.
    EXPECT_EQ(list.Captions(), std::vector<std::string>{"メモ帳"});
    EXPECT_EQ(list.Items(), std::vector<TExecItem*>{Group(0)->GetItem(0)});
    root_.reset();
}

// ------------------------------------------------------------- damaged files

TEST_F(DataFileTest, ABadNumberKeepsWhatWasReadAndCopiesTheFileFirst) {
    Lines lines = EveryKind();
    lines[IndexOf(lines, "[LAUNCHERFOLDER]") + 6] = "七";  // its count
    const std::string bytes = Bytes(lines);
    root_->SetMenuChanged(false);
    // The message quotes the bad value.
    EXPECT_THAT([&] { Load(bytes); }, ::testing::ThrowsMessage<EConvertError>(HasSubstr("'七'")));
    ASSERT_NE(Damaged(), nullptr);
    EXPECT_EQ(*Damaged(), bytes);
    // Everything before the bad line, and the record being read with what it had.
    EXPECT_EQ(Captions(*root_), (std::vector<std::string>{"ツール"}));
    ASSERT_EQ(Group(0)->GetCount(), 2);
    TExecItem* partial = Group(0)->GetItem(1);
    EXPECT_EQ(partial->Caption(), "ソフト");
    EXPECT_EQ(partial->FileName(), "D:\\ソフト\\表");
    // The count keeps its default of 0, because the bad line was never stored.
    EXPECT_EQ(partial->UseCount(), 0);
    EXPECT_TRUE(root_->MenuChanged()) << "set by the appends";
    EXPECT_EQ(TRoot::GetRecycledFolder(), nullptr);

    // The next save writes what was read; the damaged copy stays.
    Save();
    // A later save does not remove or change the damaged copy.
    EXPECT_EQ(*Damaged(), bytes);
}

TEST_F(DataFileTest, EveryCutOfAFileReadsWithoutHarmAndIsKeptWhenIncomplete) {
    const std::string whole = Bytes(EveryKind());
    // complete is the offset just after "[/ROOT]". A cut at or past it holds the whole file
    // without only its final CRLF.
    const size_t complete = whole.rfind("[/ROOT]") + 7;
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        // "old" is put first, so the check can tell whether this load wrote a new damaged copy.
        store_.Put(std::string(kFile) + ".damaged", "old");
        const std::string cut = whole.substr(0, size);
        try {
            Load(cut);
        } catch (const EConvertError&) {
            // A number cut to its sign.
        }
        // Incomplete cuts replace the copy with exactly the cut bytes. Complete ones leave "old"
        // in place.
        if (size < complete)
            EXPECT_EQ(*Damaged(), cut);
        else
            EXPECT_EQ(*Damaged(), "old");
    }
}

TEST_F(DataFileTest, TruncatedFilesKeepWhatTheyHold) {
    struct Case {
        const char* name;
        Lines lines;
        std::function<void(TRoot&)> check;
    };
    const Case cases[] = {
        {"an empty file",
         {},
         [](TRoot& root) {
             // An empty file leaves the root with an empty caption and no items, and it still
             // counts as damaged.
             EXPECT_EQ(root.Caption(), "");
             EXPECT_EQ(root.GetCount(), 0);
         }},
        {"ends right after a launcher tag",
         {"[ROOT]", "r", "[ROOTCOMPOSITE]", "[LAUNCHER]"},
         [](TRoot& root) {
             ASSERT_EQ(root.GetCount(), 1);
             EXPECT_NE(dynamic_cast<TLauncherExec*>(root.GetItem(0)), nullptr);
             EXPECT_EQ(root.GetItem(0)->Caption(), "");
             // A launcher cut right after its tag keeps its class defaults, with show-in-menu
             // true.
             EXPECT_TRUE(root.GetItem(0)->ShowInMenu());
         }},
        {"ends inside a group's header",
         {"[ROOT]", "r", "[ROOTCOMPOSITE]", "[FOLDER]", "f", "0", "1"},
         [](TRoot& root) {
             ASSERT_EQ(root.GetCount(), 1);
             auto* group = static_cast<TCompositeItem*>(root.GetItem(0));
             EXPECT_EQ(group->Caption(), "f");
             // The group's show-in-menu (0) and expanded (1) were read before the file ended. Its
             // current flag and the rest were not.
             EXPECT_FALSE(group->ShowInMenu());
             EXPECT_TRUE(group->Expanded());
             EXPECT_EQ(group->GetCount(), 0);
         }},
        {"no closing [/ROOT]",
         [] {
             Lines l = WorkedExample();
             l.pop_back();
             return l;
         }(),
         [](TRoot& root) {
             EXPECT_EQ(Captions(root), (std::vector<std::string>{"ツール", "ゴミ入れ"}));
         }},
        {"a launcher without its closing tag takes in what follows",
         [] {
             Lines l = WorkedExample();
             l.erase(l.begin() + static_cast<long>(IndexOf(l, "[/LAUNCHER]")));
             return l;
         }(),
         [](TRoot& root) {
             EXPECT_EQ(Captions(root), (std::vector<std::string>{"ツール"}));
             // The missing closing tag lets the launcher read [/FOLDER] and the bin's lines as
             // values. The group keeps one child, and no bin follows.
             EXPECT_EQ(static_cast<TCompositeItem*>(root.GetItem(0))->GetCount(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Bytes(c.lines);
        Load(bytes);
        c.check(*root_);
        ASSERT_NE(Damaged(), nullptr);
        EXPECT_EQ(*Damaged(), bytes);
        EXPECT_TRUE(root_->MenuChanged());
    }
}

// A record of each launcher kind, with its class's defaults.
Lines LauncherRecord(const std::string& tag, const std::string& caption) {
    // The shared head is tag, caption, path, show-in-menu 1, expanded 0, then two 0s. For a
    // program or URL launcher those are the use count and fixed position, followed by empty
    // parameters and working folder.
    Lines l = {"[" + tag + "]", caption, "C:\\" + caption, "1", "0", "0", "0"};
    if (tag != "LAUNCHERFOLDER")
        Append(l, {"", ""});
    else
        l.insert(l.begin() + 5, "");
    Append(l, kColors);
    Append(l, {"0", "[/" + tag + "]"});
    return l;
}

Lines GroupRecord(const std::string& tag, const std::string& caption, const Lines& children) {
    // This is the group layout from WorkedExample with show-in-menu 1, expanded 1 and current 0.
    // The children go between the header terminator and the closing tag.
    Lines l = {"[" + tag + "]", caption, "1", "1", "0"};
    Append(l, kColors);
    Append(l, {"0", "[" + tag + "COMPOSITE]"});
    Append(l, children);
    l.push_back("[/" + tag + "]");
    return l;
}

// Groups side by side and inside each other, each holding two launchers of
// one kind, so that a record that runs on takes in a whole record or group.
Lines GroupsAndKinds() {
    Lines tools = LauncherRecord("LAUNCHER", "メモ帳");
    Append(tools, LauncherRecord("LAUNCHER", "電卓"));
    Append(tools, GroupRecord("FOLDER", "下位", LauncherRecord("LAUNCHER", "表")));
    Append(tools, GroupRecord("FOLDER", "別", LauncherRecord("LAUNCHER", "図")));
    Lines urls = LauncherRecord("LAUNCHERURL", "u1");
    Append(urls, LauncherRecord("LAUNCHERURL", "u2"));
    Lines folders = LauncherRecord("LAUNCHERFOLDER", "f1");
    Append(folders, LauncherRecord("LAUNCHERFOLDER", "f2"));
    const Lines example = WorkedExample();
    // The first 45 lines of WorkedExample are the root record through [ROOTCOMPOSITE].
    Lines l(example.begin(), example.begin() + 45);
    Append(l, GroupRecord("FOLDER", "ツール", tools));
    Append(l, GroupRecord("FOLDER", "予備", urls));
    Append(l, GroupRecord("RECYCLEDFOLDER", "ゴミ入れ", folders));
    l.push_back("[/ROOT]");
    return l;
}

// A line that should be a record's tag or terminator and is not: the reader
// goes on as it always has (values by position, stray lines skipped), but
// what follows lands in the wrong record or is swallowed, so the load is
// incomplete and the file is kept.
TEST_F(DataFileTest, ADamagedTagOrTerminatorMakesTheLoadIncomplete) {
    // GroupsAndKinds() with the line after Caption's that equals Line
    // replaced by With (erased when null).
    auto damaged = [](const std::string& caption, const std::string& line, const char* with) {
        Lines l = GroupsAndKinds();
        // This searches for Line from Caption's line onward and changes its first match. Both must
        // be present, or the iterator is end.
        auto it = std::find(std::find(l.begin(), l.end(), caption), l.end(), line);
        if (with)
            *it = with;
        else
            l.erase(it);
        return l;
    };
    struct Case {
        const char* name;
        Lines lines;
    };
    const Case cases[] = {
        {"a launcher's closing tag broken: it swallows the next launcher",
         damaged("メモ帳", "[/LAUNCHER]", "[/LAUNCHEQ]")},
        {"the same for a URL launcher", damaged("u1", "[/LAUNCHERURL]", "[/LAUNCHERURL] ")},
        {"the same for a folder launcher", damaged("f1", "[/LAUNCHERFOLDER]", "[/LAUNCHERFOLDE")},
        {"a launcher's closing tag missing", damaged("メモ帳", "[/LAUNCHER]", nullptr)},
        {"a group's header terminator broken: the header swallows the group that follows",
         damaged("下位", "[FOLDERCOMPOSITE]", "[FOLDERCOMPOSIT")},
        {"the bin's header terminator broken", damaged("ゴミ入れ", "[RECYCLEDFOLDERCOMPOSITE]", "x")},
        {"the root's header terminator broken", damaged("カルボト", "[ROOTCOMPOSITE]", "[ROOTCOMPOSITE]x")},
        {"a group's opening tag broken: its header terminator stands among its parent's records",
         damaged("電卓", "[FOLDER]", "[FOLDEX]")},
        {"a launcher's opening tag broken: its closing tag ends the group",
         damaged("メモ帳", "[LAUNCHER]", "[LAUNCHE]")},
        {"a group's closing tag broken", damaged("表", "[/FOLDER]", "[/FOLDEX]")},
        {"a group's closing tag missing: the next group goes into it", damaged("表", "[/FOLDER]", nullptr)},
        {"the bin closed by another group's tag", damaged("f2", "[/RECYCLEDFOLDER]", "[/FOLDER]")},
        {"a value equal to its record's closing tag ends it early: the rest lands in the group",
         damaged("メモ帳", "", "[/LAUNCHER]")},
    };
    // The undamaged file must load with no damaged copy, so each case below fails only because of
    // its one change.
    Load(Bytes(GroupsAndKinds()));
    ASSERT_EQ(Damaged(), nullptr) << "the file itself is whole";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "old" is put first, so each case shows that its own load wrote the copy.
        store_.Put(std::string(kFile) + ".damaged", "old");
        const std::string bytes = Bytes(c.lines);
        Load(bytes);
        EXPECT_EQ(*Damaged(), bytes);
    }
}

// Groups nested N deep below the root, each closed or not.
std::string Nested(int depth, bool closed) {
    // Each nested group is only a tag and its header terminator. Its values are missing, and the
    // terminator ends the header early.
    std::string bytes = "[ROOT]\r\nr\r\n[ROOTCOMPOSITE]\r\n";
    for (int i = 0; i < depth; ++i) bytes += "[FOLDER]\r\n[FOLDERCOMPOSITE]\r\n";
    if (closed)
        for (int i = 0; i < depth; ++i) bytes += "[/FOLDER]\r\n";
    return bytes + (closed ? "[/ROOT]\r\n" : "");
}

int Depth(const TCompositeItem& group) {
    int depth = 0;
    // This follows the first child down and counts the levels until a group is empty. Each level's
    // first item must be a group.
    for (const TCompositeItem* g = &group; g->GetCount() > 0;
         g = static_cast<const TCompositeItem*>(g->GetItem(0)))
        ++depth;
    return depth;
}

TEST_F(DataFileTest, DeepNestingIsReadUpToItsLimit) {
    // Exactly kMaxGroupDepth levels is a complete file, and it survives a save and reload.
    Load(Nested(kMaxGroupDepth, true));
    EXPECT_EQ(Depth(*root_), kMaxGroupDepth);
    EXPECT_EQ(Damaged(), nullptr);
    Load(Save());
    EXPECT_EQ(Depth(*root_), kMaxGroupDepth);
    EXPECT_EQ(Damaged(), nullptr);

    // One level over the limit, and 100000 levels, both stop at the limit and are kept as damaged.
    for (int depth : {kMaxGroupDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        const std::string bytes = Nested(depth, true);
        Load(bytes);
        EXPECT_EQ(Depth(*root_), kMaxGroupDepth);
        ASSERT_NE(Damaged(), nullptr);
        EXPECT_EQ(*Damaged(), bytes);
    }
}

TEST_F(DataFileTest, HostileFilesNeitherCrashNorHang) {
    // A 50 MB line, as a caption and as a number.
    const std::string huge(50u << 20, 'a');
    // A 50 MiB caption is kept whole.
    Load("[ROOT]\r\n" + huge + "\r\n[ROOTCOMPOSITE]\r\n[/ROOT]\r\n");
    EXPECT_EQ(root_->Caption().size(), huge.size());
    // The save must hold the caption intact right after the 8 bytes of "[ROOT]\r\n".
    EXPECT_EQ(Save().compare(8, huge.size(), huge), 0);
    // Here the huge line falls on the root's show-in-menu line, where it is parsed as a number and
    // throws.
    EXPECT_THROW(Load("[ROOT]\r\nr\r\n" + huge + "\r\n"), EConvertError);
    // 8 MB of double-byte characters (83 83 is ャ), and a lone lead byte at the end.
    Load("[ROOT]\r\n" + std::string(8u << 20, '\x83') + "\x83\r\n");
    // The expected size counts three bytes for each of the 4 Mi decoded pairs and three for the
    // lone trailing lead byte.
    EXPECT_EQ(root_->Caption().size(), (4u << 20) * 3 + 3);

    // Binary garbage, and garbage after tags.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        // Each round uses up to 4095 random bytes. Odd rounds put them after a root, its header
        // terminator and a group tag.
        std::string bytes(static_cast<size_t>(random() % 4096), '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        if (round % 2) bytes = "[ROOT]\r\n[ROOTCOMPOSITE]\r\n[FOLDER]\r\n" + bytes;
        store_.Put(std::string(kFile) + ".damaged", "old");
        try {
            Load(bytes);
        } catch (const EConvertError&) {
        }
        // No garbage round may form a complete file, so every round replaces the "old" copy with
        // its own bytes.
        EXPECT_EQ(*Damaged(), bytes);
    }
}

// ----------------------------------------------------------------- safe saves

TEST_F(DataFileTest, AFailedSaveLeavesTheOldFileWholeAndNoTemporary) {
    // 3000 launchers with long paths make the file large enough to be written in several pieces.
    for (int i = 0; i < 3000; ++i) {
        auto launcher = MakeItem<TLauncherExec>(root_.get());
        launcher->SetFileName("C:\\Program Files\\アプリケーション\\program" + std::to_string(i) + ".exe");
        root_->AddItem(std::move(launcher));
    }
    store_.Put(kFile, "old file");
    // With 0, no write fails. This save gives the reference bytes and the number of writes a full
    // save takes.
    store_.FailWrite(0);
    const std::string whole = Save();
    const int writes = store_.Writes();
    ASSERT_GT(writes, 3) << "a file this size goes in several writes";

    // The save fails at the first write, the second write and the last write.
    for (int n : {1, 2, writes}) {
        SCOPED_TRACE(n);
        store_.Put(kFile, "old file");
        store_.FailWrite(n);
        EXPECT_THROW(Save(), EWriteError);
        EXPECT_EQ(*store_.Get(kFile), "old file");
        // Only the original file remains, so the failed save removed whatever it had written
        // aside.
        EXPECT_EQ(store_.Files().size(), 1u) << "the temporary file is gone";
    }
    store_.FailWrite(0);
    // Once failures are off again, the save matches the reference, so the failed attempts left no
    // trace in the tree or the writer.
    EXPECT_EQ(Save(), whole);
}

TEST_F(DataFileTest, AReadOnlyOrHiddenFileOrAMissingFolderIsRefused) {
    const std::string readOnly = "C:\\data\\ro.dat";
    const std::string hidden = "C:\\data\\hidden.dat";
    store_.Put(readOnly, "ro");
    store_.Put(hidden, "hidden");
    store_.SetReadOnly(readOnly);
    store_.SetHidden(hidden);
    for (const std::string& name : {readOnly, hidden, std::string("C:\\missing\\user.dat")}) {
        SCOPED_TRACE(name);
        // All three are refused with EFCreateError before anything is written.
        EXPECT_THROW(root_->SaveToFile(name, store_, codec_), EFCreateError);
    }
    // Only the two files put above exist, and they are unchanged.
    EXPECT_EQ(store_.Files().size(), 2u);
    EXPECT_EQ(*store_.Get(readOnly), "ro");
    EXPECT_EQ(*store_.Get(hidden), "hidden");
}

TEST_F(DataFileTest, AFileThatCannotBeOpenedChangesNothing) {
    root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
    store_.Put(kFile, Bytes(WorkedExample()));
    store_.SetUnreadable(kFile);
    // The open fails before any read, so the tree keeps its bin and no damaged copy is written.
    EXPECT_THROW(root_->LoadFromFile(kFile, store_, codec_), EFOpenError);
    EXPECT_EQ(Captions(*root_), (std::vector<std::string>{"ゴミ入れ"}));
    EXPECT_EQ(Damaged(), nullptr);
}

}  // namespace
}  // namespace kalvort
