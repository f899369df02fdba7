#pragma once
// The images the main window draws for itself: the five every image list of
// its views starts with, and the tool bar's and menus' images.

#include "ui/ComCtrls.h"

namespace kalvort {

// Appends, in this order: 0 closed group, 1 open group (the current one),
// 2 recycle bin, 3 recycle bin while it is the current group, 4 globe with a
// magnifier (URL launchers). Launcher icons follow from 5 on.
void AddFixedImages(TImageList& images);

// Appends the eighteen images of the actions, in the order their image
// indexes give: 0 new group, 1 new launcher, 2 into the recycle bin, 3 save,
// 4 read, 5 copy, 6 cut, 7 paste, 8 new folder launcher, 9 the program (the
// tray icon), 10 up, 11 down, 12 Explorer, 13 new URL launcher, 14 Windows
// shut-down, 15 screen saver, 16 the chasing mouse, 17 the shake's mallet.
constexpr int kButtonImageCount = 18;
void AddButtonImages(TImageList& images);

}  // namespace kalvort
