// Two text fields in a real window: typed text, Tab and Enter raised through the display's
// window-system entry points, the focused field's outline read back from the frame.
#include "GUIWindowTestSupport.h"
#include "z_GUITextField.h"

#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

// Fixture with two text fields stacked 40 apart over a blue root; every commit of either field is
// recorded in changes as "name:text", in the order the commits arrive.
class GUITextFieldWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        gui->backgroundColor = ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f);
        for (int i = 0; i < 2; ++i)
        {
            fields[i] = new z::GUITextField();
            // Field A spans y 20..44 and B 60..84, both from x 20, so the click at y 32 lands in A
            // and the probes at y 32 and 72 hit each field's middle row.
            fields[i]->SetFrame({20.0f, 20.0f + 40.0f * static_cast<float>(i), 200.0f, 24.0f});
            fields[i]->name = i == 0 ? "A" : "B";
            fields[i]->changedEvent.AddHandler(
                z::EventHandler<GUITextFieldWindow, z::VoidEventArg>(this, &GUITextFieldWindow::OnChanged));
            gui->AddView(fields[i]);
            fields[i]->release();
        }
        Frame();
    }
    void TearDown() override
    {
        for (z::GUITextField* field : fields)
            field->changedEvent.RemoveHandler(
                z::EventHandler<GUITextFieldWindow, z::VoidEventArg>(this, &GUITextFieldWindow::OnChanged));
        GUIWindowTest::TearDown();
    }
    bool OnChanged(const void* sender, const z::VoidEventArg&)
    {
        // The sender is the field that raised changedEvent; the cast drops const only to read its
        // name and text.
        auto* field = static_cast<z::GUITextField*>(const_cast<void*>(sender));
        changes.push_back(field->name + ":" + field->GetText());
        return false;
    }
    // Raises each byte as one character, then runs one frame so the field applies them before the
    // next step.
    void TypeText(const std::string& text)
    {
        for (const char c : text)
            Type(static_cast<unsigned char>(c));
        Frame();
    }

    z::GUITextField* fields[2] = {};
    std::vector<std::string> changes;
};

TEST_F(GUITextFieldWindow, TypingTabAndEnterCommitOnceAndTheFocusedFieldIsOutlined)
{
    Click(100.0f, 32.0f);
    ASSERT_EQ(gui->GetFocus(), fields[0]);
    TypeText("hi");
    // Tab moves the focus to B; A's commit of "hi" is expected here, when the focus leaves it, not
    // from any Enter.
    KeyPress(GLFW_KEY_TAB);
    Frame();
    ASSERT_EQ(gui->GetFocus(), fields[1]);
    TypeText("ok");
    KeyPress(GLFW_KEY_BACKSPACE);
    // Backspace leaves "o"; the expected list holds one B entry, so the second Enter on unchanged
    // text adds no commit.
    KeyPress(GLFW_KEY_ENTER);
    KeyPress(GLFW_KEY_ENTER);
    Frame();
    EXPECT_EQ(fields[0]->GetText(), "hi");
    EXPECT_EQ(changes, (std::vector<std::string>{"A:hi", "B:o"}));

    const Picture picture = Capture();
    // B has the focus: its 1-pixel outline on the left edge; A shows its dark background there.
    const ColorRGBA outline = picture.At(20, 72);
    const ColorRGBA unfocused = picture.At(20, 32);
    EXPECT_GT(outline.r, 0.8f);
    EXPECT_GT(outline.b, 0.8f);
    EXPECT_LT(unfocused.r, 0.3f);
    EXPECT_LT(unfocused.b, 0.3f);
}

}
