// The main window as a drop target of the shell, in a window made in the
// test process: registered as it is made and revoked as it goes, a failed
// registration told once, and drops from a data object of ours, called as
// OLE calls the target, made into launchers of the group the list shows.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/MainCommands.h"
#include "e2e/Driver.h"
#include "launcher/FakeDataObject.h"
#include "launcher/Main.h"
#include "launcher/MainWindowFixture.h"
#include "support/ItemTree.h"
#include "ui/Application.h"
#include "ui/FileStore.h"
#include "ui/PumpUntil.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::Captions;
using test::DropFiles;
using test::FakeDataObject;
using test::Wide;

// The references others hold on Target.
ULONG References(IUnknown* target) {
    target->AddRef();
    return target->Release();
}

class MainDropsTest : public test::MainWindowTest {
protected:
    MainDropsTest() {
        Application().OnMessageBox = [this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
    }

    // The window, with the group 受け皿 shown in its list.
    void Make() {
        MainWindowTest::Make();
        group = AddChild<TFolder>(main->Root(), "受け皿");
        main->Root()->SetCurrentFolder(group);
    }

    // Enter, move and drop over the list as OLE does; the effect the source sees.
    DWORD Drop(FakeDataObject& data) {
        TDropFileTarget* target = main->DropTarget();
        RECT list;
        GetWindowRect(main->ListView1.Handle(), &list);
        const POINTL at{(list.left + list.right) / 2, (list.top + list.bottom) / 2};
        const DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        DWORD effect = allowed;
        EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, at, &effect), S_OK);
        effect = allowed;
        EXPECT_EQ(target->DragOver(MK_LBUTTON, at, &effect), S_OK);
        effect = allowed;
        EXPECT_EQ(target->Drop(&data, 0, at, &effect), S_OK);
        return effect;
    }

    // Runs the message loop until what was posted before came through.
    static void Settle() {
        bool witnessed = false;
        HWND app = Application().Handle();
        const UINT witness = RegisterWindowMessageW(L"Kalvort main drop test witness");
        auto previous = Application().OnMessage;
        Application().OnMessage = [&](MSG& msg, bool& handled) {
            if (msg.hwnd == app && msg.message == witness) witnessed = handled = true;
        };
        PostMessageW(app, witness, 0, 0);
        EXPECT_TRUE(test::PumpUntil([&] { return witnessed; }));
        Application().OnMessage = previous;
    }

    TFolder* group = nullptr;
    std::vector<std::string> boxes;
};

TEST_F(MainDropsTest, TheWindowIsRegisteredAsItIsMadeAndRevokedAsItGoes) {
    Make();
    TDropFileTarget* target = main->DropTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Target(), main->Handle());
    EXPECT_EQ(RegisterDragDrop(main->Handle(), target), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(target->Dragtypes, TDragTypes{dtLink});

    // Held here, the target outlives the window: the window's reference and
    // the system's were given back.
    target->AddRef();
    main.reset();
    EXPECT_EQ(References(target), 1u);
    target->Release();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(boxes.empty());
}

// Another target registered on the window as it is made, before the
// window's own: a window takes one target only.
DropTargetPtr<TDropFileTarget>* firstTarget = nullptr;

