// The main window's two views.

#include "launcher/Main.h"

namespace kalvort {

int TKalvortMain::TreeViewWidth() const { return treeViewWidth_; }
void TKalvortMain::SetTreeViewWidth(int width) { treeViewWidth_ = width; }
int TKalvortMain::ColumnWidth(int column) const { return columnWidths_[column == 0 ? 0 : 1]; }
void TKalvortMain::SetColumnWidth(int column, int width) { columnWidths_[column == 0 ? 0 : 1] = width; }

}  // namespace kalvort
