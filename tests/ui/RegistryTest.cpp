/*
 * Tests TRegistry against the real current-user hive, each test working under a scratch key named
 * after itself and removed in SetUp and TearDown. PutRaw and RawTypeAndSize bypass the class with
 * Win32 registry calls: they plant values of types and sizes the class would not write, and show
 * how the system stored what it did write. The tests cover round trips of each value type, foreign
 * data read as absent, subtree deletion, failing writes, a changed root key, and TFilterList
 * storing its masks under a product key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/FilterList.h"
#include "ui/Registry.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

// Each test works below its own scratch key of the current user, removed
// before and after it.
class RegistryTest : public ::testing::Test {
protected:
    // Named after the test, so tests of this fixture never share a key. Deleting first clears
    // anything an interrupted earlier run left behind.
    void SetUp() override {
        key_ = std::string("Software\\KalvortTest\\") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        registry_.DeleteKey(key_);
    }
    // The class's handle is closed before its key is deleted, which leaves registry_ with no open
    // key.
    void TearDown() override {
        registry_.CloseKey();
        registry_.DeleteKey(key_);
        // Only when empty: other tests may run beside this one.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KalvortTest");
    }

    // A value written past the class, as another program would.
    void PutRaw(const std::string& key, const std::string& name, DWORD type, const void* data, DWORD size) {
        // Creates the key if it is missing. A failed ASSERT here returns only from this helper,
        // and the test goes on.
        HKEY handle;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &handle, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(handle, Widen(name).c_str(), 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(handle);
    }

    // Type and size as the system stores them.
    std::pair<DWORD, DWORD> RawTypeAndSize(const std::string& key, const std::string& name) {
        // Both stay 0 when the key cannot be opened. A query with no data buffer still fills in
        // the type and the byte size.
        DWORD type = 0, size = 0;
        HKEY handle;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return {};
        RegQueryValueExW(handle, Widen(name).c_str(), nullptr, &type, nullptr, &size);
        RegCloseKey(handle);
        return {type, size};
    }

    // Sorting makes the order GetValueNames returns irrelevant. std::string compares bytes as
    // unsigned, so a name whose first byte is non-ASCII, such as 名前, sorts after all ASCII names.
    std::vector<std::string> SortedNames() {
        std::vector<std::string> names = registry_.GetValueNames();
        std::sort(names.begin(), names.end());
        return names;
    }

    TRegistry registry_;
    std::string key_;
};

TEST_F(RegistryTest, EveryTypeRoundTrips) {
    const std::string text = "C:\\プログラム\\表示ソフト.exe";
    const std::vector<std::uint8_t> bytes = {0, 1, 0x5C, 0xFF};
    // Opening with a trailing backslash and later with a leading one reaches the same key. Passing
    // true creates both missing levels below the deleted scratch key.
    ASSERT_TRUE(registry_.OpenKey(key_ + "\\日本語キー\\", true));
    registry_.WriteString("名前", text);
    registry_.WriteString("Empty", "");
    registry_.WriteInteger("Integer", -123456);
    registry_.WriteBool("True", true);
    registry_.WriteBool("False", false);
    registry_.WriteFloat("Float", 45123.75);
    registry_.WriteBinaryData("Binary", bytes);
    registry_.CloseKey();

    ASSERT_TRUE(registry_.OpenKey("\\" + key_ + "\\日本語キー", false));
    EXPECT_EQ(registry_.ReadString("名前"), text);
    EXPECT_EQ(registry_.ReadString("Empty"), "");
    EXPECT_EQ(registry_.ReadInteger("Integer"), -123456);
    EXPECT_EQ(registry_.ReadBool("True"), true);
    EXPECT_EQ(registry_.ReadBool("False"), false);
    EXPECT_EQ(registry_.ReadFloat("Float"), 45123.75);
    EXPECT_EQ(registry_.ReadBinaryData("Binary"), bytes);
    EXPECT_EQ(registry_.GetDataType("名前"), TRegDataType::rdString);
    // Booleans are stored as REG_DWORD, and floats as eight bytes of REG_BINARY.
    EXPECT_EQ(registry_.GetDataType("True"), TRegDataType::rdInteger);
    EXPECT_EQ(registry_.GetDataType("Float"), TRegDataType::rdBinary);
    EXPECT_TRUE(registry_.ValueExists("名前"));
    EXPECT_FALSE(registry_.ValueExists("Missing"));
    EXPECT_EQ(SortedNames(),
              (std::vector<std::string>{"Binary", "Empty", "False", "Float", "Integer", "True", "名前"}));
    EXPECT_TRUE(registry_.DeleteValue("Empty"));
    EXPECT_FALSE(registry_.ValueExists("Empty"));

    // A string's stored size counts its terminating NUL.
    const std::string key = key_ + "\\日本語キー";
    // 18 UTF-16 units plus the NUL, at two bytes each: 38 bytes.
    EXPECT_EQ(RawTypeAndSize(key, "名前"),
              std::make_pair(DWORD(REG_SZ), DWORD((Widen(text).size() + 1) * 2)));
    EXPECT_EQ(RawTypeAndSize(key, "True"), std::make_pair(DWORD(REG_DWORD), DWORD(4)));
    EXPECT_EQ(RawTypeAndSize(key, "Float"), std::make_pair(DWORD(REG_BINARY), DWORD(8)));
}

TEST_F(RegistryTest, WrongTypesAndSizesReadAsAbsent) {
    const DWORD dword = 5;
    const std::uint64_t qword = 5;
    const wchar_t string[] = L"5";
    const wchar_t expand[] = L"%TEMP%\\x";
    const std::uint8_t four[4] = {};
    PutRaw(key_, "Dword", REG_DWORD, &dword, 4);
    // A REG_DWORD of only two bytes, too short to read as an integer.
    PutRaw(key_, "ShortDword", REG_DWORD, &dword, 2);
    PutRaw(key_, "Qword", REG_QWORD, &qword, 8);
    PutRaw(key_, "String", REG_SZ, string, sizeof string);
    // Two bytes hold only the 5 with no NUL, and it is still read as "5".
    PutRaw(key_, "Unterminated", REG_SZ, string, 2);
    PutRaw(key_, "Multi", REG_MULTI_SZ, L"a\0b\0", 10);
    PutRaw(key_, "Expand", REG_EXPAND_SZ, expand, sizeof expand);
    PutRaw(key_, "Four", REG_BINARY, four, 4);
    PutRaw(key_, "Eight", REG_BINARY, &qword, 8);
    ASSERT_TRUE(registry_.OpenKey(key_, false));

    EXPECT_EQ(registry_.ReadString("Dword"), std::nullopt);
    EXPECT_EQ(registry_.ReadString("Multi"), std::nullopt);
    EXPECT_EQ(registry_.ReadString("Four"), std::nullopt);
    EXPECT_EQ(registry_.ReadString("Missing"), std::nullopt);
    EXPECT_EQ(registry_.ReadInteger("String"), std::nullopt);
    EXPECT_EQ(registry_.ReadInteger("ShortDword"), std::nullopt);
    EXPECT_EQ(registry_.ReadInteger("Qword"), std::nullopt);
    EXPECT_EQ(registry_.ReadInteger("Four"), std::nullopt);
    EXPECT_EQ(registry_.ReadBool("Eight"), std::nullopt);
    // A float is read from eight binary bytes, so four bytes or a DWORD read as absent.
    EXPECT_EQ(registry_.ReadFloat("Four"), std::nullopt);
    EXPECT_EQ(registry_.ReadFloat("Dword"), std::nullopt);
    EXPECT_EQ(registry_.ReadBinaryData("String"), std::nullopt);
    // An unrecognised type gives rdUnknown, while a missing value gives no type at all.
    EXPECT_EQ(registry_.GetDataType("Qword"), TRegDataType::rdUnknown);
    EXPECT_EQ(registry_.GetDataType("Missing"), std::nullopt);
    // Expandable strings are read as they are stored.
    EXPECT_EQ(registry_.GetDataType("Expand"), TRegDataType::rdExpandString);
    EXPECT_EQ(registry_.ReadString("Expand"), "%TEMP%\\x");
    EXPECT_EQ(registry_.ReadString("Unterminated"), "5");
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeSubtree) {
    ASSERT_TRUE(registry_.OpenKey(key_ + "\\A\\B\\C", true));
    registry_.WriteString("Value", "x");
    ASSERT_TRUE(registry_.OpenKey(key_ + "\\A", false));
    registry_.WriteString("Value", "x");
    registry_.CloseKey();

    // A trailing backslash is accepted. B and C under A go too, even though A and C each hold a
    // value.
    EXPECT_TRUE(registry_.DeleteKey(key_ + "\\A\\"));
    EXPECT_FALSE(registry_.KeyExists(key_ + "\\A\\B"));
    EXPECT_FALSE(registry_.KeyExists(key_ + "\\A"));
    EXPECT_TRUE(registry_.KeyExists(key_));
    EXPECT_FALSE(registry_.DeleteKey(key_ + "\\A"));
    // Never the root key itself.
    EXPECT_FALSE(registry_.DeleteKey("\\"));
}

TEST_F(RegistryTest, FailedWritesRaiseWithTheValueName) {
    // The failed open leaves no key open, so the next write has nowhere to go and must raise.
    EXPECT_FALSE(registry_.OpenKey(key_ + "\\Missing", false));
    try {
        registry_.WriteString("NoKeyOpen", "x");
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_NE(std::string(e.what()).find("NoKeyOpen"), std::string::npos) << e.what();
    }

    // A key deleted under the open handle refuses the write; the system says why.
    ASSERT_TRUE(registry_.OpenKey(key_ + "\\Gone", true));
    // The key is deleted while registry_ still holds it open, and the write through that handle
    // then fails.
    ASSERT_TRUE(registry_.DeleteKey(key_ + "\\Gone"));
    try {
        registry_.WriteInteger("Deleted", 1);
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("Deleted"), std::string::npos) << message;
        // The message is longer than the fixed prefix with the name, so more text follows it.
        EXPECT_GT(message.size(), std::string("Failed to set data for 'Deleted': ").size()) << message;
    }
}

TEST_F(RegistryTest, RootKeyCanBeTheLocalMachine) {
    // The path exists under the local machine but not under the current user, which is the default
    // root.
    EXPECT_FALSE(registry_.KeyExists("SYSTEM\\CurrentControlSet"));
    registry_.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry_.RootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(registry_.KeyExists("SYSTEM\\CurrentControlSet"));
    // Switches back to the current user before TearDown, whose DeleteKey works under whatever root
    // is set.
    registry_.SetRootKey(HKEY_CURRENT_USER);
}

TEST_F(RegistryTest, FilterListSavesInPlaceAndSkipsWrongTypes) {
    const std::string product = key_ + "\\";
    const std::string filterKey = key_ + "\\Filter";
    TFilterList list;
    for (const char* mask : {"*\\SETUP.EXE", "*.DLL", "C:\\ツール\\*", "*.A", "*.B"}) list.Add(mask);
    // The product key ends in a backslash, and the masks go under its Filter subkey.
    list.SaveToRegistry(registry_, product);
    TFilterList shorter;
    for (const char* mask : {"*.DLL", "C:\\ツール\\*", " *.BAT"}) shorter.Add(mask);
    // Saving three masks over five leaves only Filter0 to Filter2, so the old Filter3 and Filter4
    // are gone. The leading space of " *.BAT" is kept.
    shorter.SaveToRegistry(registry_, product);

    ASSERT_TRUE(registry_.OpenKey(filterKey, false));
    EXPECT_EQ(SortedNames(), (std::vector<std::string>{"Filter0", "Filter1", "Filter2"}));
    registry_.CloseKey();
    TFilterList loaded;
    loaded.LoadFromRegistry(registry_, product);
    ASSERT_EQ(loaded.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.Item(i).Mask(), shorter.Item(i).Mask());

    const DWORD number = 1;
    // Filter1, retyped as a DWORD, is skipped on load, and the remaining masks keep their order.
    PutRaw(filterKey, "Filter1", REG_DWORD, &number, 4);
    loaded.LoadFromRegistry(registry_, product);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Item(0).Mask(), "*.DLL");
    EXPECT_EQ(loaded.Item(1).Mask(), " *.BAT");
}

}  // namespace
}  // namespace kalvort
