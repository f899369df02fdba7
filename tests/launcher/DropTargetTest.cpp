// The OLE drop target on real windows: its methods called as OLE calls them
// with a data object of ours that counts its references and the media it
// hands out, the registration with the system, auto-scrolling, errors that
// never reach OLE, and one real drag and drop through DoDragDrop.

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "launcher/DropTarget.h"
#include "launcher/FakeDataObject.h"
#include "ui/Application.h"
#include "ui/FileStore.h"
#include "ui/Fonts.h"
#include "ui/Forms.h"
#include "ui/PumpUntil.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::Descriptor;
using test::DropFiles;
using test::Dword;
using test::FakeDataObject;
using test::PumpUntil;
using test::Wide;

// ------------------------------------------------------------------ windows

// A form that records the scroll messages it gets.
class ScrollForm : public TForm {
public:
    ScrollForm(const char* className, bool scrollBars) : TForm(Params(className)) {
        SetBounds(100, 100, 320, 240);
        if (scrollBars) {
            SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_VSCROLL);
            SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        Show();
    }
    std::vector<std::pair<UINT, WPARAM>> scrolls;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_VSCROLL || msg == WM_HSCROLL) scrolls.emplace_back(msg, wParam);
        return TForm::WndProc(msg, wParam, lParam);
    }

private:
    static TFormParams Params(const char* className) {
        TFormParams params;
        params.ClassName = className;
        params.Caption = "ドロップ先";
        return params;
    }
};

// A screen point at Client of Window.
POINTL ScreenAt(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return {client.x, client.y};
}

// The references others hold on Target (its own included).
ULONG References(IUnknown* target) {
    target->AddRef();
    return target->Release();
}

// Each test gets a fresh form with a fresh target registered on it; dropped records deliveries as
// "file:name" or "url:title|address", so one vector checks both their kinds and their order, and
// errors records what the application would show the user.
class DropTargetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // 932 is the Japanese ANSI code page; the Japanese names in these tests go through
        // AnsiCodec and Utf8ToAnsi, so they only round-trip under it.
        ASSERT_EQ(GetACP(), 932u);
        // The program's own start-up, OLE included.
        Application().Initialize();
    }

    void SetUp() override {
        // Errors the application reports land in this fixture's vector, which lets tests check
        // both that an error reached the user and that it did not arrive before Settle.
        Application().OnException = [this](const std::string& message) { errors.push_back(message); };
        target = TDropFileTarget::Create(FileStore(), AnsiCodec());
        target->OnDropFile = [this](const std::string& name) { dropped.push_back("file:" + name); };
        target->OnDropURL = [this](const std::string& title, const std::string& url) {
            dropped.push_back("url:" + title + "|" + url);
        };
        // Tests that need another window, or none, register again; registering nullptr only
        // revokes.
        target->Register(form.Handle(), "ScrollForm");
    }
    void TearDown() override {
        // The target goes first: the members are destroyed after TearDown, so the form's window
        // still exists when the target lets go of it, and the error handler still points at this
        // fixture while it does.
        target.reset();
        Application().OnException = nullptr;
    }

    // Enter, move and drop at Client as OLE does; the effect the source sees.
    DWORD DragAndDrop(FakeDataObject& data,
                      DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                      DWORD keys = MK_LBUTTON, POINT client = {150, 100}) {
        // OLE's order is DragEnter, DragOver, then Drop or DragLeave; a refused enter ends with
        // DragLeave and no drop, as OLE does.
        const POINTL at = ScreenAt(form.Handle(), client);
        DWORD effect = allowed;
        EXPECT_EQ(target->DragEnter(&data, keys, at, &effect), S_OK);
        if (effect == DROPEFFECT_NONE) {
            EXPECT_EQ(target->DragLeave(), S_OK);
            return DROPEFFECT_NONE;
        }
        // The effect is in-out and the target overwrites it, so each call starts again from what
        // the source allows; with the default copy, move and link the target is expected to narrow
        // it to link.
        effect = allowed;
        EXPECT_EQ(target->DragOver(keys, at, &effect), S_OK);
        effect = allowed;
        // The button is up by the time OLE calls Drop, so MK_LBUTTON is taken out of the key
        // state.
        EXPECT_EQ(target->Drop(&data, keys & ~MK_LBUTTON, at, &effect), S_OK);
        return effect;
    }

    // Runs the message loop until what the target posted during the drop
    // came through: a message posted after it arrives after it.
    void Settle() {
        bool witnessed = false;
        HWND app = Application().Handle();
        // Posted messages to one window come out of the queue in the order they went in, so once
        // this witness is seen everything the target posted before it has been dispatched.
        const UINT witness = RegisterWindowMessageW(L"Kalvort drop test witness");
        auto previous = Application().OnMessage;
        // handled is set so the application does not act on the witness itself; the lambda
        // captures locals by reference, so the previous handler must be put back before returning.
        Application().OnMessage = [&](MSG& msg, bool& handled) {
            if (msg.hwnd == app && msg.message == witness) witnessed = handled = true;
        };
        PostMessageW(app, witness, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return witnessed; }));
        Application().OnMessage = previous;
    }

    // Every reference and medium handed out came back.
    void ExpectAllReleased(FakeDataObject& data) {
        // refs counts the AddRefs the target made on the data object that are not yet released,
        // media the STGMEDIUMs from GetData not yet freed, and each enumerator handed out must
        // have been released once.
        EXPECT_EQ(data.refs, 0);
        EXPECT_EQ(data.media.outstanding, 0);
        EXPECT_EQ(data.enumeratorReleases, data.enumerators);
    }

    // Declared before target, so the form exists when SetUp registers it and outlives the target
    // at destruction.
    ScrollForm form{"TDropTestForm", false};
    DropTargetPtr<TDropFileTarget> target;
    std::vector<std::string> dropped;
    std::vector<std::string> errors;
};

