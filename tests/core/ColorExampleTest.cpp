// The colour examples and "Color.dat".

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ColorExample.h"
#include "core/Exceptions.h"
#include "core/FileStore.h"
#include "support/Cp932Codec.h"
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::Cp932Codec;
using test::MemoryFileStore;

// Every test in the fixture reads and writes this one path. The fixture adds its folder to the
// store before any test runs.
constexpr const char* kFile = "C:\\Kalvort\\Color.dat";

// Builds one example with all five fields set, in the order the file stores them after the name.
// The unique_ptr is handed to TColorExampleList::Add, which takes the example over.
std::unique_ptr<TColorExample> Example(const std::string& name, TColor back, TColor font, TColor selectedBack,
                                       TColor selectedFont) {
    auto example = std::make_unique<TColorExample>();
    example->SetName(name);
    example->SetBackColor(back);
    example->SetFontColor(font);
    example->SetSelectedBackColor(selectedBack);
    example->SetSelectedFontColor(selectedFont);
    return example;
}

// "name back font selectedBack selectedFont" of every example.
std::vector<std::string> Summary(const TColorExampleList& list) {
    // Turns each example into one line, so whole lists compare with a single EXPECT_EQ and a
    // failure prints readable text. Colours go through std::to_string, so system colours appear as
    // their signed decimal values.
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TColorExample& e = list.GetItem(i);
        out.push_back(e.Name() + " " + std::to_string(e.BackColor()) + " " + std::to_string(e.FontColor()) +
                      " " + std::to_string(e.SelectedBackColor()) + " " +
                      std::to_string(e.SelectedFontColor()));
    }
    return out;
}

class ColorExampleTest : public ::testing::Test {
protected:
    // kFile's folder exists from the start, so a save into kFile has somewhere to go.
    ColorExampleTest() { store_.AddFolder("C:\\Kalvort"); }

    // The test text is stored as the codec's ANSI bytes, so a test can write readable names while
    // the list reads the bytes a real file would hold. The list is not cleared first;
    // ListOperations shows that a load appends.
    void Load(TColorExampleList& list, const std::string& text) {
        store_.Put(kFile, codec_.ToAnsi(text));
        list.LoadFromFile(kFile, store_, codec_);
    }

    Cp932Codec codec_;
    MemoryFileStore store_;
};

// The test passes a folder that already ends in a backslash and expects "Color.dat" joined
// straight onto it.
TEST(ColorExampleFile, LivesBesideTheProgram) {
    EXPECT_EQ(ColorExampleFileName("C:\\Program Files\\Kalvort\\"), "C:\\Program Files\\Kalvort\\Color.dat");
}

TEST_F(ColorExampleTest, ANewExampleIsBlackWithoutAName) {
    TColorExample example;
    EXPECT_EQ(example.Name(), "");
    EXPECT_EQ(example.BackColor(), 0);
    EXPECT_EQ(example.FontColor(), 0);
    EXPECT_EQ(example.SelectedBackColor(), 0);
    EXPECT_EQ(example.SelectedFontColor(), 0);
}

// Each example is written as seven CRLF lines: the opening tag, the name in the code page, four
// decimal colours and the closing tag. A name equal to the closing tag is written as it is and
// still reads back, because the line after an opening tag is taken as the name.
TEST_F(ColorExampleTest, TheFileHoldsSevenLinesPerExampleInTheCodePage) {
    TColorExampleList list;
    list.Add(Example("標準", clBtnFace, clBtnText, clHighlight, clHighlightText));
    list.Add(Example("[/COLOREXAMPLE]", 1, 2, 3, 0x00FF8000));
    list.SaveToFile(kFile, store_, codec_);
    // The system colours come out negative, while 0x00FF8000 comes out as 16744448.
    EXPECT_EQ(
        *store_.Get(kFile),
        "[COLOREXAMPLE]\r\n\x95\x57\x8f\x80\r\n-2147483633\r\n-2147483630\r\n-2147483635\r\n-2147483634\r\n"
        "[/COLOREXAMPLE]\r\n"
        "[COLOREXAMPLE]\r\n[/COLOREXAMPLE]\r\n1\r\n2\r\n3\r\n16744448\r\n[/COLOREXAMPLE]\r\n");

    // Reading the saved bytes back must give the same five values for each example and leave the
    // incomplete flag clear.
    TColorExampleList read;
    read.LoadFromFile(kFile, store_, codec_);
    EXPECT_EQ(Summary(read), Summary(list));
    EXPECT_FALSE(read.LoadIncomplete());

    // An empty list still writes the file; it writes it with no bytes.
    TColorExampleList empty;
    empty.SaveToFile(kFile, store_, codec_);
    EXPECT_EQ(*store_.Get(kFile), "");
}

