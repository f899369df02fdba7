#pragma once
// Building item trees in tests, the way the commands hang new items in, and
// reading them back.

#include <string>
#include <utility>
#include <vector>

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

// The captions of Group's children, in order.
inline std::vector<std::string> Captions(const TCompositeItem& group) {
    std::vector<std::string> captions;
    for (int i = 0; i < group.GetCount(); ++i) captions.push_back(group.GetItem(i)->Caption());
    return captions;
}

}  // namespace kalvort::test
