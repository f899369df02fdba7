// Files, folders and links dropped on the main window: what each becomes in
// the group the list shows, and what is passed over, warned about or refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IconFixture.h"
#include "core/MainDrops.h"
#include "support/Cp932Codec.h"
#include "support/ItemTree.h"

namespace kalvort {
namespace {

using ::testing::HasSubstr;

// Fixture for DropFileAsLauncher and DropURLAsLauncher: a fake host records each warning and each
// bring-to-front, and the root's current group is データ, so drops land there.
class MainDropsTest : public test::IconFixture<test::DeferredHost> {
protected:
    // The window as a drop sees it: the files, the boxes and the front.
    struct Host : IDropHost {
        explicit Host(IFileSystem& files) : files_(files) {}
        IFileSystem& Files() override { return files_; }
        const ITextCodec& Codec() override { return codec; }
        void Warn(const std::string& text) override { warnings.push_back(text); }
        void BringToFront() override { ++fronts; }

        test::Cp932Codec codec;
        std::vector<std::string> warnings;
        int fronts = 0;

    private:
        IFileSystem& files_;
    };

    // The list shows the group データ, which holds one launcher already.
    MainDropsTest() {
        // The group starts with one launcher, so every new launcher must appear after 前からの, at
        // index 1 or later.
        group = test::AddChild<TFolder>(root.get(), "データ");
        test::AddChild<TLauncherExec>(group, "前からの", "C:\\old.exe");
        root->SetCurrentFolder(group);
        // Only these paths exist; any other path, such as C:\Data\gone.txt, names nothing.
        files.files = {"C:\\Data\\memo.txt", "C:\\データ\\表.xls", "C:\\old.exe"};
        files.folders = {"C:\\Data", "C:\\", "\\\\server\\share\\"};
        // Only memo.txt has an icon in the fake source, which the first test reads back.
        source.withIcon = {"C:\\Data\\memo.txt"};
    }

    // The captions of the list's rows, to set beside the group's children from Children().
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list.Count(); ++i) rows.push_back(list.Row(i)->Caption());
        return rows;
    }
    std::vector<std::string> Children() const {
        std::vector<std::string> captions;
        for (int i = 0; i < group->GetCount(); ++i) captions.push_back(group->GetItem(i)->Caption());
        return captions;
    }

    TFolder* group = nullptr;
    // files belongs to the base fixture, which is built before this member, so the reference Host
    // keeps points to a live object.
    Host drop{files};
};

TEST_F(MainDropsTest, FilesAndFoldersBecomeLaunchersAtTheEndOfTheCurrentGroup) {
    struct Case {
        const char* path;
        bool folder;
        const char* caption;
    } cases[] = {
        {"C:\\Data\\memo.txt", false, "memo.txt"},
        {"C:\\データ\\表.xls", false, "表.xls"},
        {"C:\\Data", true, "Data"},
        // A drive root, or any path that ends in its separator, is named by the whole path.
        {"C:\\", true, "C:\\"},
        {"\\\\server\\share\\", true, "\\\\server\\share\\"},
    };
    // Grows with each case, since every drop appends one more row after 前からの.
    std::vector<std::string> expected = {"前からの"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TDropLauncher made = DropFileAsLauncher(*root, c.path, drop);
        ASSERT_NE(made.Launcher, nullptr);
        EXPECT_EQ(made.Refusal, "");
        EXPECT_EQ(made.Launcher->Parent(), group);
        EXPECT_EQ(group->GetItem(group->GetCount() - 1), made.Launcher);
        EXPECT_EQ(dynamic_cast<TLauncherFolder*>(made.Launcher) != nullptr, c.folder);
        EXPECT_EQ(dynamic_cast<TLauncherExec*>(made.Launcher) != nullptr, !c.folder);
        EXPECT_EQ(made.Launcher->Caption(), c.caption);
        EXPECT_EQ(made.Launcher->FileName(), c.path) << "as given, no long form";
        expected.push_back(c.caption);
        EXPECT_EQ(Rows(), expected) << "a new row at the end of the list";
    }
    // The file's icon was fetched for its row.
    EXPECT_EQ(group->GetItem(1)->ImageIndex(), 5);
    EXPECT_EQ(list.Row(1)->ImageIndex(), 5);
    EXPECT_EQ(drop.fronts, 0) << "a file drop leaves the window where it is";
    EXPECT_TRUE(drop.warnings.empty());
}

TEST_F(MainDropsTest, WhatNamesNoFileOrFolderIsPassedOverWithoutAWord) {
    // None of these names a single existing path: gone.txt is not in files, the empty path names
    // nothing, and the last two hold a line break, so not even a valid first line is taken.
    for (const char* path : {"C:\\Data\\gone.txt", "", "C:\\Data\\memo.txt\r\nC:\\Data", "C:\\Data\nx"}) {
        SCOPED_TRACE(path);
        const TDropLauncher made = DropFileAsLauncher(*root, path, drop);
        EXPECT_EQ(made.Launcher, nullptr);
        EXPECT_EQ(made.Refusal, "");
    }
    EXPECT_EQ(Children(), std::vector<std::string>{"前からの"});
    EXPECT_TRUE(drop.warnings.empty());
    EXPECT_EQ(drop.fronts, 0);
}

