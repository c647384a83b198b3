#pragma once
#include "z_GUIView.h"

namespace z
{

class GUIScrollbar;

// Shows one document view, possibly larger than the panel, through a clipping container
// (child "container") with a vertical and a horizontal bar ("scrollbarV", "scrollbarH") and a
// corner square ("corner") where both meet. The bars' positions place the document; the sizes of
// document and container decide which bars show, their thumbs, clipping and wheel input.
// The container owns the document view once set; the panel only points to it. Main thread only.
class GUIScrollPanel : public GUIView
{
public:
    // Bar policies: automatic shows the bar while the document overflows along its axis.
    // Any value other than 0 and 1 means never.
    static constexpr int kPolicyAutomatic = 0;
    static constexpr int kPolicyAlways = 1;
    static constexpr int kPolicyNever = 2;

    GUIScrollPanel();
    // Detaches from the document view's frame-changed event before the children go.
    ~GUIScrollPanel() override;

    // ---- View operations ----

    // Null outside the panel's own frame (edges inclusive), so content scrolled out is never hit.
    GUIView* HitTest(const glm::vec2& point, unsigned bit) override;
    // Only dy is used: the vertical bar when the document is taller than the container, else the
    // horizontal one when it is wider. A positive dy moves toward the top or left edge.
    void OnScroll(float x, float y, float dx, float dy) override;
    void OnLayout() override;

    // ---- Document and bars ----

    // Replaces the scrolled view, keeping the bars' positions. Null is allowed (an empty
    // document); a view that already has a parent is refused.
    void SetDocumentView(GUIView* view);
    GUIView* GetDocumentView() const { return documentView; }
    GUIView* GetContainer() const { return container; }
    GUIScrollbar* GetScrollbarV() const { return scrollbarV; }
    GUIScrollbar* GetScrollbarH() const { return scrollbarH; }
    GUIView* GetCorner() const { return corner; }

    void SetScrollbarPolicy(int vertical, int horizontal);
    int GetPolicyV() const { return policyV; }
    int GetPolicyH() const { return policyH; }
    // Bar thickness and corner size; the default is 13.
    void SetScrollbarSize(float thickness);

    // Recomputes bar visibility, thumbs, the document's offset, clipping and wheel input. Owners
    // call it after changing the document's content.
    void UpdateScrollbars();
    // Moves the bars the least that brings a point (document coordinates) into view; a point
    // outside the document changes nothing.
    void ScrollToVisible(const glm::vec2& point);
    // No document counts as 0 x 0.
    bool IsVerticallyScrollable() const;
    bool IsHorizontallyScrollable() const;

private:
    bool OnFrameChanged(const void* sender, const VoidEventArg& arg);
    bool OnScrollbarChanged(const void* sender, const VoidEventArg& arg);
    float DocumentWidth() const;
    float DocumentHeight() const;

    GUIView* documentView = nullptr;
    GUIView* container = nullptr;
    GUIScrollbar* scrollbarV = nullptr;
    GUIScrollbar* scrollbarH = nullptr;
    GUIView* corner = nullptr;
    int policyV = kPolicyAutomatic;
    int policyH = kPolicyAutomatic;
    // Bars or container margins changed since the last arrangement.
    bool arrangementChanged = false;
};

}
