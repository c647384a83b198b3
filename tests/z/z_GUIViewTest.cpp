/*
 * Unit tests for GUIView covering ownership through reference counts, callback order, layout
 * invalidation, flags, lookup, coordinate conversion, hit testing, drawing, scaling,
 * render-to-texture and pointer dispatch. Helper types record callbacks into a shared journal and
 * count frame-changed events. Guards restore the theme colour, the static display services and the
 * hovered view that a test changes, so global state does not leak between tests. Drawing tests
 * build a Graphics2D on a recording device and read the queued vertices and batches back. Views
 * start with one reference from new, and AddView takes a second, so each test releases its own and
 * leaves the parent as the sole owner.
 */
#include "z_GUIView.h"

#include "z_Factory.h"
#include "z_GUILayout.h"
#include "z_GUITheme.h"

#include "z_Graphics2D.h"
#include "z_RenderTarget.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"

#include <Poco/Message.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace
{

using z::GUIView;
using z::GUIViewFlag;
using z::Rectangle;

// Writes down the tree callbacks it gets, with what the view looked like at that moment.
class RecordingView : public GUIView
{
public:
    // The frame is a fixed 10 by 10 and the background is transparent. A null journal turns every
    // Write into a no-op, so the class also works without recording.
    explicit RecordingView(std::vector<std::string>* journal = nullptr, const std::string& tag = "")
        : GUIView(Rectangle<float>(0.0f, 0.0f, 10.0f, 10.0f), z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f)), journal(journal),
          tag(tag)
    {
    }

    // Logging the destructor shows the exact moment the last reference went away, relative to
    // OnRemoved.
    ~RecordingView() override { Write("destroyed"); }

    void OnAdded() override
    {
        // Records whether the parent was already set and the frame width, truncated to int, at the
        // moment OnAdded ran. The AddView scaling test relies on this reading w=20 for a 10-wide
        // frame under a parent scale of 2.
        Write("added parent=" + std::to_string(parent != nullptr) + " w=" + std::to_string(static_cast<int>(frame.w)));
    }

    // A value of parent=0 here shows that the parent link was cleared before OnRemoved was called.
    void OnRemoved() override { Write("removed parent=" + std::to_string(parent != nullptr)); }

    void OnLayout() override { Write("layout"); }

private:
    // Each entry is prefixed with the tag and a space, as in "b removed parent=0", so several
    // views can share one journal.
    void Write(const std::string& text)
    {
        if (journal != nullptr)
            journal->push_back(tag + " " + text);
    }

    // Not owned. It must be null or outlive the view, because the destructor also writes into it.
    std::vector<std::string>* journal;
    std::string tag;
};

// Counts frame-changed notifications of one view.
class FrameCounter
{
public:
    // Subscribes on construction. The destructor unsubscribes with an equal handler built from the
    // same object and method, so the view must outlive the counter.
    explicit FrameCounter(GUIView& view) : view(view)
    {
        view.frameChangedEvent.AddHandler(z::EventHandler<FrameCounter, z::VoidEventArg>(this, &FrameCounter::OnFrame));
    }

    ~FrameCounter()
    {
        view.frameChangedEvent.RemoveHandler(
            z::EventHandler<FrameCounter, z::VoidEventArg>(this, &FrameCounter::OnFrame));
    }

    // Checks that the event is raised with the observed view as sender, and counts every call.
    bool OnFrame(const void* sender, const z::VoidEventArg&)
    {
        EXPECT_EQ(&view, sender);
        ++count;
        return false;
    }

    // Held by reference and not owned.
    GUIView& view;
    int count = 0;
};

// Restores one theme colour.
class ThemeColorGuard
{
public:
    // Saves the current theme colour at construction, before the test changes it.
    explicit ThemeColorGuard(const std::string& key) : key(key), saved(z::GUITheme::GetInstance()->GetColor(key)) {}

    // Writes the saved colour back, so views built in later tests again get the theme default.
    ~ThemeColorGuard() { z::GUITheme::GetInstance()->SetColor(key, saved); }

private:
    std::string key;
    z::ColorRGBA saved;
};

// Restores the display services and the hovered view a test changes.
class ViewStaticsGuard
{
public:
    // Copies the static display-service callbacks and the hovered-view pointer.
    ViewStaticsGuard() : services(GUIView::displayServices), hovered(GUIView::hoveredView) {}

    // Restores both on destruction, including when a failed assertion ends the test early. This
    // keeps a test's cursor lambda or a dangling hovered pointer out of later tests.
    ~ViewStaticsGuard()
    {
        GUIView::displayServices = services;
        GUIView::hoveredView = hovered;
    }

private:
    GUIView::DisplayServices services;
    GUIView* hovered;
};

// A parent and child whose layouts have just been applied.
struct Pair
{
    // After AddView the child's own reference is released. The parent is then its only owner, and
    // destroying the parent frees both.
    Pair()
    {
        parent = new GUIView();
        child = new GUIView();
        parent->AddView(child);
        child->release();
        // AddView invalidates both layouts, as the AddView case below expects. Settle marks them
        // valid again, so a test sees only the changes that follow.
        Settle();
    }

    // Releases the parent's only reference, which in turn releases the child.
    ~Pair() { parent->release(); }

    void Settle()
    {
        parent->layout->valid = true;
        child->layout->valid = true;
    }

    GUIView* parent;
    GUIView* child;
};

}

// Checks the defaults of a new view: the flag mask, a 0,0,100,10 frame, colours copied from the
// theme, scale 1, default size mode and alignment, no parent, a plain GUILayout and not a popup
// root.
TEST(GUIView, NewViewHasTheDocumentedDefaults)
{
    GUIView view;
    EXPECT_EQ(0x24803ul, view.flags.to_ulong());
    EXPECT_EQ(Rectangle<float>(0.0f, 0.0f, 100.0f, 10.0f), view.frame);
    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(theme->GetColor("default.background"), view.backgroundColor);
    EXPECT_EQ(theme->GetColor("default.foreground"), view.foregroundColor);
    EXPECT_EQ(theme->GetColor("default.hover"), view.hoverColor);
    EXPECT_EQ(theme->GetColor("default.outline"), view.outlineColor);
    EXPECT_EQ(theme->GetColor("default.highlight"), view.highlightColor);
    EXPECT_EQ(theme->GetColor("default.highlight.outline"), view.highlightOutlineColor);
    EXPECT_EQ(1.0f, view.scale);
    EXPECT_EQ(z::GUISizeMode{}, view.sizeMode);
    EXPECT_EQ(z::GUIAlignment{}, view.alignment);
    EXPECT_EQ(nullptr, view.parent);
    ASSERT_NE(nullptr, view.layout);
    // typeid on the dereferenced pointer compares the dynamic type, so a GUILayout subclass would
    // fail this check.
    EXPECT_EQ(typeid(z::GUILayout), typeid(*view.layout));
    EXPECT_FALSE(view.IsPopupRoot());
}

