#include "z_GUIView.h"

#include "z_GUILayout.h"
#include "z_GUITheme.h"

#include "LogCapture.h"

#include <Poco/Message.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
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
    explicit RecordingView(std::vector<std::string>* journal = nullptr, const std::string& tag = "")
        : GUIView(Rectangle<float>(0.0f, 0.0f, 10.0f, 10.0f), z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f)), journal(journal),
          tag(tag)
    {
    }

    ~RecordingView() override { Write("destroyed"); }

    void OnAdded() override
    {
        Write("added parent=" + std::to_string(parent != nullptr) + " w=" + std::to_string(static_cast<int>(frame.w)));
    }

    void OnRemoved() override { Write("removed parent=" + std::to_string(parent != nullptr)); }

    void OnLayout() override { Write("layout"); }

private:
    void Write(const std::string& text)
    {
        if (journal != nullptr)
            journal->push_back(tag + " " + text);
    }

    std::vector<std::string>* journal;
    std::string tag;
};

// Counts frame-changed notifications of one view.
class FrameCounter
{
public:
    explicit FrameCounter(GUIView& view) : view(view)
    {
        view.frameChangedEvent.AddHandler(z::EventHandler<FrameCounter, z::VoidEventArg>(this, &FrameCounter::OnFrame));
    }

    ~FrameCounter()
    {
        view.frameChangedEvent.RemoveHandler(
            z::EventHandler<FrameCounter, z::VoidEventArg>(this, &FrameCounter::OnFrame));
    }

    bool OnFrame(const void* sender, const z::VoidEventArg&)
    {
        EXPECT_EQ(&view, sender);
        ++count;
        return false;
    }

    GUIView& view;
    int count = 0;
};

// Restores one theme colour.
class ThemeColorGuard
{
public:
    explicit ThemeColorGuard(const std::string& key) : key(key), saved(z::GUITheme::GetInstance()->GetColor(key)) {}

    ~ThemeColorGuard() { z::GUITheme::GetInstance()->SetColor(key, saved); }

private:
    std::string key;
    z::ColorRGBA saved;
};

// Restores the display services and the hovered view a test changes.
class ViewStaticsGuard
{
public:
    ViewStaticsGuard() : services(GUIView::displayServices), hovered(GUIView::hoveredView) {}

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
    Pair()
    {
        parent = new GUIView();
        child = new GUIView();
        parent->AddView(child);
        child->release();
        Settle();
    }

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
    EXPECT_EQ(typeid(z::GUILayout), typeid(*view.layout));
    EXPECT_FALSE(view.IsPopupRoot());
}

TEST(GUIView, ThemeColoursAreCopiedWhenTheViewIsBuilt)
{
    ThemeColorGuard guard("default.foreground");
    GUIView before;
    const z::ColorRGBA red(1.0f, 0.0f, 0.0f, 1.0f);
    z::GUITheme::GetInstance()->SetColor("default.foreground", red);
    GUIView after;
    EXPECT_EQ(z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), before.foregroundColor);
    EXPECT_EQ(red, after.foregroundColor);
}

TEST(GUIView, AddingAViewThatHasAParentIsRefusedAndLogged)
{
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_DEBUG);
    GUIView first;
    GUIView second;
    auto* child = new GUIView();
    first.AddView(child);
    EXPECT_EQ(2, child->GetReferenceCount());

    second.AddView(child);
    second.InsertView(0, child);
    second.InsertViewAtFront(child);

    EXPECT_EQ(&first, child->parent);
    EXPECT_EQ(std::vector<GUIView*>{child}, first.children);
    EXPECT_TRUE(second.children.empty());
    EXPECT_EQ(2, child->GetReferenceCount());
    const auto messages = log.Messages();
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("z::GUIView::AddView: Adding view that already has parent!", messages[0].getText());
    EXPECT_EQ(Poco::Message::PRIO_DEBUG, messages[0].getPriority());
    child->release();
}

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

    EXPECT_EQ(Rectangle<float>(2.0f, 4.0f, 20.0f, 8.0f), child->frame);
    EXPECT_EQ((z::GUIMargins{10.0f, 10.0f, 10.0f, 10.0f}), child->margins);
    EXPECT_EQ(2.0f, child->scale);
    // OnAdded saw the parent set and the frame already scaled.
    EXPECT_EQ(std::vector<std::string>{"c added parent=1 w=20"}, journal);
    journal.clear();
}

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

    GUIView stranger;
    parent.RemoveView(&stranger);
    parent.RemoveViewAt(3);
    EXPECT_EQ(3u, parent.children.size());

    parent.RemoveView(b);
    EXPECT_EQ((std::vector<std::string>{"b removed parent=0", "b destroyed"}), journal);
    EXPECT_EQ((std::vector<GUIView*>{a, c}), parent.children);

    journal.clear();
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
    journal.clear();
    parent->release();
    EXPECT_EQ(nullptr, child->parent);
    EXPECT_EQ(1, child->GetReferenceCount());
    EXPECT_TRUE(journal.empty());
    child->release();
    EXPECT_EQ(std::vector<std::string>{"c destroyed"}, journal);
}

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
        Pair pair;
        FrameCounter counter(*pair.child);
        c.change(*pair.child);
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
    view.SetLayout(grid);
    EXPECT_EQ(grid, view.layout);
    EXPECT_EQ(1, grid->GetReferenceCount());
    EXPECT_EQ(2.0f, grid->scale);
    EXPECT_EQ(88.0f, grid->rowHeight);
    grid->valid = true;
    view.SetLayout(grid);
    view.SetLayout(nullptr);
    EXPECT_EQ(grid, view.layout);
    EXPECT_TRUE(grid->valid);
}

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
    EXPECT_EQ(0x24803ul | (1ul << 6), view.flags.to_ulong());
}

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
    EXPECT_EQ(unnamed, root.FindView(""));
    EXPECT_EQ(nullptr, root.FindView("Label"));
    EXPECT_EQ(nullptr, root.FindView("lab"));

    std::vector<GUIView*> found;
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
    const glm::vec2 local = grandchild->ConvertFromRoot(point);
    EXPECT_EQ(glm::vec2(40.0f, 40.0f), local); // minus 100,100 and 10,20; not its own origin
    EXPECT_EQ(point, grandchild->ConvertToRoot(local));
    EXPECT_EQ(glm::vec2(-1.0f, -2.0f), grandchild->ConvertFromParent({0.0f, 0.0f}));
    EXPECT_EQ(glm::vec2(1.0f, 2.0f), grandchild->ConvertToParent({0.0f, 0.0f}));
}

TEST(GUIView, DestroyingTheHoveredViewClearsItAndResetsTheCursor)
{
    ViewStaticsGuard guard;
    static int resets = 0;
    resets = 0;
    GUIView::displayServices.resetCursor = []() { ++resets; };

    auto* other = new GUIView();
    auto* hovered = new GUIView();
    GUIView::hoveredView = hovered;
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
    b->SetVisible(false);
    for (GUIView* v : {static_cast<GUIView*>(a), static_cast<GUIView*>(b), static_cast<GUIView*>(hiddenChild)})
        v->release();
    journal.clear();

    root.UpdateLayout();
    EXPECT_EQ((std::vector<std::string>{"a layout", "root layout"}), journal);
    journal.clear();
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
    EXPECT_EQ(&root, grandchild->GetGUI<Root>());
    EXPECT_EQ(&root, root.GetGUI<Root>());

    GUIView plain;
    EXPECT_EQ(nullptr, plain.GetGUI<Root>());
}