// Registering a name that is already registered returns the same number, so equality shows each
// DropFormats entry is the system's number for that name; zero would mean registration failed.
TEST_F(DropTargetTest, FormatNumbersAreTheSystemsRegisteredOnes) {
    const TDropFormats& f = DropFormats();
    const std::pair<CLIPFORMAT, const char*> formats[] = {
        {f.FileContents, "FileContents"},      {f.FileDescriptor, "FileGroupDescriptor"},
        {f.ShellIDList, "Shell IDList Array"}, {f.PreferredDropEffect, "Preferred DropEffect"},
        {f.InetURL, "UniformResourceLocator"}, {f.FileNameMap, "FileNameMap"},
        {f.FileNameMapW, "FileNameMapW"},
    };
    for (const auto& [number, name] : formats) {
        SCOPED_TRACE(name);
        EXPECT_NE(number, 0);
        EXPECT_EQ(number, RegisterClipboardFormatA(name));
    }
}

TEST_F(DropTargetTest, AnswersForIDropTargetAndIUnknownAlone) {
    // Seeded with a non-null value so the refused query below proves the target writes nullptr
    // rather than leaving the pointer alone.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(target->QueryInterface(IID_IDropTarget, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDropTarget*>(target.get()));
    // Each successful query adds a reference; releasing it keeps the count the later tests measure
    // unchanged.
    target->Release();
    EXPECT_EQ(target->QueryInterface(IID_IUnknown, &object), S_OK);
    target->Release();
    EXPECT_EQ(target->QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(DropTargetTest, RegistersWithTheSystemAndRevokes) {
    // Register revokes the previous window before registering a new one; the system's registration
    // holds its own reference on the target.
    ASSERT_EQ(target->Target(), form.Handle());
    // The system holds the target now; the window takes no second one.
    EXPECT_GT(References(target.get()), 1u);
    EXPECT_EQ(RegisterDragDrop(form.Handle(), target.get()), DRAGDROP_E_ALREADYREGISTERED);
    target->Register(form.Handle(), "ScrollForm");  // the same window: nothing happens

    // The second window gets its own class name because two ScrollForms are alive at once.
    ScrollForm other("TDropTestOther", false);
    target->Register(other.Handle(), "Other");
    EXPECT_EQ(target->Target(), other.Handle());
    // The first window was revoked: it takes a registration again.
    ASSERT_EQ(RegisterDragDrop(form.Handle(), target.get()), S_OK);
    EXPECT_EQ(RevokeDragDrop(form.Handle()), S_OK);

    target->Register(nullptr, "");
    EXPECT_EQ(target->Target(), nullptr);
    EXPECT_EQ(RevokeDragDrop(other.Handle()), DRAGDROP_E_NOTREGISTERED);
    // Only the component's own reference is left.
    EXPECT_EQ(References(target.get()), 1u);
}

TEST_F(DropTargetTest, FailuresToRegisterAndToRevokeNameTheWindow) {
    // A handle taken from a window that was just destroyed, on which RegisterDragDrop fails; the
    // message uses the name passed to Register, not anything read from the window.
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    try {
        target->Register(gone, "Gone");
        FAIL() << "registered";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Failed to Register Gone");
    }
    EXPECT_EQ(target->Target(), nullptr) << "nothing is registered, nothing to revoke";
    target->Register(nullptr, "");
    // The test revokes the form behind the target's back, so the target's own RevokeDragDrop in
    // Unregister fails and reports the form's name.
    target->Register(form.Handle(), "ScrollForm");
    ASSERT_EQ(RevokeDragDrop(form.Handle()), S_OK);
    try {
        target->Unregister();
        FAIL() << "revoked";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Failed to Unregister ScrollForm");
    }
    // A window that no longer exists keeps its registration in the target.
    ScrollForm other("TDropTestOther", false);
    HWND otherWindow = other.Handle();
    DropTargetPtr<TDropFileTarget> second = TDropFileTarget::Create(FileStore(), AnsiCodec());
    // Unregister here is called without a try: after the test revoked and destroyed the window it
    // must not throw, and the target keeps the window as its Target.
    second->Register(otherWindow, "Other");
    RevokeDragDrop(otherWindow);
    other.DestroyHandle();
    second->Unregister();
    EXPECT_EQ(second->Target(), otherWindow);
    // A target that cannot be revoked is left alive, never freed under OLE.
    TDropFileTarget* leaked = target.release();
    leaked->Dispose();
    EXPECT_EQ(References(leaked), 1u);
}

TEST_F(DropTargetTest, ALinkFromABrowserIsReportedAfterTheDrop) {
    FakeDataObject data;
    // The explicit length keeps the trailing NUL: 22 characters plus one, as browsers hand the
    // address over.
    data.Offer(DropFormats().InetURL, std::string("http://example.jp/page\0", 23));
    data.Offer(DropFormats().FileDescriptor, Descriptor(Utf8ToAnsi("ショートカット 例のページ.url")));
    // Copy, move and link are allowed, but a link is what the target answers.
    EXPECT_EQ(DragAndDrop(data), DROPEFFECT_LINK);
    // Nothing yet: a box raised by the handler must not freeze the source.
    EXPECT_TRUE(dropped.empty());
    // The result is posted rather than delivered inside Drop, so only after the message loop runs
    // does it appear; the title is the descriptor's name without its leading word and without
    // .url.
    Settle();
    EXPECT_EQ(dropped, std::vector<std::string>{"url:例のページ|http://example.jp/page"});
    ExpectAllReleased(data);
    // asked lists each format passed to GetData, in order: the address first, then the ANSI
    // descriptor for its title.
    EXPECT_EQ(data.asked, (std::vector<CLIPFORMAT>{DropFormats().InetURL, DropFormats().FileDescriptor}));
}

// Browsers that name the page only in the UTF-16 descriptor: the address
// is the title, as for a link without a descriptor.
TEST_F(DropTargetTest, ALinkNamedInTheUTF16DescriptorAloneIsTitledByItsAddress) {
    const CLIPFORMAT wideDescriptor =
        static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"FileGroupDescriptorW"));
    // A FILEGROUPDESCRIPTORW record: a count of one, the 72 bytes of descriptor fields before the
    // name, then a name of MAX_PATH wide characters, 520 bytes, zero-padded below.
    std::string record = Dword(1) + std::string(72, '\0') + Wide(L"例のページ.url");
    record.resize(4 + 72 + 520, '\0');
    FakeDataObject data;
    data.Offer(wideDescriptor, record);
    data.Offer(DropFormats().FileContents, "[InternetShortcut]\r\nURL=http://example.jp/page\r\n");
    data.Offer(DropFormats().InetURL, "http://example.jp/page");
    data.Offer(CF_TEXT, "http://example.jp/page");
    EXPECT_EQ(DragAndDrop(data), DROPEFFECT_LINK);
    Settle();
    EXPECT_EQ(dropped, std::vector<std::string>{"url:http://example.jp/page|http://example.jp/page"});
    // The wide descriptor, the contents and CF_TEXT are all offered yet never asked for, so the
    // address doubles as the title.
    EXPECT_EQ(data.asked, (std::vector<CLIPFORMAT>{DropFormats().InetURL, DropFormats().FileDescriptor}));
    ExpectAllReleased(data);
}

