// Frames of a playing surface allocate nothing once warmed up: the renderer and Graphics2D reuse
// their storage, containers included.
#include "BVControl.h"
#include "BVRenderer.h"
#include "Brev.h"

#include "z_Graphics2D.h"

#include "../../z/GUIWidgetTestSupport.h"
#include "CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using Rect = z::Rectangle<float>;

class BVRendererAllocationTest : public ::testing::Test
{
protected:
    BVRendererAllocationTest() : defaultFont(Brev::GetDefaultFontId()), monospacedFont(Brev::GetMonospacedFontId())
    {
        Brev::SetFontIds(1, 1);
    }
    ~BVRendererAllocationTest() override { Brev::SetFontIds(defaultFont, monospacedFont); }

    // One control of each kind that plays, in a grid of 80-unit cells, outlines and all.
    BVRenderer::ControlList Mix()
    {
        const BVControlType::Type types[] = {BVControlType::BUTTON, BVControlType::FADER,   BVControlType::XY,
                                             BVControlType::RADIAL, BVControlType::ENCODER, BVControlType::RADAR,
                                             BVControlType::RADIO,  BVControlType::LABEL,   BVControlType::TEXT,
                                             BVControlType::BOX};
        BVRenderer::ControlList controls;
        int i = 0;
        for (int copy = 0; copy < 3; ++copy)
            for (BVControlType::Type type : types)
            {
                const Rect frame(float(i % 8) * 80.0f + 2, float(i / 8) * 80.0f + 2, 76, 76);
                ++i;
                Poco::AutoPtr<BVControl> control = new BVControl(type, frame, z::ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f));
                if (type == BVControlType::TEXT)
                    control->SetValue("text", "Cue 12\tgo\nthe lights fade down while the stage clears", 1);
                if (type == BVControlType::LABEL)
                    control->SetValue("text", "Master output level", 1);
                controls.push_back(control);
            }
        // Containers: a group, a pager showing its second page and a grid, each holding faders.
        for (BVControlType::Type type : {BVControlType::GROUP, BVControlType::PAGER, BVControlType::GRID})
        {
            const Rect frame(float(i % 8) * 80.0f + 2, float(i / 8) * 80.0f + 2, 76, 76);
            ++i;
            Poco::AutoPtr<BVControl> container = new BVControl(type, frame, z::ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f));
            if (type == BVControlType::PAGER)
            {
                for (int page = 0; page < 2; ++page)
                {
                    Poco::AutoPtr<BVControl> group = new BVControl(BVControlType::GROUP, Rect(0, 0, 76, 76),
                                                                   z::ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f));
                    group->AddChild(new BVControl(BVControlType::FADER, Rect(4, 4, 30, 60),
                                                  z::ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f)));
                    container->AddChild(group);
                }
                container->UpdateGrid();
                container->SetPage(1, 1);
            }
            else if (type == BVControlType::GROUP)
                container->AddChild(
                    new BVControl(BVControlType::FADER, Rect(4, 4, 30, 60), z::ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f)));
            else
                container->UpdateGrid();
            controls.push_back(container);
        }
        return controls;
    }

    // Moves every value that is a number; with texts, also every text, to one of the same
    // length (a number of fixed width whose digits run through 0 to 9 every ten frames).
    static void Move(BVRenderer::ControlList& controls, int frame, bool texts = false)
    {
        for (std::size_t i = 0; i < controls.size(); ++i)
        {
            const float v = std::fmod(float(frame) * 0.013f + float(i) * 0.071f, 1.0f);
            BVControl& control = *controls[i];
            switch (control.GetType())
            {
            case BVControlType::LABEL:
            case BVControlType::TEXT:
                if (texts)
                    control.SetValue("text",
                                     "Cue " + std::to_string(1000000 + (frame % 10) * 111111) +
                                         "\twaits for the stage to clear, " + std::to_string(1000 + int(i)) +
                                         " words of wrapped text",
                                     1);
                break;
            case BVControlType::BOX:
                break;
            case BVControlType::RADIO:
                control.SetValue("x", int(v * 5.0f), 1);
                break;
            case BVControlType::XY:
            case BVControlType::RADAR:
                control.SetValue("x", v, 1);
                control.SetValue("y", 1.0f - v, 1);
                break;
            default:
                control.SetValue("x", v, 1);
                break;
            }
        }
    }

    // Draws one frame of the controls and drops it; the allocations it made.
    long Frame(const BVRenderer::ControlList& controls)
    {
        quorbel::test::AllocationCount count;
        drawing.g->Reset();
        renderer->DrawControls(controls, *drawing.g, {0.0f, 0.0f}, Rect(), 1.0f);
        drawing.g->Reset();
        return count.Value();
    }

    int defaultFont;
    int monospacedFont;
    quorbel::test::GUIDrawing drawing;
    BVRenderer* renderer = BVRenderer::GetInstance();
};

}

TEST_F(BVRendererAllocationTest, PlayingFramesAllocateNothingOnceWarm)
{
    BVRenderer::ControlList controls = Mix();
    {
        // The counter sees what a frame allocates.
        static std::vector<std::string> kept;
        quorbel::test::AllocationCount count;
        kept.emplace_back(64, 'x');
        EXPECT_GE(count.Value(), 1);
    }
    for (int frame = 0; frame < 5; ++frame)
    {
        Move(controls, frame);
        Frame(controls);
    }
    const auto drawn = drawing.Record([&] { renderer->DrawControls(controls, *drawing.g, {0, 0}, Rect(), 1.0f); });
    ASSERT_GT(drawn.indices.size(), 0u) << "the mix draws";
    for (int frame = 5; frame < 25; ++frame)
    {
        SCOPED_TRACE(frame);
        Move(controls, frame);
        EXPECT_EQ(Frame(controls), 0);
    }
}

// Texts that change every frame to texts of the same length are laid out again in the storage
// of the last layout.
TEST_F(BVRendererAllocationTest, TextsChangingToTextsOfTheSameLengthAllocateNothingOnceWarm)
{
    BVRenderer::ControlList controls = Mix();
    for (Poco::AutoPtr<BVControl>& control : controls)
        if (control->GetType() == BVControlType::TEXT)
            control->SetProperty("textWrap", true);
    // Ten warm-up frames: every digit's glyph is in the atlas.
    for (int frame = 0; frame < 10; ++frame)
    {
        Move(controls, frame, true);
        Frame(controls);
    }
    for (int frame = 10; frame < 30; ++frame)
    {
        SCOPED_TRACE(frame);
        Move(controls, frame, true);
        EXPECT_EQ(Frame(controls), 0);
    }
}
