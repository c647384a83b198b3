#pragma once
#include "z_Color.h"
#include "z_Display.h"
#include "z_Event.h"
#include "z_GUIAlignment.h"
#include "z_GUIMargins.h"
#include "z_GUISizeMode.h"
#include "z_Pointer.h"
#include "z_Rectangle.h"
#include "z_RefCounted.h"

#include <Poco/Dynamic/Var.h>

#include <glm/vec2.hpp>

#include <array>
#include <bitset>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

class GUI;
class GUIButton;
class GUICheckbox;
class GUIColorChooser;
class GUIImage;
class GUILabel;
class GUILayout;
class GUIPopup;
class GUISlider;
class GUISliderInput;
class GUITextArea;
class GUITextField;
class Graphics2D;
class RenderContext;
class Texture;
class Texture2D;

// Bit numbers of z::GUIView::flags.
struct GUIViewFlag
{
    enum Type : unsigned
    {
        VISIBLE = 0,
        ENABLED = 1,
        OUTLINE = 2,
        ROUNDED = 3,
        GLOSS = 4,
        GLOSS_BOTTOM = 5,
        HIGHLIGHT = 6,
        HIGHLIGHT_OUTLINE = 7,
        CLIP = 8,
        POINTER = 9,
        SCROLL = 10,
        FOCUSABLE = 11,
        TEXT_INPUT = 12,
        HOVER = 13,
        HOVER_COLOR = 14,
        TAB_SCOPE = 15,
        // 16 and 17 are stored but mean nothing to the framework.
        // Only an argument of HitTest: any view under the point.
        ANY = 18
    };
};

// The base of every view: a reference-counted tree node with a frame in its parent's content
// space, owned children (one reference each), colours copied from the theme when it is built, a
// layout that places the children, and the margins, sizing and alignment its parent's layout
// reads. Created holding the creator's reference; AddView takes another for the parent.
// Main thread only.
//
// Tree, geometry and flags live in z_GUIView.cpp; hit test, pointer dispatch, drawing, scaling
// and rendering into a texture in z_GUIViewDrawing.cpp; property rows in
// z_GUIViewPropertyRows.cpp.
class GUIView : public RefCounted
{
public:
    static constexpr unsigned kFlagCount = 18;
    // Visible, enabled, focusable, hover colour and bit 17.
    static constexpr unsigned long kDefaultFlags = 0x24803;

    // The view under the pointer as the GUI root last found it (non-owning, null at start).
    static GUIView* hoveredView;
    // The two ends of the gloss gradient: white at alpha 0.05 and transparent.
    static const ColorRGBA glossColor;
    static const ColorRGBA clearColor;

    // What views need of the current display, supplied by the display layer; a null entry
    // stands for a display that has nothing to offer.
    struct DisplayServices
    {
        // Pops every cursor shape the current display has pushed.
        void (*resetCursor)() = nullptr;
        // The drawing object of the current display's GUI root.
        Graphics2D* (*graphics)() = nullptr;
    };
    static DisplayServices displayServices;

    GUIView(const Rectangle<float>& frame, const ColorRGBA& background);
    // Frame (0, 0, 100, 10), background from the theme.
    GUIView();
    ~GUIView() override;
    GUIView(const GUIView&) = delete;
    GUIView& operator=(const GUIView&) = delete;

    // ---- Virtual operations ----

