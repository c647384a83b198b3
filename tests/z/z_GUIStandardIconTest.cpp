#include "z_GUIStandardIcon.h"

#include "ReleaseView.h"
#include "z_Factory.h"
#include "z_GUIClock.h"
#include "z_GUITheme.h"

#include "GUIWidgetTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using IconPtr = std::unique_ptr<z::GUIStandardIcon, quorbel::test::ReleaseView>;

using P = glm::vec2;

// Coverage a probe reads as drawn, and as clear (antialiasing fringes are about one unit wide, so
// clear points keep that distance from every shape).
constexpr float kOn = 128.0f;
constexpr float kOff = 8.0f;

struct IconCase
{
    int type;
    std::vector<P> on;
    std::vector<P> off;
};

}

class GUIStandardIcon : public ::testing::Test
{
protected:
    quorbel::test::DrawnTriangles Draw(z::GUIStandardIcon& icon)
    {
        drawing.g->Reset();
        return drawing.Record([&] { icon.DrawContent(*drawing.g); });
    }

    void Check(z::GUIStandardIcon& icon, const IconCase& c)
    {
        SCOPED_TRACE(testing::Message() << "icon " << c.type);
        icon.type = c.type;
        const quorbel::test::DrawnTriangles drawn = Draw(icon);
        for (const P& p : c.on)
            EXPECT_GE(drawn.AlphaAt(p), kOn) << "on (" << p.x << ", " << p.y << ")";
        for (const P& p : c.off)
            EXPECT_LT(drawn.AlphaAt(p), kOff) << "off (" << p.x << ", " << p.y << ")";
    }

    quorbel::test::GUIDrawing drawing;
};

