// The views' own keys, column sorts and drags seen from outside: the real
// Kalvort.exe reads a tree written here, real key strokes and a real mouse
// drag reach its list, and the data file that the logoff query writes is
// compared byte for byte. A picture of the sorted list is kept in the build
// folder.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Desktop.h"
#include "e2e/Fixture.h"
#include "e2e/MainWindowFixture.h"
#include "e2e/RemoteViews.h"
#include "e2e/Screenshot.h"
#include "e2e/Utf8.h"

namespace kalvort::e2e {
namespace {

// The whole file, the root current.
std::string File(const Lines& children) {
    return AnsiBytes(Current(RootLines(children), true));
}

class ViewHandlers : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The rows: ツール, ゴミ入れ, メモ帳, コマンド, 電卓 (groups first, as listed).
        WriteFileBytes(DataFileName(*folder),
                       File(Join({Group(L"ツール", {}), Bin(kOld), kNotepad, kCommand, kCalc})));
    }

    // The window in front, its tree found too.
    void Show() {
        MainWindowTest::Show();
        ASSERT_NE(tree_, nullptr);
    }

    // A key with another held, as the keyboard gives them.
    void Chord(WORD held, WORD key) {
        Keys({{held, true}, {key, true}, {key, false}, {held, false}});
        ASSERT_TRUE(kalvort->WaitAnswering());
    }

    // The middle of a row's caption and of a node's text, on the screen.
    POINT RowPoint(int row) {
        RECT rect{LVIR_LABEL, 0, 0, 0};
        remote_->Put(rect);
        SendMessageW(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote_->Base()));
        rect = remote_->Get<RECT>();
        POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(list_, &at);
        return at;
    }
    POINT NodePoint(HTREEITEM node) {
        // The rectangle comes back where the item's handle went in.
        union {
            HTREEITEM item;
            RECT rect;
        } in{};
        in.item = node;
        remote_->Put(in);
        SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_->Base()));
        const RECT rect = remote_->Get<RECT>();
        POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tree_, &at);
        return at;
    }
    HTREEITEM RootNode() {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    }
    HTREEITEM FirstChild(HTREEITEM node) {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)));
    }
};

TEST_F(ViewHandlers, TheListsKeysRecycleDeleteCopyPasteAndRenameAndTheDataFileFollows) {
    Show();
    // Delete: コマンド into the recycle bin.
    Select(3);
    Press(VK_DELETE);
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "電卓"});
    // Shift+Delete: メモ帳 deleted for good.
    Select(2);
    Chord(VK_SHIFT, VK_DELETE);
    ExpectRows({"ツール", "ゴミ入れ", "電卓"});
    // Ctrl+C, Ctrl+V: a copy of 電卓 at the end.
    Select(2);
    Chord(VK_CONTROL, 'C');
    Chord(VK_CONTROL, 'V');
    ExpectRows({"ツール", "ゴミ入れ", "電卓", "電卓"});
    // F2 opens the copy's name for editing; Enter ends it.
    Select(3);
    Press(VK_F2);
    HWND edit = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (edit = FindWindowExW(list_, nullptr, L"Edit", nullptr)) != nullptr; }));
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"計算機"));
    Press(VK_RETURN);
    ExpectRows({"ツール", "ゴミ入れ", "電卓", "計算機"});
    // Backspace at the root, and a C typed alone, change nothing.
    Press(VK_BACK);
    Press('C');
    ASSERT_TRUE(kalvort->WaitAnswering());
    ExpectRows({"ツール", "ゴミ入れ", "電卓", "計算機"});
    EXPECT_EQ(SavedAtLogoff(), File(Join({Group(L"ツール", {}), Bin(Join({kOld, kCommand})), kCalc,
                                          ProgramLauncher(L"計算機", L"C:\\windows\\system32\\calc.exe")})));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(ViewHandlers, ARowDraggedOntoAGroupsNodeMovesAndOntoItsOwnGroupsNodeIsRefused) {
    Show();
    const HTREEITEM root = RootNode();
    const HTREEITEM tools = FirstChild(root);
    ASSERT_EQ(NodeText(tree_, *remote_, tools), "ツール");
    // 電卓 onto ツール's node.
    MouseDrag(RowPoint(4), NodePoint(tools));
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "コマンド"});
    ASSERT_TRUE(kalvort->Dialogs().empty());
    // メモ帳 onto the root's node, the group it is in: the warning, nothing moves.
    MouseDrag(RowPoint(2), NodePoint(root));
    EXPECT_EQ(Refusal(), L"送り側と受け側のフォルダが同じです");
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "コマンド"});
    // Dragged onto another row: before it.
    MouseDrag(RowPoint(3), RowPoint(2));
    ExpectRows({"ツール", "ゴミ入れ", "コマンド", "メモ帳"});
    EXPECT_EQ(SavedAtLogoff(), File(Join({Group(L"ツール", kCalc), Bin(kOld), kCommand, kNotepad})));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(ViewHandlers, AClickOnAColumnSortsTheRowsAndTheNextReversesThemButNotTheDataFile) {
    Show();
    const HWND header = FindWindowExW(list_, nullptr, L"SysHeader32", nullptr);
    ASSERT_NE(header, nullptr);
    RECT bar;
    GetWindowRect(header, &bar);
    // "名前", the first column, 150 wide; "ファイル名" after it.
    const POINT name{bar.left + 60, (bar.top + bar.bottom) / 2};
    const POINT file{bar.left + 220, (bar.top + bar.bottom) / 2};
    // By file name the groups' empty names first, then notepad before system32's.
    using Rows_ = std::vector<std::string>;
    auto last3 = [](const Rows_& rows) { return rows.size() < 3 ? rows : Rows_(rows.end() - 3, rows.end()); };
    auto first3 = [](const Rows_& rows) {
        return rows.size() < 3 ? rows : Rows_(rows.begin(), rows.begin() + 3);
    };
    Click(file);
    WaitFor([&] { return last3(Rows()) == Rows_{"メモ帳", "電卓", "コマンド"}; }, 3000);
    EXPECT_EQ(last3(Rows()), (Rows_{"メモ帳", "電卓", "コマンド"}));
    Click(file);
    WaitFor([&] { return first3(Rows()) == Rows_{"コマンド", "電卓", "メモ帳"}; }, 3000);
    EXPECT_EQ(first3(Rows()), (Rows_{"コマンド", "電卓", "メモ帳"})) << "the next click descending";
    Click(name);
    WaitFor([&] { return last3(Rows()) == Rows_{"コマンド", "メモ帳", "電卓"}; }, 3000);
    const std::vector<std::string> byName = Rows();
    ASSERT_EQ(byName.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(byName.begin() + 2, byName.end()),
              (std::vector<std::string>{"コマンド", "メモ帳", "電卓"}))
        << "groups first, then the launchers by name";
    RECT window;
    GetWindowRect(main_, &window);
    UpdateWindow(main_);
    Settle();
    Screenshot shot(window);
    ASSERT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + L"views-e2e-sorted-list.png"));
    Click(name);
    ExpectRows(std::vector<std::string>(byName.rbegin(), byName.rend()));
    EXPECT_EQ(SavedAtLogoff(), File(Join({Group(L"ツール", {}), Bin(kOld), kNotepad, kCommand, kCalc})))
        << "the rows only";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

}  // namespace
}  // namespace kalvort::e2e
