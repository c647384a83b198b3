/*
 * Builds collapsible panel lists: each panel is a plain view holding a GUIPanelHeader and the
 * caller's content, and the panels sit in display order inside one container view. State lives in
 * the view tree itself: a panel's index is its position among the container's children, its open
 * state is which header triangle is visible, and header and content are found again by the names
 * "header" and "content". A header turns a press and release into a click, which the list turns
 * into an expand or collapse, animated through GUIAnimator. With dragReordering a vertical header
 * drag calls DragPanel, which swaps container children, and the release reports the move through
 * movedEvent.
 */
#include "z_GUIPanelList.h"

#include "z_Factory.h"
#include "z_GUIAnimator.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include <Poco/AutoPtr.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace z
{

namespace
{

// Registered under "panelList"; views built by name get indent level 0.
class panelListViewFactory : public FactoryBase<GUIView>
{
public:
    panelListViewFactory() : FactoryBase<GUIView>("panelList", typeid(GUIPanelList)) {}

    GUIView* Create() override { return new GUIPanelList(0); }
};

constexpr float kHeaderHeight = 25.0f;
// How far a header must move vertically before it drags its panel.
constexpr float kDragThreshold = 10.0f;

// The header's child list keeps the icon alive after the release, so the returned pointer stays
// valid as long as the header holds it.
GUIStandardIcon* AddIcon(GUIView* header, const char* name, std::int32_t type, const ColorRGBA& color, float w, float h,
                         const GUIMargins& margins, bool visible)
{
    auto* icon = new GUIStandardIcon(type);
    icon->name = name;
    icon->foregroundColor = color;
    icon->SetSize(w, h);
    icon->SetMargins(margins);
    icon->SetVisible(visible);
    header->AddView(icon);
    icon->release();
    return icon;
}

}

static panelListViewFactory panelListFactory;

// ---- Header ----

GUIPanelHeader::GUIPanelHeader(GUIPanelList* owner, const std::string& title) : list(owner)
{
    SetFlag(GUIViewFlag::GLOSS, true);
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::HOVER, true);

    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("panelList.header.background");
    hoverColor = theme->GetColor("panelList.header.hover");

    auto* row = new GUILayoutHorizontal();
    // The third margin is the one InsertPanel later widens by 12 per indent level, keeping the
    // base 7.
    row->SetPadding(GUIMargins{0.0f, 0.0f, 7.0f, 0.0f});
    row->SetSpacing(5.0f, 0.0f);
    row->SetDefaultAlignment(GUIAlignment{1, 2});
    SetLayout(row);

    const ColorRGBA iconColor = theme->GetColor("panelList.header.icon");
    // Closed triangle shown first; the open one and the panel icon start hidden until SetOpen or a
    // non-zero SetIcon.
    closedIcon = AddIcon(this, "iconClosed", GUIStandardIcon::Type::TRIANGLE_RIGHT, iconColor, 3, 4,
                         GUIMargins{0, 0, 0, 1}, true);
    openIcon = AddIcon(this, "iconOpen", GUIStandardIcon::Type::TRIANGLE_DOWN, iconColor, 4, 3, GUIMargins{}, false);
    panelIcon = AddIcon(this, "iconIcon", GUIStandardIcon::Type::NONE, iconColor, 5, 5, GUIMargins{0, 0, 2, 0}, false);

    titleLabel = new GUILabel();
    titleLabel->name = "label";
    // Transparent so the header's own background and hover colour show through.
    titleLabel->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    titleLabel->foregroundColor = theme->GetColor("panelList.header.text");
    titleLabel->SetFontSize(GUIDefaultFontSize);
    titleLabel->textShadow = true;
    titleLabel->SetText(title);
    titleLabel->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    AddView(titleLabel);
    titleLabel->release();
}

GUIPanelHeader::~GUIPanelHeader() = default;

int GUIPanelHeader::PanelIndex() const
{
    // The header's parent is its panel; before it is added the index is -1.
    return parent != nullptr ? list->GetPanelIndex(parent) : -1;
}

void GUIPanelHeader::OnPointerDown(int, float x, float y, int)
{
    pressPosition = glm::vec2(x, y);
    // Noted at the press so EndDrag can tell whether the drag changed the panel's index.
    indexAtPress = PanelIndex();
}

void GUIPanelHeader::OnPointerMove(int, float x, float y, int)
{
    if (!list->dragReordering)
        return;
    if (!dragging)
    {
        // Only vertical travel counts: pressed at y 100, a move to 108 does nothing and one to 111
        // starts the drag; that move itself does not yet call DragPanel.
        if (std::abs(y - pressPosition.y) > kDragThreshold)
        {
            // The header stays disabled for the whole drag; EndDrag enables it again.
            SetEnabled(false);
            dragging = true;
        }
        return;
    }
    if (parent != nullptr)
        list->DragPanel(parent, glm::vec2(x, y));
}

