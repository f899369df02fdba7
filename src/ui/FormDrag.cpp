// Dragging a control's items within its form: the form holds the mouse from
// the start of the drag to its end, asks the control under the mouse whether
// it takes the drop, shows the answer by the cursor and the control's drop
// mark, and drops where the button is released. Esc (the program's keys),
// the right button, and any other window that takes the mouse (a menu, a
// box) cancel it.

#include <windowsx.h>

#include <utility>

#include "ui/Forms.h"

namespace kalvort {

namespace {

void ShowCursor(bool accepted) {
    SetCursor(LoadCursorW(nullptr, accepted ? IDC_ARROW : IDC_NO));
}

POINT PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

void TForm::BeginDrag(TControl& source) {
    if (dragSource_) return;
    dragSource_ = &source;
    try {
        if (source.OnStartDrag) source.OnStartDrag();
    } catch (...) {
        CancelDrag();
        throw;
    }
    // The start may have refused the drag.
    if (dragSource_ != &source) return;
    SetCapture(handle_);
    ShowCursor(true);
}

TControl* TForm::StopDragging() {
    TControl* source = std::exchange(dragSource_, nullptr);
    MarkDropTarget(nullptr, {});
    // Our own release is no loss of the mouse: the drag is over already.
    if (GetCapture() == handle_) ReleaseCapture();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return source;
}

void TForm::CancelDrag() {
    if (!dragSource_) return;
    TControl* source = StopDragging();
    if (source->OnEndDrag) source->OnEndDrag(nullptr, 0, 0);
}

bool TForm::DragMessage(UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
        case WM_MOUSEMOVE:
            DragMove(PointOf(lParam));
            return true;
        case WM_LBUTTONUP:
            DragDrop(PointOf(lParam));
            return true;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            CancelDrag();
            return true;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != handle_) CancelDrag();
            return false;
        case WM_CANCELMODE:
            CancelDrag();
            return false;
    }
    return false;
}

TControl* TForm::DragTargetAt(POINT point, POINT& local) const {
    HWND child = ChildWindowFromPointEx(handle_, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    TControl* control = child && child != handle_ ? FindControl(child) : nullptr;
    if (!control || !control->OnDragOver) return nullptr;
    local = point;
    MapWindowPoints(handle_, child, &local, 1);
    return control;
}

void TForm::MarkDropTarget(TControl* target, POINT local) {
    if (dropMark_ && dropMark_ != target) dropMark_->ShowDropTarget(false, 0, 0);
    dropMark_ = target;
    if (target) target->ShowDropTarget(true, local.x, local.y);
}

void TForm::DragMove(POINT point) {
    TControl* source = dragSource_;
    POINT local{};
    TControl* target = DragTargetAt(point, local);
    const bool accepted = target && target->OnDragOver(*source, local.x, local.y);
    // The question may have ended the drag.
    if (dragSource_ != source) return;
    MarkDropTarget(accepted ? target : nullptr, local);
    ShowCursor(accepted);
}

void TForm::DragDrop(POINT point) {
    TControl* source = StopDragging();
    POINT local{};
    TControl* target = DragTargetAt(point, local);
    // The end comes after the drop, also when the drop fails; the drop's
    // boxes come with the mouse already given back.
    try {
        if (target && target->OnDragOver(*source, local.x, local.y) && target->OnDragDrop)
            target->OnDragDrop(*source, local.x, local.y);
        else
            target = nullptr;
    } catch (...) {
        if (source->OnEndDrag) source->OnEndDrag(target, local.x, local.y);
        throw;
    }
    if (source->OnEndDrag) source->OnEndDrag(target, local.x, local.y);
}

}  // namespace kalvort
