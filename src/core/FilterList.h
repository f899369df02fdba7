#pragma once
// The masks of programs that the application watcher leaves alone, kept in
// the registry subkey "Filter" of the product key as "Filter0", "Filter1", ...

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mask.h"
#include "core/Registry.h"
#include "core/Strings.h"

namespace kalvort {

class TFilterItem {
public:
    explicit TFilterItem(std::string mask = {});

    const std::string& Mask() const { return mask_; }
    void SetMask(std::string mask);
    // A mask that does not compile matches nothing; its text stays as typed.
    bool Matches(std::string_view path) const;

private:
    std::string mask_;
    std::shared_ptr<const TMask> compiled_;  // null when the mask does not compile
};

class TFilterList {
public:
    void Add(std::string mask);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    const TFilterItem& Item(int index) const { return *items_.at(static_cast<size_t>(index)); }

    // In list order; the first match answers. An empty list matches nothing.
    bool Matches(std::string_view path) const;

    // Key is the product key (with or without its trailing backslash).
    void LoadFromRegistry(IRegistry& registry, const std::string& key);
    void SaveToRegistry(IRegistry& registry, const std::string& key) const;

    // Named from the list's side: SaveToListBox fills the box.
    void SaveToListBox(TStrings& lines) const;
    void LoadFromListBox(const TStrings& lines);

private:
    std::vector<std::unique_ptr<TFilterItem>> items_;
};

}  // namespace kalvort
