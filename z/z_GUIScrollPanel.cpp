/*
 * Implements the scroll panel: a stack holding a filling container for the document view, two
 * scrollbars and a corner square. Frame changes of the panel, the container and the document, and
 * position changes of either bar, all lead to UpdateScrollbars. That method derives bar
 * visibility, thumb sizes, the document's offset, clipping, wheel input and the container's
 * margins from the sizes of document and container. When that changes what the layout must
 * arrange, it sets arrangementChanged, and OnLayout arranges again until the flag stays clear.
 * Wheel input and ScrollToVisible move a bar's position, then call UpdateScrollbars to move the
 * document.
 */
#include "z_GUIScrollPanel.h"

#include "z_Factory.h"
#include "z_GUILayout.h"
#include "z_GUIScrollbar.h"
#include "z_Log.h"

#include <cmath>
#include <cstdlib>

namespace z
{

namespace
{

class scrollPanelViewFactory : public FactoryBase<GUIView>
{
public:
    scrollPanelViewFactory() : FactoryBase<GUIView>("scrollPanel", typeid(GUIScrollPanel)) {}

    GUIView* Create() override { return new GUIScrollPanel(); }
};

// The default thickness of both bars and the side of the corner square; SetScrollbarSize replaces
// it.
constexpr float kDefaultBarSize = 13.0f;

}

static scrollPanelViewFactory scrollPanelFactory;

GUIScrollPanel::GUIScrollPanel()
{
    using Handler = EventHandler<GUIScrollPanel, VoidEventArg>;

    // Wheel input starts off; UpdateScrollbars turns it on only while the document overflows.
    SetFlag(GUIViewFlag::SCROLL, false);
    SetFlag(GUIViewFlag::FOCUSABLE, false);
    SetFlag(GUIViewFlag::TEXT_INPUT, false);
    SetLayout(new GUILayoutStack());
    frameChangedEvent.AddHandler(Handler(this, &GUIScrollPanel::OnFrameChanged));

    // Added first so that the bars and the corner draw above it.
    container = new GUIView();
    container->name = "container";
    auto* stack = new GUILayoutStack();
    // (0, 0) leaves the document's position, which the panel sets, alone on non-filling axes.
    stack->SetDefaultAlignment(GUIAlignment{0, 0});
    container->SetLayout(stack);
    container->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    container->frameChangedEvent.AddHandler(Handler(this, &GUIScrollPanel::OnFrameChanged));
    AddView(container);
    container->release();

    scrollbarV = new GUIScrollbar();
    scrollbarV->name = "scrollbarV";
    scrollbarV->insets = GUIMargins{0.0f, 0.0f, 1.0f, 1.0f};
    scrollbarV->SetWidth(kDefaultBarSize);
    // This margin of one bar thickness leaves room for the corner; UpdateScrollbars later keeps it
    // only while both bars show.
    scrollbarV->SetMargins(GUIMargins{0.0f, kDefaultBarSize, 0.0f, 0.0f});
    scrollbarV->SetAlignment(GUIAlignment{3, 1});
    scrollbarV->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FILL, 1.0f, 1.0f});
    // Dragging a bar fires changedEvent, and UpdateScrollbars then moves the document to the bar's
    // new position.
    scrollbarV->changedEvent.AddHandler(Handler(this, &GUIScrollPanel::OnScrollbarChanged));
    AddView(scrollbarV);
    scrollbarV->release();

    scrollbarH = new GUIScrollbar();
    scrollbarH->name = "scrollbarH";
    scrollbarH->insets = GUIMargins{1.0f, 1.0f, 0.0f, 0.0f};
    scrollbarH->SetHeight(kDefaultBarSize);
    scrollbarH->SetMargins(GUIMargins{0.0f, 0.0f, 0.0f, kDefaultBarSize});
    scrollbarH->SetAlignment(GUIAlignment{1, 3});
    scrollbarH->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
    scrollbarH->changedEvent.AddHandler(Handler(this, &GUIScrollPanel::OnScrollbarChanged));
    AddView(scrollbarH);
    scrollbarH->release();

    corner = new GUIView();
    corner->name = "corner";
    corner->SetSize(kDefaultBarSize, kDefaultBarSize);
    corner->SetAlignment(GUIAlignment{3, 3});
    // The corner takes the bars' background colour so that it reads as part of them.
    corner->backgroundColor = scrollbarV->backgroundColor;
    AddView(corner);
    corner->release();
}

GUIScrollPanel::~GUIScrollPanel()
{
    // The document may outlive the panel when someone else holds a reference to it.
    if (documentView)
        documentView->frameChangedEvent.RemoveHandler(
            EventHandler<GUIScrollPanel, VoidEventArg>(this, &GUIScrollPanel::OnFrameChanged));
}