// Theme colours are read when the view is constructed, so changing the theme afterwards leaves
// existing views untouched.
TEST(GUIView, ThemeColoursAreCopiedWhenTheViewIsBuilt)
{
    ThemeColorGuard guard("default.foreground");
    GUIView before;
    const z::ColorRGBA red(1.0f, 0.0f, 0.0f, 1.0f);
    z::GUITheme::GetInstance()->SetColor("default.foreground", red);
    GUIView after;
    // The view built earlier kept the previous default, which this test expects to be opaque
    // white.
    EXPECT_EQ(z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), before.foregroundColor);
    EXPECT_EQ(red, after.foregroundColor);
}

TEST(GUIView, AddingAViewThatHasAParentIsRefusedAndLogged)
{
    // Captures messages from the "z" logger at debug priority and above.
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_DEBUG);
    GUIView first;
    GUIView second;
    auto* child = new GUIView();
    first.AddView(child);
    // The count is two: the test's own reference from new plus the one AddView took.
    EXPECT_EQ(2, child->GetReferenceCount());

    // All three insertion entry points refuse a child that already has a parent. Each logs one
    // message, and the count staying at 2 shows that none took a reference.
    second.AddView(child);
    second.InsertView(0, child);
    second.InsertViewAtFront(child);

    EXPECT_EQ(&first, child->parent);
    EXPECT_EQ(std::vector<GUIView*>{child}, first.children);
    EXPECT_TRUE(second.children.empty());
    EXPECT_EQ(2, child->GetReferenceCount());
    const auto messages = log.Messages();
    ASSERT_EQ(3u, messages.size());
    // Only the first message is checked in detail.
    EXPECT_EQ("z::GUIView::AddView: Adding view that already has parent!", messages[0].getText());
    EXPECT_EQ(Poco::Message::PRIO_DEBUG, messages[0].getPriority());
    // Drops the test's reference, so first becomes the only owner and frees the child when it is
    // destroyed.
    child->release();
}

// The parent's scale is applied to the child inside AddView, before OnAdded runs.
TEST(GUIView, AddViewScalesTheChildBeforeAttachingIt)
{
    std::vector<std::string> journal;
    GUIView parent;
    parent.SetScale(2.0f);
    auto* child = new RecordingView(&journal, "c");
    child->SetFrame(Rectangle<float>(1.0f, 2.0f, 10.0f, 4.0f));
    child->SetMargins(z::GUIMargins{5.0f, 5.0f, 5.0f, 5.0f});
    parent.AddView(child);
    child->release();

    // The frame 1,2,10,4 times the parent scale of 2 gives 2,4,20,8. Margins of 5 become 10, and
    // the child takes scale 2.
    EXPECT_EQ(Rectangle<float>(2.0f, 4.0f, 20.0f, 8.0f), child->frame);
    EXPECT_EQ((z::GUIMargins{10.0f, 10.0f, 10.0f, 10.0f}), child->margins);
    EXPECT_EQ(2.0f, child->scale);
    // OnAdded saw the parent set and the frame already scaled.
    EXPECT_EQ(std::vector<std::string>{"c added parent=1 w=20"}, journal);
    // The journal is declared before the parent and outlives it. The child's destructor still
    // writes "destroyed" into it when the parent goes out of scope.
    journal.clear();
}

// Each case adds a child to a parent that already holds three children, then checks the index
// where the child lands.
TEST(GUIView, InsertionIndexesPlaceTheChild)
{
    struct Case
    {
        const char* what;
        std::function<void(GUIView&, GUIView*)> insert;
        std::size_t expectedIndex;
    };
    const Case cases[] = {
        {"append", [](GUIView& p, GUIView* c) { p.AddView(c); }, 3},
        {"insert at 1", [](GUIView& p, GUIView* c) { p.InsertView(1, c); }, 1},
        {"insert at 3 (end)", [](GUIView& p, GUIView* c) { p.InsertView(3, c); }, 3},
        {"insert at 5 (past end)", [](GUIView& p, GUIView* c) { p.InsertView(5, c); }, 3},
        {"front", [](GUIView& p, GUIView* c) { p.InsertViewAtFront(c); }, 0},
    };
    // Each case gets a fresh parent, so insertions from earlier cases do not shift the indexes.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GUIView parent;
        for (int i = 0; i < 3; ++i)
        {
            auto* existing = new GUIView();
            parent.AddView(existing);
            existing->release();
        }
        auto* child = new GUIView();
        c.insert(parent, child);
        child->release();
        ASSERT_EQ(4u, parent.children.size());
        EXPECT_EQ(child, parent.children[c.expectedIndex]);
        EXPECT_EQ(&parent, child->parent);
    }
}

TEST(GUIView, RemovingTheOnlyOwnerDestroysTheChildAfterOnRemoved)
{
    std::vector<std::string> journal;
    GUIView parent;
    auto* a = new RecordingView(&journal, "a");
    auto* b = new RecordingView(&journal, "b");
    auto* c = new RecordingView(&journal, "c");
    for (GUIView* v : {static_cast<GUIView*>(a), static_cast<GUIView*>(b), static_cast<GUIView*>(c)})
    {
        parent.AddView(v);
        v->release();
    }
    journal.clear();

    // Removing a view that is not a child, or index 3 when only 0 to 2 exist, leaves the children
    // unchanged.
    GUIView stranger;
    parent.RemoveView(&stranger);
    parent.RemoveViewAt(3);
    EXPECT_EQ(3u, parent.children.size());

    // The test already released its references, so the parent held the last one. b's OnRemoved
    // runs with the parent link cleared, and then b is destroyed.
    parent.RemoveView(b);
    EXPECT_EQ((std::vector<std::string>{"b removed parent=0", "b destroyed"}), journal);
    EXPECT_EQ((std::vector<GUIView*>{a, c}), parent.children);

    journal.clear();
    // RemoveAllViews works in child order, and each child finishes both OnRemoved and destruction
    // before the next starts.
    parent.RemoveAllViews();
    EXPECT_EQ((std::vector<std::string>{"a removed parent=0", "a destroyed", "c removed parent=0", "c destroyed"}),
              journal);
    EXPECT_TRUE(parent.children.empty());
}

