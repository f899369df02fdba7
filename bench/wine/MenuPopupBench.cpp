// The launcher menu's pop-up on the real menus, beside a bare owner-drawn
// pop-up of the same rows (run by tools/menu-cost.sh under Wine):
//   menu_popup_bench [repeats]
// Each pop-up is timed from the call until the menu's loop first waits for
// input, which it does only once the menu is shown and painted; the menu is
// closed then. The trees show 50 rows at the top (40 groups and 10
// launchers) whatever their size, the rest lying in groups of 25 below the
// groups; the flat tree holds all its launchers at the top. The bare pop-up
// makes its rows anew at every pop-up as well, with a caption, an icon and
// the same size. Prints one line per tree and the median times.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "launcher/FixedImages.h"
#include "launcher/LauncherMenu.h"
#include "ui/Application.h"
#include "ui/ComCtrls.h"
#include "ui/Fonts.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double shownAt = 0;
WNDPROC popupProc = nullptr;

// Both owners close their menu as soon as it waits for input.
LRESULT CALLBACK ClosingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) {
        if (shownAt == 0) shownAt = Now();
        EndMenu();
        return 0;
    }
    return CallWindowProcW(popupProc, wnd, msg, wParam, lParam);
}

// ------------------------------------------------------------ the bare menu

struct BareRow {
    std::wstring caption;
};

TImageList* bareImages = nullptr;
// The font the launcher rows take by default, made once.
HFONT bareFont = nullptr;

LRESULT CALLBACK BareProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ENTERIDLE:
            if (wParam == MSGF_MENU) {
                if (shownAt == 0) shownAt = Now();
                EndMenu();
            }
            return 0;
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            auto* row = reinterpret_cast<BareRow*>(measure->itemData);
            HDC dc = GetDC(nullptr);
            HGDIOBJ old = SelectObject(dc, bareFont);
            SIZE size{};
            GetTextExtentPoint32W(dc, row->caption.c_str(), static_cast<int>(row->caption.size()), &size);
            SelectObject(dc, old);
            ReleaseDC(nullptr, dc);
            measure->itemWidth = static_cast<UINT>(size.cx + 32);
            measure->itemHeight = 19;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            auto* row = reinterpret_cast<BareRow*>(draw->itemData);
            const bool selected = (draw->itemState & ODS_SELECTED) != 0;
            FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            bareImages->Draw(draw->hDC, 4, draw->rcItem.left + 1, draw->rcItem.top + 1);
            SetBkMode(draw->hDC, TRANSPARENT);
            HGDIOBJ old = SelectObject(draw->hDC, bareFont);
            TextOutW(draw->hDC, draw->rcItem.left + 22, draw->rcItem.top + 3, row->caption.c_str(),
                     static_cast<int>(row->caption.size()));
            SelectObject(draw->hDC, old);
            return TRUE;
        }
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

double BarePopup(HWND owner, std::vector<BareRow>& rows) {
    shownAt = 0;
    const double start = Now();
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < rows.size(); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
        info.fType = MFT_OWNERDRAW;
        info.wID = static_cast<UINT>(i + 1);
        info.dwItemData = reinterpret_cast<ULONG_PTR>(&rows[i]);
        InsertMenuItemW(menu, static_cast<UINT>(i), TRUE, &info);
    }
    TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN, 100, 50, owner, nullptr);
    DestroyMenu(menu);
    return shownAt - start;
}

// ------------------------------------------------------------ the trees

void AddLaunchers(TCompositeItem* group, int count, int& made) {
    for (int i = 0; i < count; ++i, ++made) {
        auto launcher = MakeItem<TLauncherURL>(group);
        launcher->SetCaption("ランチャ " + std::to_string(made));
        launcher->SetFileName("http://example.jp/" + std::to_string(made));
        group->AddItem(std::move(launcher));
    }
}