TEST_F(ColorExampleTest, Reading) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> examples;
        bool incomplete;
    };
    // In these cases, lines outside a record are ignored, and that includes a lower-case tag,
    // since tags match by case. Lines after the four colours are skipped up to the closing tag. A
    // skipped opening tag that is followed straight by the closing tag loses nothing and leaves
    // the flag clear. One that is followed by a record's lines swallows that record up to its
    // closing tag and marks the list incomplete. CR alone and LF alone each end a line.
    const Case cases[] = {
        {"stray lines before, between and after records",
         "header\r\n[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\n[/COLOREXAMPLE]\r\n[colorexample]\r\n\r\n"
         "[COLOREXAMPLE]\r\nB\r\n5\r\n6\r\n7\r\n8\r\n[/COLOREXAMPLE]\r\ntrailer\r\n",
         {"A 1 2 3 4", "B 5 6 7 8"},
         false},
        {"extra lines before the closing tag are skipped",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\nmore\r\n[COLOREXAMPLE]\r\n[/COLOREXAMPLE]\r\n"
         "[COLOREXAMPLE]\r\nB\r\n5\r\n6\r\n7\r\n8\r\n[/COLOREXAMPLE]\r\n",
         {"A 1 2 3 4", "B 5 6 7 8"},
         false},
        {"a name that looks like a tag",
         "[COLOREXAMPLE]\r\n[COLOREXAMPLE]\r\n1\r\n2\r\n3\r\n4\r\n[/COLOREXAMPLE]\r\n",
         {"[COLOREXAMPLE] 1 2 3 4"},
         false},
        {"lone LF and CR line ends, an empty name, a 0x1A line",
         "[COLOREXAMPLE]\n\n1\n2\r3\r4\n[/COLOREXAMPLE]\n\x1A\n",
         {" 1 2 3 4"},
         false},
        {"a record without its closing tag takes in the next one",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\n[COLOREXAMPLE]\r\nB\r\n5\r\n6\r\n7\r\n8\r\n[/"
         "COLOREXAMPLE]\r\n"
         "[COLOREXAMPLE]\r\nC\r\n9\r\n9\r\n9\r\n9\r\n",
         {"A 1 2 3 4", "C 9 9 9 9"},
         true},
        {"a record without its closing tag in a file that ends well: the one it takes in is lost",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\n[COLOREXAMPLE]\r\nB\r\n5\r\n6\r\n7\r\n8\r\n[/"
         "COLOREXAMPLE]\r\n"
         "[COLOREXAMPLE]\r\nC\r\n9\r\n9\r\n9\r\n9\r\n[/COLOREXAMPLE]\r\n",
         {"A 1 2 3 4", "C 9 9 9 9"},
         true},
        {"the same after extra lines",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\nmore\r\n[COLOREXAMPLE]\r\nB\r\n5\r\n6\r\n7\r\n8\r\n"
         "[/COLOREXAMPLE]\r\n",
         {"A 1 2 3 4"},
         true},
    };
    // SCOPED_TRACE puts the case name on any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColorExampleList list;
        Load(list, c.text);
        EXPECT_EQ(Summary(list), c.examples);
        EXPECT_EQ(list.LoadIncomplete(), c.incomplete);
    }
}

