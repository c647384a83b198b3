// What BVControlReach says a control may shade holds every pixel the renderer shades: the
// player keeps a control's still parts apart from what moves before it on that word alone, so
// a pixel shaded outside it would show in the wrong order.
#include "BVControlReach.h"

#include "BVControl.h"
#include "BVControlShape.h"
#include "BVControlType.h"
#include "BVOutlineStyle.h"

#include "RendererWindowTestSupport.h"
#include "z_Graphics2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using Rect = z::Rectangle<float>;

class BVControlReachTest : public quorbel::test::RendererWindowTest
{
protected:
    // The control drawn alone over the page, the parts pass gives as split.
    Picture Draw(const Poco::AutoPtr<BVControl>& control, float scale, BVRenderer::Parts pass, BVRenderer::Split split)
    {
        const BVRenderer::ControlList controls{control};
        const std::array<BVRenderer::Split, 1> splits{split};
        app->drawFirst = [&](z::Graphics2D& g) {
            g.FillRect({0, 0, float(kWidth), float(kHeight)}, z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
            BVRenderer::GetInstance()->DrawControls(controls, g, {0, 0}, Rect(), scale, pass, splits);
        };
        return Capture();
    }

    // The pixels off the page that area does not hold, at most a few of them.
    static std::string Outside(const Picture& picture, const BVShadedArea& area)
    {
        std::string found;
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const z::ColorRGBA c = picture.At(x, y);
                if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f)
                    continue;
                if (area.Covers(float(x) + 0.5f, float(y) + 0.5f) || ++count > 4)
                    continue;
                found += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        return found;
    }
};

// Controls of each type with random shapes, corner radii, outline styles, orientations, sizes
// and scales, on fractional positions, their values at the ends of their ranges: every pixel
// drawn lies inside what all of it may shade, and each part's pixels inside that part's.
TEST_F(BVControlReachTest, EveryPixelAControlShadesLiesInsideItsReach)
{
    const unsigned seed = 16;
    RecordProperty("seed", int(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const BVControlType::Type types[] = {BVControlType::BOX,    BVControlType::BUTTON,  BVControlType::LABEL,
                                         BVControlType::TEXT,   BVControlType::FADER,   BVControlType::XY,
                                         BVControlType::RADIAL, BVControlType::ENCODER, BVControlType::RADAR,
                                         BVControlType::RADIO,  BVControlType::GROUP,   BVControlType::GRID};
    const float scales[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f};
    const float radii[] = {0.0f, 1.0f, 4.0f, 10.0f};
    for (int round = 0; round < 144; ++round)
    {
        const BVControlType::Type type = types[std::size_t(round) % std::size(types)];
        const float scale = scales[random() % std::size(scales)];
        const float w = (2.0f + 100.0f * unit(random)) / scale;
        const float h = (2.0f + 100.0f * unit(random)) / scale;
        Poco::AutoPtr<BVControl> control(
            new BVControl(type, {(40.0f + unit(random)) / scale, (40.0f + unit(random)) / scale, w, h},
                          z::ColorRGBA(0.8f, 0.4f, 0.2f, 1.0f)));
        control->SetProperty("shape", int(1 + random() % 4));
        control->SetProperty("cornerRadius", radii[random() % std::size(radii)]);
        control->SetProperty("outlineStyle", int(random() % 3));
        control->SetProperty("orientation", int(random() % 4));
        for (const char* key : {"background", "outline", "grid", "gridX", "gridY", "cursor", "lines", "bar"})
            control->SetProperty(key, true);
        control->SetProperty("centered", bool(random() % 2));
        control->SetProperty("textSize", 24);
        control->SetValue("text", std::string("Wg jumps over the lazy dog, and again"), 0);
        // Values where the cursor, bars and lines reach furthest.
        if (type == BVControlType::RADIO)
            control->SetValue("x", int(random() % 5), 0);
        else
            control->SetValue("x", float(random() % 2), 0);
        control->SetValue("y", type == BVControlType::RADAR ? unit(random) : float(random() % 2), 0);
        if (type == BVControlType::GROUP)
        {
            Poco::AutoPtr<BVControl> child(new BVControl(BVControlType::BUTTON, {-5.0f, -5.0f, w + 10, h + 10},
                                                         z::ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f)));
            control->AddChild(child);
        }
        if (type == BVControlType::GRID)
            control->UpdateGrid();
        const std::string what = "round " + std::to_string(round) + ": type " + std::to_string(type) + ", shape " +
                                 std::to_string(control->GetPropertyInt("shape", 0)) + ", corner radius " +
                                 std::to_string(control->GetPropertyFloat("cornerRadius", 0.0f)) + ", style " +
                                 std::to_string(control->GetPropertyInt("outlineStyle", 0)) + ", " +
                                 std::to_string(w * scale) + " x " + std::to_string(h * scale) + " pixels at scale " +
                                 std::to_string(scale);
        const glm::vec2 origin{control->GetFrame().x * scale, control->GetFrame().y * scale};

        bool bounded = true;
        const BVShadedArea all = BVControlReach::All(*control, origin, scale, bounded);
        ASSERT_TRUE(bounded) << what;
        EXPECT_EQ(Outside(Draw(control, scale, BVRenderer::Parts::ALL, BVRenderer::Split::WHOLE), all), "")
            << what << ", all of it";
        std::array<BVControlReach::Option, 2> options;
        const int count = BVControlReach::SplitOptions(*control, origin, scale, options);
        for (int k = 0; k < count; ++k)
        {
            const BVControlReach::Option& option = options[std::size_t(k)];
            EXPECT_EQ(Outside(Draw(control, scale, BVRenderer::Parts::STILL, option.kind), option.still), "")
                << what << ", still parts of option " << k;
            EXPECT_EQ(Outside(Draw(control, scale, BVRenderer::Parts::MOVING, option.kind), option.moving), "")
                << what << ", moving parts of option " << k;
        }
    }
}

}