GUIView* GUIScrollPanel::HitTest(const glm::vec2& point, unsigned bit)
{
    const bool inside =
        frame.x <= point.x && point.x <= frame.x + frame.w && frame.y <= point.y && point.y <= frame.y + frame.h;
    if (!inside)
        return nullptr;
    return GUIView::HitTest(point, bit);
}

void GUIScrollPanel::OnLayout()
{
    // Arranging moved the container, which can bring a bar in or take one away and so change the
    // container's margins. The pass has already marked the layout valid, so arrange again now;
    // otherwise the content keeps its old width under the bar (or short of it). Showing a bar only
    // shrinks the container, so this settles within a few passes.
    for (int pass = 0; arrangementChanged && pass < 3; ++pass)
    {
        arrangementChanged = false;
        // Arranging can resize the container, whose frame-changed handler runs UpdateScrollbars.
        // That can set the flag again and so drive another pass.
        layout->Arrange(this);
    }
    // Cleared even after the last allowed pass, so the next layout does not start with a stale
    // flag.
    arrangementChanged = false;
}

float GUIScrollPanel::DocumentWidth() const
{
    return documentView ? documentView->frame.w : 0.0f;
}

float GUIScrollPanel::DocumentHeight() const
{
    return documentView ? documentView->frame.h : 0.0f;
}

bool GUIScrollPanel::IsVerticallyScrollable() const
{
    // The container's frame already excludes the margins kept for the bars shown last time.
    return DocumentHeight() > container->frame.h;
}

bool GUIScrollPanel::IsHorizontallyScrollable() const
{
    return DocumentWidth() > container->frame.w;
}

void GUIScrollPanel::SetDocumentView(GUIView* view)
{
    using Handler = EventHandler<GUIScrollPanel, VoidEventArg>;

    // Setting the same view again only refreshes the bars.
    if (view == documentView)
    {
        UpdateScrollbars();
        return;
    }
    if (view && view->parent)
    {
        // Adding it would be refused, leaving the panel pointing at a view it does not hold.
        Poco::Logger& logger = GetFrameworkLogger();
        LogDebug(logger, "z::GUIScrollPanel::SetDocumentView: the view already has a parent", "z_GUIScrollPanel",
                 __LINE__);
        return;
    }
    if (documentView)
    {
        documentView->frameChangedEvent.RemoveHandler(Handler(this, &GUIScrollPanel::OnFrameChanged));
        // The old document leaves the container but stays subscribed to nothing here.
        container->RemoveView(documentView);
    }
    documentView = view;
    if (!view)
    {
        UpdateScrollbars();
        return;
    }
    view->frameChangedEvent.AddHandler(Handler(this, &GUIScrollPanel::OnFrameChanged));
    // A document of size 0 gives infinity or NaN here; the clamping setters and the update below
    // make it harmless.
    scrollbarV->SetThumbSize(container->frame.h / view->frame.h);
    // For example, a container 200 high and a document 800 high give a vertical thumb of 0.25.
    scrollbarH->SetThumbSize(container->frame.w / view->frame.w);
    container->AddView(view);
    UpdateScrollbars();
}

void GUIScrollPanel::SetScrollbarPolicy(int vertical, int horizontal)
{
    policyV = vertical;
    policyH = horizontal;
    UpdateScrollbars();
}

void GUIScrollPanel::SetScrollbarSize(float thickness)
{
    // The corner's width always equals the current thickness, so an unchanged value such as 13
    // returns at once. The bar margins set below hold only until the next UpdateScrollbars, which
    // sets them by whether both bars show.
    if (thickness == corner->frame.w)
        return;
    corner->SetSize(thickness, thickness);
    scrollbarH->SetHeight(thickness);
    scrollbarH->SetMargins(GUIMargins{0.0f, 0.0f, 0.0f, thickness});
    scrollbarV->SetWidth(thickness);
    scrollbarV->SetMargins(GUIMargins{0.0f, thickness, 0.0f, 0.0f});
}

