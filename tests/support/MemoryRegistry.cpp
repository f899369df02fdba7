/*
 * Keeps registry keys in a map from a normalized path (outer backslashes stripped, upper-cased) to
 * that key's named values in write order, with at most one key current at a time. OpenKey sets the
 * current key. The IRegistry reads, writes and value queries all go through Current() and Find()
 * on that key. Put, Get and Names reach any key directly for a test's setup and checks. Values are
 * raw bytes tagged with a TRegDataType: strings as their bytes, integers as four bytes and floats
 * as eight binary bytes. Write counts successful writes and throws once the fail-after limit is
 * reached. RefuseKey makes OpenKey fail for one path.
 */
#include "support/MemoryRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/Exceptions.h"

namespace kalvort::test {

namespace {

// The cast through unsigned char is needed because toupper takes only values an unsigned char can
// hold, or EOF, and UTF-8 bytes above 127 would be negative as char.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Value names match without regard to case, so "Run" and "RUN" name one value.
bool SameName(const std::string& a, const std::string& b) {
    return Upper(a) == Upper(b);
}

// The bytes of the text are stored with no terminator, tagged rdString.
RegValue StringValue(const std::string& value) {
    return {TRegDataType::rdString, {value.begin(), value.end()}};
}

// Four bytes in host byte order; ReadInteger copies them back only when the size is exactly four.
RegValue IntegerValue(std::int32_t value) {
    std::vector<std::uint8_t> data(4);
    std::memcpy(data.data(), &value, 4);
    return {TRegDataType::rdInteger, std::move(data)};
}

}  // namespace

// Only the outer backslashes go; inner doubled ones stay. For example, "\Software\App\" becomes
// "SOFTWARE\APP".
std::string MemoryRegistry::Normalize(const std::string& key) {
    std::string k = key;
    while (!k.empty() && k.front() == '\\') k.erase(k.begin());
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return Upper(k);
}

// The refused path is checked before existence, so it fails even when the key exists and even with
// canCreate.
bool MemoryRegistry::OpenKey(const std::string& key, bool canCreate) {
    std::string k = Normalize(key);
    if (refused_ && *refused_ == k) return false;
    if (!keys_.count(k)) {
        if (!canCreate) return false;
        // Make the keys above it too.
        for (size_t pos = k.find('\\'); pos != std::string::npos; pos = k.find('\\', pos + 1))
            keys_.try_emplace(k.substr(0, pos));
        // Creates the leaf itself; the loop above adds each prefix that ends before a backslash,
        // so "A\B\C" also makes "A" and "A\B" and leaves existing keys with their values
        // untouched.
        keys_[k];
    }
    // The current key changes only on success; a failed open leaves the earlier current key in
    // place.
    current_ = k;
    return true;
}

void MemoryRegistry::CloseKey() {
    current_.reset();
}

bool MemoryRegistry::KeyExists(const std::string& key) {
    return HasKey(key);
}

bool MemoryRegistry::HasKey(const std::string& key) const {
    return keys_.count(Normalize(key)) != 0;
}

// Removes the key and every key under it, matched by the path plus a backslash, so deleting "A\B"
// takes "A\B\C" but keeps "A\BC". A missing key gives false and changes nothing.
bool MemoryRegistry::DeleteKey(const std::string& key) {
    std::string k = Normalize(key);
    if (!keys_.count(k)) return false;
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it->first == k || it->first.rfind(k + "\\", 0) == 0)
            it = keys_.erase(it);
        else
            ++it;
    }
    // With its key gone there is no current key, so later reads find nothing and writes throw.
    if (current_ && !keys_.count(*current_)) current_.reset();
    return true;
}

// Null when no key is open or the open key was deleted since.
MemoryRegistry::Key* MemoryRegistry::Current() {
    if (!current_) return nullptr;
    auto it = keys_.find(*current_);
    return it == keys_.end() ? nullptr : &it->second;
}

// Linear search; the first value whose name matches without regard to case wins.
RegValue* MemoryRegistry::Find(const std::string& name) {
    Key* key = Current();
    if (!key) return nullptr;
    for (auto& [n, v] : key->values)
        if (SameName(n, name)) return &v;
    return nullptr;
}

bool MemoryRegistry::ValueExists(const std::string& name) {
    return Find(name) != nullptr;
}

std::optional<TRegDataType> MemoryRegistry::GetDataType(const std::string& name) {
    RegValue* v = Find(name);
    if (!v) return std::nullopt;
    return v->type;
}

std::vector<std::string> MemoryRegistry::GetValueNames() {
    std::vector<std::string> names;
    if (Key* key = Current())
        for (auto& [n, v] : key->values) names.push_back(n);
    return names;
}

