#pragma once
// An in-memory registry with typed values, for the core's tests. Keys are
// compared without regard to case, as the registry does; value names too.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Registry.h"

namespace kalvort::test {

struct RegValue {
    TRegDataType type;
    std::vector<std::uint8_t> data;  // REG_SZ: the UTF-8 text without a terminator
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

class MemoryRegistry : public IRegistry {
public:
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

    // For the tests: set up and inspect values directly (key as OpenKey takes it).
    void Put(const std::string& key, const std::string& name, RegValue value);
    void PutString(const std::string& key, const std::string& name, const std::string& value);
    void PutInteger(const std::string& key, const std::string& name, std::int32_t value);
    std::optional<RegValue> Get(const std::string& key, const std::string& name) const;
    // Value names of a key in the order they were first written.
    std::vector<std::string> Names(const std::string& key) const;
    bool HasKey(const std::string& key) const;

    // Every write after the first N succeeds no more (it raises); -1: never fail.
    void FailWritesAfter(int n) { failAfter_ = n; }
    int WriteCount() const { return writes_; }
    // The current key cannot be opened when it is this one.
    void RefuseKey(const std::string& key);

private:
    struct Key {
        std::vector<std::pair<std::string, RegValue>> values;  // in write order
    };
    static std::string Normalize(const std::string& key);
    Key* Current();
    RegValue* Find(const std::string& name);
    void Write(const std::string& name, RegValue value);

    std::map<std::string, Key> keys_;  // normalized path -> key
    std::optional<std::string> current_;
    std::optional<std::string> refused_;
    int failAfter_ = -1;
    int writes_ = 0;
};

}  // namespace kalvort::test
