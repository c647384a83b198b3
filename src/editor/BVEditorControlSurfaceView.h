#pragma once
#include "z_Color.h"
#include "z_Display.h"
#include "z_GUIView.h"
#include "z_Link.h"
#include "z_Rectangle.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

class BVCanvasHost;
class BVControl;
class BVDocument;
class BVEditorDocumentView;
class BVRenderer;

namespace Poco
{
class Logger;
}

namespace z
{
class ConfigNotification;
class GUIMenu;
class GUIScrollbar;
class Graphics2D;
class NotificationQueue;
}

// The editing canvas of one document view (its only child, for the document view's life): the
// edit container scaled by the document's zoom in a scrollable viewport, with the grid, the
// selection and its handles, the feedback of the gesture in progress and two rulers drawn over
// it. Gestures change the controls live and hand one undoable step to the document view at the
// release. Main thread only.
//
// Drawing, scrolling and zoom live in BVEditorControlSurfaceView.cpp; pointer and key input in
// BVEditorControlSurfaceViewInput.cpp; the context menus in BVEditorControlSurfaceViewMenus.cpp.
class BVEditorControlSurfaceView : public z::GUIView
{
public:
    struct Mode
    {
        enum Type : int
        {
            IDLE = 0,
            PAN = 1,
            SELECT_RECT = 2,
            MOVE = 3,
            RESIZE_TOP_LEFT = 4,
            RESIZE_TOP = 5,
            RESIZE_TOP_RIGHT = 6,
            RESIZE_LEFT = 7,
            RESIZE_RIGHT = 8,
            RESIZE_BOTTOM_LEFT = 9,
            RESIZE_BOTTOM = 10,
            RESIZE_BOTTOM_RIGHT = 11,
            LINK = 12
        };
    };

    // Container units; the handle radius is 8 pixels whatever the zoom.
    static constexpr float kSnapDistance = 6.0f;
    static constexpr float kMinimumDrag = 3.0f;
    static constexpr float kMargin = 40.0f;
    static constexpr float kBarSize = 15.0f;

    explicit BVEditorControlSurfaceView(BVEditorDocumentView* documentView);
    ~BVEditorControlSurfaceView() override;

    // ---- View operations ----

    void OnPointers(const std::vector<z::Pointer>& pointers) override;
    void OnScroll(float x, float y, float dx, float dy) override;
    void OnLayout() override;
    // Consumes every key.
    bool OnKey(const z::Display::KeyEventData& key) override;
    void DrawContent(z::Graphics2D& graphics) override;

    // ---- Document and scrolling ----

    // Moves the document handlers and the link to the new document.
    void SetDocument(BVDocument* value);
    BVDocument* GetDocument() const { return document.Get(); }
    // Positions 0..1 (clamped by the bars).
    void SetScrollPosition(float horizontal, float vertical);
    // The scroll positions that put the container's origin at this view position.
    void ScrollToOffset(float x, float y);
    void UpdateScroll();
    void UpdateGridOrigin();
    void OnMagnify(float x, float y, float magnification);
    z::GUIScrollbar* GetVerticalScrollbar() const { return scrollbarV; }
    z::GUIScrollbar* GetHorizontalScrollbar() const { return scrollbarH; }
    z::GUIView* GetCornerView() const { return corner; }

    // ---- Containers ----

    // Enters the one selected GROUP or PAGER (a pager's current page).
    void EnterContainer();
    // Leaves for the parent, or the pager's container when the container is a page.
    void ExitContainer();

    // ---- Hit tests and snapping (container units) ----

    // The last control whose frame holds the point, edges included.
    static Poco::AutoPtr<BVControl> FindControlAt(const std::vector<Poco::AutoPtr<BVControl>>& controls,
                                                  const glm::vec2& point, bool skipLocked);
    Poco::AutoPtr<BVControl> FindControlInEditContainer(const glm::vec2& point, bool skipLocked) const;
    // Moves c onto the nearest grid line within the snap distance.
    bool SnapToGrid(float& c, float origin) const;
    // Moves c so that the nearer of its two edges (c, c + size) lies on a grid line.
    bool SnapEdgesToGrid(float& c, float size, float origin) const;

    // ---- Context menus ----

    void ShowContextMenu(const std::vector<z::Pointer>& pointers);
    // Handler of every canvas menu and of the Create menu while the canvas shows it.
    bool OnMenuItem(const void* sender, const z::VoidEventArg& arg);

    // ---- State, for the panels and tests ----