// Every icon at 32 x 32 (m = 32, centre (16, 16)), probed on and off its shapes.
TEST_F(GUIStandardIcon, EachIconDrawsItsShapes)
{
    const std::vector<IconCase> cases = {
        {1, {{1.5f, 16}, {16, 30.5f}}, {{16, 16}, {6, 6}}},
        {2, {{16, 16}, {1, 1}, {31, 31}}, {{16, 34}, {34, 16}}},
        // Stroked bands lie inside the radius; probed a quarter width in.
        {3, {{16, 0.8f}, {31.2f, 16}}, {{16, 16}, {3, 3}}},
        {4, {{16, 16}, {16, 1}}, {{2, 2}, {30, 30}}},
        {5, {{4, 16}, {16, 4}, {28, 16}}, {{4, 4}, {28, 28}}},
        {6, {{4, 16}, {28, 16}}, {{16, 4}, {16, 28}}},
        {7, {{8, 8}, {24, 8}, {8, 24}, {24, 24}}, {{16, 4}, {4, 16}}},
        {8, {{8, 24}, {24, 16}}, {{8, 8}, {16, 16}}},
        {9, {{16, 24}, {16, 4}}, {{4, 4}, {28, 4}}},
        {10, {{16, 8}, {16, 28}}, {{4, 28}, {28, 28}}},
        {11, {{24, 16}, {4, 16}}, {{4, 4}, {4, 28}}},
        {12, {{8, 16}, {28, 16}}, {{28, 4}, {28, 28}}},
        // Border 3.52 wide, bars from 7.04 in.
        {13, {{1.5f, 16}, {10, 16}, {16, 10}}, {{5, 16}, {10, 10}}},
        {14, {{1.5f, 16}, {10, 16}}, {{16, 10}, {5, 16}}},
        // Arcs of radius 9.6 (band 1.6) over 220..350 and 40..180 degrees; arrow heads at the sides.
        {15, {{18.38f, 7.11f}, {12.85f, 24.65f}, {24.8f, 15.5f}, {7.2f, 16.5f}}, {{16, 16}, {16, 2}}},
        {16, {{4, 16}, {13.5f, 9}}, {{19, 16}, {24, 16}, {4, 4}}},
        // Waves of one unit at radii 3.2, 8 and 12.8 right of the centre.
        {17, {{4, 16}, {18.95f, 16}}, {{23.75f, 16}, {28.55f, 16}}},
        {18, {{18.95f, 16}, {23.75f, 16}}, {{28.55f, 16}, {21.4f, 16}}},
        {19, {{18.95f, 16}, {23.75f, 16}, {28.55f, 16}}, {{26.1f, 16}, {21.4f, 16}}},
        // Outline, the mark's bar and its dot.
        {20, {{16, 28.8f}, {8, 14.4f}, {16, 14}, {16, 23.36f}}, {{4, 4}, {10, 22}}},
        // Page from (4.8, 1.6) to (27.2, 30.4), folded corner to (16, 11.1).
        {21, {{4.8f, 16}, {16, 30.4f}, {27.2f, 20}, {16, 6}}, {{16, 20}, {30, 4}}},
        // Body from y 8 to 24, tab up to 3.28.
        {22, {{1.6f, 16}, {16, 24}, {30.4f, 16}, {20, 8}, {4, 3.28f}}, {{16, 16}, {20, 4}}},
        // Body from y 16, shackle of radius 7.4 around (16, 8), legs at 16 +- 7.14.
        {24, {{16, 24}, {16, 0.93f}, {8.86f, 12}, {23.14f, 12}}, {{16, 11}, {2, 4}}},
        // Arc of radius 9.6 from 180 through 270 and 0 to 90 degrees; its head at the left.
        {25, {{16, 6.8f}, {25.2f, 16}, {22.5f, 22.5f}, {7.2f, 15.5f}}, {{9.5f, 22.5f}, {16, 16}}},
        {26, {{16, 6.8f}, {6.8f, 16}, {9.5f, 22.5f}, {24.8f, 15.5f}}, {{22.5f, 22.5f}, {16, 16}}},
        // Lens of radius 10.56 around (10.56, 10.56), handle from (19.2, 19.2) to (28.8, 28.8).
        {27, {{10.56f, 0.8f}, {24, 24}}, {{10.56f, 10.56f}, {28, 4}}},
        // Pupil of radius 5.28; outline from y 5.44 to 26.56 across the frame.
        {28, {{16, 16}, {16, 5.84f}, {0.4f, 16}}, {{16, 9}, {2, 2}}},
        {29, {{16, 3}, {16, 16}, {16, 29}}, {{16, 9.6f}, {16, 22.4f}}},
        {30, {{28, 3}, {18, 16}, {5, 29}}, {{28, 16}, {18, 29}}},
        {31, {{4, 3}, {14, 16}, {27, 29}}, {{4, 16}, {14, 29}}},
        {32, {{8, 16}, {24, 16}, {16, 22.4f}}, {{16, 12}, {16, 28}}},
        {33, {{8, 16}, {24, 16}, {16, 9.6f}}, {{16, 20}, {16, 4}}},
        {34, {{16, 8}, {16, 24}, {9.6f, 16}}, {{20, 16}, {4, 16}}},
        {35, {{16, 8}, {16, 24}, {22.4f, 16}}, {{12, 16}, {28, 16}}},
    };
    IconPtr icon(new z::GUIStandardIcon());
    icon->SetFrame({0, 0, 32, 32});
    for (const IconCase& c : cases)
        Check(*icon, c);

    for (const int type : {0, -1, 36, 1000})
    {
        icon->type = type;
        EXPECT_TRUE(Draw(*icon).indices.empty()) << type;
    }
}

