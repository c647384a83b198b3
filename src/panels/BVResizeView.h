#pragma once
#include "z_GUIView.h"

// A 10-high strip that changes the height of the view above it (its target, not owned) between
// 100 and 800 by a vertical drag. Main thread only.
class BVResizeView : public z::GUIView
{
public:
    static constexpr float kMinHeight = 100.0f;
    static constexpr float kMaxHeight = 800.0f;

    explicit BVResizeView(z::GUIView* target);
    ~BVResizeView() override = default;

    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void DrawContent(z::Graphics2D& graphics) override;

private:
    z::GUIView* target;
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    float startWidth = 0.0f;
    float startHeight = 0.0f;
};
