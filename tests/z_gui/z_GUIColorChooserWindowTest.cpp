// The colour swatch and its dialog in a real window, driven by xdotool: the dialog opens below
// the swatch, the colour area picks under the real pointer and shows what the pick computes.
#include "GUIWindowTestSupport.h"
#include "z_GUIColorChooser.h"
#include "z_GUIColorChooserDialog.h"
#include "z_GUITextField.h"

#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

// The swatch at (10, 5, 30, 10); its 180 x 225 dialog opens at (10, 15), the colour area spans
// (15, 20) to (185, 110), the red number field (150, 115) to (185, 135), the hexadecimal field
// (33, 215) to (147, 235).
class GUIColorChooserWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        gui->backgroundColor = ColorRGBA(0.1f, 0.1f, 0.1f, 1.0f);
        swatch = new z::GUIColorChooser();
        swatch->SetFrame({10, 5, 30, 10});
        gui->AddView(swatch);
        swatch->release();
        swatch->changed.AddHandler(Handler(&GUIColorChooserWindow::OnChanged));
        swatch->closed.AddHandler(Handler(&GUIColorChooserWindow::OnClosed));
        window = WindowID(display->title);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(XDoTool({"windowfocus", "--sync", window}));
    }
    void TearDown() override
    {
        swatch->changed.RemoveHandler(Handler(&GUIColorChooserWindow::OnChanged));
        swatch->closed.RemoveHandler(Handler(&GUIColorChooserWindow::OnClosed));
        GUIWindowTest::TearDown();
    }

    using Method = bool (GUIColorChooserWindow::*)(const void*, const z::VoidEventArg&);
    z::EventHandler<GUIColorChooserWindow, z::VoidEventArg> Handler(Method method) { return {this, method}; }
    bool OnChanged(const void*, const z::VoidEventArg&)
    {
        journal.push_back("changed");
        return false;
    }
    bool OnClosed(const void*, const z::VoidEventArg&)
    {
        journal.push_back("closed");
        return false;
    }

    // The button callback reads the cursor through the window calls: they report where xdotool
    // puts the pointer.
    ::testing::AssertionResult PointerTo(float x, float y, const std::vector<std::string>& then)
    {
        calls.x = x;
        calls.y = y;
        std::vector<std::string> arguments{"mousemove", "--window", window, std::to_string(int(x)),
                                           std::to_string(int(y))};
        arguments.insert(arguments.end(), then.begin(), then.end());
        return XDoTool(arguments);
    }

    void ExpectColor(const ColorRGBA& expected, const ColorRGBA& actual)
    {
        EXPECT_NEAR(expected.r, actual.r, 1e-5f);
        EXPECT_NEAR(expected.g, actual.g, 1e-5f);
        EXPECT_NEAR(expected.b, actual.b, 1e-5f);
        EXPECT_NEAR(expected.a, actual.a, 1e-5f);
    }

    z::GUIColorChooser* swatch = nullptr;
    std::string window;
    std::vector<std::string> journal;
};