bool MemoryRegistry::DeleteValue(const std::string& name) {
    Key* key = Current();
    if (!key) return false;
    auto it = std::find_if(key->values.begin(), key->values.end(),
                           [&](const auto& p) { return SameName(p.first, name); });
    if (it == key->values.end()) return false;
    key->values.erase(it);
    return true;
}

// Expandable strings read as plain text; any other type gives nullopt rather than a conversion.
std::optional<std::string> MemoryRegistry::ReadString(const std::string& name) {
    RegValue* v = Find(name);
    if (!v || (v->type != TRegDataType::rdString && v->type != TRegDataType::rdExpandString))
        return std::nullopt;
    return std::string(v->data.begin(), v->data.end());
}

std::optional<std::int32_t> MemoryRegistry::ReadInteger(const std::string& name) {
    RegValue* v = Find(name);
    // A value of the wrong type or size reads as missing rather than being converted.
    if (!v || v->type != TRegDataType::rdInteger || v->data.size() != 4) return std::nullopt;
    std::int32_t value;
    std::memcpy(&value, v->data.data(), 4);
    return value;
}

// Any nonzero integer is true; a missing or non-integer value gives nullopt.
std::optional<bool> MemoryRegistry::ReadBool(const std::string& name) {
    auto value = ReadInteger(name);
    if (!value) return std::nullopt;
    return *value != 0;
}

std::optional<double> MemoryRegistry::ReadFloat(const std::string& name) {
    RegValue* v = Find(name);
    // Floats live as eight binary bytes, so any eight-byte binary value reads as a double and a
    // binary value of another size as nothing.
    if (!v || v->type != TRegDataType::rdBinary || v->data.size() != 8) return std::nullopt;
    double value;
    std::memcpy(&value, v->data.data(), 8);
    return value;
}

std::optional<std::vector<std::uint8_t>> MemoryRegistry::ReadBinaryData(const std::string& name) {
    RegValue* v = Find(name);
    if (!v || v->type != TRegDataType::rdBinary) return std::nullopt;
    return v->data;
}

// Checked before counting, so writes_ counts only writes that happened: with FailWritesAfter(2)
// the first two succeed, the third throws and the count stays 2. No current key also throws.
void MemoryRegistry::Write(const std::string& name, RegValue value) {
    Key* key = Current();
    if (!key || (failAfter_ >= 0 && writes_ >= failAfter_))
        throw ERegistryException("Failed to set data for '" + name + "'");
    ++writes_;
    // A rewritten value keeps its place in the write order, even when its type changes; a new one
    // goes last.
    if (RegValue* v = Find(name))
        *v = std::move(value);
    else
        key->values.emplace_back(name, std::move(value));
}

void MemoryRegistry::WriteString(const std::string& name, const std::string& value) {
    Write(name, StringValue(value));
}

void MemoryRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    Write(name, IntegerValue(value));
}

void MemoryRegistry::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void MemoryRegistry::WriteFloat(const std::string& name, double value) {
    std::vector<std::uint8_t> data(8);
    std::memcpy(data.data(), &value, 8);
    Write(name, {TRegDataType::rdBinary, data});
}

void MemoryRegistry::WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& data) {
    Write(name, {TRegDataType::rdBinary, data});
}

// Skips the fail limit and the write count, creates the key path, and restores the current key so
// a test can set up values between the core's calls.
void MemoryRegistry::Put(const std::string& key, const std::string& name, RegValue value) {
    auto saved = current_;
    OpenKey(key, true);
    if (RegValue* v = Find(name))
        *v = std::move(value);
    else
        Current()->values.emplace_back(name, std::move(value));
    current_ = saved;
}

void MemoryRegistry::PutString(const std::string& key, const std::string& name, const std::string& value) {
    Put(key, name, StringValue(value));
}

void MemoryRegistry::PutInteger(const std::string& key, const std::string& name, std::int32_t value) {
    Put(key, name, IntegerValue(value));
}

// Returns a copy and needs no current key.
std::optional<RegValue> MemoryRegistry::Get(const std::string& key, const std::string& name) const {
    auto it = keys_.find(Normalize(key));
    if (it == keys_.end()) return std::nullopt;
    for (auto& [n, v] : it->second.values)
        if (SameName(n, name)) return v;
    return std::nullopt;
}

std::vector<std::string> MemoryRegistry::Names(const std::string& key) const {
    std::vector<std::string> names;
    auto it = keys_.find(Normalize(key));
    if (it != keys_.end())
        for (auto& [n, v] : it->second.values) names.push_back(n);
    return names;
}

// Only one path is refused at a time; a later call replaces it.
void MemoryRegistry::RefuseKey(const std::string& key) {
    refused_ = Normalize(key);
}

}  // namespace kalvort::test
