#pragma once
#include "z_GUIView.h"

#include <cstdint>
#include <string>
#include <utility>

namespace z
{

class GUILabel;
class GUIPanelList;
class GUIStandardIcon;

// The header row of one panel of a panel list: open/closed triangles, an optional icon and a
// title. Reports clicks; while its list allows reordering, a vertical drag moves its panel.
// Built only by z::GUIPanelList; its children own the views the pointers below name. Main
// thread only.
class GUIPanelHeader : public GUIView
{
public:
    GUIPanelHeader(GUIPanelList* list, const std::string& title);
    ~GUIPanelHeader() override;

    // ---- View operations (positions in root coordinates) ----

    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerUp(int id, float x, float y, int button) override;
    // Ends a drag as a release would, without a click: the header comes back enabled.
    void OnPointerCancel(int id, float x, float y, int button) override;

    // ---- Appearance ----

    void SetTitle(const std::string& title);
    // A z::GUIStandardIcon::Type number; 0 hides the icon.
    void SetIcon(std::int32_t icon);
    void SetOpen(bool open);
    bool IsOpen() const;
    void SetTextColor(const ColorRGBA& color);
    ColorRGBA GetTextColor() const;
    // All three icons; the getter reads the closed triangle's.
    void SetIconColor(const ColorRGBA& color);
    ColorRGBA GetIconColor() const;
    bool IsDragging() const { return dragging; }

    // Sender: the header; a press and a release inside it without a drag.
    Event<VoidEventArg> clickedEvent;

    GUILabel* titleLabel = nullptr;
    GUIStandardIcon* closedIcon = nullptr;
    GUIStandardIcon* openIcon = nullptr;
    GUIStandardIcon* panelIcon = nullptr;

private:
    // Ends a drag; fires the list's moved event when the panel's index changed.
    void EndDrag();
    int PanelIndex() const;

    glm::vec2 pressPosition{0.0f, 0.0f};
    bool dragging = false;
    std::int32_t indexAtPress = -1;
    // The owning list (not a reference).
    GUIPanelList* list;
};

// A vertical stack of collapsible panels, each a header over the caller's content view. A
// header click opens or closes its panel, animated through z::GUIAnimator; with dragReordering
// a header drag moves its panel. The view tree owns panels, headers and contents: the list's
// only child is the panel container, whose children are the panels in display order. Main
// thread only.
class GUIPanelList : public GUIView
{
public:
    // Headers are indented by 12 units per level.
    explicit GUIPanelList(std::int32_t indentLevel = 0);
    ~GUIPanelList() override;

    // ---- Panels (an index at or past the count does nothing) ----

    // Takes a reference on the content; the panel starts open when the content is visible. An
    // index past the end appends; a content that already has a parent is refused.
    virtual void InsertPanel(std::uint64_t index, const std::string& title, GUIView* content);
    virtual void RemovePanel(std::uint64_t index);
    virtual void RemoveAllPanels();
    virtual void SetPanelVisible(std::uint64_t index, bool visible);
    // Ends a running opening or closing of the panel first, so the panel's frame and sizing are
    // noted from outside any animation.
    virtual void ExpandPanel(std::uint64_t index, bool expand, bool animate);
    virtual void SetPanelTitle(std::uint64_t index, const std::string& title);
    virtual void SetPanelIcon(std::uint64_t index, std::int32_t icon);

    void AddPanel(const std::string& title, GUIView* content);
    GUIView* GetPanelHeader(std::uint64_t index) const;
    GUIView* GetPanelContent(std::uint64_t index) const;
    std::uint64_t GetPanelCount() const;
    bool IsPanelExpanded(std::uint64_t index) const;
    void TogglePanel(std::uint64_t index, bool animate);
    // -1 when the view is not a panel of this list.
    std::int32_t GetPanelIndex(const GUIView* panel) const;
    // The first panel whose title is exactly that text, or -1.
    std::int32_t FindPanel(const std::string& title) const;
    void SetPanelContent(std::uint64_t index, GUIView* content);
    GUIView* GetPanelContainer() const { return panelContainer; }

    // ---- Header input ----

    // One step of a header drag: exchanges the panel with one it passed (position in root
    // coordinates).
    void DragPanel(GUIView* panel, const glm::vec2& position);
    // The handler of every header's clicked event; false lets other handlers run.
    bool OnHeaderClicked(const void* sender, const VoidEventArg& arg);

    // ---- Events and options ----

    // Sender: the list, after a header click opened or closed lastToggledPanel.
    Event<VoidEventArg> toggledEvent;
    // Sender: the list; (index at the start of a header drag, index at its end).
    Event<std::pair<int, int>> movedEvent;
    bool dragReordering = false;
    bool animated = true;
    std::uint64_t lastToggledPanel = 0;
    const std::int32_t indentLevel;

private:
    GUIView* PanelAt(std::uint64_t index) const;
    void InvalidateAround();

    // Owned by the view tree.
    GUIView* panelContainer = nullptr;
};

}
