// A check box in a real window: clicks through the display's entry points, the box and its
// check mark read back from the frame.
#include "GUIWindowTestSupport.h"
#include "z_GUICheckbox.h"

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

class GUICheckboxWindow : public quorbel::test::GUIWindowTest
{
};

TEST_F(GUICheckboxWindow, TogglesOnAReleaseInsideAndShowsItsMark)
{
    gui->backgroundColor = ColorRGBA(0, 0, 1, 1);
    auto* box = new z::GUICheckbox();
    box->SetFrame({20, 20, 100, 20});
    box->text = "Loop";
    box->SetFlag(z::GUIViewFlag::HOVER_COLOR, false);
    gui->AddView(box);
    box->release();
    int clicks = 0;
    struct Counter
    {
        bool On(const void*, const z::VoidEventArg&)
        {
            ++*count;
            return false;
        }
        int* count;
    } counter{&clicks};
    const z::EventHandler<Counter, z::VoidEventArg> handler(&counter, &Counter::On);
    box->clicked.AddHandler(handler);

    // The mark's square is (26, 26) to (34, 34): count the pixels that differ from the box.
    const auto markPixels = [&] {
        const Picture picture = Capture();
        const ColorRGBA boxColor = picture.At(21, 38);
        int count = 0;
        for (int y = 26; y < 34; ++y)
            for (int x = 26; x < 34; ++x)
                count += Near(boxColor, picture.At(x, y), 0.1f) ? 0 : 1;
        return count;
    };
    EXPECT_EQ(0, markPixels());

    Click(30, 30);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(1, clicks);
    EXPECT_GT(markPixels(), 4);

    // Pressed inside, released outside: nothing.
    Press(30, 30);
    Release(200, 30);
    Frame();
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(1, clicks);

    // The right and bottom edges count.
    Click(120, 40);
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(2, clicks);
    EXPECT_EQ(0, markPixels());
    box->clicked.RemoveHandler(handler);
}

}