void GUIPanelHeader::OnPointerUp(int, float x, float y, int)
{
    if (dragging)
    {
        // A release that ends a drag is never also a click.
        EndDrag();
        return;
    }
    const glm::vec2 p = ConvertFromRoot({x, y});
    // A click needs the release inside the frame, edges included; releasing outside after pressing
    // inside reports nothing.
    if (frame.x <= p.x && p.x <= frame.x + frame.w && frame.y <= p.y && p.y <= frame.y + frame.h)
        clickedEvent.Notify(this, VoidEventArg());
}

void GUIPanelHeader::OnPointerCancel(int, float, float, int)
{
    if (dragging)
        EndDrag();
}

void GUIPanelHeader::EndDrag()
{
    SetEnabled(true);
    dragging = false;
    // Read after the last DragPanel swap; equal indexes raise no event.
    const int now = PanelIndex();
    if (now != indexAtPress)
        list->movedEvent.Notify(list, std::make_pair(int(indexAtPress), now));
}

void GUIPanelHeader::SetTitle(const std::string& title)
{
    // The label re-measures at its next draw.
    titleLabel->SetText(title);
}

void GUIPanelHeader::SetIcon(std::int32_t icon)
{
    panelIcon->type = icon;
    // Type 0 hides the icon but keeps its type, so a later non-zero value shows it again.
    panelIcon->SetVisible(icon != 0);
}

void GUIPanelHeader::SetOpen(bool open)
{
    closedIcon->SetVisible(!open);
    openIcon->SetVisible(open);
}

bool GUIPanelHeader::IsOpen() const
{
    // The open triangle's visibility is the only record of the open state.
    return openIcon->GetFlag(GUIViewFlag::VISIBLE);
}

void GUIPanelHeader::SetTextColor(const ColorRGBA& color)
{
    titleLabel->foregroundColor = color;
}

ColorRGBA GUIPanelHeader::GetTextColor() const
{
    return titleLabel->foregroundColor;
}

void GUIPanelHeader::SetIconColor(const ColorRGBA& color)
{
    closedIcon->foregroundColor = color;
    openIcon->foregroundColor = color;
    panelIcon->foregroundColor = color;
}

ColorRGBA GUIPanelHeader::GetIconColor() const
{
    // SetIconColor keeps all three alike, so one triangle's colour stands for all.
    return closedIcon->foregroundColor;
}

// ---- List ----

GUIPanelList::GUIPanelList(std::int32_t level) : indentLevel(std::max(level, 0))
{
    SetFlag(GUIViewFlag::TAB_SCOPE, true);
    backgroundColor = GUITheme::GetInstance()->GetColor("panelList.background");

    auto* row = new GUILayoutHorizontal();
    row->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    SetLayout(row);

    panelContainer = new GUIView();
    // The container fits its height to the panels, which it stacks with one unit between them.
    panelContainer->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* column = new GUILayoutVertical();
    column->SetSpacing(0.0f, 1.0f);
    column->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    panelContainer->SetLayout(column);
    AddView(panelContainer);
    panelContainer->release();
}

GUIPanelList::~GUIPanelList() = default;

GUIView* GUIPanelList::PanelAt(std::uint64_t index) const
{
    // Out of range gives null; the public methods that take an index rely on this to ignore bad
    // indexes.
    return index < panelContainer->children.size() ? panelContainer->children[index] : nullptr;
}

std::uint64_t GUIPanelList::GetPanelCount() const
{
    return panelContainer->children.size();
}

void GUIPanelList::InvalidateAround()
{
    // A panel's height change resizes the container, the list and possibly the list's parent, so
    // all three re-layout.
    panelContainer->layout->Invalidate();
    layout->Invalidate();
    if (parent != nullptr)
        parent->layout->Invalidate();
}

