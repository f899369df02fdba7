#pragma once
// The five images every image list of the main window starts with.

#include "ui/ComCtrls.h"

namespace kalvort {

// Appends, in this order: 0 closed group, 1 open group (the current one),
// 2 recycle bin, 3 recycle bin while it is the current group, 4 globe with a
// magnifier (URL launchers). Launcher icons follow from 5 on.
void AddFixedImages(TImageList& images);

}  // namespace kalvort
