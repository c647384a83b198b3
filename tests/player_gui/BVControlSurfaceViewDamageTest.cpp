// The player draws again only what changed: after random value, property and page changes on a
// mixed surface, the picture it kept up frame by frame is, byte for byte, what a full redraw of
// the same state shows.
#include "PlayerWindowTestSupport.h"

#include "Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;

class BVControlSurfaceViewDamageTest : public quorbel::test::PlayerWindowTest
{
protected:
    // Where the cells of the types go: the first one's corner, their size and their pitch.
    struct Cells
    {
        float x, y, w, h, pitchX, pitchY;
    };

    // Every type in cells (overlapping ones by default), a GROUP clipping a button that reaches
    // out of it, a PAGER of three pages and a 3 x 3 GRID.
    Poco::AutoPtr<BVDocument> MixedDocument(const Cells& cells = {4.0f, 4.0f, 66.0f, 66.0f, 58.0f, 62.0f})
    {
        Poco::AutoPtr<BVDocument> document = NewDocument();
        BVControl& root = *document->root;
        const BVControlType::Type types[] = {BVControlType::BUTTON,  BVControlType::LABEL, BVControlType::TEXT,
                                             BVControlType::FADER,   BVControlType::XY,    BVControlType::RADIAL,
                                             BVControlType::ENCODER, BVControlType::RADAR, BVControlType::RADIO,
                                             BVControlType::BOX};
        int i = 0;
        for (BVControlType::Type type : types)
        {
            const float x = float(i % 5) * cells.pitchX + cells.x;
            const float y = float(i / 5) * cells.pitchY + cells.y;
            Poco::AutoPtr<BVControl> control = Add(root, type, {x, y, cells.w, cells.h});
            if (type == BVControlType::TEXT)
                control->SetValue("text", std::string("the quick brown fox jumps over the lazy dog"), 1);
            controls.push_back(control);
            ++i;
        }
        Poco::AutoPtr<BVControl> group = Add(root, BVControlType::GROUP, {10, 132, 90, 90});
        group->SetProperty("background", true);
        controls.push_back(group);
        controls.push_back(Add(*group, BVControlType::BUTTON, {10, 10, 30, 30}));
        controls.push_back(Add(*group, BVControlType::BUTTON, {60, 50, 50, 50}));
        pager = Add(root, BVControlType::PAGER, {110, 132, 100, 100});
        for (int page = 0; page < 3; ++page)
        {
            Poco::AutoPtr<BVControl> group = Add(*pager, BVControlType::GROUP, {0, 0, 100, 100});
            controls.push_back(Add(*group, page == 1 ? BVControlType::RADIAL : BVControlType::FADER, {10, 45, 60, 50}));
        }
        pager->UpdateGrid();
        controls.push_back(pager);
        Poco::AutoPtr<BVControl> grid = Add(root, BVControlType::GRID, {220, 132, 96, 96});
        grid->SetProperty("gridX", 3);
        grid->SetProperty("gridY", 3);
        grid->UpdateGrid();
        controls.push_back(grid);
        for (const Poco::AutoPtr<BVControl>& cell : grid->GetChildren())
            controls.push_back(cell);
        return document;
    }

    // One random change of a value, a property, the pointer state or the page.
    void Change(std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        BVControl& control = *controls[random() % controls.size()];
        switch (random() % 9)
        {
        case 0:
        case 1:
            if (control.GetType() == BVControlType::LABEL || control.GetType() == BVControlType::TEXT)
                control.SetValue("text", std::to_string(random() % 100000), 1);
            else if (control.GetType() == BVControlType::RADIO)
                control.SetValue("x", int(random() % 5), 1);
            else
                control.SetValue("x", unit(random), 1);
            break;
        case 2:
            control.SetValue("y", unit(random), 1);
            break;
        case 3:
            control.SetProperty("color", z::ColorRGBA(unit(random), unit(random), unit(random), 1.0f));
            break;
        case 4:
            control.SetProperty("visible", !control.GetPropertyBool("visible", true));
            break;
        case 5:
        {
            z::Rectangle<float> frame = control.GetFrame();
            frame.x += float(int(random() % 31) - 15);
            frame.y += float(int(random() % 31) - 15);
            control.SetFrame(frame);
            break;
        }
        case 6:
            pager->SetPage(int(random() % 3), 1);
            break;
        case 7:
            control.SetProperty(random() % 2 ? "outline" : "background", bool(random() % 2));
            break;
        default:
            control.SetProperty("cursorDisplay", int(random() % 3));
            control.SetPointerCount(int(random() % 2));
            break;
        }
    }

