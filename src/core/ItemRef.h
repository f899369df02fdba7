#pragma once
// A reference to an item of the tree that does not keep it alive: it answers
// null once the item has been freed. What outlives a moment of the tree (a
// menu row, an icon fetched for later) holds one of these, never the item.

#include <memory>
#include <utility>

namespace kalvort {

class TExecItem;

class TItemRef {
public:
    TItemRef() = default;
    TExecItem* Get() const { return anchor_ ? *anchor_ : nullptr; }

private:
    friend class TExecItem;
    explicit TItemRef(std::shared_ptr<TExecItem* const> anchor) : anchor_(std::move(anchor)) {}

    std::shared_ptr<TExecItem* const> anchor_;
};

}  // namespace kalvort
