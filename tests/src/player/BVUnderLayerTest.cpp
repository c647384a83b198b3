#include "BVUnderLayer.h"

#include "BVControl.h"
#include "BVControlType.h"
#include "BVDocument.h"

#include "z_Graphics2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

Poco::AutoPtr<BVControl> Add(BVControl& parent, BVControlType::Type type, const z::Rectangle<float>& frame)
{
    Poco::AutoPtr<BVControl> control(new BVControl(type, frame, z::ColorRGBA(0.0f, 0.6f, 1.0f, 1.0f)));
    parent.AddChild(control);
    return control;
}

std::int64_t Area(const z::Rectangle<std::int32_t>& r)
{
    return std::int64_t(r.w) * std::int64_t(r.h);
}

bool Within(const z::Rectangle<std::int32_t>& inner, const z::Rectangle<std::int32_t>& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// How the root's children are split at scale, one letter each: "-" drawn whole, "o" split with
// its box's outline among the still parts, "b" without it; in capitals where some of the still
// parts are drawn in order. Checks that the pieces a split control's still parts are drawn in
// cover what they may shade once each.
std::string Split(const BVControl& root, float scale = 1.0f, std::vector<BVRenderer::StillAreas>* out = nullptr)
{
    const std::vector<Poco::AutoPtr<BVControl>>& children = root.GetChildren();
    std::vector<BVRenderer::Split> kinds(children.size());
    std::vector<BVRenderer::StillAreas> areas(children.size());
    std::vector<z::Rectangle<std::int32_t>> kept;
    const std::size_t count = BVUnderLayer::ChooseSplit(children, scale, kinds, &kept, areas);
    EXPECT_EQ(kept.size(), count);
    std::string result;
    std::size_t k = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i)
    {
        const BVRenderer::Split kind = kinds[i];
        const BVRenderer::StillAreas& area = areas[i];
        const bool inOrder = !area.inOrder.empty() || !area.atEnd.empty();
        char letter = kind == BVRenderer::Split::WHOLE ? '-' : kind == BVRenderer::Split::WITH_OUTLINE ? 'o' : 'b';
        if (inOrder)
            letter = char(std::toupper(letter));
        result += letter;
        if (kind == BVRenderer::Split::WHOLE)
        {
            EXPECT_TRUE(area.under.empty() && !inOrder) << i;
            continue;
        }
        const z::Rectangle<std::int32_t> still = kept.at(k++);
        if (!inOrder)
        {
            EXPECT_TRUE(area.under.empty()) << i;
            continue;
        }
        std::vector<z::Rectangle<std::int32_t>> pieces = area.under;
        pieces.insert(pieces.end(), area.inOrder.begin(), area.inOrder.end());
        pieces.insert(pieces.end(), area.atEnd.begin(), area.atEnd.end());
        std::int64_t sum = 0;
        for (std::size_t a = 0; a < pieces.size(); ++a)
        {
            EXPECT_TRUE(Within(pieces[a], still)) << i;
            sum += Area(pieces[a]);
            for (std::size_t b = a + 1; b < pieces.size(); ++b)
                EXPECT_EQ(Area(z::Graphics2D::Intersection(pieces[a], pieces[b])), 0) << i;
        }
        EXPECT_EQ(sum, Area(still)) << i;
    }
    EXPECT_EQ(count, std::size_t(std::count_if(result.begin(), result.end(), [](char c) { return c != '-'; })));
    if (out != nullptr)
        *out = areas;
    return result;
}