    // The window after a frame against a full redraw's; on a difference, both saved and the test
    // failed. Drawn straight into the window, the same geometry lands on the window's pixel grid
    // through another projection than the texture's; what a flush holds decides which drawing
    // goes ahead of its shapes or waits behind them, so frames that fall into flushes
    // differently shade some fringes through other triangles. Either may round a fringe pixel's
    // channel one step the other way: within 1 allows that and no more.
    void ExpectSame(const Picture& shown, const Picture& reference, const std::string& name, int within = 0)
    {
        ASSERT_EQ(shown.pixels.size(), reference.pixels.size());
        std::size_t differing = 0;
        int largest = 0;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
        {
            const int d = std::abs(int(shown.pixels[i]) - int(reference.pixels[i]));
            differing += d != 0;
            largest = std::max(largest, d);
        }
        if (differing == 0)
            return;
        std::printf("%s: %zu bytes within %d of a full redraw\n", name.c_str(), differing, largest);
        // A hundredth of the window rounding the other way would be no rounding.
        if (largest <= within && differing * 100 <= shown.pixels.size())
            return;
        const std::string base =
            std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/damage-" + quorbel::test::Member() + "-" + name;
        shown.Save(base + ".shown.png");
        reference.Save(base + ".reference.png");
        FAIL() << name << ": " << differing << " bytes differ from a full redraw, by up to " << largest
               << "; pictures in " << base << ".*.png";
    }

    void TearDown() override
    {
        app->GetConfig().Set("controlsurface.orientation", std::string("NORTH"));
        app->GetConfig().Set("controlsurface.filter", 0);
        app->DispatchPendingEvents();
        PlayerWindowTest::TearDown();
    }

    std::vector<Poco::AutoPtr<BVControl>> controls;
    Poco::AutoPtr<BVControl> pager;
};

TEST_F(BVControlSurfaceViewDamageTest, DrawingOnlyWhatChangedShowsWhatAFullRedrawShows)
{
    const unsigned seed = 35;
    std::printf("random changes seeded with %u\n", seed);
    RecordProperty("seed", int(seed));
    std::mt19937 random(seed);
    Poco::AutoPtr<BVDocument> document = MixedDocument();
    Brev::SetDocument(document);
    Frame(2);

    z::RenderContext& context = *display->GetRenderContext();
    int partial = 0;
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round)
    {
        // Some rounds change nothing: the kept picture must then stand as it is.
        const int changes = int(random() % 4);
        for (int k = 0; k < changes; ++k)
            Change(random);
        const Picture kept = Capture();
        const std::uint64_t keptElements = context.elementCount;
        view->RedrawAll();
        const Picture redrawn = Capture();
        if (keptElements < context.elementCount)
            ++partial;
        ExpectSame(kept, redrawn, "round" + std::to_string(round));
        if (HasFailure())
            return;
    }
    // The rounds above must have taken the partial path, not only full redraws.
    EXPECT_GT(partial, rounds / 4);
}

TEST_F(BVControlSurfaceViewDamageTest, WholeRedrawsStraightIntoTheWindowShowWhatTheTextureShows)
{
    const unsigned seed = 36;
    std::printf("random changes seeded with %u\n", seed);
    RecordProperty("seed", int(seed));
    std::mt19937 random(seed);
    Brev::SetDocument(MixedDocument());
    view->SetDrawingDirect(true);
    Frame(2);

    int direct = 0;
    int afterDirect = 0;
    for (int round = 0; round < 30; ++round)
    {
        const int kind = int(random() % 3);
        // A whole redraw goes straight into the window; a change after one must find the texture
        // behind and draw it whole.
        if (kind != 1)
        {
            view->RedrawAll();
            const Picture whole = Capture();
            direct += view->IsDrawingDirect() ? 1 : 0;
            if (kind == 0)
            {
                view->SetDrawingDirect(false);
                view->RedrawAll();
                const Picture reference = Capture();
                view->SetDrawingDirect(true);
                ExpectSame(whole, reference, "round" + std::to_string(round) + "-direct", 1);
                if (HasFailure())
                    return;
                continue;
            }
            ++afterDirect;
        }
        Change(random);
        const Picture kept = Capture();
        EXPECT_FALSE(view->IsDrawingDirect());
        view->SetDrawingDirect(false);
        view->RedrawAll();
        const Picture reference = Capture();
        view->SetDrawingDirect(true);
        ExpectSame(kept, reference, "round" + std::to_string(round) + "-kept");
        if (HasFailure())
            return;
    }
    EXPECT_GT(direct, 10);
    EXPECT_GT(afterDirect, 5);
}