TEST(GUIView, DestroyingAParentReleasesChildrenWithoutOnRemoved)
{
    std::vector<std::string> journal;
    auto* parent = new GUIView();
    auto* child = new RecordingView(&journal, "c");
    parent->AddView(child);
    // The test keeps its own reference to the child here, so the child survives the parent.
    journal.clear();
    parent->release();
    // The parent link is cleared even though OnRemoved was never sent, so the surviving child does
    // not point at a freed parent.
    EXPECT_EQ(nullptr, child->parent);
    // Only the test's original reference from new remains.
    EXPECT_EQ(1, child->GetReferenceCount());
    EXPECT_TRUE(journal.empty());
    child->release();
    EXPECT_EQ(std::vector<std::string>{"c destroyed"}, journal);
}

// Each case changes the settled child of a Pair, then checks three things: whether the child's
// layout was invalidated, whether the parent's was, and how many frame-changed events fired.
// Setting a value equal to the current one does nothing. Position changes invalidate but fire no
// event, and only size changes fire one. Alignment and visibility invalidate only the parent.
// Enabled and a plain flag invalidate nothing. RemoveAllViews invalidates both even when there are
// no children.
TEST(GUIView, SettersInvalidateLayoutsAndFireFrameEventsOnlyOnChange)
{
    struct Case
    {
        const char* what;
        std::function<void(GUIView&)> change;
        bool ownInvalid;
        bool parentInvalid;
        int frameEvents;
    };
    const Case cases[] = {
        {"SetX same", [](GUIView& v) { v.SetX(v.frame.x); }, false, false, 0},
        {"SetX new", [](GUIView& v) { v.SetX(3.0f); }, true, true, 0},
        {"SetY new", [](GUIView& v) { v.SetY(3.0f); }, true, true, 0},
        {"SetPosition new", [](GUIView& v) { v.SetPosition(1.0f, 2.0f); }, true, true, 0},
        {"SetWidth same", [](GUIView& v) { v.SetWidth(v.frame.w); }, false, false, 0},
        {"SetWidth new", [](GUIView& v) { v.SetWidth(7.0f); }, true, true, 1},
        {"SetHeight new", [](GUIView& v) { v.SetHeight(7.0f); }, true, true, 1},
        {"SetSize new", [](GUIView& v) { v.SetSize(7.0f, 8.0f); }, true, true, 1},
        {"SetFrame new", [](GUIView& v) { v.SetFrame(Rectangle<float>(1.0f, 1.0f, 1.0f, 1.0f)); }, true, true, 1},
        {"SetMargins new",
         [](GUIView& v) {
             v.SetMargins(z::GUIMargins{1.0f, 0.0f, 0.0f, 0.0f});
         },
         true, true, 0},
        {"SetMargins same", [](GUIView& v) { v.SetMargins(z::GUIMargins{}); }, false, false, 0},
        {"SetSizeMode weight",
         [](GUIView& v) {
             v.SetSizeMode(z::GUISizeMode{0, 0, 2.0f, 1.0f});
         },
         true, true, 0},
        {"SetAlignment new",
         [](GUIView& v) {
             v.SetAlignment(z::GUIAlignment{2, 0});
         },
         false, true, 0},
        {"SetVisible false", [](GUIView& v) { v.SetVisible(false); }, false, true, 0},
        {"SetVisible true (already)", [](GUIView& v) { v.SetVisible(true); }, false, false, 0},
        {"SetEnabled false", [](GUIView& v) { v.SetEnabled(false); }, false, false, 0},
        {"SetFlag outline", [](GUIView& v) { v.SetFlag(GUIViewFlag::OUTLINE, true); }, false, false, 0},
        {"AddView",
         [](GUIView& v) {
             auto* c = new GUIView();
             v.AddView(c);
             c->release();
         },
         true, true, 0},
        {"RemoveAllViews (none)", [](GUIView& v) { v.RemoveAllViews(); }, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh Pair per case stops changes from piling up. The counter is declared after the
        // pair, so it is destroyed first and unsubscribes while the child still exists.
        Pair pair;
        FrameCounter counter(*pair.child);
        c.change(*pair.child);
        // A layout counts as invalid when its valid field is false.
        EXPECT_EQ(c.ownInvalid, !pair.child->layout->valid);
        EXPECT_EQ(c.parentInvalid, !pair.parent->layout->valid);
        EXPECT_EQ(c.frameEvents, counter.count);
    }
}

TEST(GUIView, SetLayoutAdoptsTheReferenceAndTheScale)
{
    GUIView view;
    view.SetScale(2.0f);
    auto* grid = new z::GUILayoutGrid();
    // SetLayout takes over the caller's reference from new. The count stays 1, and the view now
    // owns the layout.
    view.SetLayout(grid);
    EXPECT_EQ(grid, view.layout);
    EXPECT_EQ(1, grid->GetReferenceCount());
    // The view's scale of 2 is copied into the new layout.
    EXPECT_EQ(2.0f, grid->scale);
    EXPECT_EQ(88.0f, grid->rowHeight);
    grid->valid = true;
    // Setting the same layout again, and then passing null, both leave the layout in place with
    // its valid flag untouched.
    view.SetLayout(grid);
    view.SetLayout(nullptr);
    EXPECT_EQ(grid, view.layout);
    EXPECT_TRUE(grid->valid);
}

// SetEnabled reaches every descendant in both directions. Enabling root overwrites the
// grandchild's own earlier disable.
TEST(GUIView, EnabledReachesEveryDescendant)
{
    GUIView root;
    auto* child = new GUIView();
    auto* grandchild = new GUIView();
    root.AddView(child);
    child->AddView(grandchild);
    child->release();
    grandchild->release();

    grandchild->SetEnabled(false);
    root.SetEnabled(false);
    for (GUIView* v : {&root, child, grandchild})
        EXPECT_FALSE(v->GetFlag(GUIViewFlag::ENABLED));
    root.SetEnabled(true);
    for (GUIView* v : {&root, child, grandchild})
        EXPECT_TRUE(v->GetFlag(GUIViewFlag::ENABLED));
}

// Hiding root leaves the grandchild's VISIBLE flag set, yet IsShown reports false because an
// ancestor is hidden.
TEST(GUIView, IsShownNeedsEveryAncestorVisible)
{
    GUIView root;
    auto* child = new GUIView();
    auto* grandchild = new GUIView();
    root.AddView(child);
    child->AddView(grandchild);
    child->release();
    grandchild->release();
    EXPECT_TRUE(grandchild->IsShown());
    root.SetVisible(false);
    EXPECT_TRUE(grandchild->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_FALSE(grandchild->IsShown());
}

// Flag indices 18 and above throw out_of_range and leave the flags unchanged, so the valid indices
// are 0 to 17.
TEST(GUIView, FlagsOutsideTheEighteenBitsThrowAndResetKeepsTheHighlights)
{
    GUIView view;
    EXPECT_THROW(view.SetFlag(18, true), std::out_of_range);
    EXPECT_THROW(view.SetFlag(64, false), std::out_of_range);
    EXPECT_EQ(0x24803ul, view.flags.to_ulong());

    for (unsigned bit : {2u, 6u, 9u, 16u})
        view.SetFlag(bit, true);
    view.SetFlag(17, false);
    view.SetFlag(GUIViewFlag::VISIBLE, false);
    view.ResetFlags();
    // After the reset the flags equal the defaults plus bit 6. The other changes made above are
    // undone.
    EXPECT_EQ(0x24803ul | (1ul << 6), view.flags.to_ulong());
}

// FindView matches the whole name and is case-sensitive, so "Label" and the prefix "lab" find
// nothing.
TEST(GUIView, FindingViewsByNameAndProperty)
{
    GUIView root;
    auto add = [](GUIView& parent, const std::string& name, bool tagged) {
        auto* v = new GUIView();
        v->name = name;
        if (tagged)
            v->properties["tag"] = 1;
        parent.AddView(v);
        v->release();
        return v;
    };
    GUIView* named = add(root, "label", true);
    GUIView* unnamed = add(root, "", false);
    GUIView* deep = add(*unnamed, "label", true);
    GUIView* last = add(root, "", true);
    root.properties["tag"] = 1;

    EXPECT_EQ(named, root.FindView("label"));
    // The empty name returns unnamed, the first child whose name is empty, rather than root.
    EXPECT_EQ(unnamed, root.FindView(""));
    EXPECT_EQ(nullptr, root.FindView("Label"));
    EXPECT_EQ(nullptr, root.FindView("lab"));

    std::vector<GUIView*> found;
    // FindViewsWithProperty appends matches depth-first: named, then deep inside unnamed, then
    // last. Root is tagged but is not included.
    root.FindViewsWithProperty(found, "tag");
    EXPECT_EQ((std::vector<GUIView*>{named, deep, last}), found);
}

TEST(GUIView, CoordinatesConvertThroughEveryAncestor)
{
    GUIView root(Rectangle<float>(100.0f, 100.0f, 500.0f, 500.0f), z::ColorRGBA());
    auto* child = new GUIView(Rectangle<float>(10.0f, 20.0f, 100.0f, 100.0f), z::ColorRGBA());
    auto* grandchild = new GUIView(Rectangle<float>(1.0f, 2.0f, 5.0f, 5.0f), z::ColorRGBA());
    root.AddView(child);
    child->AddView(grandchild);
    child->release();
    grandchild->release();

    const glm::vec2 point(150.0f, 160.0f);
    // ConvertFromRoot subtracts the origins of the ancestors (root 100,100 and child 10,20) but
    // not the grandchild's own 1,2. That gives 150-100-10=40 and 160-100-20=40.
    const glm::vec2 local = grandchild->ConvertFromRoot(point);
    EXPECT_EQ(glm::vec2(40.0f, 40.0f), local); // minus 100,100 and 10,20; not its own origin
    EXPECT_EQ(point, grandchild->ConvertToRoot(local));
    // ConvertFromParent subtracts the view's own origin of 1,2.
    EXPECT_EQ(glm::vec2(-1.0f, -2.0f), grandchild->ConvertFromParent({0.0f, 0.0f}));
    EXPECT_EQ(glm::vec2(1.0f, 2.0f), grandchild->ConvertToParent({0.0f, 0.0f}));
}

TEST(GUIView, DestroyingTheHoveredViewClearsItAndResetsTheCursor)
{
    ViewStaticsGuard guard;
    // resets is static so the captureless lambda can reach it. It is zeroed here because a static
    // keeps its value across repeated runs.
    static int resets = 0;
    resets = 0;
    GUIView::displayServices.resetCursor = []() { ++resets; };

    auto* other = new GUIView();
    auto* hovered = new GUIView();
    GUIView::hoveredView = hovered;
    // Destroying a view that is not hovered leaves the cursor alone.
    other->release();
    EXPECT_EQ(0, resets);
    hovered->release();
    EXPECT_EQ(nullptr, GUIView::hoveredView);
    EXPECT_EQ(1, resets);
}

TEST(GUIView, UpdateLayoutRunsChildrenFirstAndStopsAtHiddenViews)
{
    std::vector<std::string> journal;
    RecordingView root(&journal, "root");
    auto* a = new RecordingView(&journal, "a");
    auto* b = new RecordingView(&journal, "b");
    auto* hiddenChild = new RecordingView(&journal, "hidden-child");
    root.AddView(a);
    root.AddView(b);
    b->AddView(hiddenChild);
    // With b hidden, neither b nor its child gets OnLayout.
    b->SetVisible(false);
    for (GUIView* v : {static_cast<GUIView*>(a), static_cast<GUIView*>(b), static_cast<GUIView*>(hiddenChild)})
        v->release();
    journal.clear();

    root.UpdateLayout();
    // a comes before root, so children are laid out first. The hidden branch is skipped.
    EXPECT_EQ((std::vector<std::string>{"a layout", "root layout"}), journal);
    journal.clear();
    // The second call produces nothing because every layout it visits is now valid.
    root.UpdateLayout();
    EXPECT_TRUE(journal.empty());
}

TEST(GUIView, GetGUIAnswersTheRootOnlyWhenItIsOfTheRootClass)
{
    class Root : public GUIView
    {
    };
    Root root;
    auto* child = new GUIView();
    auto* grandchild = new GUIView();
    root.AddView(child);
    child->AddView(grandchild);
    child->release();
    grandchild->release();
    // GetGUI walks up to the root and checks its type. It also works when called on the root
    // itself.
    EXPECT_EQ(&root, grandchild->GetGUI<Root>());
    EXPECT_EQ(&root, root.GetGUI<Root>());

    GUIView plain;
    // A root that is not of the requested class gives null.
    EXPECT_EQ(nullptr, plain.GetGUI<Root>());
}

namespace
{

// A Graphics2D on the recording back end with its context current.
class DrawingFixture
{
public:
    // The Graphics2D is created only after the context is made current. The destructor tears down
    // in reverse: graphics first, then the current context is cleared, then the context is freed.
    DrawingFixture()
    {
        device = quorbel::test::MakeRecordingDevice("GUIVIEW");
        // The cast relies on the recording device returning a RecordingRenderContext from
        // CreateRenderContext.
        context.reset(static_cast<quorbel::test::RecordingRenderContext*>(device->CreateRenderContext({})));
        z::RenderContext::SetCurrent(context.get());
        graphics = std::make_unique<z::Graphics2D>(800, 600, 16384, 65536);
    }

    ~DrawingFixture()
    {
        graphics.reset();
        z::RenderContext::SetCurrent(nullptr);
        context.reset();
    }

    // The colours of the queued vertices in order of first use (fully transparent ones left
    // out), each with the bounding box of its vertices.
    struct Shape
    {
        std::uint8_t r, g, b, a;
        Rectangle<float> box;
    };
    // Groups vertices by exact RGBA bytes and skips fully transparent ones. The first vertex of a
    // colour starts a zero-size box, and later ones grow it. For example, red vertices at 10,20
    // and 110,70 give the box 10,20,100,50.
    std::vector<Shape> Shapes() const
    {
        std::vector<Shape> shapes;
        const z::Graphics2D::Vertex* v = graphics->GetVertices();
        for (std::uint32_t i = 0; i < graphics->GetVertexCount(); ++i)
        {
            if (v[i].a == 0)
                continue;
            auto it = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) {
                return s.r == v[i].r && s.g == v[i].g && s.b == v[i].b && s.a == v[i].a;
            });
            if (it == shapes.end())
            {
                shapes.push_back({v[i].r, v[i].g, v[i].b, v[i].a, Rectangle<float>(v[i].x, v[i].y, 0.0f, 0.0f)});
                continue;
            }
            // Right and bottom are computed from the old x and w, before x and y are moved.
            const float right = std::max(it->box.x + it->box.w, v[i].x);
            const float bottom = std::max(it->box.y + it->box.h, v[i].y);
            it->box.x = std::min(it->box.x, v[i].x);
            it->box.y = std::min(it->box.y, v[i].y);
            it->box.w = right - it->box.x;
            it->box.h = bottom - it->box.y;
        }
        return shapes;
    }

    // Declared first, so it is destroyed after the other members.
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
    std::unique_ptr<quorbel::test::RecordingRenderContext> context;
    std::unique_ptr<z::Graphics2D> graphics;
};

// Uses the same float-to-byte conversion as Graphics2D, so expected colours compare exactly with
// the vertex bytes.
std::uint8_t Byte(float c)
{
    return z::Graphics2D::ToByte(c);
}

// Compares all four channels and the box exactly, with no tolerance.
void ExpectShape(const DrawingFixture::Shape& shape, const z::ColorRGBA& color, const Rectangle<float>& box)
{
    EXPECT_EQ(Byte(color.r), shape.r);
    EXPECT_EQ(Byte(color.g), shape.g);
    EXPECT_EQ(Byte(color.b), shape.b);
    EXPECT_EQ(Byte(color.a), shape.a);
    EXPECT_EQ(box, shape.box);
}

// The returned pointer is owned only by the parent and stays valid while the parent holds it.
GUIView* AddChild(GUIView& parent, const Rectangle<float>& frame, const z::ColorRGBA& background = {})
{
    auto* child = new GUIView(frame, background);
    parent.AddView(child);
    child->release();
    return child;
}

const z::ColorRGBA kViewRed(1.0f, 0.0f, 0.0f, 1.0f);
const z::ColorRGBA kViewBlue(0.0f, 0.0f, 1.0f, 1.0f);
}

