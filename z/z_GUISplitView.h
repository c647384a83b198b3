#pragma once
#include "z_GUIView.h"

#include <cstdint>

namespace z
{

class Display;

// The bar between the two panes of a split view. Shows the resize cursor while hovered and a
// round grip in its middle. Built only by z::GUISplitView; main thread only.
class GUISplitViewSplitter : public GUIView
{
public:
    GUISplitViewSplitter();
    ~GUISplitViewSplitter() override;

    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void DrawContent(Graphics2D& graphics) override;

private:
    // The display the cursor shape was pushed on; popped there once.
    Display* cursorDisplay = nullptr;
};

// Two panes side by side (orientation 0) or one above the other, divided by a splitter the user
// drags; a double click on the splitter collapses the smaller pane and a second one brings the
// division back. The panes are plain views owners fill; the view's child list owns them and the
// splitter, the pointers here are aliases. Main thread only.
class GUISplitView : public GUIView
{
public:
    GUISplitView();
    ~GUISplitView() override;

    // ---- View operations ----

    // Over a visible splitter the split view itself answers the pointer flag, so drags start
    // there; hover still reaches the splitter.
    GUIView* HitTest(const glm::vec2& point, unsigned bit) override;
    // Only the first record counts; a release with click count 2 on the splitter toggles the
    // collapse. Nothing at all while the splitter is hidden.
    void OnPointers(const std::vector<Pointer>& pointers) override;
    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerUp(int id, float x, float y, int button) override;
    // Ends the drag: a later press elsewhere must not make moves drag the splitter.
    void OnPointerCancel(int id, float x, float y, int button) override;

    // ---- Division ----

    // The first pane's share of the space beside the splitter; outside 0..1 clamps, at an end
    // the pane on that side is hidden. NaN is refused. Fires nothing.
    void SetSplitPosition(float value);
    float GetSplitPosition() const { return ratio; }
    // 0 panes side by side, any other value one above the other. Keeps the ratio.
    void SetOrientation(std::int32_t value);
    std::int32_t GetOrientation() const { return orientation; }
    bool IsDragging() const { return dragging; }
    float GetRememberedRatio() const { return rememberedRatio; }

    // Non-owning; owners add their views to the panes and may hide a pane or the splitter.
    GUIView* firstPane = nullptr;
    GUIView* secondPane = nullptr;
    GUISplitViewSplitter* splitter = nullptr;

private:
    // Root coordinates to the split view's own.
    glm::vec2 ToLocal(float x, float y) const;
    bool OnSplitter(const glm::vec2& local) const;

    float ratio = 0.5f;
    // The ratio before the last collapse by double click.
    float rememberedRatio = 0.5f;
    GUISizeMode firstPaneSizing{GUISizeMode::FILL, GUISizeMode::FILL, 50.0f, 50.0f};
    GUISizeMode secondPaneSizing{GUISizeMode::FILL, GUISizeMode::FILL, 50.0f, 50.0f};
    bool dragging = false;
    std::int32_t orientation = 0;
};

}
