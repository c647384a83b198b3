// A slider in a real window: pointer records through the display's entry points, the track, the
// tick marks and the knob read back from the frame.
#include "GUIWindowTestSupport.h"
#include "z_GUISlider.h"

#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

// A 200 x 20 slider at (20, 100): track 0.1 grey, bar and knob 0.4 grey.
class GUISliderWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        gui->backgroundColor = ColorRGBA(0, 0, 1, 1);
        slider = new z::GUISlider();
        slider->SetFrame({20, 100, 200, 20});
        // No hover fill and no gloss: the probes read the plain colours.
        slider->SetFlag(z::GUIViewFlag::HOVER_COLOR, false);
        slider->SetFlag(z::GUIViewFlag::GLOSS, false);
        gui->AddView(slider);
        slider->release();
        slider->valueChangedEvent.AddHandler(Handler());
    }
    void TearDown() override
    {
        slider->valueChangedEvent.RemoveHandler(Handler());
        GUIWindowTest::TearDown();
    }

    z::EventHandler<GUISliderWindow, z::VoidEventArg> Handler() { return {this, &GUISliderWindow::OnChanged}; }
    bool OnChanged(const void*, const z::VoidEventArg&)
    {
        values.push_back(slider->GetValue());
        return false;
    }

    z::GUISlider* slider = nullptr;
    std::vector<float> values;
};

TEST_F(GUISliderWindow, PointerTicksAndKnob)
{
    Press(70, 110); // 25 %
    MoveTo(70, 60);
    MoveTo(400, 110);
    Release(400, 110); // a move to the same place, then the release: both fire
    Frame();
    EXPECT_EQ((std::vector<float>{0.25f, 0.25f, 1.0f, 1.0f, 1.0f}), values);

    const ColorRGBA track(0.1f, 0.1f, 0.1f, 1);
    const ColorRGBA bar(0.4f, 0.4f, 0.4f, 1);
    const ColorRGBA tick = Over(ColorRGBA(0.4f, 0.4f, 0.4f, 0.5f), track);

    // Ticks at k x 25 - 1 from the slider's left, 4 and 8 long alternately, ending above the
    // bottom inset.
    slider->ticks = true;
    slider->SetValue(0);
    Picture picture = Capture();
    EXPECT_TRUE(Near(tick, picture.At(44, 117), 0.03f));
    EXPECT_TRUE(Near(track, picture.At(44, 113), 0.03f));
    EXPECT_TRUE(Near(tick, picture.At(69, 112), 0.03f));
    EXPECT_TRUE(Near(track, picture.At(69, 109), 0.03f));
    EXPECT_TRUE(Near(track, picture.At(57, 117), 0.03f));

    // An 18-unit knob at value 0.5: from 91 to 109 of the slider.
    slider->ticks = false;
    slider->knobStyle = true;
    slider->SetValue(0.5f);
    picture = Capture();
    EXPECT_TRUE(Near(bar, picture.At(112, 110), 0.03f));
    EXPECT_TRUE(Near(bar, picture.At(128, 118), 0.03f));
    EXPECT_TRUE(Near(track, picture.At(109, 110), 0.03f));
    EXPECT_TRUE(Near(track, picture.At(130, 110), 0.03f));
}

}
