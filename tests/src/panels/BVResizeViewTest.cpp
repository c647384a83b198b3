/*
 * Checks that dragging a BVResizeView strip changes only its target's height, kept within
 * 100..800, and leaves the width alone. It also checks that a strip with no target ignores
 * pointers, and that the panel's toggle-on colour draws as an opaque B5 grey on a button.
 */
#include "BVResizeView.h"

#include "BVPanelColors.h"

#include "z_GUIButton.h"
#include "z_Graphics2D.h"

#include "../../z/GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

TEST(BVResizeView, DragChangesOnlyTheTargetHeightWithinLimits)
{
    Poco::AutoPtr<z::GUIView> target(new z::GUIView());
    target->SetSize(200.0f, 155.0f);
    Poco::AutoPtr<BVResizeView> strip(new BVResizeView(target.get()));

    struct Step
    {
        float y;
        float expectedHeight;
    };
    // Pressed at y 500: each move sets 155 + (y - 500), kept within 100..800.
    const Step steps[] = {{520.0f, 175.0f}, {300.0f, 100.0f}, {2000.0f, 800.0f}, {445.0f, 100.0f}, {600.0f, 255.0f}};
    strip->OnPointerDown(0, 40.0f, 500.0f, 0);
    // Each expected height is taken from the press point, not from the previous move: after 300
    // clamps to 100, the move to 445 gives 155 - 55 = 100, and the move to 600 gives 255 rather
    // than 200.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.y);
        // The x differs from the press x of 40, so only the vertical offset counts.
        strip->OnPointerMove(0, 90.0f, step.y, 0);
        EXPECT_FLOAT_EQ(target->frame.h, step.expectedHeight);
        EXPECT_FLOAT_EQ(target->frame.w, 200.0f);
    }
}

TEST(BVResizeView, WithoutTargetPointersChangeNothing)
{
    Poco::AutoPtr<BVResizeView> strip(new BVResizeView(nullptr));
    strip->SetSize(100.0f, 10.0f);
    strip->OnPointerDown(0, 0.0f, 0.0f, 0);
    strip->OnPointerMove(0, 0.0f, 300.0f, 0);
    // With no target the strip keeps its own 10-high frame, so a drag does not resize the strip
    // itself.
    EXPECT_FLOAT_EQ(strip->frame.h, 10.0f);
}

// The on colour's channels lie above 1 on purpose: the 2D layer keeps the low byte of
// round(255 * 75), which is B5.
TEST(BVPanelColors, ToggleOnDrawsAsGreyB5B5B5)
{
    quorbel::test::GUIDrawing drawing;
    Poco::AutoPtr<z::GUIButton> button(new z::GUIButton());
    button->SetFrame({10.0f, 10.0f, 40.0f, 24.0f});
    // A hold button shown on paints its on background; gloss is off so the sampled fill is that
    // flat colour alone.
    button->holdState = true;
    button->SetFlag(z::GUIViewFlag::GLOSS, false);
    button->backgroundOn = BVPanelColors::ToggleOn();
    button->SetOn(true);
    const quorbel::test::DrawnTriangles drawn = drawing.Record([&] { button->Draw(*drawing.g); });
    bool found = false;
    // The point 12, 30 lies inside the frame's 10..50 by 10..34, so any triangle covering it is
    // part of the button's fill.
    for (const auto& hit : drawn.HitsAt({12.0f, 30.0f}))
        if (hit.r == 0xB5 && hit.g == 0xB5 && hit.b == 0xB5 && hit.a == 0xFF)
            found = true;
    EXPECT_TRUE(found);
    // The byte conversion is checked on its own as well, apart from the drawing path.
    EXPECT_EQ(z::Graphics2D::ToByte(BVPanelColors::ToggleOnChannel), 0xB5);
}