TEST(GUIView, HitTestFindsTheTopmostEnabledVisibleViewWithTheFlag)
{
    GUIView root(Rectangle<float>(0.0f, 0.0f, 200.0f, 200.0f), z::ColorRGBA());
    GUIView* panel = AddChild(root, Rectangle<float>(10.0f, 10.0f, 100.0f, 100.0f));
    GUIView* below = AddChild(*panel, Rectangle<float>(0.0f, 0.0f, 50.0f, 50.0f));
    GUIView* above = AddChild(*panel, Rectangle<float>(20.0f, 20.0f, 50.0f, 50.0f));
    GUIView* outside = AddChild(*panel, Rectangle<float>(150.0f, 150.0f, 20.0f, 20.0f));
    for (GUIView* v : {panel, below, above, outside})
        v->SetFlag(GUIViewFlag::POINTER, true);
    root.SetFlag(GUIViewFlag::POINTER, true);

    struct Case
    {
        const char* what;
        glm::vec2 point;
        unsigned bit;
        GUIView* expected;
    };
    // Points are in root coordinates. With the panel at 10,10, "above" spans 30 to 80 and "below"
    // spans 10 to 60. At 40,40 both match and the later sibling wins. At 80,80 the edge is
    // included. 80.001 lands only in the panel. "outside" covers 160 to 180, past the panel's 100
    // width, and is still found, so the parent's frame does not limit hit testing.
    const Case cases[] = {
        {"later sibling wins", {40.0f, 40.0f}, GUIViewFlag::POINTER, above},
        {"earlier sibling alone", {15.0f, 15.0f}, GUIViewFlag::POINTER, below},
        {"right and bottom edges are inclusive", {80.0f, 80.0f}, GUIViewFlag::POINTER, above},
        {"just past the edge", {80.001f, 80.001f}, GUIViewFlag::POINTER, panel},
        {"child outside its parent's frame", {165.0f, 165.0f}, GUIViewFlag::POINTER, outside},
        {"no view has the bit", {40.0f, 40.0f}, GUIViewFlag::SCROLL, nullptr},
        {"any view", {40.0f, 40.0f}, GUIViewFlag::ANY, above},
        {"outside everything", {250.0f, 5.0f}, GUIViewFlag::ANY, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, root.HitTest(c.point, c.bit));
    }

    // A view without the bit is passed over, but its children with it are still found.
    panel->SetFlag(GUIViewFlag::POINTER, false);
    // With the panel's bit cleared, 100,100 lies only in the panel (which ends at 110), so the
    // search falls through to root.
    EXPECT_EQ(root.HitTest({100.0f, 100.0f}, GUIViewFlag::POINTER), &root);
    // The panel's children keep their own bit and are still found inside it.
    EXPECT_EQ(below, root.HitTest({15.0f, 15.0f}, GUIViewFlag::POINTER));

    // Hidden or disabled views hide their whole subtree.
    panel->SetFlag(GUIViewFlag::VISIBLE, false);
    // A hidden panel hides its children even though they still have VISIBLE set, so root is
    // returned.
    EXPECT_EQ(&root, root.HitTest({40.0f, 40.0f}, GUIViewFlag::POINTER));
    panel->SetFlag(GUIViewFlag::VISIBLE, true);
    panel->SetFlag(GUIViewFlag::ENABLED, false);
    EXPECT_EQ(&root, root.HitTest({40.0f, 40.0f}, GUIViewFlag::POINTER));
}

