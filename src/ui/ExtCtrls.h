#pragma once
// The splitter: a bar between two controls that the user drags to share the
// room between them.

#include <functional>

#include "ui/Forms.h"

namespace kalvort {

class TSplitter : public TControl {
public:
    explicit TSplitter(TForm& parent);

    // While the bar is dragged: where its left edge would go, in the form's
    // client coordinates. The owner lays the controls out again.
    std::function<void(int left)> OnMoving;

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // Where the bar was grabbed, from its left edge.
    int grab_ = -1;
};

}  // namespace kalvort