TEST_F(MainDropsTest, ALinkBecomesAURLLauncherCutAtItsFirstLineBreak) {
    struct Case {
        const char* title;
        const char* url;
        const char* caption;
        const char* address;
    } cases[] = {
        {"例のページ", "http://example.jp/", "例のページ", "http://example.jp/"},
        {"題\r\n二行目", "http://a/\nhttp://b/", "題", "http://a/"},
        {"一行目\r二行目", "http://c/\r\n", "一行目", "http://c/"},
        // An empty title is an empty name.
        {"\n題", "http://d/", "", "http://d/"},
    };
    int fronts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const TDropLauncher made = DropURLAsLauncher(*root, c.title, c.url, drop);
        ASSERT_NE(dynamic_cast<TLauncherURL*>(made.Launcher), nullptr);
        EXPECT_EQ(made.Launcher->Parent(), group);
        EXPECT_EQ(group->GetItem(group->GetCount() - 1), made.Launcher);
        EXPECT_EQ(made.Launcher->Caption(), c.caption);
        EXPECT_EQ(made.Launcher->FileName(), c.address);
        // The list's last row must be the new launcher, so the list was updated as well as the
        // group.
        EXPECT_EQ(list.Row(list.Count() - 1)->Caption(), c.caption);
        EXPECT_EQ(drop.fronts, ++fronts) << "the window comes to the front";
    }
    EXPECT_TRUE(drop.warnings.empty());
}

TEST_F(MainDropsTest, ALinkWithoutAnAddressWarnsOnceAndAddsNothing) {
    for (const char* url : {"", "\r\nhttp://a/"}) {
        SCOPED_TRACE(url);
        drop.warnings.clear();
        const TDropLauncher made = DropURLAsLauncher(*root, "題", url, drop);
        EXPECT_EQ(made.Launcher, nullptr);
        EXPECT_EQ(made.Refusal, "");
        // Comparing the whole vector also shows that the warning came exactly once.
        EXPECT_EQ(drop.warnings, std::vector<std::string>{"URLが空です"});
    }
    EXPECT_EQ(Children(), std::vector<std::string>{"前からの"});
    EXPECT_EQ(drop.fronts, 2) << "brought to the front all the same";
}

// A value line equal to a record's tag would end or start a record at the
// next load; a character the code page lacks would come back as another.
TEST_F(MainDropsTest, WhatTheDataFileCouldNotKeepIsRefusedAndNamed) {
    // Files and folders named as tags are added so these drops reach the data-file check instead
    // of being passed over as missing.
    files.files.insert("C:\\x\\[LAUNCHER]");
    files.folders.insert("C:\\[FOLDER]");
    struct Case {
        const char* what;
        bool link;
        std::string title;  // links only
        std::string path;   // the address of a link
        const char* named;  // in the refusal
    } cases[] = {
        {"a tag as a link's title", true, "[FOLDER]", "http://a/", "[FOLDER]"},
        {"a tag after a line break is cut off", true, "[/ROOT]\r\n", "http://a/", "[/ROOT]"},
        {"a tag as an address", true, "題", "[LAUNCHERURL]", "[LAUNCHERURL]"},
        {"a character outside the code page", true, "雪だるま☃", "http://a/", "http://a/"},
        {"a file named as a tag", false, "", "C:\\x\\[LAUNCHER]", "[LAUNCHER]"},
        {"a folder named as a tag", false, "", "C:\\[FOLDER]", "[FOLDER]"},
    };
    int fronts = 0;
    // For the case with a character outside the code page, only the address is looked for in the
    // refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal is returned, not warned: it must name the path, the offending text and the
        // data file, and warnings stays empty.
        const TDropLauncher made = c.link ? DropURLAsLauncher(*root, c.title, c.path, drop)
                                          : DropFileAsLauncher(*root, c.path, drop);
        EXPECT_EQ(made.Launcher, nullptr);
        EXPECT_THAT(made.Refusal, HasSubstr(c.path + " をランチャにできませんでした。\n"));
        EXPECT_THAT(made.Refusal, HasSubstr(c.named));
        EXPECT_THAT(made.Refusal, HasSubstr("データファイル"));
        // Only links come to the front, whether refused or not; a file drop never does.
        if (c.link) ++fronts;
        EXPECT_EQ(drop.fronts, fronts);
    }
    EXPECT_EQ(Children(), std::vector<std::string>{"前からの"});
    EXPECT_TRUE(drop.warnings.empty());
}

TEST_F(MainDropsTest, EachThingGoesIntoTheGroupShownWhenItArrives) {
    // ほか is added but not shown, so the first drop still goes into データ.
    TFolder* other = test::AddChild<TFolder>(root.get(), "ほか");
    DropFileAsLauncher(*root, "C:\\Data\\memo.txt", drop);
    // Switching the shown group between drops sends the link and the folder to ほか, and the list
    // now shows ほか's rows.
    root->SetCurrentFolder(other);
    DropURLAsLauncher(*root, "題", "http://a/", drop);
    DropFileAsLauncher(*root, "C:\\Data", drop);
    EXPECT_EQ(Children(), (std::vector<std::string>{"前からの", "memo.txt"}));
    ASSERT_EQ(other->GetCount(), 2);
    EXPECT_EQ(other->GetItem(0)->Caption(), "題");
    EXPECT_EQ(other->GetItem(1)->Caption(), "Data");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"題", "Data"}));
}

}  // namespace
}  // namespace kalvort
