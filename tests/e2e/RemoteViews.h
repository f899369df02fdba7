#pragma once
// The launcher's list view and tree view read from another process: their
// messages that carry a pointer get a buffer inside the launcher's process,
// where the structure and its text both live.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <vector>

namespace kalvort::e2e {

// A buffer inside another process, for the control messages that carry a
// pointer: the structure and its text both live there.
class RemoteBuffer {
public:
    explicit RemoteBuffer(DWORD processId)
        : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)) {
        if (process_) base_ = VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (base_) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Ready() const { return base_ != nullptr; }
    // The structure at the start, its text after it.
    char* Base() const { return static_cast<char*>(base_); }
    wchar_t* Text() const { return reinterpret_cast<wchar_t*>(Base() + kTextOffset); }
    static constexpr int kTextChars = 256;

    template <class T>
    void Put(const T& value) {
        WriteProcessMemory(process_, base_, &value, sizeof value, nullptr);
    }
    template <class T>
    T Get() const {
        T value{};
        ReadProcessMemory(process_, base_, &value, sizeof value, nullptr);
        return value;
    }
    std::string ReadText() const {
        wchar_t text[kTextChars] = {};
        ReadProcessMemory(process_, Text(), text, sizeof text - sizeof(wchar_t), nullptr);
        int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
        return utf8;
    }

private:
    static constexpr size_t kSize = 4096;
    static constexpr size_t kTextOffset = 1024;
    HANDLE process_;
    void* base_ = nullptr;
};

struct Row {
    std::string caption, file;
    bool checked;
    int image;
};

inline Row ReadRow(HWND list, RemoteBuffer& remote, int index) {
    Row row{};
    for (int column = 0; column < 2; ++column) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = remote.Text();
        item.cchTextMax = RemoteBuffer::kTextChars;
        remote.Put(item);
        SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(remote.Base()));
        (column == 0 ? row.caption : row.file) = remote.ReadText();
    }
    row.checked = ((SendMessageW(list, LVM_GETITEMSTATE, index, LVIS_STATEIMAGEMASK) >> 12) == 2);
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    remote.Put(item);
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Base()));
    row.image = remote.Get<LVITEMW>().iImage;
    return row;
}

inline std::string NodeText(HWND tree, RemoteBuffer& remote, HTREEITEM node) {
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = remote.Text();
    item.cchTextMax = RemoteBuffer::kTextChars;
    remote.Put(item);
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Base()));
    return remote.ReadText();
}

// The texts of Node's subtree as "A(B,C(D))".
inline std::string Outline(HWND tree, RemoteBuffer& remote, HTREEITEM node) {
    std::string text = NodeText(tree, remote, node);
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)));
    if (!child) return text;
    text += "(";
    for (bool first = true; child; first = false) {
        if (!first) text += ",";
        text += Outline(tree, remote, child);
        child = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)));
    }
    return text + ")";
}

// The captions of every row, in row order.
inline std::vector<std::string> RowCaptions(HWND list, RemoteBuffer& remote) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) rows.push_back(ReadRow(list, remote, i).caption);
    return rows;
}

// The selected rows' indexes, in row order.
inline std::vector<int> SelectedRows(HWND list) {
    std::vector<int> rows;
    for (int i = -1; (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
        rows.push_back(i);
    return rows;
}

}  // namespace kalvort::e2e
