#pragma once
#include "z_GUIView.h"

namespace z
{

// A passive scroll bar: one thumb on a track, both as fractions from 0 to 1. The owner sets the
// thumb size (the visible fraction) and reads the position; changedEvent fires on every drag
// step. Vertical when taller than wide, horizontal otherwise (a square bar too).
// Owned by its parent like every view; main thread only.
class GUIScrollbar : public GUIView
{
public:
    // Background and thumb colours from the theme's "scrollbar." keys; pointer and hover set,
    // focusable cleared.
    GUIScrollbar();
    ~GUIScrollbar() override;

    // ---- View operations ----

    // A press anywhere starts a relative drag; the thumb never jumps to the press.
    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerUp(int id, float x, float y, int button) override;
    // Keeps the dragging state until the next pointer up.
    void OnPointerCancel(int id, float x, float y, int button) override;
    void OnLayout() override;
    void DrawContent(Graphics2D& graphics) override;

    // ---- State ----

    float GetPosition() const { return position; }
    // Clamped to 0..1 (NaN gives 0); fires no event.
    void SetPosition(float value);
    float GetThumbSize() const { return thumbSize; }
    // Clamped like SetPosition.
    void SetThumbSize(float value);
    bool IsDragging() const { return dragging; }

    // Sender: the bar; fired on every pointer move of a drag, changed or not.
    Event<VoidEventArg> changedEvent;
    // Between the frame and the track; along the axis they shorten it, across it they narrow the
    // thumb. Written by the owner.
    GUIMargins insets{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA cursorOnColor;
    ColorRGBA cursorOffColor;

private:
    bool IsVertical() const { return frame.h > frame.w; }
    glm::vec2 ToLocal(float x, float y) const;

    float position = 0.0f;
    float thumbSize = 0.1f;
    glm::vec2 dragAnchor{0.0f, 0.0f};
    float dragStartPosition = 0.0f;
    bool dragging = false;
};

}