TEST(GUIView, HitTestWithABitAbove18Throws)
{
    GUIView view(Rectangle<float>(0.0f, 0.0f, 10.0f, 10.0f), z::ColorRGBA());
    // Bit 19 throws when the point is inside the frame. At 50,5, outside the 10-wide frame, null
    // comes back without a throw, so the frame test runs before the bit is checked.
    EXPECT_THROW(view.HitTest({5.0f, 5.0f}, 19), std::out_of_range);
    EXPECT_EQ(nullptr, view.HitTest({50.0f, 5.0f}, 19));
}

TEST(GUIView, DrawsFillContentChildrenThenDecorationsInOrder)
{
    DrawingFixture f;
    GUIView root(Rectangle<float>(0.0f, 0.0f, 800.0f, 600.0f), z::ColorRGBA());
    GUIView* view = AddChild(root, Rectangle<float>(10.0f, 20.0f, 100.0f, 50.0f), kViewRed);
    AddChild(*view, Rectangle<float>(5.0f, 5.0f, 10.0f, 10.0f), kViewBlue);
    view->outlineColor = z::ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f);
    view->highlightColor = z::ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f);
    view->highlightOutlineColor = z::ColorRGBA(0.4f, 0.4f, 0.4f, 1.0f);
    for (unsigned bit :
         {GUIViewFlag::GLOSS, GUIViewFlag::OUTLINE, GUIViewFlag::HIGHLIGHT, GUIViewFlag::HIGHLIGHT_OUTLINE})
        view->SetFlag(bit, true);

    root.Draw(*f.graphics);
    const auto shapes = f.Shapes();
    // The six colours come in order: fill, child fill, gloss, outline, highlight, highlight
    // outline. Children are drawn before the view's decorations.
    ASSERT_EQ(6u, shapes.size());
    const Rectangle<float> frame(10.0f, 20.0f, 100.0f, 50.0f);
    ExpectShape(shapes[0], kViewRed, frame);
    // The child's 5,5 is offset by the view's 10,20, giving 15,25, so drawing translates into each
    // view's frame.
    ExpectShape(shapes[1], kViewBlue, Rectangle<float>(15.0f, 25.0f, 10.0f, 10.0f));
    // The gloss is bright along the top edge only.
    ExpectShape(shapes[2], GUIView::glossColor, Rectangle<float>(10.0f, 20.0f, 100.0f, 0.0f));
    ExpectShape(shapes[3], view->outlineColor, frame);
    ExpectShape(shapes[4], view->highlightColor, frame);
    ExpectShape(shapes[5], view->highlightOutlineColor, frame);
    // A depth of zero after Draw shows that every translation push was popped.
    EXPECT_EQ(0u, f.graphics->GetTranslationDepth());

    // Gloss from the bottom instead.
    f.graphics->Reset();
    // The graphics are reset, every decoration except gloss is turned off, and the child is
    // removed, so only the fill and the bottom gloss remain.
    for (unsigned bit : {GUIViewFlag::OUTLINE, GUIViewFlag::HIGHLIGHT, GUIViewFlag::HIGHLIGHT_OUTLINE})
        view->SetFlag(bit, false);
    view->SetFlag(GUIViewFlag::GLOSS_BOTTOM, true);
    view->RemoveAllViews();
    root.Draw(*f.graphics);
    const auto glossed = f.Shapes();
    ASSERT_EQ(2u, glossed.size());
    // The bright edge is now the bottom: y = 20 + 50 = 70.
    ExpectShape(glossed[1], GUIView::glossColor, Rectangle<float>(10.0f, 70.0f, 100.0f, 0.0f));
}