LRESULT CALLBACK RegisterFirst(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && firstTarget) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        if (!IS_INTRESOURCE(create->lpcs->lpszClass) &&
            create->lpcs->lpszClass == std::wstring(L"TKalvortMain"))
            (*firstTarget)->Register(reinterpret_cast<HWND>(wParam), "First");
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MainDropsTest, AFailedRegistrationIsToldOnceAndTheWindowIsMadeAllTheSame) {
    DropTargetPtr<TDropFileTarget> first = TDropFileTarget::Create(FileStore(), AnsiCodec());
    firstTarget = &first;
    HHOOK hook = SetWindowsHookExW(WH_CBT, RegisterFirst, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    main = std::make_unique<TKalvortMain>(std::vector<std::string>{});
    UnhookWindowsHookEx(hook);
    firstTarget = nullptr;
    ASSERT_EQ(first->Target(), main->Handle());
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to Register KalvortMain"});
    EXPECT_EQ(main->DropTarget(), nullptr);
    // The steps after it ran, up to the last one: the tree with its bin, the timer.
    ASSERT_NE(main->Root(), nullptr);
    EXPECT_NE(TRoot::GetRecycledFolder(), nullptr);
    EXPECT_TRUE(main->Timer1.Enabled());
    main->Timer1.SetEnabled(false);
    first.reset();
    main.reset();
    EXPECT_EQ(errors.size(), 1u) << "nothing more at the end";
}

TEST_F(MainDropsTest, DroppedFilesFoldersAndShortcutsBecomeLaunchersOfTheShownGroup) {
    e2e::ScratchFolder scratch(L"MainDropsTest.Files");
    const std::string folder = Narrow(scratch.Path());
    const std::string memo = folder + "メモ.txt";
    const std::string shortcut = folder + "例のページ.url";
    const std::string papers = folder + "資料";
    WriteWholeFile(FileStore(), memo, "memo");
    WriteWholeFile(FileStore(), shortcut, "[InternetShortcut]\r\nURL=http://example.jp/\r\n");
    CreateDirectoryW(Widen(papers).c_str(), nullptr);
    Make();
    AddChild<TLauncherExec>(group, "前からの", "C:\\windows\\notepad.exe");
    main->Root()->RefreshListView();

    FakeDataObject data;
    std::wstring list;
    for (const std::string& name : {memo, folder + "無い.txt", shortcut, papers}) list += Widen(name) + L'\0';
    data.Offer(CF_HDROP, DropFiles(Wide(list + L'\0'), true));
    EXPECT_EQ(Drop(data), DWORD{DROPEFFECT_LINK});
    Settle();
    const std::vector<std::string> expected = {"前からの", "メモ.txt", "例のページ", "資料"};
    EXPECT_EQ(Captions(*group), expected) << "in drop order, the missing name passed over";
    EXPECT_EQ(ListRows(), expected);
    EXPECT_NE(dynamic_cast<TLauncherExec*>(group->GetItem(1)), nullptr);
    EXPECT_EQ(group->GetItem(1)->FileName(), memo);
    EXPECT_NE(dynamic_cast<TLauncherURL*>(group->GetItem(2)), nullptr);
    EXPECT_EQ(group->GetItem(2)->FileName(), "http://example.jp/");
    EXPECT_NE(dynamic_cast<TLauncherFolder*>(group->GetItem(3)), nullptr);
    EXPECT_EQ(group->GetItem(3)->FileName(), papers);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainDropsTest, ALinkWithoutAddressWarnsAndOneTheDataFileCouldNotKeepIsRefused) {
    Make();
    FakeDataObject empty;
    empty.Offer(CF_TEXT, std::string("\r\n", 2));
    empty.Offer(DropFormats().FileDescriptor, test::Descriptor("title.url"));
    EXPECT_EQ(Drop(empty), DWORD{DROPEFFECT_LINK});
    Settle();
    EXPECT_EQ(boxes, std::vector<std::string>{"URLが空です"});

    boxes.clear();
    FakeDataObject tag;
    tag.Offer(CF_TEXT, "[FOLDER]");
    EXPECT_EQ(Drop(tag), DWORD{DROPEFFECT_LINK});
    Settle();
    Settle();  // the refusal's box comes after the delivery
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("[FOLDER] をランチャにできませんでした。\n", 0), 0u) << boxes[0];
    EXPECT_TRUE(Captions(*group).empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainDropsTest, DropsAreRefusedWhileTheCheckForLaunchersWithoutTargetRuns) {
    Make();
    std::vector<DWORD> effects;
    Application().OnMessageBox = [&](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        if (text != kCheckNoLinkQuestion) return IDOK;
        // Asked while the check runs: a drag comes over the window meanwhile.
        FakeDataObject data;
        data.Offer(CF_TEXT, "http://during/");
        effects.push_back(Drop(data));
        return IDCANCEL;
    };
    main->CheckNoLinkAction.Execute();
    Settle();
    EXPECT_EQ(effects, std::vector<DWORD>{DROPEFFECT_NONE}) << "the source is told nothing was dropped";
    EXPECT_TRUE(Captions(*group).empty());

    FakeDataObject after;
    after.Offer(CF_TEXT, "http://after/");
    EXPECT_EQ(Drop(after), DWORD{DROPEFFECT_LINK});
    Settle();
    EXPECT_EQ(Captions(*group), std::vector<std::string>{"http://after/"});
    EXPECT_TRUE(errors.empty());
}

// A drop delivered from the message loop after the window has gone reaches
// nothing.
TEST_F(MainDropsTest, ADropStillWaitingWhenTheWindowGoesIsDeliveredNowhere) {
    Make();
    TDropFileTarget* target = main->DropTarget();
    target->AddRef();
    FakeDataObject data;
    data.Offer(CF_TEXT, "http://late/");
    EXPECT_EQ(Drop(data), DWORD{DROPEFFECT_LINK});
    main.reset();
    Settle();
    // Nor does a target that outlives the window (one whose revocation
    // failed) reach it: it refuses every drag.
    EXPECT_FALSE(target->OnDropURL);
    EXPECT_FALSE(target->OnDropFile);
    FakeDataObject later;
    later.Offer(CF_TEXT, "http://later/");
    DWORD effect = DROPEFFECT_LINK;
    target->DragEnter(&later, MK_LBUTTON, {10, 10}, &effect);
    EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
    target->DragLeave();
    target->Release();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace kalvort