// A colour line that is no number, a closing tag standing where a colour should be, and a file
// that ends inside a record all throw EConvertError. Examples already read stay in the list, and
// LoadIncomplete is set.
TEST_F(ColorExampleTest, ABadColourKeepsTheExamplesBeforeAndMarksTheList) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not a number",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\n[/COLOREXAMPLE]\r\n"
         "[COLOREXAMPLE]\r\nB\r\n5\r\nred\r\n7\r\n8\r\n[/COLOREXAMPLE]\r\n"},
        {"a record cut short",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\n[/COLOREXAMPLE]\r\n"
         "[COLOREXAMPLE]\r\nB\r\n5\r\n[/COLOREXAMPLE]\r\n"},
        {"the file ends inside a record",
         "[COLOREXAMPLE]\r\nA\r\n1\r\n2\r\n3\r\n4\r\n[/COLOREXAMPLE]\r\n[COLOREXAMPLE]\r\nB\r\n5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColorExampleList list;
        EXPECT_THROW(Load(list, c.text), EConvertError);
        EXPECT_EQ(Summary(list), std::vector<std::string>{"A 1 2 3 4"});
        EXPECT_TRUE(list.LoadIncomplete());
    }
}

// A missing file loads as nothing and leaves the flag clear. An unreadable file throws EInOutError
// and sets the flag.
TEST_F(ColorExampleTest, FileFailures) {
    TColorExampleList list;
    list.LoadFromFile(kFile, store_, codec_);
    EXPECT_EQ(list.GetCount(), 0) << "a missing file holds nothing";
    EXPECT_FALSE(list.LoadIncomplete());

    store_.Put(kFile, "old");
    store_.SetUnreadable(kFile);
    EXPECT_THROW(list.LoadFromFile(kFile, store_, codec_), EInOutError);
    EXPECT_TRUE(list.LoadIncomplete());

    list.Add(Example("A", 1, 2, 3, 4));
    // A failed write throws and leaves the old bytes in place.
    store_.FailWrite(1);
    EXPECT_THROW(list.SaveToFile(kFile, store_, codec_), EInOutError);
    EXPECT_EQ(*store_.Get(kFile), "old") << "the old file stays";
    // Only the data file is left in the store, so the failed save leaves no second file behind.
    EXPECT_EQ(store_.Files().size(), 1u);
    // A read-only file also makes the save throw EInOutError.
    store_.SetReadOnly(kFile);
    store_.FailWrite(0);
    EXPECT_THROW(list.SaveToFile(kFile, store_, codec_), EInOutError);
}

TEST_F(ColorExampleTest, ListOperations) {
    TColorExampleList list;
    // Add returns the index of the new example, which is its place at the end of the list.
    EXPECT_EQ(list.Add(Example("Blue", 1, 1, 1, 1)), 0);
    EXPECT_EQ(list.Add(Example("Red", 2, 2, 2, 2)), 1);
    EXPECT_EQ(list.Add(Example("Blue", 3, 3, 3, 3)), 2);

    EXPECT_EQ(list.IndexOfName("Blue"), 0) << "the first of two";
    EXPECT_EQ(list.IndexOfName("Red"), 1);
    // Name lookup is exact: case, surrounding blanks and prefixes all count, and an empty name
    // matches nothing here.
    for (const char* other : {"blue", "Blue ", " Blue", "Blu", ""})
        EXPECT_EQ(list.IndexOfName(other), -1) << other;

    TColorExample* first = &list.GetItem(0);
    // Delete gives the removed example back to the caller as a unique_ptr, rather than destroying
    // it.
    std::unique_ptr<TColorExample> taken = list.Delete(0);
    EXPECT_EQ(taken.get(), first) << "handed back, not freed";
    EXPECT_EQ(Summary(list), (std::vector<std::string>{"Red 2 2 2 2", "Blue 3 3 3 3"}));
    // With two examples left, -1 and 2 lie on either side of the valid range.
    for (int bad : {-1, 2}) {
        EXPECT_THROW(list.GetItem(bad), EListError);
        EXPECT_THROW(list.Delete(bad), EListError);
    }

    // Loading appends.
    Load(list, "[COLOREXAMPLE]\r\nGreen\r\n4\r\n4\r\n4\r\n4\r\n[/COLOREXAMPLE]\r\n");
    // The loaded example comes after the two that were already in the list.
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(2).Name(), "Green");
}

}  // namespace
}  // namespace kalvort