TEST_F(BVControlSurfaceViewDamageTest, WhatTheTextureTurnsFiltersOrBlendsIsNotDrawnStraightIntoTheWindow)
{
    struct Case
    {
        const char* name;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"translucent", [] { Brev::GetDocument()->SetColor(z::ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f)); }},
        {"turned", [this] { app->GetConfig().Set("controlsurface.orientation", std::string("WEST")); }},
        {"filtered", [this] { app->GetConfig().Set("controlsurface.filter", 1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        controls.clear();
        Brev::SetDocument(MixedDocument());
        c.apply();
        view->SetDrawingDirect(false);
        Frame(2);
        view->RedrawAll();
        const Picture reference = Capture();
        view->SetDrawingDirect(true);
        view->RedrawAll();
        const Picture shown = Capture();
        EXPECT_FALSE(view->IsDrawingDirect());
        ExpectSame(shown, reference, c.name);
        app->GetConfig().Set("controlsurface.orientation", std::string("NORTH"));
        app->GetConfig().Set("controlsurface.filter", 0);
    }
}

TEST_F(BVControlSurfaceViewDamageTest, KeptStillPartsUnderMovingValuesShowWhatDrawingInOrderShows)
{
    const unsigned seed = 37;
    std::printf("random changes seeded with %u\n", seed);
    RecordProperty("seed", int(seed));
    std::mt19937 random(seed);
    // Cells two units apart on fractional edges, as a dense surface lays them out, each drawing
    // all it can: the still parts of many are kept.
    Poco::AutoPtr<BVDocument> document = MixedDocument({1.3f, 1.2f, 56.6f, 58.7f, 58.6f, 60.7f});
    for (std::size_t i = 0; i < 10; ++i)
        for (const char* key : {"background", "outline", "grid", "gridX", "gridY"})
            controls[i]->SetProperty(key, true);
    Brev::SetDocument(document);
    view->SetDrawingDirect(true);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Every value changes: each frame is drawn whole, straight into the window.
    const auto moveAll = [&] {
        for (Poco::AutoPtr<BVControl>& control : controls)
        {
            const BVControlType::Type type = control->GetType();
            if (type == BVControlType::LABEL || type == BVControlType::TEXT)
                control->SetValue("text", std::to_string(random() % 100000), 1);
            else if (type == BVControlType::RADIO)
                control->SetValue("x", int(random() % 5), 1);
            else
            {
                control->SetValue("x", unit(random), 1);
                control->SetValue("y", unit(random), 1);
            }
        }
    };
    moveAll();
    Frame(3);

    const BVUnderLayer& layer = view->GetUnderLayer();
    int reused = 0;
    // The last frame drawn over kept parts, for a person to look at.
    Picture kept;
    for (int round = 0; round < 24; ++round)
    {
        // Two frames after the reference: one in order, one that builds the layer.
        for (int k = 0; k < 2; ++k)
        {
            moveAll();
            Frame();
        }
        const std::size_t builds = layer.GetBuildCount();
        // Some rounds change properties, pointers, the page or the tree besides the values: the
        // layer must then stand aside, not show what was.
        const int kind = int(random() % 4);
        if (kind == 1)
            Change(random);
        else if (kind == 2)
        {
            Poco::AutoPtr<BVControl> added =
                Add(*document->root, BVControlType::BUTTON, {unit(random) * 280.0f, unit(random) * 200.0f, 30, 30});
            added->SetProperty("background", true);
            controls.push_back(added);
        }
        moveAll();
        const Picture shown = Capture();
        ASSERT_TRUE(view->IsDrawingDirect()) << "round " << round;
        if (layer.IsInUse() && layer.GetBuildCount() == builds)
        {
            ++reused;
            kept = shown;
        }
        if (kind == 0)
        {
            EXPECT_TRUE(layer.IsInUse()) << "round " << round;
        }
        else if (kind == 2)
        {
            EXPECT_FALSE(layer.IsInUse()) << "round " << round;
        }
        view->SetKeepingStillParts(false);
        view->RedrawAll();
        const Picture reference = Capture();
        view->SetKeepingStillParts(true);
        // The two frames fall into flushes differently.
        ExpectSame(shown, reference, "round" + std::to_string(round) + "-still", 1);
        if (HasFailure())
            return;
    }
    EXPECT_GT(reused, 6);
    kept.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/damage-" + quorbel::test::Member() + "-kept.png");
}
}
