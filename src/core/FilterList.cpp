#include "core/FilterList.h"

#include <algorithm>
#include <set>

#include "core/Exceptions.h"
#include "core/Text.h"

namespace kalvort {

namespace {

const std::string kValuePrefix = "Filter";

std::string FilterKey(const std::string& key) {
    std::string k = key;
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return k + "\\Filter";
}

std::string ValueName(size_t index) {
    return kValuePrefix + std::to_string(index);
}

// Value names compare without regard to case, as the registry does.
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Closes the registry's current key however the block is left.
struct KeyCloser {
    IRegistry& registry;
    ~KeyCloser() { registry.CloseKey(); }
};

}  // namespace

TFilterItem::TFilterItem(std::string mask) {
    SetMask(std::move(mask));
}

void TFilterItem::SetMask(std::string mask) {
    mask_ = std::move(mask);
    // Compiled once here: a mask that does not compile must not raise at
    // every scan.
    try {
        compiled_ = std::make_shared<const TMask>(mask_);
    } catch (const EMaskException&) {
        compiled_.reset();
    }
}

bool TFilterItem::Matches(std::string_view path) const {
    return compiled_ && compiled_->Matches(path);
}

void TFilterList::Add(std::string mask) {
    items_.push_back(std::make_unique<TFilterItem>(std::move(mask)));
}

void TFilterList::Clear() {
    items_.clear();
}

bool TFilterList::Matches(std::string_view path) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item->Matches(path); });
}

void TFilterList::LoadFromRegistry(IRegistry& registry, const std::string& key) {
    Clear();
    if (!registry.OpenKey(FilterKey(key), true)) return;
    KeyCloser closer{registry};
    // Up to the first missing number; a value that is no string is skipped
    // so that one stray value does not cost the masks after it.
    for (size_t n = 0;; ++n) {
        std::string name = ValueName(n);
        if (!registry.ValueExists(name)) break;
        if (auto mask = registry.ReadString(name)) Add(FirstLine(*mask));
    }
}

void TFilterList::SaveToRegistry(IRegistry& registry, const std::string& key) const {
    // Written in place and the extra values deleted only afterwards: a write
    // that fails halfway leaves the earlier masks stored, never an empty key.
    if (!registry.OpenKey(FilterKey(key), true)) {
        if (items_.empty()) return;
        throw ERegistryException("Failed to open the registry key '" + FilterKey(key) + "'");
    }
    KeyCloser closer{registry};
    std::set<std::string> kept;
    for (size_t i = 0; i < items_.size(); ++i) {
        std::string name = ValueName(i);
        registry.WriteString(name, items_[i]->Mask());
        kept.insert(UpperAscii(name));
    }
    for (const std::string& name : registry.GetValueNames())
        if (!kept.count(UpperAscii(name))) registry.DeleteValue(name);
}

void TFilterList::SaveToListBox(TStrings& lines) const {
    lines.Clear();
    for (const auto& item : items_) lines.Add(item->Mask());
}

void TFilterList::LoadFromListBox(const TStrings& lines) {
    Clear();
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = FirstLine(lines.Get(i));
        // Blank lines are dropped; the others keep their blanks, as typed.
        if (!IsBlank(line)) Add(std::move(line));
    }
}

}  // namespace kalvort