TEST(GUIView, FillColourFollowsHoverAndEnabledState)
{
    ViewStaticsGuard statics;
    struct Case
    {
        const char* what;
        float alpha;
        bool hovered;
        bool hoverColorBit;
        bool enabled;
        z::ColorRGBA expected; // alpha 0: nothing filled
    };
    const z::ColorRGBA hover(0.0f, 1.0f, 0.0f, 1.0f);
    // The hover colour needs both hoveredView pointing at this view and the HOVER_COLOR bit. When
    // set, it takes precedence over the disabled case. A disabled view halves alpha, so 0.8
    // becomes 0.4. An alpha of 0 queues no vertices at all.
    const Case cases[] = {
        {"enabled", 0.8f, false, true, true, z::ColorRGBA(1.0f, 0.0f, 0.0f, 0.8f)},
        {"disabled halves alpha", 0.8f, false, true, false, z::ColorRGBA(1.0f, 0.0f, 0.0f, 0.4f)},
        {"transparent draws nothing", 0.0f, false, true, false, z::ColorRGBA()},
        {"hovered", 0.8f, true, true, true, hover},
        {"hovered before the enabled test", 0.8f, true, true, false, hover},
        {"hovered without bit 14", 0.8f, true, false, true, z::ColorRGBA(1.0f, 0.0f, 0.0f, 0.8f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case makes vertex counts start at zero.
        DrawingFixture f;
        GUIView view(Rectangle<float>(1.0f, 2.0f, 3.0f, 4.0f), z::ColorRGBA(1.0f, 0.0f, 0.0f, c.alpha));
        view.hoverColor = hover;
        view.SetFlag(GUIViewFlag::HOVER_COLOR, c.hoverColorBit);
        view.SetFlag(GUIViewFlag::ENABLED, c.enabled);
        // hoveredView is set just for the Draw and cleared right after, so the static never points
        // at a view leaving scope.
        GUIView::hoveredView = c.hovered ? &view : nullptr;
        view.Draw(*f.graphics);
        GUIView::hoveredView = nullptr;
        const auto shapes = f.Shapes();
        if (c.expected.a == 0.0f)
        {
            EXPECT_EQ(0u, f.graphics->GetVertexCount());
            continue;
        }
        ASSERT_EQ(1u, shapes.size());
        ExpectShape(shapes[0], c.expected, view.frame);
    }
}

TEST(GUIView, ClipCutsContentAndChildrenButNotTheDecorations)
{
    DrawingFixture f;
    GUIView root(Rectangle<float>(100.0f, 100.0f, 600.0f, 400.0f), z::ColorRGBA());
    GUIView* view = AddChild(root, Rectangle<float>(10.5f, 20.7f, 50.9f, 40.2f), kViewRed);
    AddChild(*view, Rectangle<float>(40.0f, 30.0f, 100.0f, 100.0f), kViewBlue);
    view->SetFlag(GUIViewFlag::CLIP, true);
    view->SetFlag(GUIViewFlag::OUTLINE, true);

    root.Draw(*f.graphics);
    const auto& batches = f.graphics->GetBatches();
    // There are three batches: the fill unclipped, the child clipped, and the outline unclipped
    // again.
    ASSERT_EQ(3u, batches.size());
    EXPECT_FALSE(batches[0].clipEnabled); // the view's own fill
    EXPECT_TRUE(batches[1].clipEnabled);  // its child
    // The frame in root space is 110.5,120.7,50.9,40.2, and the clip keeps only the integer parts:
    // 110,120,50,40.
    EXPECT_EQ(Rectangle<std::int32_t>(110, 120, 50, 40), batches[1].clip);
    EXPECT_FALSE(batches[2].clipEnabled); // the outline
    // A clip depth of zero shows that every clip push was popped.
    EXPECT_EQ(0u, f.graphics->GetClipDepth());
}

TEST(GUIView, DrawAppliesAnInvalidLayoutAndHiddenViewsDrawNothing)
{
    DrawingFixture f;
    std::vector<std::string> journal;
    RecordingView view(&journal, "v");
    view.backgroundColor = kViewRed;
    // The first Draw runs OnLayout once, because a new view starts with an invalid layout.
    view.Draw(*f.graphics);
    EXPECT_EQ(std::vector<std::string>{"v layout"}, journal);
    f.graphics->Reset();
    view.Draw(*f.graphics);
    EXPECT_EQ(1u, journal.size());
    // The second Draw does not lay out again and queues four vertices for the fill.
    EXPECT_EQ(4u, f.graphics->GetVertexCount());

    f.graphics->Reset();
    view.SetVisible(false);
    // Even with an invalid layout, a hidden view neither draws nor lays out.
    view.layout->Invalidate();
    view.Draw(*f.graphics);
    EXPECT_EQ(0u, f.graphics->GetVertexCount());
    EXPECT_EQ(1u, journal.size());
}

TEST(GUIView, ScaleResizesTheWholeSubtreeOnce)
{
    GUIView view(Rectangle<float>(10.0f, 20.0f, 100.0f, 30.0f), z::ColorRGBA());
    view.SetMargins(z::GUIMargins{5.0f, 5.0f, 5.0f, 5.0f});
    GUIView* child = AddChild(view, Rectangle<float>(1.0f, 1.0f, 2.0f, 2.0f));
    GUIView* grandchild = AddChild(*child, Rectangle<float>(1.0f, 1.0f, 2.0f, 2.0f));
    FrameCounter counter(view);

    view.SetScale(2.0f);
    // 10,20,100,30 times 2 gives 20,40,200,60, with one frame event.
    EXPECT_EQ(Rectangle<float>(20.0f, 40.0f, 200.0f, 60.0f), view.frame);
    EXPECT_EQ((z::GUIMargins{10.0f, 10.0f, 10.0f, 10.0f}), view.margins);
    EXPECT_EQ(1, counter.count);
    EXPECT_EQ(2.0f, child->scale);
    EXPECT_EQ(2.0f, grandchild->scale);
    // The grandchild's 1,1,2,2 is doubled once, not once per ancestor.
    EXPECT_EQ(Rectangle<float>(2.0f, 2.0f, 4.0f, 4.0f), grandchild->frame);
    EXPECT_EQ(2.0f, view.layout->scale);

    view.layout->valid = true;
    // Setting the same scale again fires no event and leaves the layout valid.
    view.SetScale(2.0f);
    EXPECT_EQ(1, counter.count);
    EXPECT_TRUE(view.layout->valid);
    EXPECT_EQ(Rectangle<float>(20.0f, 40.0f, 200.0f, 60.0f), view.frame);

    // A scale with no ratio to the current one is refused.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
    {
        SCOPED_TRACE(bad);
        // Zero, negative, infinite and NaN scales are ignored throughout the subtree.
        view.SetScale(bad);
        EXPECT_EQ(2.0f, view.scale);
        EXPECT_EQ(2.0f, grandchild->scale);
        EXPECT_EQ(Rectangle<float>(20.0f, 40.0f, 200.0f, 60.0f), view.frame);
    }
    // Going back to 1 halves everything and restores the original frame.
    view.SetScale(1.0f);
    EXPECT_EQ(Rectangle<float>(10.0f, 20.0f, 100.0f, 30.0f), view.frame);
}

namespace
{

// Writes down where it was drawn from.
class FrameRecordingView : public GUIView
{
public:
    FrameRecordingView() : GUIView(Rectangle<float>(5.0f, 6.0f, 7.0f, 8.0f), z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f)) {}

    // Records the frame and parent at the moment DrawContent runs, to observe what RenderToTexture
    // changes temporarily.
    void DrawContent(z::Graphics2D&) override
    {
        drawnFrames.push_back(frame);
        drawnParents.push_back(parent);
    }

    std::vector<Rectangle<float>> drawnFrames;
    std::vector<GUIView*> drawnParents;
};

}

TEST(GUIView, RenderToTextureFitsTheViewAndPutsEverythingBack)
{
    DrawingFixture f;
    // A 256 by 128 RGBA8 texture serves as the render target.
    z::TextureResource resource("gui.target", z::TextureFormat::RGBA8, 256, 128, 4, false, false, false, 0);
    z::Texture2D texture(&resource);
    GUIView parent;
    auto* view = new FrameRecordingView();
    parent.AddView(view);
    view->release();
    FrameCounter counter(*view);

    const z::RenderContext::Viewport contextViewport{1, 2, 640, 480};
    f.context->viewport = contextViewport;
    f.graphics->SetViewport(Rectangle<std::int32_t>(0, 0, 640, 480));
    // The context and graphics are given non-default state, so the test can check that it is
    // restored.
    f.graphics->SetContentScale(2.0f);

    view->RenderToTexture(&texture, true, f.context.get(), f.graphics.get());

    // With fit on, the content is drawn at the origin at the texture's size and detached from the
    // parent. Both are restored afterwards.
    EXPECT_EQ(std::vector<Rectangle<float>>{Rectangle<float>(0.0f, 0.0f, 256.0f, 128.0f)}, view->drawnFrames);
    EXPECT_EQ(std::vector<GUIView*>{nullptr}, view->drawnParents);
    EXPECT_EQ(Rectangle<float>(5.0f, 6.0f, 7.0f, 8.0f), view->frame);
    EXPECT_EQ(&parent, view->parent);
    // Two frame events fire: one when the frame is fitted and one when it is restored.
    EXPECT_EQ(2, counter.count);

    ASSERT_EQ(1u, f.context->draws.size());
    EXPECT_NE(nullptr, f.context->draws[0].target);
    EXPECT_EQ(&texture, f.context->draws[0].target->GetColorAttachment(0));
    // The single draw goes to a target whose colour attachment is the texture, with a viewport
    // matching the texture size.
    EXPECT_EQ((z::RenderContext::Viewport{0, 0, 256, 128}), f.context->draws[0].viewport);

    // Afterwards the render target, the context viewport, the graphics viewport and the content
    // scale are all back to their earlier values.
    EXPECT_EQ(nullptr, f.context->renderTarget);
    EXPECT_EQ(contextViewport, f.context->viewport);
    EXPECT_EQ(Rectangle<std::int32_t>(0, 0, 640, 480), f.graphics->GetViewport());
    EXPECT_EQ(2.0f, f.graphics->GetContentScale());

    // Without fit the view is drawn where its frame puts it; hidden, it draws nothing.
    view->RenderToTexture(&texture, false, f.context.get(), f.graphics.get());
    // Without fit, the recorded frame is the view's own 5,6,7,8.
    EXPECT_EQ(Rectangle<float>(5.0f, 6.0f, 7.0f, 8.0f), view->drawnFrames.back());
    view->SetVisible(false);
    view->RenderToTexture(&texture, true, f.context.get(), f.graphics.get());
    // While hidden, the view makes no DrawContent call and no draw.
    EXPECT_EQ(2u, view->drawnFrames.size());
    EXPECT_EQ(2u, f.context->draws.size());
    // With a null texture the call must return without throwing; nothing else is checked.
    view->RenderToTexture(nullptr, true, f.context.get(), f.graphics.get());
}

TEST(GUIView, PlainViewsAreMadeByTheViewFactory)
{
    using Factory = z::FactoryBase<GUIView>;
    // "view" is the name the plain GUIView is registered under.
    Factory* factory = Factory::FindFactory("view");
    ASSERT_NE(nullptr, factory);
    GUIView* view = factory->Create();
    GUIView* other = factory->Create();
    // Each Create call returns a distinct view with one reference, no parent and the default
    // frame.
    EXPECT_NE(view, other);
    EXPECT_EQ(typeid(GUIView), typeid(*view));
    EXPECT_EQ(1, view->GetReferenceCount());
    EXPECT_EQ(nullptr, view->parent);
    EXPECT_EQ(Rectangle<float>(0.0f, 0.0f, 100.0f, 10.0f), view->frame);
    view->release();
    other->release();

    // FindName maps a type back to its name. A subclass that is not registered gives an empty
    // string.
    EXPECT_EQ("view", Factory::FindName(std::type_index(typeid(GUIView))));
    EXPECT_EQ("", Factory::FindName(std::type_index(typeid(RecordingView))));
    EXPECT_EQ(z::ColorRGBA(1.0f, 1.0f, 1.0f, 0.05f), GUIView::glossColor);
    EXPECT_EQ(z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), GUIView::clearColor);
}