TEST_F(DropTargetTest, FilesFromTheShellAreReportedInOrderAndShortcutsAsLinks) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The memo is never created: only its path travels in the list, and it is still delivered as a
    // file.
    const std::string folder = Narrow(temp) + "ドロップ試験\\";
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
    const std::string shortcut = folder + "例のページ.URL";
    WriteWholeFile(FileStore(), shortcut, "[InternetShortcut]\r\nURL=http://example.jp/\r\n");
    const std::string memo = folder + "メモ一.txt";

    FakeDataObject data;
    data.Offer(
        CF_HDROP,
        DropFiles(Wide(Widen(memo) + L'\0' + Widen(shortcut) + L'\0' + L"C:\\" + L'\0' + L'\0'), true));
    EXPECT_EQ(DragAndDrop(data), DROPEFFECT_LINK);
    Settle();
    EXPECT_EQ(dropped,
              (std::vector<std::string>{"file:" + memo, "url:例のページ|http://example.jp/", "file:C:\\"}));
    ExpectAllReleased(data);
    // Only the shortcut and its folder exist on disk, so only they are removed.
    DeleteFileW(Widen(shortcut).c_str());
    RemoveDirectoryW(Widen(folder).c_str());
}

TEST_F(DropTargetTest, TheFirstFileContentsAreAskedFor) {
    FakeDataObject data;
    data.Offer(DropFormats().FileContents, "[InternetShortcut]\r\nURL=http://c/\r\n");
    data.Offer(DropFormats().FileDescriptor, Descriptor("c page.url"));
    EXPECT_EQ(DragAndDrop(data), DROPEFFECT_LINK);
    Settle();
    EXPECT_EQ(dropped, std::vector<std::string>{"url:c page|http://c/"});
    // indexes holds the lindex of each GetData call; the contents are asked for the first file,
    // index 0, while the address is asked with -1.
    ASSERT_EQ(data.indexes.size(), 4u);  // URL, text, contents, descriptor
    EXPECT_EQ(data.indexes[2], 0);
    EXPECT_EQ(data.indexes[0], -1);
}