void GUIPanelList::InsertPanel(std::uint64_t index, const std::string& title, GUIView* content)
{
    // A view that has a parent would be refused by the panel, leaving it without content.
    if (content == nullptr || content->parent != nullptr)
        return;
    auto* panel = new GUIView();
    // Fitting its height lets a panel shrink to its header when the content is hidden.
    panel->SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* column = new GUILayoutVertical();
    column->SetSpacing(0.0f, 1.0f);
    column->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    panel->SetLayout(column);

    auto* header = new GUIPanelHeader(this, title);
    // Indent grows by 12 per level: level 2 gives a left padding of 31.
    header->layout->SetPadding(GUIMargins{0.0f, 0.0f, 12.0f * float(indentLevel) + 7.0f, 0.0f});
    header->SetHeight(kHeaderHeight);
    // A content added hidden gives a closed panel; a visible one gives an open panel.
    header->SetOpen(content->GetFlag(GUIViewFlag::VISIBLE));
    header->clickedEvent.AddHandler(EventHandler<GUIPanelList, VoidEventArg>(this, &GUIPanelList::OnHeaderClicked));
    header->name = "header";
    panel->AddView(header);
    header->release();

    content->name = "content";
    // The content is not released here, so the caller keeps its own reference as well as the one
    // the panel takes.
    panel->AddView(content);

    // The index is clamped to the count: with three panels, index 10 inserts at 3.
    panelContainer->InsertView(std::size_t(std::min<std::uint64_t>(index, GetPanelCount())), panel);
    panel->release();
    layout->Invalidate();
}

void GUIPanelList::AddPanel(const std::string& title, GUIView* content)
{
    InsertPanel(GetPanelCount(), title, content);
}

void GUIPanelList::RemovePanel(std::uint64_t index)
{
    if (index < GetPanelCount())
        panelContainer->RemoveViewAt(std::size_t(index));
}

void GUIPanelList::RemoveAllPanels()
{
    panelContainer->RemoveAllViews();
}

void GUIPanelList::SetPanelVisible(std::uint64_t index, bool visible)
{
    if (GUIView* panel = PanelAt(index))
        panel->SetVisible(visible);
}

void GUIPanelList::ExpandPanel(std::uint64_t index, bool expand, bool animate)
{
    GUIView* panel = PanelAt(index);
    if (panel == nullptr)
        return;
    auto* header = static_cast<GUIPanelHeader*>(panel->FindView("header"));
    GUIView* content = panel->FindView("content");
    // Set before any animation, so IsPanelExpanded reports the new state at once.
    header->SetOpen(expand);

    // A running opening or closing would otherwise finish later with its own visibility and
    // put back a frame and sizing noted mid-animation.
    GUIAnimator* animator = GUIAnimator::GetInstance();
    animator->EndAnimation(panel);

    // Animation runs only when both this call and the list's animated option allow it.
    if (animate && animated)
    {
        const Rectangle<float> panelFrame = panel->frame;
        const GUISizeMode panelSizing = panel->sizeMode;
        const Rectangle<float> contentFrame = content->frame;
        const float closedHeight = header->frame.h;
        const float openHeight = header->frame.h + content->frame.h;
        const float startHeight = expand ? closedHeight : openHeight;
        const float endHeight = expand ? openHeight : closedHeight;

        // For the animation the panel has a fixed height and clips, so the content is cut off as
        // it grows or shrinks; it is shown in both directions so it stays visible while closing.
        panel->SetSizeMode(GUISizeMode{panelSizing.widthMode, GUISizeMode::FIXED, 1.0f, 1.0f});
        panel->SetFlag(GUIViewFlag::CLIP, true);
        content->SetVisible(true);

        // Longer content animates longer: a header of 25 over content 100 high expands from 25 to
        // 125 over a duration of 100 / 25 + 50 = 54.
        const double duration = double(contentFrame.h) / 25.0 + 50.0;
        const Rectangle<float> target(panelFrame.x, panelFrame.y, panelFrame.w, endHeight);
        const Rectangle<float> start(panelFrame.x, panelFrame.y, panelFrame.w, startHeight);
        // References: the panel may be removed or its content replaced before the end.
        Poco::AutoPtr<GUIView> panelRef(panel, true);
        Poco::AutoPtr<GUIView> contentRef(content, true);
        animator->AddAnimation(panel, GUIAnimator::AnimationInfo(duration, target, start, &GUIAnimator::Lerp,
                                                                 [panelRef, contentRef, panelFrame, panelSizing,
                                                                  contentFrame, expand]() mutable {
                                                                     // At the end the frames and sizing noted before the
                                                                     // animation come back, clipping goes off and the
                                                                     // content takes its final visibility.
                                                                     panelRef->SetFrame(panelFrame);
                                                                     panelRef->SetSizeMode(panelSizing);
                                                                     panelRef->SetFlag(GUIViewFlag::CLIP, false);
                                                                     contentRef->SetFrame(contentFrame);
                                                                     contentRef->SetVisible(expand);
                                                                     contentRef->layout->Invalidate();
                                                                 }));
    }
    else
        content->SetVisible(expand);
    // Height changes reach the container, the list and its parent whether animated or not.
    InvalidateAround();
}