namespace
{

// Exposes the protected DispatchPointer and records each handler call as "what id x,y bbutton".
class PointerJournalView : public GUIView
{
public:
    using GUIView::DispatchPointer;

    void OnPointerHover(int id, float x, float y, int button) override { Write("hover", id, x, y, button); }
    void OnPointerDown(int id, float x, float y, int button) override { Write("down", id, x, y, button); }
    void OnPointerMove(int id, float x, float y, int button) override { Write("move", id, x, y, button); }
    void OnPointerUp(int id, float x, float y, int button) override { Write("up", id, x, y, button); }
    void OnPointerCancel(int id, float x, float y, int button) override { Write("cancel", id, x, y, button); }

    std::vector<std::string> journal;

private:
    void Write(const char* what, int id, float x, float y, int button)
    {
        // Coordinates are truncated to int in the text.
        journal.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(static_cast<int>(x)) +
                          "," + std::to_string(static_cast<int>(y)) + " b" + std::to_string(button));
    }
};

}

TEST(GUIView, PointerRecordsGoToTheOperationOfTheirState)
{
    PointerJournalView view;
    for (int state : {1, 2, 3, 0, 4, 5, -1, 9})
        view.DispatchPointer(state, 7, 12.0f, 34.0f, 2);
    // States 1, 2, 3 and 0 give down, move, up and hover. Of 4, 5, -1 and 9, exactly one call
    // produces cancel and the others produce nothing.
    EXPECT_EQ((std::vector<std::string>{"down 7 12,34 b2", "move 7 12,34 b2", "up 7 12,34 b2", "hover 7 12,34 b2",
                                        "cancel 7 12,34 b2"}),
              view.journal);
}

