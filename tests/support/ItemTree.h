#pragma once
// Building item trees in tests, the way the commands hang new items in.

#include <string>
#include <utility>

#include "core/ExecObj.h"

namespace kalvort::test {

// Makes a T below Parent with Caption and hangs it in; a file name, when one
// is given, is set only then, so a launcher fetches its icon in its place.
template <class T>
T* AddChild(TCompositeItem* parent, const std::string& caption, const std::string& fileName = {}) {
    auto item = MakeItem<T>(parent);
    T* raw = item.get();
    raw->SetCaption(caption);
    parent->AddItem(std::move(item));
    if (!fileName.empty()) raw->SetFileName(fileName);
    return raw;
}

}  // namespace kalvort::test
