/*
 * Tests the filter mask list in three areas. Matching checks a path against the masks in list
 * order, and a mask that cannot be compiled matches nothing. Registry tests load and save the
 * masks as numbered string values under a Filter subkey of an in-memory registry. List box tests
 * round-trip the masks through a list box's lines. The registry cases cover gaps in the numbering,
 * values that are not strings, masks cut at a line break, stale values removed on save, a write
 * that fails partway through, and a subkey that cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/FilterList.h"
#include "support/MemoryRegistry.h"

namespace kalvort {
namespace {

using test::MemoryRegistry;
using test::RegValue;

// The subkey the list reads and writes. The tests reach it from the product key written with or
// without a trailing backslash.
const std::string kFilterKey = "Software\\Moxen\\Kalvort\\Filter";

std::vector<std::string> Masks(const TFilterList& list) {
    std::vector<std::string> masks;
    for (int i = 0; i < list.Count(); ++i) masks.push_back(list.Item(i).Mask());
    return masks;
}

TFilterList ListOf(const std::vector<std::string>& masks) {
    TFilterList list;
    for (const auto& mask : masks) list.Add(mask);
    return list;
}

// Gives a marker text when the value is absent or not a plain string, so a wrong type fails the
// comparison.
std::string StoredString(const MemoryRegistry& registry, const std::string& name) {
    auto value = registry.Get(kFilterKey, name);
    if (!value || value->type != TRegDataType::rdString) return "<no string>";
    return std::string(value->data.begin(), value->data.end());
}

TEST(FilterListTest, MatchesInListOrderAndBadMasksMatchNothing) {
    struct Case {
        std::vector<std::string> masks;
        const char* path;
        bool expected;
    };
    // Matching ignores case. "*\SETUP.EXE" needs the backslash before SETUP, so MYSETUP.EXE does
    // not match.
    const Case cases[] = {
        {{}, "C:\\A.EXE", false},
        {{"*\\SETUP.EXE", "*.DLL"}, "C:\\TEMP\\SETUP.EXE", true},
        {{"*\\SETUP.EXE", "*.DLL"}, "c:\\temp\\setup.exe", true},
        {{"*\\SETUP.EXE", "*.DLL"}, "C:\\TEMP\\MYSETUP.EXE", false},
        {{"*\\SETUP.EXE", "*.DLL"}, "C:\\WINDOWS\\SYSTEM\\FOO.DLL", true},
        // The first match answers; a refused mask after it is never a problem.
        {{"*.EXE", "["}, "C:\\A.EXE", true},
        // A refused mask matches nothing, and the masks after it still count.
        {{"*.DLL", "[", "*.EXE"}, "C:\\A.EXE", true},
        {{"*.DLL", "[", "*.EXE"}, "C:\\A.BAT", false},
        {{"[]", "[!]", "[-a]"}, "[", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.masks) + " " + c.path);
        TFilterList list = ListOf(c.masks);
        bool result = false;
        // Matches does not raise even when a mask was refused.
        EXPECT_NO_THROW(result = list.Matches(c.path));
        EXPECT_EQ(result, c.expected);
    }
}

// A refused mask keeps its text but matches nothing, even a path equal to its text. SetMask
// compiles again in both directions.
TEST(FilterListTest, BadMaskKeepsItsTextAndSetMaskRecompiles) {
    TFilterItem item("[*.EXE");
    EXPECT_EQ(item.Mask(), "[*.EXE");
    EXPECT_FALSE(item.Matches("[A.EXE"));
    item.SetMask("*.EXE");
    EXPECT_TRUE(item.Matches("C:\\A.EXE"));
    item.SetMask("[");
    EXPECT_FALSE(item.Matches("C:\\A.EXE"));
}

// Filter0 and Filter1 load, the missing Filter2 ends the read, and Filter3 is never seen. The
// list's old mask is replaced.
TEST(FilterListTest, LoadReadsUpToTheFirstMissingNumber) {
    for (const std::string key : {"Software\\Moxen\\Kalvort\\", "Software\\Moxen\\Kalvort"}) {
        SCOPED_TRACE(key);
        MemoryRegistry registry;
        registry.PutString(kFilterKey, "Filter0", "*.A");
        registry.PutString(kFilterKey, "Filter1", "*.B");
        registry.PutString(kFilterKey, "Filter3", "*.D");
        TFilterList list = ListOf({"old"});
        list.LoadFromRegistry(registry, key);
        EXPECT_EQ(Masks(list), (std::vector<std::string>{"*.A", "*.B"}));
    }
}

TEST(FilterListTest, AMaskEndsAtItsFirstLineBreakWhereverItComesFrom) {
    // Each mask is cut at its first CR or LF. The last line becomes empty because it starts with a
    // break.
    const std::vector<std::string> lines = {"*.EXE\r\n*.DLL", "C:\\ツール\\*\nX", "*.BAT\r", "\r\n*.COM"};
    MemoryRegistry registry;
    for (size_t i = 0; i < lines.size(); ++i)
        registry.PutString(kFilterKey, "Filter" + std::to_string(i), lines[i]);
    TFilterList fromRegistry;
    fromRegistry.LoadFromRegistry(registry, kProductKey);
    // An empty mask from the registry stays in the list, while the list box load drops it.
    EXPECT_EQ(Masks(fromRegistry), (std::vector<std::string>{"*.EXE", "C:\\ツール\\*", "*.BAT", ""}));
    // "*.DLL" came after a break, so it is no mask.
    EXPECT_FALSE(fromRegistry.Matches("C:\\A.DLL"));
    EXPECT_TRUE(fromRegistry.Matches("C:\\ツール\\X"));

    TFilterList fromBox;
    fromBox.LoadFromListBox(TStringList(lines));
    // The last line is blank up to its break and goes.
    EXPECT_EQ(Masks(fromBox), (std::vector<std::string>{"*.EXE", "C:\\ツール\\*", "*.BAT"}));
    EXPECT_FALSE(fromBox.Matches("C:\\A.COM"));

    // And no line break is written back.
    fromRegistry.SaveToRegistry(registry, kProductKey);
    for (const std::string& name : registry.Names(kFilterKey))
        EXPECT_EQ(StoredString(registry, name).find_first_of("\r\n"), std::string::npos) << name;
}

// String and expand-string values load, the latter unexpanded as "%X%". Integer, binary and
// unknown values are skipped without ending the read, so Filter5 still loads.
TEST(FilterListTest, LoadSkipsValuesThatAreNoStrings) {
    MemoryRegistry registry;
    registry.PutString(kFilterKey, "Filter0", "*.A");
    registry.PutInteger(kFilterKey, "Filter1", 7);
    registry.Put(kFilterKey, "Filter2", {TRegDataType::rdExpandString, {'%', 'X', '%'}});
    registry.Put(kFilterKey, "Filter3", {TRegDataType::rdBinary, {'*', '.', 'B'}});
    registry.Put(kFilterKey, "Filter4", {TRegDataType::rdUnknown, {}});
    registry.PutString(kFilterKey, "Filter5", "*.C");
    TFilterList list;
    list.LoadFromRegistry(registry, kProductKey);
    EXPECT_EQ(Masks(list), (std::vector<std::string>{"*.A", "%X%", "*.C"}));
}

// Loading empties the list even when the subkey is missing, and creates the subkey; a second load
// behaves the same.
TEST(FilterListTest, LoadOfAnEmptyOrMissingSubkeyGivesNoMasks) {
    MemoryRegistry registry;
    TFilterList list = ListOf({"old"});
    list.LoadFromRegistry(registry, kProductKey);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(registry.HasKey(kFilterKey));  // made by the load
    list.LoadFromRegistry(registry, kProductKey);
    EXPECT_EQ(list.Count(), 0);
}

// Saving three masks over five old ones removes Filter3, Filter4 and the foreign names "Other" and
// "Filter01". Exactly Filter0 to Filter2 remain, leading blank and bracket kept as written.
TEST(FilterListTest, SaveWritesInPlaceAndLeavesOnlyTheListsValues) {
    MemoryRegistry registry;
    ListOf({"1", "2", "3", "4", "5"}).SaveToRegistry(registry, kProductKey);
    registry.PutString(kFilterKey, "Other", "x");
    registry.PutString(kFilterKey, "Filter01", "x");
    const std::vector<std::string> masks = {"*\\SETUP.EXE", " *.BAT", "C:\\ツール\\[", "*.DLL"};
    TFilterList(ListOf({masks[0], masks[1], masks[2]})).SaveToRegistry(registry, "Software\\Moxen\\Kalvort");
    EXPECT_EQ(registry.Names(kFilterKey), (std::vector<std::string>{"Filter0", "Filter1", "Filter2"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StoredString(registry, "Filter" + std::to_string(i)), masks[i]);

    TFilterList loaded;
    loaded.LoadFromRegistry(registry, kProductKey);
    EXPECT_EQ(Masks(loaded), (std::vector<std::string>{masks[0], masks[1], masks[2]}));
}

// Saving an empty list removes every value but keeps the subkey.
TEST(FilterListTest, SaveOfAnEmptyListLeavesAnEmptySubkey) {
    MemoryRegistry registry;
    ListOf({"*.A", "*.B"}).SaveToRegistry(registry, kProductKey);
    TFilterList().SaveToRegistry(registry, kProductKey);
    EXPECT_TRUE(registry.HasKey(kFilterKey));
    EXPECT_TRUE(registry.Names(kFilterKey).empty());
}

// The first two writes succeed and the third raises. old2 and old3 stay, so nothing is removed
// once a write fails.
TEST(FilterListTest, FailedWriteKeepsTheStoredMasksAndRaises) {
    MemoryRegistry registry;
    for (int i = 0; i < 4; ++i)
        registry.PutString(kFilterKey, "Filter" + std::to_string(i), "old" + std::to_string(i));
    registry.FailWritesAfter(2);
    EXPECT_THROW(ListOf({"new0", "new1", "new2"}).SaveToRegistry(registry, kProductKey), ERegistryException);
    TFilterList loaded;
    loaded.LoadFromRegistry(registry, kProductKey);
    EXPECT_EQ(Masks(loaded), (std::vector<std::string>{"new0", "new1", "old2", "old3"}));
}

// An unopenable subkey still empties the list on load. Saving an empty list raises nothing, but
// saving a mask raises.
TEST(FilterListTest, SubkeyThatCannotBeOpened) {
    MemoryRegistry registry;
    registry.RefuseKey(kFilterKey);
    TFilterList list = ListOf({"old"});
    list.LoadFromRegistry(registry, kProductKey);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_NO_THROW(list.SaveToRegistry(registry, kProductKey));
    EXPECT_THROW(ListOf({"*.A"}).SaveToRegistry(registry, kProductKey), ERegistryException);
}

TEST(FilterListTest, ListBoxRoundTripDropsBlankLinesOnly) {
    // Lines made only of spaces, tabs, CR or a control character are dropped. Blanks inside a kept
    // line stay, and the full-width space line is kept as a mask.
    TStringList box({"*.EXE", "", "   ", "\t\r", "\x01", " *.BAT", "*.COM ", "　"});
    TFilterList list;
    list.LoadFromListBox(box);
    EXPECT_EQ(Masks(list), (std::vector<std::string>{"*.EXE", " *.BAT", "*.COM ", "　"}));
    // The leading blank stays part of the mask.
    EXPECT_FALSE(list.Matches("C:\\A.BAT"));
    EXPECT_TRUE(list.Matches(" A.BAT"));

    TStringList shown({"stale"});
    // The list box's old line is replaced by exactly the list's masks.
    list.SaveToListBox(shown);
    EXPECT_EQ(shown.Lines(), Masks(list));
}

}  // namespace
}  // namespace kalvort
