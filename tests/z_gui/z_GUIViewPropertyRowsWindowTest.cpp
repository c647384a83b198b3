// A property list in a real window: its rows drawn where their layout puts them and their
// widgets taking clicks through the display's entry points.
#include "GUIWindowTestSupport.h"

#include "z_GUICheckbox.h"
#include "z_GUISlider.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

class GUIViewPropertyRowsWindow : public quorbel::test::GUIWindowTest
{
};

glm::vec2 Centre(const z::GUIView* view)
{
    return view->ConvertToRoot({view->frame.x + view->frame.w * 0.5f, view->frame.y + view->frame.h * 0.5f});
}

TEST_F(GUIViewPropertyRowsWindow, RowsDrawTheirWidgetsAndTakeClicks)
{
    gui->backgroundColor = ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f);
    auto* list = new z::GUIView();
    list->SetupPropertyRows();
    list->SetFrame({10, 10, 300, 10});
    gui->AddView(list);
    list->release();
    z::GUISlider* slider = list->AddSliderRow("Level");
    z::GUICheckbox* check = list->AddCheckboxRow("Enabled");
    const auto fields = list->AddTextFieldPairRow("Range");
    Frame(2);

    // Rows 24 high and 1 apart, each caption 90 wide in the label background.
    EXPECT_EQ(slider->ConvertToRoot({slider->frame.x, slider->frame.y}), glm::vec2(101, 10));
    EXPECT_EQ(fields[1]->ConvertToRoot({fields[1]->frame.x, fields[1]->frame.y}).y, 60.0f);
    const glm::vec2 knob = Centre(slider);
    Picture picture = Capture();
    EXPECT_TRUE(Near(picture.At(15, 40), ColorRGBA(0.1f, 0.1f, 0.1f, 1), 0.03f));
    EXPECT_LT(picture.At(int(knob.x), int(knob.y)).r, 0.2f);
    list->SetPropertyRowSliderValue("Level", 1.0f);
    picture = Capture();
    EXPECT_GT(picture.At(int(knob.x), int(knob.y)).r, 0.35f); // the value bar now fills it

    const glm::vec2 box = Centre(check);
    Click(box.x, box.y);
    EXPECT_TRUE(check->checked);
    const glm::vec2 second = Centre(fields[1]);
    Click(second.x, second.y);
    EXPECT_EQ(gui->GetFocus(), fields[1]);
    EXPECT_EQ(fields[1]->GetText(), "value2");
}

}