// A control's still parts are kept under everything where they can share no pixel with what
// moves before them, and drawn in order where they may, unless that is over half of them. At
// one pixel a unit, an outline of 1 shades pixels whose centres lie within 1.33 of a box, a
// background those within 1, both around its round corners; a fader draws its outline last, a
// button's moving shape keeps inside its frame.
TEST(BVUnderLayer, StillPartsAreKeptWhereNothingDrawnBeforeReachesThemAndDrawnInOrderWhereSomethingMay)
{
    struct Case
    {
        std::string what;
        std::function<void(BVControl&)> build;
        std::string split;
        float scale = 1.0f;
    };
    const std::vector<Case> cases = {
        {"the first drawn, under a later one",
         [](BVControl& root) {
             Add(root, BVControlType::BUTTON, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {20.0f, 0.0f, 40.0f, 40.0f});
         },
         "oB"},
        {"apart by what an outline and a background reach",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {41.6f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {0.0f, 41.6f, 40.0f, 40.0f});
         },
         "bbb"},
        {"a pixel centre within reach of both",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {41.4f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {0.0f, 41.4f, 40.0f, 40.0f});
         },
         "bBB"},
        {"over a button's box, not its moving shape",
         [](BVControl& root) {
             Add(root, BVControlType::BUTTON, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {40.5f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {37.5f, 0.0f, 10.0f, 10.0f});
         },
         "ob-"},
        {"a button's outline kept where only its background clears",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {41.6f, 0.0f, 40.0f, 40.0f});
         },
         "bO"},
        {"apart at one scale, not at another",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {44.0f, 0.0f, 40.0f, 40.0f});
         },
         "bB", 0.25f},
        {"apart at this scale",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {44.0f, 0.0f, 40.0f, 40.0f});
         },
         "bb"},
        {"a ring wider than its frame is tall",
         [](BVControl& root) {
             Add(root, BVControlType::BUTTON, {0.0f, 0.0f, 100.0f, 30.0f});
             Add(root, BVControlType::RADIAL, {0.0f, 50.0f, 100.0f, 20.0f});
         },
         "oB"},
        {"a radar's cursor past its rim, not at the corners of its frame",
         [](BVControl& root) {
             Add(root, BVControlType::RADAR, {0.0f, 0.0f, 100.0f, 100.0f});
             Add(root, BVControlType::FADER, {103.0f, 35.0f, 30.0f, 30.0f});
             Add(root, BVControlType::FADER, {101.0f, 101.0f, 30.0f, 30.0f});
         },
         "oBb"},
        {"diagonal neighbours' round corners share no pixel",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {41.6f, 41.6f, 40.0f, 40.0f});
         },
         "bo"},
        {"hidden controls draw nothing",
         [](BVControl& root) {
             Add(root, BVControlType::BUTTON, {20.0f, 0.0f, 40.0f, 40.0f})->SetProperty("visible", false);
             Add(root, BVControlType::BUTTON, {0.0f, 0.0f, 40.0f, 40.0f});
         },
         "-o"},
        {"containers are drawn whole, what they may shade in order; a radio keeps its outline",
         [](BVControl& root) {
             Add(root, BVControlType::GROUP, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {30.0f, 30.0f, 20.0f, 20.0f});
             Add(root, BVControlType::RADIO, {60.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BOX, {120.0f, 0.0f, 40.0f, 40.0f});
         },
         "-Ooo"},
        {"radios whose cells come near their outline are drawn whole",
         [](BVControl& root) {
             Add(root, BVControlType::RADIO, {0.0f, 0.0f, 40.0f, 40.0f})->SetProperty("cornerRadius", 10.0f);
             Add(root, BVControlType::RADIO, {60.0f, 0.0f, 40.0f, 40.0f});
         },
         "--", 0.5f},
        {"a group clips its children",
         [](BVControl& root) {
             Poco::AutoPtr<BVControl> group = Add(root, BVControlType::GROUP, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(*group, BVControlType::BUTTON, {30.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {42.0f, 0.0f, 10.0f, 10.0f});
         },
         "-o"},
        {"wholly under what moves before it",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {5.0f, 5.0f, 30.0f, 30.0f});
         },
         "b-"},
        {"text without a clip may reach any control",
         [](BVControl& root) {
             Add(root, BVControlType::BUTTON, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::LABEL, {200.0f, 0.0f, 40.0f, 40.0f})->SetProperty("textClip", false);
         },
         "--"},
    };
    for (const Case& c : cases)
    {
        Poco::AutoPtr<BVDocument> document(new BVDocument());
        document->SetSize(400, 300);
        c.build(*document->root);
        EXPECT_EQ(Split(*document->root, c.scale), c.split) << c.what;
    }
}

// Two faders a pixel centre apart: where the first may shade, in the column between them, the
// second's background is drawn in order, but for the ends its round corners leave alone; the
// rest of it stays in the layer.
TEST(BVUnderLayer, WhatMovesBeforeAStillPartTakesItsPixelsOutOfTheLayer)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(400, 300);
    Add(*document->root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
    Add(*document->root, BVControlType::FADER, {41.4f, 0.0f, 40.0f, 40.0f});
    std::vector<BVRenderer::StillAreas> areas;
    ASSERT_EQ(Split(*document->root, 1.0f, &areas), "bB");
    using Rect = z::Rectangle<std::int32_t>;
    EXPECT_EQ(areas[1].inOrder, std::vector<Rect>({{40, 0, 1, 40}}));
    EXPECT_TRUE(areas[1].atEnd.empty());
    EXPECT_EQ(areas[1].under, std::vector<Rect>({{40, -1, 42, 1}, {40, 40, 42, 1}, {41, 0, 41, 40}}));
}

// A piece that neither the rest of its control nor anything drawn after it may shade is drawn
// after everything: a button's value keeps inside its frame, a fader's outline does not, and a
// control drawn later beside the piece keeps it in its place.
TEST(BVUnderLayer, PiecesNothingLaterReachesAreDrawnAfterEverything)
{
    using Rect = z::Rectangle<std::int32_t>;
    struct Case
    {
        std::string what;
        BVControlType::Type second;
        bool third;
        bool atEnd;
    };
    const std::vector<Case> cases = {
        {"a button after a fader", BVControlType::BUTTON, false, true},
        {"a fader after a fader", BVControlType::FADER, false, false},
        {"a button after a fader, a box over the piece after both", BVControlType::BUTTON, true, false},
    };
    for (const Case& c : cases)
    {
        Poco::AutoPtr<BVDocument> document(new BVDocument());
        document->SetSize(400, 300);
        Add(*document->root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
        Add(*document->root, c.second, {41.4f, 0.0f, 40.0f, 40.0f});
        if (c.third)
            Add(*document->root, BVControlType::BOX, {38.0f, 20.0f, 5.0f, 5.0f});
        std::vector<BVRenderer::StillAreas> areas;
        Split(*document->root, 1.0f, &areas);
        const std::vector<Rect>& pieces = c.atEnd ? areas[1].atEnd : areas[1].inOrder;
        EXPECT_EQ(pieces.size(), 1u) << c.what;
        EXPECT_TRUE((c.atEnd ? areas[1].inOrder : areas[1].atEnd).empty()) << c.what;
    }
}
}