// Never "move": the shell would delete the user's originals after it.
TEST_F(DropTargetTest, AnswersTheLinkEffectAloneAndNothingWithoutIt) {
    // Every key combination, shift and control included, gets the link effect alone.
    const std::pair<DWORD, DWORD> cases[] = {
        {MK_LBUTTON, DROPEFFECT_LINK},
        {MK_LBUTTON | MK_SHIFT, DROPEFFECT_LINK},
        {MK_LBUTTON | MK_SHIFT | MK_CONTROL, DROPEFFECT_LINK},
        {MK_LBUTTON | MK_CONTROL, DROPEFFECT_LINK},
    };
    for (const auto& [keys, expected] : cases) {
        FakeDataObject data;
        data.Offer(CF_TEXT, "http://a/");
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        // DragEnter is called directly and left with DragLeave, so no drop happens and the data
        // object must still be fully released.
        target->DragEnter(&data, keys, ScreenAt(form.Handle(), {150, 100}), &effect);
        EXPECT_EQ(effect, expected) << keys;
        target->DragLeave();
        ExpectAllReleased(data);
    }
    // A source that allows no link: nothing is read and nothing delivered.
    FakeDataObject data;
    data.Offer(CF_TEXT, "http://a/");
    // Without link among the allowed effects the enter is refused, DragAndDrop leaves at once, and
    // no format is read.
    EXPECT_EQ(DragAndDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE);
    Settle();
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(data.asked.empty());
    ExpectAllReleased(data);
}