TEST(GUIView, RenderToTexturePutsEverythingBackWhenDrawingThrows)
{
    class ThrowingView : public GUIView
    {
    public:
        void DrawContent(z::Graphics2D&) override { throw std::runtime_error("drawing failed"); }
    };
    DrawingFixture f;
    z::TextureResource resource("gui.target", z::TextureFormat::RGBA8, 64, 32, 4, false, false, false, 0);
    z::Texture2D texture(&resource);
    GUIView parent;
    auto* view = new ThrowingView();
    parent.AddView(view);
    view->release();
    const Rectangle<float> frame = view->frame;
    f.context->viewport = z::RenderContext::Viewport{0, 0, 640, 480};

    // The exception from DrawContent escapes RenderToTexture, yet the frame, parent, render
    // target, target stack and viewports are all restored.
    EXPECT_THROW(view->RenderToTexture(&texture, true, f.context.get(), f.graphics.get()), std::runtime_error);
    EXPECT_EQ(frame, view->frame);
    EXPECT_EQ(&parent, view->parent);
    EXPECT_EQ(nullptr, f.context->renderTarget);
    EXPECT_TRUE(f.context->renderTargetStack.empty());
    EXPECT_EQ((z::RenderContext::Viewport{0, 0, 640, 480}), f.context->viewport);
    // 800 by 600 is the size the fixture's Graphics2D was built with, since this test never set
    // another viewport.
    EXPECT_EQ(Rectangle<std::int32_t>(0, 0, 800, 600), f.graphics->GetViewport());
}
