#include "BVUnderLayer.h"

#include "BVControl.h"
#include "BVControlType.h"
#include "BVDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// How the root's children are split at scale, one letter each: "-" drawn whole, "o" split with
// its box's outline among the still parts, "b" without it.
std::string Split(const BVControl& root, float scale = 1.0f)
{
    const std::vector<Poco::AutoPtr<BVControl>>& children = root.GetChildren();
    std::vector<BVRenderer::Split> kinds(children.size());
    const std::size_t count = BVUnderLayer::ChooseSplit(children, scale, kinds);
    std::string result;
    for (BVRenderer::Split kind : kinds)
        result += kind == BVRenderer::Split::WHOLE ? '-' : kind == BVRenderer::Split::WITH_OUTLINE ? 'o' : 'b';
    EXPECT_EQ(count, std::size_t(std::count_if(result.begin(), result.end(), [](char c) { return c != '-'; })));
    return result;
}

// A control's still parts are kept under everything: only where they can share no pixel with
// what moves before them. At one pixel a unit, an outline of 1 shades pixels whose centres lie
// within 1.25 of a box, a background those within 1; a fader draws its outline last, a
// button's moving shape keeps inside its frame.
TEST(BVUnderLayer, StillPartsAreKeptOnlyWhereNothingDrawnBeforeReachesThem)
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
         "o-"},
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
         "b--"},
        {"over a button's box, not its moving shape",
         [](BVControl& root) {
             Add(root, BVControlType::BUTTON, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {40.5f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {37.5f, 0.0f, 10.0f, 10.0f});
         },
         "ob-"},
        {"a button's outline moving where only its background clears",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {41.6f, 0.0f, 40.0f, 40.0f});
         },
         "bb"},
        {"apart at one scale, not at another",
         [](BVControl& root) {
             Add(root, BVControlType::FADER, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::FADER, {44.0f, 0.0f, 40.0f, 40.0f});
         },
         "b-", 0.25f},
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
         "o-"},
        {"a radar's cursor past its rim",
         [](BVControl& root) {
             Add(root, BVControlType::RADAR, {0.0f, 0.0f, 100.0f, 100.0f});
             Add(root, BVControlType::FADER, {103.0f, 0.0f, 30.0f, 30.0f});
             Add(root, BVControlType::FADER, {103.0f, 120.0f, 30.0f, 30.0f});
         },
         "o-b"},
        {"hidden controls draw nothing",
         [](BVControl& root) {
             Add(root, BVControlType::BUTTON, {20.0f, 0.0f, 40.0f, 40.0f})->SetProperty("visible", false);
             Add(root, BVControlType::BUTTON, {0.0f, 0.0f, 40.0f, 40.0f});
         },
         "-o"},
        {"containers and radios are drawn whole",
         [](BVControl& root) {
             Add(root, BVControlType::GROUP, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {30.0f, 30.0f, 20.0f, 20.0f});
             Add(root, BVControlType::RADIO, {60.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BOX, {120.0f, 0.0f, 40.0f, 40.0f});
         },
         "---o"},
        {"a group clips its children",
         [](BVControl& root) {
             Poco::AutoPtr<BVControl> group = Add(root, BVControlType::GROUP, {0.0f, 0.0f, 40.0f, 40.0f});
             Add(*group, BVControlType::BUTTON, {30.0f, 0.0f, 40.0f, 40.0f});
             Add(root, BVControlType::BUTTON, {42.0f, 0.0f, 10.0f, 10.0f});
         },
         "-o"},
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

}