    // Bits above 17 throw std::out_of_range.
    virtual void SetFlag(unsigned bit, bool value);
    // The deepest visible, enabled view under the point (in this view's frame space) that has the
    // bit (or any view for ANY); later children first. A bit above 18 throws std::out_of_range
    // when a view containing the point is reached.
    virtual GUIView* HitTest(const glm::vec2& point, unsigned bit);
    // A popup that answers true gets pointers from the root without capture or focus change.
    virtual bool IsPopupRoot();
    // The records the root routes here, one at a time; each goes to the operation of its state.
    virtual void OnPointers(const std::vector<Pointer>& pointers);
    // Positions are in root coordinates (ConvertFromRoot gives local ones).
    virtual void OnPointerDown(int id, float x, float y, int button);
    virtual void OnPointerHover(int id, float x, float y, int button);
    virtual void OnPointerMove(int id, float x, float y, int button);
    virtual void OnPointerUp(int id, float x, float y, int button);
    virtual void OnPointerCancel(int id, float x, float y, int button);
    virtual void OnScroll(float x, float y, float dx, float dy);
    virtual void OnPointerEnter();
    virtual void OnPointerLeave();
    // After the view left its parent (parent already cleared).
    virtual void OnRemoved();
    // After the view got a parent.
    virtual void OnAdded();
    // After the view's layout arranged the children.
    virtual void OnLayout();
    // A key record of the display while this view has the focus; true when handled.
    virtual bool OnKey(const Display::KeyEventData& key);
    virtual void OnTextInput(const std::string& text);
    virtual void OnTextEdit(const std::string& text, int cursor, int selectionLength);
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    // Background, clip, content, children, then gloss, outline and highlight over them.
    virtual void Draw(Graphics2D& graphics);
    // Where widgets draw; nothing here.
    virtual void DrawContent(Graphics2D& graphics);
    // The children, first to last, inside a translation to this view's origin.
    virtual void DrawChildren(Graphics2D& graphics);
    // Rescales frame and margins by the ratio to the old scale, then the subtree and the layout.
    // A scale that is 0, negative or not finite is refused.
    virtual void SetScale(float newScale);

    // ---- Tree ----

    // A child that already has a parent is refused (logged on "z" at debug level).
    void AddView(GUIView* child);
    // An index at or past the end appends.
    void InsertView(std::size_t index, GUIView* child);
    void InsertViewAtFront(GUIView* child);
    // Not a direct child: nothing happens. The child may be destroyed here, after OnRemoved.
    void RemoveView(GUIView* child);
    void RemoveViewAt(std::size_t index);
    void RemoveAllViews();
    // The first direct child with exactly that name, or null.
    GUIView* FindView(const std::string& childName) const;
    // Appends every descendant (not this view) whose properties hold the key, in pre-order.
    void FindViewsWithProperty(std::vector<GUIView*>& result, const std::string& key) const;
    // The root of the tree when it is a Root (the GUI root), else null. A template so that only
    // callers need the root's class.
    template <class Root = GUI>
    Root* GetGUI() const
    {
        return dynamic_cast<Root*>(GetRoot());
    }

    // ---- Geometry (each does nothing when the value is unchanged) ----

    // These four fire frameChangedEvent.
    void SetFrame(const Rectangle<float>& value);
    void SetSize(float width, float height);
    void SetWidth(float width);
    void SetHeight(float height);
    void SetPosition(float x, float y);
    void SetX(float x);
    void SetY(float y);
    void SetMargins(const GUIMargins& value);
    void SetSizeMode(const GUISizeMode& value);
    // Invalidates only the parent's layout.
    void SetAlignment(const GUIAlignment& value);
    // Adopts the caller's reference; the same layout again does nothing, null is refused.
    void SetLayout(GUILayout* value);

    // ---- Flags ----

    // Bits above 17 throw std::out_of_range.
    bool GetFlag(unsigned bit) const { return flags.test(bit); }
    void SetVisible(bool value);
    // Sets bit 1 on this view and every descendant.
    void SetEnabled(bool value);
    // Visible here and in every ancestor.
    bool IsShown() const;
    // Every bit but 6 and 7 back to its default.
    void ResetFlags();

    // ---- Coordinates ----

    glm::vec2 ConvertFromParent(const glm::vec2& point) const;
    glm::vec2 ConvertToParent(const glm::vec2& point) const;
    // Root space to the space this view's frame is expressed in (its own origin not subtracted).
    glm::vec2 ConvertFromRoot(const glm::vec2& point) const;
    glm::vec2 ConvertToRoot(const glm::vec2& point) const;

    // ---- Layout and rendering ----

    // Children first, then this view's layout when invalid; stops at a hidden view.
    void UpdateLayout();
    // Draws the view into the texture through a shared render target. With fit the view is
    // drawn as a root filling the texture and gets its frame and parent back afterwards. Null
    // context or graphics: those of the current display.
    void RenderToTexture(Texture2D* texture, bool fit, RenderContext* context, Graphics2D* graphics);