// Dot i sits at 45 i degrees on a ring of 0.35 h; the brightest dot moves on every 100 ms.
TEST_F(GUIStandardIcon, SpinnerFollowsTheClock)
{
    IconPtr icon(new z::GUIStandardIcon(z::GUIStandardIcon::Type::SPINNER));
    icon->SetFrame({0, 0, 32, 32});
    const float ring = 0.35f * 32;
    const auto dot = [&](int i) {
        const double a = i * 3.14159265358979 / 4.0;
        return P(16 + ring * static_cast<float>(std::cos(a)), 16 + ring * static_cast<float>(std::sin(a)));
    };
    z::GUIClock::Scope clock(0);
    for (int step = 0; step < 9; ++step)
    {
        SCOPED_TRACE(step);
        clock.Set(8000.0 + step * 100.0);
        const quorbel::test::DrawnTriangles drawn = Draw(*icon);
        const int bright = step % 8;
        EXPECT_GE(drawn.AlphaAt(dot(bright)), 250.0f);
        // The dot just ahead is the dimmest: brightness 1/8, drawn at half the radius (1.2).
        const int next = (bright + 1) % 8;
        EXPECT_NEAR(255.0f / 8.0f, drawn.AlphaAt(dot(next)), 2.0f);
        EXPECT_LT(drawn.AlphaAt(dot(next) + P(2.3f, 0)), kOff);
        EXPECT_LT(drawn.AlphaAt({16, 16}), kOff);
    }
    // Unchanged clock: the same picture.
    const quorbel::test::DrawnTriangles first = Draw(*icon);
    const quorbel::test::DrawnTriangles second = Draw(*icon);
    ASSERT_EQ(first.vertices.size(), second.vertices.size());
    for (std::size_t i = 0; i < first.vertices.size(); ++i)
        EXPECT_EQ(first.vertices[i].a, second.vertices[i].a);
}

// Widths and radii follow the shorter side; bars, triangles and the eye's outline stretch.
TEST_F(GUIStandardIcon, NonSquareAreasAndInsets)
{
    IconPtr icon(new z::GUIStandardIcon());
    icon->SetFrame({0, 0, 64, 32});
    // Plus: bars 3.2 thick across the whole width and height, crossing at (32, 16).
    Check(*icon, {5, {{62, 16}, {32, 2}}, {{16, 4}, {40, 20.5f}}});
    // Filled circle of radius 16 at (32, 16).
    Check(*icon, {4, {{32, 16}, {17, 16}}, {{8, 16}, {56, 16}}});
    Check(*icon, {9, {{32, 28}, {8, 30}}, {{4, 4}, {60, 4}}});

    icon->SetFrame({0, 0, 32, 32});
    icon->insets = {4, 4, 4, 4};
    Check(*icon, {2, {{16, 16}, {5, 5}}, {{2, 2}, {30, 30}, {16, 2}}});
    Check(*icon, {10, {{16, 6}}, {{16, 2}, {5, 25}}});

    // The eye's outline keeps the frame's width; its height and the pupil use the inset area
    // (m = 16: outline from y 10.72, pupil of radius 2.64).
    icon->insets = {8, 8, 8, 8};
    Check(*icon, {28, {{0.2f, 16}, {31.8f, 16}, {17.5f, 16}}, {{20.5f, 16}, {16, 4}}});
}

TEST_F(GUIStandardIcon, ColoursAndDisabledAlpha)
{
    IconPtr icon(new z::GUIStandardIcon(z::GUIStandardIcon::Type::SQUARE_FILLED));
    EXPECT_EQ(z::GUITheme::GetInstance()->GetColor("icon.color"), icon->foregroundColor);
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), icon->backgroundColor);
    EXPECT_EQ((z::Rectangle<float>(0, 0, 100, 10)), icon->frame);
    icon->SetFrame({0, 0, 32, 32});
    icon->foregroundColor = {1, 0, 0, 1};
    EXPECT_EQ(255.0f, Draw(*icon).AlphaAt({16, 16}));
    icon->SetEnabled(false);
    EXPECT_EQ(128.0f, Draw(*icon).AlphaAt({16, 16}));

    // Every spinner dot is halved as well.
    icon->type = z::GUIStandardIcon::Type::SPINNER;
    z::GUIClock::Scope clock(0);
    EXPECT_NEAR(128.0f, Draw(*icon).AlphaAt({16 + 0.35f * 32, 16}), 1.0f);
    icon->SetEnabled(true);
    EXPECT_NEAR(255.0f, Draw(*icon).AlphaAt({16 + 0.35f * 32, 16}), 1.0f);

    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("standardIcon");
    ASSERT_NE(nullptr, factory);
    IconPtr made(dynamic_cast<z::GUIStandardIcon*>(factory->Create()));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0, made->type);
    EXPECT_EQ((z::GUIMargins{0, 0, 0, 0}), made->insets);
}