TEST_F(GUIColorChooserWindow, AreaFieldsAndHexPickUnderTheRealPointer)
{
    ASSERT_TRUE(PointerTo(25, 10, {"click", "1"}));
    ASSERT_EQ(1u, gui->GetPopups().size());
    z::GUIColorChooserDialog* dialog = swatch->dialog;
    ASSERT_EQ(dialog, gui->GetPopups()[0]);
    EXPECT_EQ(glm::vec2(10, 15), dialog->ConvertToRoot({dialog->frame.x, dialog->frame.y}));

    // The shader's picture is what a pick computes, at the pixel centres, under the dialog's
    // gloss (white fading from alpha 0.05 at its top to 0 at its bottom).
    const Picture picture = Capture();
    for (const int px : {16, 50, 100, 150, 183})
        for (const int py : {21, 42, 65, 88, 108})
        {
            SCOPED_TRACE(testing::Message() << px << ", " << py);
            const ColorRGBA picked =
                z::GUIColorChooserDialog::ColorAt((px + 0.5f - 15.0f) / 170.0f, (py + 0.5f - 20.0f) / 90.0f, 1.0f);
            const float gloss = 0.05f * (1.0f - (py + 0.5f - 15.0f) / 225.0f);
            const ColorRGBA expected = Over(ColorRGBA(1, 1, 1, gloss), picked);
            EXPECT_TRUE(Near(expected, picture.At(px, py), 5.0f / 255.0f))
                << "(" << picture.At(px, py).r << ", " << picture.At(px, py).g << ", " << picture.At(px, py).b << ")";
        }

    // Top edge white, bottom edge black, middle left red; the cursor is hidden only while held.
    struct Pick
    {
        float x, y;
        ColorRGBA color;
    };
    for (const Pick& pick : {Pick{100, 20, {1, 1, 1, 1}}, Pick{60, 110, {0, 0, 0, 1}}, Pick{15, 65, {1, 0, 0, 1}}})
    {
        SCOPED_TRACE(testing::Message() << pick.x << ", " << pick.y);
        ASSERT_TRUE(PointerTo(pick.x, pick.y, {"mousedown", "1"}));
        EXPECT_TRUE(dialog->dragging);
        EXPECT_EQ((std::deque<int>{0}), display->GetCursorStack());
        ASSERT_TRUE(XDoTool({"mouseup", "1"}));
        EXPECT_FALSE(dialog->dragging);
        EXPECT_TRUE(display->GetCursorStack().empty());
        ExpectColor(pick.color, dialog->color);
        ExpectColor(pick.color, swatch->backgroundColor);
    }

    // Number fields: 300 reads 255; hexadecimal text sets the colour.
    ASSERT_TRUE(PointerTo(167, 125, {"click", "1"}));
    ASSERT_EQ(dialog->redField, gui->GetFocus());
    ASSERT_TRUE(XDoTool({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(XDoTool({"type", "--delay", "20", "300"}));
    ASSERT_TRUE(XDoTool({"key", "Return"}));
    EXPECT_EQ("255", dialog->redField->GetText());
    EXPECT_EQ(1.0f, dialog->color.r);

    ASSERT_TRUE(PointerTo(90, 225, {"click", "1"}));
    ASSERT_EQ(dialog->hexField, gui->GetFocus());
    ASSERT_TRUE(XDoTool({"key", "End"}));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(XDoTool({"key", "BackSpace"}));
    ASSERT_TRUE(XDoTool({"type", "--delay", "20", "#00FF00"}));
    ASSERT_TRUE(XDoTool({"key", "Return"}));
    ExpectColor({0, 1, 0, 1}, dialog->color);
    EXPECT_EQ("00FF00FF", dialog->hexField->GetText());

    // A press outside closes the popup: the swatch shows the colour.
    ASSERT_TRUE(PointerTo(300, 230, {"click", "1"}));
    EXPECT_TRUE(gui->GetPopups().empty());
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ("closed", journal.back());
    ExpectColor({0, 1, 0, 1}, swatch->backgroundColor);
    const Picture after = Capture();
    EXPECT_TRUE(Near(ColorRGBA(0, 1, 0, 1), after.At(25, 8), 0.1f));
}

TEST_F(GUIColorChooserWindow, OpeningAndClosingWithoutAChangeOnlyCloses)
{
    ASSERT_TRUE(PointerTo(25, 10, {"click", "1"}));
    ASSERT_EQ(1u, gui->GetPopups().size());
    ASSERT_TRUE(PointerTo(300, 230, {"click", "1"}));
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(std::vector<std::string>{"closed"}, journal);

    // A translucent colour shows over a checkerboard on black.
    swatch->SetColor({1, 0, 0, 0.5f});
    const Picture picture = Capture();
    const ColorRGBA a = picture.At(12, 7);
    const ColorRGBA b = picture.At(17, 7);
    // Neighbouring squares differ; red shows over both.
    EXPECT_GT(std::abs(a.g - b.g), 0.02f);
    EXPECT_GT(a.r, a.g + 0.3f);
    EXPECT_GT(b.r, b.g + 0.3f);
}

}