void GUIPanelList::SetPanelTitle(std::uint64_t index, const std::string& title)
{
    if (GUIView* panel = PanelAt(index))
        static_cast<GUIPanelHeader*>(panel->FindView("header"))->SetTitle(title);
}

void GUIPanelList::SetPanelIcon(std::uint64_t index, std::int32_t icon)
{
    if (GUIView* panel = PanelAt(index))
        static_cast<GUIPanelHeader*>(panel->FindView("header"))->SetIcon(icon);
}

GUIView* GUIPanelList::GetPanelHeader(std::uint64_t index) const
{
    GUIView* panel = PanelAt(index);
    return panel != nullptr ? panel->FindView("header") : nullptr;
}

GUIView* GUIPanelList::GetPanelContent(std::uint64_t index) const
{
    GUIView* panel = PanelAt(index);
    return panel != nullptr ? panel->FindView("content") : nullptr;
}

bool GUIPanelList::IsPanelExpanded(std::uint64_t index) const
{
    GUIView* header = GetPanelHeader(index);
    return header != nullptr && static_cast<GUIPanelHeader*>(header)->IsOpen();
}

void GUIPanelList::TogglePanel(std::uint64_t index, bool animate)
{
    // Out-of-range indexes are ignored rather than passed to ExpandPanel.
    if (index < GetPanelCount())
        ExpandPanel(index, !IsPanelExpanded(index), animate);
}

std::int32_t GUIPanelList::GetPanelIndex(const GUIView* panel) const
{
    const auto& panels = panelContainer->children;
    const auto it = std::find(panels.begin(), panels.end(), panel);
    // Matches by pointer, so only the panel view itself is found, not its header or content.
    return it != panels.end() ? std::int32_t(it - panels.begin()) : -1;
}

std::int32_t GUIPanelList::FindPanel(const std::string& title) const
{
    const auto& panels = panelContainer->children;
    for (std::size_t i = 0; i < panels.size(); ++i)
    {
        // Compares the title label's text exactly, so the first panel in display order with that
        // title wins.
        if (static_cast<GUIPanelHeader*>(panels[i]->FindView("header"))->titleLabel->GetText() == title)
            return std::int32_t(i);
    }
    return -1;
}

void GUIPanelList::SetPanelContent(std::uint64_t index, GUIView* content)
{
    GUIView* panel = PanelAt(index);
    // A content already held by some other parent is refused; one whose parent is this panel is
    // accepted.
    if (panel == nullptr || content == nullptr || (content->parent != nullptr && content->parent != panel))
        return;
    // The new view may be the old one: keep it alive across its removal.
    Poco::AutoPtr<GUIView> keep(content, true);
    if (GUIView* old = panel->FindView("content"))
        panel->RemoveView(old);
    content->name = "content";
    panel->AddView(content);
    // The open triangle follows the new content's visibility, as in InsertPanel.
    static_cast<GUIPanelHeader*>(panel->FindView("header"))->SetOpen(content->GetFlag(GUIViewFlag::VISIBLE));
}

void GUIPanelList::DragPanel(GUIView* panel, const glm::vec2& position)
{
    // The pointer's height within the list, clamped to its extent.
    const float y = std::clamp(ConvertFromRoot(position).y - frame.y, 0.0f, frame.h);
    const std::int32_t i = GetPanelIndex(panel);
    if (i < 0)
        return;
    auto& panels = panelContainer->children;
    for (std::size_t j = 0; j < panels.size(); ++j)
    {
        if (std::int32_t(j) == i)
            continue;
        const GUIView* other = panels[j];
        const bool passedAbove =
            std::int32_t(j) < i && y < panel->frame.y && y < other->frame.y + kHeaderHeight * scale;
        const bool passedBelow = std::int32_t(j) > i && y > panel->frame.y + panel->frame.h && y > other->frame.y;
        if (passedAbove || passedBelow)
        {
            // Swapping the container's children moves the panels; only one swap is made per call,
            // so a fast drag moves one place per pointer move.
            std::swap(panels[std::size_t(i)], panels[j]);
            panelContainer->layout->Invalidate();
            layout->Invalidate();
            return;
        }
    }
}

bool GUIPanelList::OnHeaderClicked(const void* sender, const VoidEventArg&)
{
    const auto& panels = panelContainer->children;
    for (std::size_t m = 0; m < panels.size(); ++m)
    {
        // The sender is the header, matched against each panel's "header" child to find the index.
        if (panels[m]->FindView("header") != sender)
            continue;
        ExpandPanel(m, !IsPanelExpanded(m), animated);
        // Set before the event fires, so handlers can read which panel changed.
        lastToggledPanel = m;
        toggledEvent.Notify(this, VoidEventArg());
        return false;
    }
    return false;
}

}
