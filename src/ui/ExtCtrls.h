#pragma once
// The splitter, panels and the paint box.

#include <functional>

#include "ui/Forms.h"

namespace kalvort {

// A bar between two controls that the user drags to share the room between them.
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

// A rectangle painted in its Color (clBtnFace unless the description gives
// one) with a bevel; it holds the controls placed on it, and a mouse click
// on it fires OnClick: a colour panel is a panel with nothing on it.
class TPanel : public TControl {
public:
    TPanel(TForm& parent, const TControlDesc& desc);
    ~TPanel() override;

    std::function<void()> OnClick;

    bool IsContainer() const override { return true; }

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    TBevelCut bevel_;
    bool pressed_ = false;
};

// A picture held in a memory bitmap of the box's size. What is drawn on the
// canvas stays there; OnPaint, when set, draws it anew at every painting.
class TPaintBox : public TControl {
public:
    TPaintBox(TForm& parent, const TControlDesc& desc);
    ~TPaintBox() override;

    HDC Canvas() const { return canvas_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Shows the picture again now (with OnPaint when set).
    void Repaint();

    std::function<void(HDC canvas)> OnPaint;

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    int width_, height_;
    HDC canvas_ = nullptr;
    UniqueBitmap bitmap_;
    HGDIOBJ oldBitmap_ = nullptr;
};

}  // namespace kalvort