    Mode::Type GetMode() const { return mode; }
    const glm::vec2& GetOffset() const { return offset; }
    float GetZoom() const { return zoom; }
    float GetGridStep() const { return gridStep; }
    const glm::vec2& GetGridOrigin() const { return gridOrigin; }
    bool IsGridShown() const { return gridShown; }
    bool IsSnapping() const { return snap; }
    bool AreRulersShown() const { return rulersShown; }
    const z::ColorRGBA& GetGridColor() const { return gridColor; }
    int GetHeldCursorShape() const { return heldCursor; }
    // View pixels: view = offset + zoom * container.
    glm::vec2 ToView(const glm::vec2& point) const { return offset + zoom * point; }
    glm::vec2 ToContainer(const glm::vec2& point) const { return (point - offset) / zoom; }
    // The ruler tick step in container units for a zoom.
    static float RulerStep(float zoom);
    z::GUIMenu* GetEditMenu() const { return editMenu; }
    z::GUIMenu* GetMessagesOperationMenu() const { return messagesOperationMenu; }
    z::GUIMenu* GetMessagesKindMenu() const { return messagesKindMenu; }
    z::GUIMenu* GetArrangeMenu() const { return arrangeMenu; }
    z::GUIMenu* GetAlignMenu() const { return alignMenu; }
    z::GUIMenu* GetDistributeMenu() const { return distributeMenu; }

private:
    // ---- Drawing ----
    void UpdateHoverCursor();
    void SetCursorShape(int shape);
    void DrawGrid(z::Graphics2D& graphics);
    void DrawSelection(z::Graphics2D& graphics);
    void DrawDimensions(z::Graphics2D& graphics);
    void DrawRulers(z::Graphics2D& graphics);
    z::Display* GetDisplay() const;
    // The editor holding this canvas, else the application's.
    BVCanvasHost& GetHost() const;
    // The edit container, or the root when none is entered; null without a document.
    BVControl* GetEditContainer() const;
    glm::vec2 ContainerSize() const;
    // The pointer's root position in view pixels.
    glm::vec2 FromRoot(float x, float y) const;
    void ZoomTowards(const glm::vec2& view);

    // ---- Input ----
    void OnPress(const z::Pointer& pointer);
    void OnMove(const z::Pointer& pointer);
    void OnRelease(const z::Pointer& pointer);
    void ResizeTo(const glm::vec2& point, int modifiers);
    void FinishLink();
    // The resize mode of the handle within the handle radius of the point; IDLE for none. The
    // hover test is strict and goes top, bottom, left, right, then the corners by shape.
    Mode::Type HandleAt(const glm::vec2& point, bool hover) const;

    // ---- Menus ----
    void BuildMenus();
    void Lock();

    // ---- Handlers ----
    bool OnDocumentSizeChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnZoomChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnEditContainerChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnScrollbarMoved(const void* sender, const z::VoidEventArg& arg);
    bool OnMagnifyEvent(const void* sender, const z::Display::MagnifyEventData& data);
    void OnConfig(z::ConfigNotification* notification);
    void ReadConfig(const std::string& key);
    void AddDocumentHandlers(BVDocument* target);
    void RemoveDocumentHandlers(BVDocument* target);

    BVEditorDocumentView* documentView = nullptr;
    z::Link<BVDocument> document;
    BVRenderer* renderer = nullptr;
    // Owned references.
    z::GUIMenu* editMenu = nullptr;
    z::GUIMenu* messagesOperationMenu = nullptr;
    z::GUIMenu* messagesKindMenu = nullptr;
    z::GUIMenu* arrangeMenu = nullptr;
    z::GUIMenu* alignMenu = nullptr;
    z::GUIMenu* distributeMenu = nullptr;
    glm::vec2 grabOffset{0.0f, 0.0f};
    z::Rectangle<float> pressBounds;
    std::vector<z::Rectangle<float>> pressFrames;
    glm::vec2 offset{100.0f, 100.0f};
    float zoom = 1.0f;
    glm::vec2 pressPosition{0.0f, 0.0f};
    glm::vec2 pressPoint{0.0f, 0.0f};
    glm::vec2 pointerPosition{0.0f, 0.0f};
    glm::vec2 pointerPoint{0.0f, 0.0f};
    glm::vec2 panStart{0.0f, 0.0f};
    Mode::Type mode = Mode::IDLE;
    bool gridShown = false;
    int gridStyle = 0;
    bool snap = false;
    float gridStep = 20.0f;
    glm::vec2 gridOrigin{0.0f, 0.0f};
    z::ColorRGBA gridColor;
    bool rulersShown = true;
    bool pagerNavigationWithAlt = false;
    bool overflow = false;
    bool overflowH = false;
    bool overflowV = false;
    // Owned by the view tree.
    z::GUIScrollbar* scrollbarV = nullptr;
    z::GUIScrollbar* scrollbarH = nullptr;
    z::GUIView* corner = nullptr;
    int heldCursor = 0;
    // The display whose cursor stack holds heldCursor and whose magnify event reaches here.
    z::Display* cursorDisplay = nullptr;
    z::Display* magnifyDisplay = nullptr;
    z::NotificationQueue* queue = nullptr;
    Poco::Logger& logger;
};