void GUIScrollPanel::UpdateScrollbars()
{
    const float docW = DocumentWidth();
    const float docH = DocumentHeight();
    const float contW = container->frame.w;
    const float contH = container->frame.h;

    // Automatic shows the bar while the document overflows, 1 always shows it, and any other value
    // hides it.
    const bool showV = policyV == kPolicyAutomatic ? docH > contH : policyV == kPolicyAlways;
    const bool showH = policyH == kPolicyAutomatic ? docW > contW : policyH == kPolicyAlways;
    const bool showCorner = showV && showH;
    const float c = corner->frame.w;
    // The container gives up c, the current thickness read from the corner, on each side where a
    // bar shows.
    const GUIMargins containerMargins{0.0f, showH ? c : 0.0f, 0.0f, showV ? c : 0.0f};
    // The flag is set only on a real change, so OnLayout's extra passes stop once the bars and
    // margins are settled.
    if (showV != scrollbarV->GetFlag(GUIViewFlag::VISIBLE) || showH != scrollbarH->GetFlag(GUIViewFlag::VISIBLE) ||
        showCorner != corner->GetFlag(GUIViewFlag::VISIBLE) || containerMargins != container->margins)
        arrangementChanged = true;
    scrollbarV->SetVisible(showV);
    scrollbarH->SetVisible(showH);
    corner->SetVisible(showCorner);

    // A bar is shortened by the corner's size only while the corner shows.
    scrollbarV->SetMargins(showCorner ? GUIMargins{0.0f, c, 0.0f, 0.0f} : GUIMargins{});
    scrollbarH->SetMargins(showCorner ? GUIMargins{0.0f, 0.0f, 0.0f, c} : GUIMargins{});

    if (docH > contH)
    {
        // For example, contH 200, docH 800 and a position of 0.5 give a thumb of 0.25 and a y of
        // round(-600 × 0.5) = -300, so document rows 300 to 500 show.
        scrollbarV->SetThumbSize(contH / docH);
        if (documentView)
            documentView->SetY(std::round((contH - docH) * scrollbarV->GetPosition()));
    }
    else
    {
        // The position is reset while the document fits, so a later overflow starts at the top or
        // left edge.
        scrollbarV->SetPosition(0.0f);
        scrollbarV->SetThumbSize(0.0f);
        if (documentView)
            documentView->SetY(0.0f);
    }
    if (docW > contW)
    {
        scrollbarH->SetThumbSize(contW / docW);
        if (documentView)
            documentView->SetX(std::round((contW - docW) * scrollbarH->GetPosition()));
    }
    else
    {
        scrollbarH->SetPosition(0.0f);
        scrollbarH->SetThumbSize(0.0f);
        if (documentView)
            documentView->SetX(0.0f);
    }

    container->SetMargins(containerMargins);

    // Clipping and wheel input are on only while either axis overflows.
    const bool overflows = docW > contW || docH > contH;
    container->SetFlag(GUIViewFlag::CLIP, overflows);
    SetFlag(GUIViewFlag::SCROLL, overflows);

    // Both layouts are invalidated, since the margins and visibility changed here affect the
    // panel's children and may affect how the parent sizes the panel.
    if (layout)
        layout->Invalidate();
    if (parent && parent->layout)
        parent->layout->Invalidate();
}

void GUIScrollPanel::OnScroll(float, float, float, float dy)
{
    if (!documentView)
        return;
    GUIScrollbar* bar = nullptr;
    if (IsVerticallyScrollable())
        bar = scrollbarV;
    else if (IsHorizontallyScrollable())
        bar = scrollbarH;
    else
        return;
    // One wheel step moves the position by one thumb length, a page. For example, with a thumb of
    // 0.25, a position of 0.5 and a dy of 1, the position becomes 0.25; SetPosition clamps the
    // result into 0 to 1.
    bar->SetPosition(bar->GetPosition() - dy * bar->GetThumbSize());
    UpdateScrollbars();
}

void GUIScrollPanel::ScrollToVisible(const glm::vec2& point)
{
    if (!documentView)
        return;
    const float docW = documentView->frame.w;
    const float docH = documentView->frame.h;
    if (point.x < 0.0f || point.x > docW || point.y < 0.0f || point.y > docH)
        return;

    const float contH = container->frame.h;
    if (docH > contH)
    {
        // The document's offset is zero or negative, so its absolute value is the first document
        // row in view.
        const float off = std::abs(documentView->frame.y);
        if (point.y < off || point.y > off + contH)
        {
            // For example, with contH 200, docH 800 and off 300, a point at y 100 gives a delta of
            // 200 and a change of 200 / -600, taking 0.5 to about 0.167, so y becomes -100 and the
            // point sits at the top edge. A point at y 600 gives a delta of -100, taking 0.5 to
            // about 0.667, so the view ends at row 600.
            const float delta = point.y >= off ? off + contH - point.y : off - point.y;
            scrollbarV->SetPosition(scrollbarV->GetPosition() + delta / (contH - docH));
            // The document moves before the horizontal check reads its frame.
            UpdateScrollbars();
        }
    }
    const float contW = container->frame.w;
    if (docW > contW)
    {
        const float off = std::abs(documentView->frame.x);
        if (point.x < off || point.x > off + contW)
        {
            const float delta = point.x >= off ? off + contW - point.x : off - point.x;
            scrollbarH->SetPosition(scrollbarH->GetPosition() + delta / (contW - docW));
            UpdateScrollbars();
        }
    }
}

bool GUIScrollPanel::OnFrameChanged(const void*, const VoidEventArg&)
{
    // Frame changes of the panel, the container and the document all end here.
    UpdateScrollbars();
    return false;
}

bool GUIScrollPanel::OnScrollbarChanged(const void*, const VoidEventArg&)
{
    UpdateScrollbars();
    return false;
}

}