TEST_F(DropTargetTest, ADescriptorAloneIsRefusedForTheWholeDrag) {
    FakeDataObject data;
    data.Offer(DropFormats().FileDescriptor, Descriptor("page.url"));
    // A device-specific entry does not count, and its record is freed.
    data.enumerated.push_back(
        {CF_TEXT, reinterpret_cast<DVTARGETDEVICE*>(1), DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    // An icon aspect and a stream medium do not count for CF_TEXT either, so the descriptor is
    // left with nothing to go with.
    data.enumerated.push_back({CF_TEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL});
    data.enumerated.push_back({CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM});
    int enters = 0, leaves = 0;
    target->OnEnter = [&](TShiftState, TPoint, DWORD&) { ++enters; };
    target->OnLeave = [&] { ++leaves; };
    const POINTL at = ScreenAt(form.Handle(), {150, 100});
    DWORD effect = DROPEFFECT_LINK;
    // A refused enter holds no reference on the data object and does not call OnEnter; DragOver
    // and Drop keep answering none for the rest of the drag, while DragLeave still calls OnLeave
    // once.
    target->DragEnter(&data, MK_LBUTTON, at, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(data.refs, 0);
    effect = DROPEFFECT_LINK;
    target->DragOver(MK_LBUTTON, at, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = DROPEFFECT_LINK;
    target->Drop(&data, 0, at, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    target->DragLeave();
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(leaves, 1);
    ExpectAllReleased(data);
}

TEST_F(DropTargetTest, AFormatListedForGlobalMemoryIsAccepted) {
    FakeDataObject data;
    data.Offer(DropFormats().InetURL, "http://a/");
    // The CF_HDROP query answers S_FALSE, which SUCCEEDED would still count as success; the drag
    // is taken on the strength of the address listed for global memory, and the target holds one
    // reference until DragLeave.
    data.hdropAnswer = S_FALSE;  // no success
    DWORD effect = DROPEFFECT_LINK;
    target->DragEnter(&data, MK_LBUTTON, ScreenAt(form.Handle(), {150, 100}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    EXPECT_EQ(data.refs, 1);
    target->DragLeave();
    ExpectAllReleased(data);
}

TEST_F(DropTargetTest, ASecondEnterLetsTheFirstDataObjectGo) {
    FakeDataObject first, second;
    first.Offer(CF_TEXT, "http://1/");
    second.Offer(CF_TEXT, "http://2/");
    const POINTL at = ScreenAt(form.Handle(), {150, 100});
    DWORD effect = DROPEFFECT_LINK;
    // OLE may enter again without a leave; the second enter must release the first object, whose
    // count drops to zero, and hold the second.
    target->DragEnter(&first, MK_LBUTTON, at, &effect);
    effect = DROPEFFECT_LINK;
    target->DragEnter(&second, MK_LBUTTON, at, &effect);
    EXPECT_EQ(first.refs, 0);
    EXPECT_EQ(second.refs, 1);
    effect = DROPEFFECT_LINK;
    target->Drop(&second, 0, at, &effect);
    Settle();
    EXPECT_EQ(dropped, std::vector<std::string>{"url:http://2/|http://2/"});
    ExpectAllReleased(second);
}

TEST_F(DropTargetTest, HostileDataAddsWhatIsSoundAndLeaksNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<CLIPFORMAT, std::pair<std::string, DWORD>>> offers;
        DWORD effect;
        size_t events;
    } cases[] = {
        {"list offset outside the block",
         {{CF_HDROP, {DropFiles("C:\\a" + std::string(2, '\0'), false, 0x7FFFFFF0), TYMED_HGLOBAL}},
          {DropFormats().FileDescriptor, {Descriptor("x.url"), TYMED_HGLOBAL}}},
         DROPEFFECT_NONE,
         0},
        {"block shorter than its header", {{CF_HDROP, {"short", TYMED_HGLOBAL}}}, DROPEFFECT_NONE, 0},
        {"a name without its end",
         {{CF_HDROP, {DropFiles(std::string("C:\\a\0C:\\b", 8), false), TYMED_HGLOBAL}}},
         DROPEFFECT_LINK,
         1},
        {"unterminated descriptor",
         {{CF_TEXT, {"http://a/", TYMED_HGLOBAL}},
          {DropFormats().FileDescriptor, {Dword(1) + std::string(72, '\0') + "abcdefgh", TYMED_HGLOBAL}}},
         DROPEFFECT_LINK,
         1},
        {"a stream instead of global memory",
         {{DropFormats().InetURL, {"http://a/", TYMED_ISTREAM}}},
         DROPEFFECT_NONE,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropped.clear();
        FakeDataObject data;
        for (const auto& [format, offer] : c.offers) data.Offer(format, offer.first, offer.second);
        EXPECT_EQ(DragAndDrop(data), c.effect);
        Settle();
        EXPECT_EQ(dropped.size(), c.events);
        ExpectAllReleased(data);
    }
    // No hostile case may raise an error that reaches the user.
    EXPECT_TRUE(errors.empty());
}

TEST_F(DropTargetTest, TenThousandNamesAndATenMegabyteTextAreDelivered) {
    std::wstring list;
    // Ten thousand wide names, the list closed by the extra NUL added below; all must arrive, the
    // last one last.
    for (int i = 0; i < 10000; ++i) list += L"C:\\なし\\" + std::to_wstring(i) + L".txt" + L'\0';
    FakeDataObject names;
    names.Offer(CF_HDROP, DropFiles(Wide(list + L'\0'), true));
    EXPECT_EQ(DragAndDrop(names), DROPEFFECT_LINK);
    Settle();
    ASSERT_EQ(dropped.size(), 10000u);
    EXPECT_EQ(dropped.back(), "file:C:\\なし\\9999.txt");
    ExpectAllReleased(names);

    dropped.clear();
    std::string text = "http://first/\r\n";
    // Only the first line, up to CR LF, is the address; the rest of the ten megabytes is padding
    // of 'x'.
    text.resize(10'000'000, 'x');
    FakeDataObject big;
    big.Offer(CF_TEXT, text);
    EXPECT_EQ(DragAndDrop(big), DROPEFFECT_LINK);
    Settle();
    EXPECT_EQ(dropped, std::vector<std::string>{"url:http://first/|http://first/"});
    ExpectAllReleased(big);
}

// A descendant whose reading fails as told.
class FailingTarget : public TDropTarget {
public:
    // Built with new and handed straight to DropTargetPtr, as TDropFileTarget::Create does for its
    // target.
    static DropTargetPtr<FailingTarget> Create() { return DropTargetPtr<FailingTarget>(new FailingTarget); }
    bool failAccepting = false;
    bool failReading = false;
    int reads = 0;
    int resets = 0;

protected:
    bool ReadData() override {
        ++reads;
        if (failReading) throw Exception("読めません");
        return true;
    }
    void ResetData() override { ++resets; }
    bool AcceptsData() override {
        // A std::runtime_error rather than Exception, so the test below also covers errors of
        // other types.
        if (failAccepting) throw std::runtime_error("no");
        return true;
    }
};

TEST_F(DropTargetTest, AnErrorNeverReachesOLEAndIsShownAfterTheCall) {
    DropTargetPtr<FailingTarget> failing = FailingTarget::Create();
    // The fixture's target gives up the form so the failing one can be registered on it.
    target->Register(nullptr, "");
    failing->Register(form.Handle(), "ScrollForm");
    failing->Dragtypes = dtLink;
    failing->failReading = true;
    int drops = 0;
    failing->OnDrop = [&](TShiftState, TPoint, DWORD&) { ++drops; };
    FakeDataObject data;
    const POINTL at = ScreenAt(form.Handle(), {150, 100});
    DWORD effect = DROPEFFECT_LINK;
    EXPECT_EQ(failing->DragEnter(&data, MK_LBUTTON, at, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    effect = DROPEFFECT_LINK;
    // A read that throws still answers S_OK to OLE with the effect none, skips OnDrop and releases
    // the data object; the message appears only once Settle lets the posted report run.
    EXPECT_EQ(failing->Drop(&data, 0, at, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(data.refs, 0);
    EXPECT_TRUE(errors.empty());
    Settle();
    EXPECT_EQ(errors, std::vector<std::string>{"読めません"});

    failing->failAccepting = true;
    effect = DROPEFFECT_LINK;
    // A throwing AcceptsData refuses the enter with S_OK and none, holds no reference, and is
    // reported after the call as the second error.
    EXPECT_EQ(failing->DragEnter(&data, MK_LBUTTON, at, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(data.refs, 0);
    Settle();
    EXPECT_EQ(errors.size(), 2u);
    // Revoked before it goes out of scope, so the window holds no registration of a destroyed
    // target.
    failing->Register(nullptr, "");
}

TEST_F(DropTargetTest, DataReadAtEnterIsNotReadAgainAtTheDrop) {
    DropTargetPtr<FailingTarget> reading = FailingTarget::Create();
    reading->Dragtypes = dtCopy;
    // With GetDataOnEnter the data is read once, at DragEnter, and the Drop uses it without a
    // second read.
    reading->GetDataOnEnter = true;
    target->Register(nullptr, "");
    reading->Register(form.Handle(), "ScrollForm");
    int drops = 0;
    reading->OnDrop = [&](TShiftState, TPoint, DWORD& effect) {
        ++drops;
        EXPECT_EQ(effect, DROPEFFECT_COPY);
    };
    FakeDataObject data;
    const POINTL at = ScreenAt(form.Handle(), {150, 100});
    DWORD effect = DROPEFFECT_COPY;
    reading->DragEnter(&data, MK_LBUTTON, at, &effect);
    EXPECT_EQ(reading->reads, 1);
    effect = DROPEFFECT_COPY;
    reading->Drop(&data, 0, at, &effect);
    EXPECT_EQ(reading->reads, 1);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(data.refs, 0);
    reading->Register(nullptr, "");
}

TEST_F(DropTargetTest, AutoScrollsAWindowWithScrollBarsNearItsEdges) {
    ScrollForm scrolled("TDropTestScrolled", true);
    target->Register(scrolled.Handle(), "Scrolled");
    // The band is one font line high, taken as an absolute value because a font height can be
    // negative; with a margin of 16 and a client bottom of 200, y 15 scrolls, y 16 does not, and y
    // 185 does.
    const int margin = std::abs(FontPixelHeight(scrolled.Font()));
    ASSERT_GT(margin, 0);
    FakeDataObject data;
    data.Offer(CF_TEXT, "http://a/");
    RECT client;
    GetClientRect(scrolled.Handle(), &client);

    // The left edge: no horizontal bar, no scrolling.
    DWORD effect = DROPEFFECT_LINK;
    // At x 1 the point is inside the left band, but there is no horizontal bar, so nothing
    // scrolls.
    target->DragEnter(&data, MK_LBUTTON, ScreenAt(scrolled.Handle(), {1, 100}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    // The top band: the scroll bit, and the timer scrolls one line up at a time.
    effect = DROPEFFECT_LINK;
    target->DragOver(MK_LBUTTON, ScreenAt(scrolled.Handle(), {100, margin - 1}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK | DROPEFFECT_SCROLL);
    // The scroll repeats from a timer, so two messages show it keeps going while the cursor stays
    // in the band, each one line up.
    EXPECT_TRUE(PumpUntil([&] { return scrolled.scrolls.size() >= 2; }));
    for (const auto& [msg, code] : scrolled.scrolls) {
        EXPECT_EQ(msg, UINT{WM_VSCROLL});
        EXPECT_EQ(code, WPARAM{SB_LINEUP});
    }
    // Just inside: the band's inner boundary is outside it.
    effect = DROPEFFECT_LINK;
    target->DragOver(MK_LBUTTON, ScreenAt(scrolled.Handle(), {100, margin}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    effect = DROPEFFECT_LINK;
    target->DragOver(MK_LBUTTON, ScreenAt(scrolled.Handle(), {100, client.bottom - margin + 1}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK | DROPEFFECT_SCROLL);
    // Cleared so the first message seen now comes from the bottom band.
    scrolled.scrolls.clear();
    EXPECT_TRUE(PumpUntil([&] { return !scrolled.scrolls.empty(); }));
    EXPECT_EQ(scrolled.scrolls[0], std::make_pair(UINT{WM_VSCROLL}, WPARAM{SB_LINEDOWN}));
    target->DragLeave();
    ExpectAllReleased(data);

    // A window without scroll bars never scrolls.
    target->Register(form.Handle(), "ScrollForm");
    FakeDataObject plain;
    plain.Offer(CF_TEXT, "http://a/");
    effect = DROPEFFECT_LINK;
    // The corner is inside both bands, yet the form has no bars and the effect gains no scroll
    // bit.
    target->DragEnter(&plain, MK_LBUTTON, ScreenAt(form.Handle(), {0, 0}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    target->DragLeave();
}

TEST_F(DropTargetTest, TakesTheFileListAndItsEffectFromTheClipboard) {
    auto put = [](UINT format, const std::string& bytes) {
        // Moveable global memory, as the clipboard requires; once SetClipboardData succeeds the
        // system owns it, so it is not freed here.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        SetClipboardData(format, memory);
    };
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // An empty clipboard yields no effect at all.
    EXPECT_EQ(target->TakeFromClipboard(), 0u);

    ASSERT_TRUE(OpenClipboard(nullptr));
    put(CF_HDROP, DropFiles(Utf8ToAnsi("C:\\データ\\a.txt") + std::string(2, '\0'), false));
    put(DropFormats().PreferredDropEffect, Dword(DROPEFFECT_MOVE));
    CloseClipboard();
    // An ANSI file list and a preferred effect of move give move and the list decoded to UTF-8.
    EXPECT_EQ(target->TakeFromClipboard(), DWORD{DROPEFFECT_MOVE});
    EXPECT_EQ(target->FileList(), std::vector<std::string>{"C:\\データ\\a.txt"});

    // A preferred effect too small to hold one is none: copy.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // One byte cannot hold a DWORD, so the preferred effect counts as absent and copy is the
    // answer.
    put(DropFormats().PreferredDropEffect, "\x02");
    CloseClipboard();
    EXPECT_EQ(target->TakeFromClipboard(), DWORD{DROPEFFECT_COPY});
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard is left empty for whatever runs next.
    EmptyClipboard();
    CloseClipboard();
}

// A drag of this process with an image: the target takes it over its window
// (with its own transparent cursor image) and hides and shows it as told,
// and the drop goes on as without one.
TEST_F(DropTargetTest, ShowsTheDraggedImageOfThisProcess) {
    TImageList images(16, 16);
    ASSERT_EQ(images.AddIcon(LoadIconW(nullptr, IDI_APPLICATION)), 0);
    // Starts an image-list drag with a hot spot of 3, 4; after the enter a drag image still
    // exists, and hiding and showing it leave the drop itself unchanged.
    ASSERT_TRUE(ImageList_BeginDrag(images.Handle(), 0, 3, 4));
    FakeDataObject data;
    data.Offer(CF_TEXT, "http://a/");
    DWORD effect = DROPEFFECT_LINK;
    target->DragEnter(&data, MK_LBUTTON, ScreenAt(form.Handle(), {50, 50}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    POINT hotSpot{};
    EXPECT_NE(ImageList_GetDragImage(nullptr, &hotSpot), nullptr);
    target->SetShowImage(false);
    EXPECT_FALSE(target->ShowImage());
    target->SetShowImage(true);
    effect = DROPEFFECT_LINK;
    target->DragOver(MK_LBUTTON, ScreenAt(form.Handle(), {60, 55}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    effect = DROPEFFECT_LINK;
    target->Drop(&data, 0, ScreenAt(form.Handle(), {60, 55}), &effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    // The image drag is ended before the posted delivery is pumped.
    ImageList_EndDrag();
    Settle();
    EXPECT_EQ(dropped, std::vector<std::string>{"url:http://a/|http://a/"});
    ExpectAllReleased(data);
}

// ------------------------------------------------------------------ a real drag

// Drops at once when asked whether to go on, after a few rounds over the target.
class QuickSource : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDropSource)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    // The source lives on the stack and is never freed through COM, so AddRef and Release only
    // return fixed counts.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
        if (escape) return DRAGDROP_S_CANCEL;
        // Escape cancels; otherwise the third query drops, after a few rounds over the target.
        return ++rounds >= 3 ? DRAGDROP_S_DROP : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    int rounds = 0;
};

TEST_F(DropTargetTest, ARealDragAndDropOntoTheRegisteredWindow) {
    // The window is brought forward and the cursor put on it so DoDragDrop's loop finds the
    // registered form under the cursor.
    SetForegroundWindow(form.Handle());
    POINT centre{160, 100};
    ClientToScreen(form.Handle(), &centre);
    SetCursorPos(centre.x, centre.y);
    FakeDataObject data;
    data.Offer(DropFormats().InetURL, "http://real/");
    data.Offer(DropFormats().FileDescriptor, Descriptor(Utf8ToAnsi("ｼｮｰﾄｶｯﾄ 本物.url")));
    QuickSource source;
    DWORD effect = 0;
    // DoDragDrop runs its own modal loop and calls the target through OLE; it returns only after
    // QuickSource asks for the drop.
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect),
              DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD{DROPEFFECT_LINK});
    Settle();
    // The half-width descriptor name gives the same kind of title as the full-width one: its
    // leading word and .url are dropped.
    EXPECT_EQ(dropped, std::vector<std::string>{"url:本物|http://real/"});
    EXPECT_EQ(data.media.outstanding, 0);
}

}  // namespace
}  // namespace kalvort