    // ---- Property rows ----
    // This view as a column of rows, each a 90-wide caption (child "label") and widgets filling
    // the rest ("value" to "value4"). A row is named after its caption and found by it: access
    // by a caption finds the first row of that name and does nothing when the row or the widget
    // is missing or of another kind. Builders return the widgets they made (owned by the tree).

    // Fills the width and fits the height of its rows.
    void SetupPropertyRows();
    // The view becomes the row's "value".
    void AddPropertyRow(const std::string& label, GUIView* view);
    GUIButton* AddButtonRow(const std::string& label);
    GUILabel* AddLabelRow(const std::string& label);
    GUITextArea* AddTextAreaRow(const std::string& label);
    GUITextField* AddTextFieldRow(const std::string& label);
    GUISlider* AddSliderRow(const std::string& label);
    GUISliderInput* AddSliderInputRow(const std::string& label);
    GUIImage* AddImageRow(const std::string& label);
    GUIColorChooser* AddColorChooserRow(const std::string& label);
    GUICheckbox* AddCheckboxRow(const std::string& label);
    GUIPopup* AddPopupRow(const std::string& label, const std::vector<std::string>& items);
    // The multi-widget rows show "value1" to "value4" until the owner sets real values.
    std::array<GUILabel*, 2> AddLabelPairRow(const std::string& label);
    std::array<GUITextField*, 2> AddTextFieldPairRow(const std::string& label);
    std::array<GUITextField*, 3> AddTextFieldTripleRow(const std::string& label);
    std::array<GUITextField*, 4> AddTextFieldQuadRow(const std::string& label);
    std::array<GUICheckbox*, 2> AddCheckboxPairRow(const std::string& label, const std::string& caption1,
                                                   const std::string& caption2);
    std::array<GUIPopup*, 2> AddPopupPairRow(const std::string& label, const std::vector<std::string>& items);
    void RemovePropertyRow(const std::string& label);
    // Changes the shown caption only: the row keeps the name it was made with.
    void SetPropertyRowLabel(const std::string& label, const std::string& text);
    void SetPropertyRowSliderValue(const std::string& label, float value);
    void SetPropertyRowSliderInputValue(const std::string& label, float value);
    void SetPropertyRowTexture(const std::string& label, Texture* texture);
    // The "value" widget's background, whatever its kind.
    void SetPropertyRowColor(const std::string& label, const ColorRGBA& color);
    void SetPropertyRowChecked(const std::string& label, bool checked);
    void SetPropertyRowSelectedIndex(const std::string& label, int index);
    // A row without "value2" takes only the first index.
    void SetPropertyRowSelectedIndices(const std::string& label, int index1, int index2);

    // ---- State ----

    std::unordered_map<std::string, Poco::Dynamic::Var> properties;
    // Fired with the view as sender when the frame changes through the setters, SetScale or a
    // fitted RenderToTexture.
    Event<VoidEventArg> frameChangedEvent;
    // Origin in the parent's content space, and size.
    Rectangle<float> frame;
    // Non-owning; null for a root or a detached view.
    GUIView* parent = nullptr;
    // One reference each; drawn first to last, hit-tested last to first.
    std::vector<GUIView*> children;
    std::string name;
    ColorRGBA backgroundColor;
    ColorRGBA foregroundColor;
    ColorRGBA hoverColor;
    ColorRGBA outlineColor;
    ColorRGBA highlightColor;
    ColorRGBA highlightOutlineColor;
    // Owned reference.
    GUILayout* layout = nullptr;
    GUIMargins margins;
    GUISizeMode sizeMode;
    GUIAlignment alignment;
    float scale = 1.0f;
    std::bitset<kFlagCount> flags{kDefaultFlags};

protected:
    // The dispatch of one pointer record by its state (0 hover, 1 down, 2 move, 3 up, 4 cancel)
    // to the five pointer operations; other states are skipped. The list form that takes the
    // display's pointer records calls it for each record in order.
    void DispatchPointer(int state, int id, float x, float y, int button);

private:
    GUIView* GetRoot() const;
    void InvalidateLayouts();
    void InvalidateParentLayout();
    void NotifyFrameChanged();
    void Attach(std::size_t index, GUIView* child);
};

}
