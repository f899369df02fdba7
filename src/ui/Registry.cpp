/*
 * Wraps a root key and at most one open key: SetRootKey and OpenKey choose it, the value methods
 * act on it and answer false, nullopt or an empty list when none is open, while KeyExists and
 * DeleteKey work from the root whatever key is open. Typed reads go through Query, which fetches
 * the raw bytes and type, then check the registry type and byte size before converting. Writes go
 * through Write, which throws ERegistryException on failure. Names and text pass through Widen and
 * Narrow.
 */
#include "ui/Registry.h"

#include <cstring>

#include "core/Exceptions.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// The API takes neither leading nor trailing backslashes.
std::wstring KeyPath(const std::string& key) {
    // Example: "\\Software\\App\\" becomes "Software\\App"; an empty string or one of backslashes
    // only gives an empty path, which names the root itself.
    size_t first = key.find_first_not_of('\\');
    if (first == std::string::npos) return {};
    size_t last = key.find_last_not_of('\\');
    return Widen(std::string_view(key).substr(first, last - first + 1));
}

}  // namespace

void TRegistry::SetRootKey(HKEY root) {
    // The open key was opened relative to the old root, so it is closed.
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    std::wstring path = KeyPath(key);
    HKEY handle = nullptr;
    LSTATUS status = canCreate ? RegCreateKeyExW(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 access_, nullptr, &handle, nullptr)
                               : RegOpenKeyExW(root_, path.c_str(), 0, access_, &handle);
    // On failure the key opened before stays open.
    if (status != ERROR_SUCCESS) return false;
    current_.reset(handle);
    return true;
}

void TRegistry::CloseKey() {
    current_.reset();
}

bool TRegistry::KeyExists(const std::string& key) {
    HKEY handle = nullptr;
    // Opens with query rights only, apart from access_ and from the open key, and closes at once.
    if (RegOpenKeyExW(root_, KeyPath(key).c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
    std::wstring path = KeyPath(key);
    // An empty path would name the root key itself.
    return !path.empty() && RegDeleteTreeW(root_, path.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(const std::string& name) {
    return current_ && RegQueryValueExW(current_.get(), Widen(name).c_str(), nullptr, nullptr, nullptr,
                                        nullptr) == ERROR_SUCCESS;
}

std::optional<TRegDataType> TRegistry::GetDataType(const std::string& name) {
    DWORD type = REG_NONE;
    if (!current_ || RegQueryValueExW(current_.get(), Widen(name).c_str(), nullptr, &type, nullptr,
                                      nullptr) != ERROR_SUCCESS)
        return std::nullopt;
    // Types without a case here, such as REG_MULTI_SZ or REG_QWORD, give rdUnknown.
    switch (type) {
        case REG_SZ:
            return TRegDataType::rdString;
        case REG_EXPAND_SZ:
            return TRegDataType::rdExpandString;
        case REG_DWORD:
            return TRegDataType::rdInteger;
        case REG_BINARY:
            return TRegDataType::rdBinary;
        default:
            return TRegDataType::rdUnknown;
    }
}

std::vector<std::string> TRegistry::GetValueNames() {
    std::vector<std::string> names;
    if (!current_) return names;
    std::wstring buffer(16384, L'\0');  // the longest value name the registry allows, and its NUL
    for (DWORD i = 0;; ++i) {
        // Reset on every pass: the call overwrites it with the name's length without its NUL. The
        // loop ends at the first error, ERROR_NO_MORE_ITEMS included.
        DWORD length = static_cast<DWORD>(buffer.size());
        if (RegEnumValueW(current_.get(), i, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.push_back(Narrow(std::wstring_view(buffer.data(), length)));
    }
    return names;
}

bool TRegistry::DeleteValue(const std::string& name) {
    return current_ && RegDeleteValueW(current_.get(), Widen(name).c_str()) == ERROR_SUCCESS;
}

std::optional<TRegistry::Data> TRegistry::Query(const std::string& name) const {
    if (!current_) return std::nullopt;
    std::wstring wideName = Widen(name);
    Data data;
    DWORD size = 0;
    // Asks only for the size and type first; the loop then fetches the bytes.
    LSTATUS status = RegQueryValueExW(current_.get(), wideName.c_str(), nullptr, &data.type, nullptr, &size);
    // The value may grow between the two calls: ask again until it fits.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.bytes.resize(size);
        status =
            RegQueryValueExW(current_.get(), wideName.c_str(), nullptr, &data.type, data.bytes.data(), &size);
        if (status == ERROR_SUCCESS) {
            data.bytes.resize(size);
            return data;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TRegistry::ReadString(const std::string& name) {
    auto data = Query(name);
    if (!data || (data->type != REG_SZ && data->type != REG_EXPAND_SZ)) return std::nullopt;
    // An odd byte count drops its last byte: 11 bytes give 5 characters.
    std::wstring text(data->bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data->bytes.data(), text.size() * sizeof(wchar_t));
    // The stored size may or may not count a terminator.
    if (size_t nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return Narrow(text);
}

std::optional<std::int32_t> TRegistry::ReadInteger(const std::string& name) {
    auto data = Query(name);
    // Exactly 4 bytes, as WriteInteger writes them.
    if (!data || data->type != REG_DWORD || data->bytes.size() != 4) return std::nullopt;
    std::int32_t value;
    std::memcpy(&value, data->bytes.data(), 4);
    return value;
}

std::optional<bool> TRegistry::ReadBool(const std::string& name) {
    auto value = ReadInteger(name);
    if (!value) return std::nullopt;
    return *value != 0;
}

std::optional<double> TRegistry::ReadFloat(const std::string& name) {
    auto data = Query(name);
    // A double is kept as the 8 raw bytes of a REG_BINARY value; any other 8-byte binary value is
    // read the same way.
    if (!data || data->type != REG_BINARY || data->bytes.size() != 8) return std::nullopt;
    double value;
    std::memcpy(&value, data->bytes.data(), 8);
    return value;
}

std::optional<std::vector<std::uint8_t>> TRegistry::ReadBinaryData(const std::string& name) {
    auto data = Query(name);
    if (!data || data->type != REG_BINARY) return std::nullopt;
    return std::move(data->bytes);
}

void TRegistry::Write(const std::string& name, DWORD type, const void* data, size_t size) {
    // With no open key the status is ERROR_INVALID_HANDLE, so the write throws.
    LSTATUS status = current_ ? RegSetValueExW(current_.get(), Widen(name).c_str(), 0, type,
                                               static_cast<const BYTE*>(data), static_cast<DWORD>(size))
                              : ERROR_INVALID_HANDLE;
    if (status != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "': " + SystemErrorMessage(status));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    std::wstring text = Widen(value);
    // Example: "ab" is written as 3 wide characters, 6 bytes.
    Write(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));  // the NUL counts
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    Write(name, REG_DWORD, &value, sizeof value);
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    // Stored as a REG_DWORD of 0 or 1; ReadBool takes any nonzero value as true.
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteFloat(const std::string& name, double value) {
    Write(name, REG_BINARY, &value, sizeof value);
}

void TRegistry::WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& data) {
    Write(name, REG_BINARY, data.data(), data.size());
}

}  // namespace kalvort