Owned<TRoot> GroupedTree(int launchers) {
    auto root = MakeItem<TRoot>();
    int made = 0;
    const int below = std::max(0, launchers - 10);
    for (int g = 0; g < 40; ++g) {
        auto group = MakeItem<TFolder>(root.get());
        TFolder* folder = group.get();
        folder->SetCaption("グループ " + std::to_string(g));
        root->AddItem(std::move(group));
        // This group's share, in groups of 25.
        int share = below / 40 + (g < below % 40 ? 1 : 0);
        for (int s = 0; share > 0; ++s) {
            auto sub = MakeItem<TFolder>(folder);
            TFolder* inner = sub.get();
            inner->SetCaption("組 " + std::to_string(s));
            folder->AddItem(std::move(sub));
            const int here = std::min(share, 25);
            AddLaunchers(inner, here, made);
            share -= here;
        }
    }
    AddLaunchers(root.get(), std::min(launchers, 10), made);
    return root;
}

Owned<TRoot> FlatTree(int launchers) {
    auto root = MakeItem<TRoot>();
    int made = 0;
    AddLaunchers(root.get(), launchers, made);
    return root;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Run(int repeats) {
    Application().Initialize();
    TImageList images;
    AddFixedImages(images);
    bareImages = &images;
    UniqueFont font = MakeFont(MakeItem<TRoot>()->Font());
    bareFont = font.get();
    TRoot::SetMenuImages(&images);
    HWND popupWindow = TPopupMenu::Window();
    popupProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(popupWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClosingProc)));

    WNDCLASSW bareClass{};
    bareClass.lpfnWndProc = BareProc;
    bareClass.hInstance = GetModuleHandleW(nullptr);
    bareClass.lpszClassName = L"BareMenuOwner";
    RegisterClassW(&bareClass);
    HWND bareOwner = CreateWindowW(L"BareMenuOwner", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);

    struct Case {
        const char* name;
        int launchers;
        bool flat;
    } cases[] = {{"grouped", 1000, false},
                 {"grouped", 10000, false},
                 {"grouped", 100000, false},
                 {"flat", 1000, true}};
    wprintf(L"%-10ls %9ls %6ls %12ls %12ls %7ls\n", L"tree", L"launchers", L"rows", L"Kalvort ms", L"bare ms",
            L"ratio");
    bool met = true;
    for (const Case& c : cases) {
        Owned<TRoot> root = c.flat ? FlatTree(c.launchers) : GroupedTree(c.launchers);
        TLauncherMenu menu;
        root->SetMenuChanged(true);
        root->BuildMenu(menu);
        std::vector<BareRow> rows;
        for (int i = 0; i < menu.Items.Count(); ++i) rows.push_back({Widen(menu.Items.Item(i).Caption)});

        std::vector<double> ours, bare;
        for (int i = 0; i < repeats + 2; ++i) {
            shownAt = 0;
            const double start = Now();
            menu.Popup(100, 50);
            const double took = shownAt - start;
            const double bareTook = BarePopup(bareOwner, rows);
            // The first two warm the caches up.
            if (i >= 2) {
                ours.push_back(took);
                bare.push_back(bareTook);
            }
            Application().ProcessMessages();
        }
        const double o = Median(ours), b = Median(bare);
        met = met && o <= 1.5 * b;
        wprintf(L"%-10hs %9d %6d %12.1f %12.1f %7.2f\n", c.name, c.launchers, static_cast<int>(rows.size()),
                o, b, o / b);
        menu.Items.Clear();
        root.reset();
    }
    wprintf(L"%ls: every pop-up within 1.5 times the bare one of the same rows\n", met ? L"met" : L"MISSED");
    SetWindowLongPtrW(popupWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(popupProc));
    TRoot::SetMenuImages(nullptr);
    DestroyWindow(bareOwner);
    return met ? 0 : 3;
}

}  // namespace
}  // namespace kalvort

int wmain(int argc, wchar_t** argv) {
    const int repeats = argc > 1 ? std::max(1, _wtoi(argv[1])) : 15;
    try {
        return kalvort::Run(repeats);
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
