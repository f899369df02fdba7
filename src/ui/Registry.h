#pragma once
// The registry over the W functions: one key open at a time below a root key
// (HKEY_CURRENT_USER unless set otherwise). Names and strings are UTF-8.

#include <windows.h>

#include "core/Registry.h"
#include "ui/Handles.h"

namespace kalvort {

class TRegistry : public IRegistry {
public:
    TRegistry() = default;

    HKEY RootKey() const { return root_; }
    // Closes the current key: it belongs to the old root.
    void SetRootKey(HKEY root);
    // The rights OpenKey asks for (read and write unless set otherwise).
    REGSAM Access() const { return access_; }
    void SetAccess(REGSAM access) { access_ = access; }

    bool OpenKey(const std::string& key, bool canCreate) override;
    void CloseKey() override;
    bool KeyExists(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;

    bool ValueExists(const std::string& name) override;
    std::optional<TRegDataType> GetDataType(const std::string& name) override;
    std::vector<std::string> GetValueNames() override;
    bool DeleteValue(const std::string& name) override;

    std::optional<std::string> ReadString(const std::string& name) override;
    std::optional<std::int32_t> ReadInteger(const std::string& name) override;
    std::optional<bool> ReadBool(const std::string& name) override;
    std::optional<double> ReadFloat(const std::string& name) override;
    std::optional<std::vector<std::uint8_t>> ReadBinaryData(const std::string& name) override;

    void WriteString(const std::string& name, const std::string& value) override;
    void WriteInteger(const std::string& name, std::int32_t value) override;
    void WriteBool(const std::string& name, bool value) override;
    void WriteFloat(const std::string& name, double value) override;
    void WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& data) override;

private:
    struct Data {
        DWORD type = REG_NONE;
        std::vector<std::uint8_t> bytes;
    };
    std::optional<Data> Query(const std::string& name) const;
    void Write(const std::string& name, DWORD type, const void* data, size_t size);

    HKEY root_ = HKEY_CURRENT_USER;
    REGSAM access_ = KEY_READ | KEY_WRITE;
    UniqueKey current_;
};

}  // namespace kalvort
