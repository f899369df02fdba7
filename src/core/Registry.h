#pragma once
// The registry as the program uses it: one key open at a time below a root
// key (the current user's by default), typed values. The Win32 class
// TRegistry implements it; tests use an in-memory one.
//
// Key paths are relative to the root key and may carry leading or trailing
// backslashes ("Software\Moxen\Kalvort\" and "Software\Moxen\Kalvort" name
// the same key). Reads answer "absent" (an empty optional) for a missing
// value and for one of another type or size, so a stray value never stops
// the program; writes raise ERegistryException when they fail.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvort {

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class IRegistry {
public:
    virtual ~IRegistry() = default;

    // Opens Key as the current key; creates it (and the keys above it)
    // when it is missing and CanCreate is set. False when it cannot be opened.
    virtual bool OpenKey(const std::string& key, bool canCreate) = 0;
    virtual void CloseKey() = 0;
    virtual bool KeyExists(const std::string& key) = 0;
    // Deletes Key with everything below it; false when that fails.
    virtual bool DeleteKey(const std::string& key) = 0;

    // The rest work on the current key; without one they find nothing and
    // writes raise.
    virtual bool ValueExists(const std::string& name) = 0;
    virtual std::optional<TRegDataType> GetDataType(const std::string& name) = 0;
    virtual std::vector<std::string> GetValueNames() = 0;
    virtual bool DeleteValue(const std::string& name) = 0;

    // REG_SZ or REG_EXPAND_SZ (not expanded).
    virtual std::optional<std::string> ReadString(const std::string& name) = 0;
    // REG_DWORD of 4 bytes, as a signed number.
    virtual std::optional<std::int32_t> ReadInteger(const std::string& name) = 0;
    // REG_DWORD; any value but 0 is true.
    virtual std::optional<bool> ReadBool(const std::string& name) = 0;
    // REG_BINARY of exactly 8 bytes, a little-endian double.
    virtual std::optional<double> ReadFloat(const std::string& name) = 0;
    virtual std::optional<std::vector<std::uint8_t>> ReadBinaryData(const std::string& name) = 0;

    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
    virtual void WriteBool(const std::string& name, bool value) = 0;
    virtual void WriteFloat(const std::string& name, double value) = 0;
    virtual void WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& data) = 0;
};

// The product key below the current user's root.
inline constexpr const char* kProductKey = "Software\\Moxen\\Kalvort\\";

}  // namespace kalvort
