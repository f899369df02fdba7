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
#include "e2e/RemoteViews.h"
#include "e2e/Screenshot.h"
#include "e2e/Utf8.h"

namespace kalvort::e2e {
namespace {

// Field 4 of a group's or the root's record is its current flag.
Lines Current(Lines record, bool current) {
    record[4] = current ? L"1" : L"0";
    return record;
}

Lines Group(const std::wstring& caption, const Lines& children) {
    return Current(GroupLines(L"FOLDER", caption, true, children), false);
}

Lines Bin(const Lines& children) {
    return Current(GroupLines(L"RECYCLEDFOLDER", L"ゴミ入れ", false, children), false);
}

Lines Program(const std::wstring& caption, const std::wstring& file) {
    return LauncherLines(L"LAUNCHER", caption, file, true);
}

const Lines kNotepad = Program(L"メモ帳", L"C:\\windows\\notepad.exe");
const Lines kCommand = Program(L"コマンド", L"C:\\windows\\system32\\cmd.exe");
const Lines kCalc = Program(L"電卓", L"C:\\windows\\system32\\calc.exe");
const Lines kOld = LauncherLines(L"LAUNCHER", L"古い", L"C:\\windows\\regedit.exe", false);

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) Append(all, part);
    return all;
}

// The whole file, the root current.
std::string File(const Lines& children) {
    return AnsiBytes(Current(RootLines(children), true));
}

// The real mouse, in screen coordinates.
void MouseTo(POINT at) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

void LeftButton(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
}

void Settle() {
    WaitPumping([] { return false; }, 60);
}

// A press at From, moves in steps to To, and the release there.
void MouseDrag(POINT from, POINT to) {
    MouseTo(from);
    Settle();
    LeftButton(true);
    Settle();
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
        MouseTo({from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
        Settle();
    }
    LeftButton(false);
    Settle();
}

// A click of its own, not the second of a double click.
void Click(POINT at) {
    WaitPumping([] { return false; }, GetDoubleClickTime() + 100);
    MouseTo(at);
    Settle();
    LeftButton(true);
    LeftButton(false);
    Settle();
}

class ViewHandlers : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        SetWatching(false);
        // The rows: ツール, ゴミ入れ, メモ帳, コマンド, 電卓 (groups first, as listed).
        WriteFileBytes(DataFileName(*folder),
                       File(Join({Group(L"ツール", {}), Bin(kOld), kNotepad, kCommand, kCalc})));
    }

    // The window shown and in front, the list focused, as a second start leaves it.
    void Show() {
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(kalvort->WaitHidden());
        ASSERT_EQ(kalvort->StartAgain({}), 0);
        ASSERT_TRUE(kalvort->WaitShown());
        main_ = kalvort->MainWindow();
        list_ = FindWindowExW(main_, nullptr, L"SysListView32", nullptr);
        tree_ = FindWindowExW(main_, nullptr, L"SysTreeView32", nullptr);
        ASSERT_TRUE(list_ && tree_);
        remote_ = std::make_unique<RemoteBuffer>(kalvort->ProcessId());
        ASSERT_TRUE(remote_->Ready());
        SetWindowPos(main_, HWND_TOPMOST, 60, 60, 614, 446, SWP_SHOWWINDOW);
        SetForegroundWindow(main_);
        ASSERT_TRUE(WaitPumping([&] { return GetForegroundWindow() == main_; }))
            << "in front: " << Describe(GetForegroundWindow());
    }

    std::vector<std::string> Rows() { return RowCaptions(list_, *remote_); }

    void ExpectRows(const std::vector<std::string>& expected) {
        WaitFor([&] { return Rows() == expected; }, 3000);
        EXPECT_EQ(Rows(), expected);
    }

    // Row Index alone selected, by the keyboard.
    void Select(int index) {
        Press(VK_HOME);
        ASSERT_TRUE(WaitPumping([&] { return SelectedRows(list_) == std::vector<int>{0}; }))
            << "the list has the focus";
        for (int i = 1; i <= index; ++i) {
            Press(VK_DOWN);
            ASSERT_TRUE(WaitPumping([&] { return SelectedRows(list_) == std::vector<int>{i}; }));
        }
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

    // The warning box a refusal shows: its text, then closed.
    std::wstring Refusal() {
        HWND box = kalvort->WaitForDialog();
        if (!box) return L"no box";
        const std::wstring text = Launcher::DialogText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return kalvort->Dialogs().empty(); });
        return text;
    }

    // The file the logoff query writes; the logoff then does not happen.
    std::optional<std::string> SavedAtLogoff() {
        auto answer = kalvort->QueryEndSession();
        if (answer.value_or(0) == 0) return std::nullopt;
        auto bytes = ReadFileBytes(DataFileName(*folder));
        kalvort->EndSession(false);
        return bytes;
    }

    HWND main_ = nullptr;
    HWND list_ = nullptr;
    HWND tree_ = nullptr;
    std::unique_ptr<RemoteBuffer> remote_;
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
                                          Program(L"計算機", L"C:\\windows\\system32\\calc.exe")})));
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
