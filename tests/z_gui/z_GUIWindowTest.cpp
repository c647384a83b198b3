// Views and the GUI root in a real window: pixels read back from the frame, input raised through
// the display's window-system entry points.
#include "GUIWindowTestSupport.h"

#include "z_GUITextResponder.h"
#include "z_Graphics2D.h"
#include "z_RenderContext.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include <Poco/AutoPtr.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;
using z::GUIViewFlag;

// The root's background, which every probe reads where no view covers the window.
const ColorRGBA kRoot(0.1f, 0.1f, 0.1f, 1.0f);
const ColorRGBA kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBA kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ColorRGBA kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Formats only the red, green and blue channels for failure messages; alpha is left out.
std::string Text(const ColorRGBA& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class GUIViewWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        gui->backgroundColor = kRoot;
    }

    // A red view at (40, 40, 120, 80), owned by the root.
    z::GUIView* AddView()
    {
        // The root keeps the view after this reference is released, so the returned pointer stays
        // usable until the root's views are removed.
        auto* view = new z::GUIView(z::Rectangle<float>(40, 40, 120, 80), kRed);
        gui->AddView(view);
        view->release();
        return view;
    }
};

TEST_F(GUIViewWindow, DrawsItsFlagsIntoTheWindow)
{
    struct Probe
    {
        int x, y;
        ColorRGBA expected;
        // A differing probe passes only if the pixel is farther than 0.2 from the colour, not
        // merely outside the usual 0.03.
        bool differs = false; // the pixel must be clearly unlike the colour
    };
    struct Case
    {
        const char* what;
        std::function<void(z::GUIView&)> setUp;
        std::vector<Probe> probes;
    };
    const ColorRGBA pale(0.2f, 0.2f, 0.6f, 1.0f);
    // The expected top row of a glossed view: the gloss colour composited over the pale
    // background.
    const ColorRGBA paleGlossTop = GUIViewWindow::Over(z::GUIView::glossColor, pale);
    // The view covers x 40..159 and y 40..119, so probes at x 39 and 160 sit one pixel outside it.
    const Case cases[] = {
        {"fill", [](z::GUIView&) {}, {{100, 80, kRed}, {39, 80, kRoot}, {160, 80, kRoot}}},
        {"rounded corners show the root",
         [](z::GUIView& v) { v.SetFlag(GUIViewFlag::ROUNDED, true); },
         {{40, 40, kRed, true}, {159, 119, kRed, true}, {100, 80, kRed}, {41, 80, kRed}}},
        {"gloss is brighter at the top",
         [pale](z::GUIView& v) {
             v.backgroundColor = pale;
             v.SetFlag(GUIViewFlag::GLOSS, true);
         },
         {{100, 40, paleGlossTop}, {100, 119, pale}}},
        {"gloss at the bottom",
         [pale](z::GUIView& v) {
             v.backgroundColor = pale;
             v.SetFlag(GUIViewFlag::GLOSS, true);
             v.SetFlag(GUIViewFlag::GLOSS_BOTTOM, true);
         },
         {{100, 40, pale}, {100, 119, paleGlossTop}}},
        {"outline on the edge",
         [](z::GUIView& v) {
             v.outlineColor = kGreen;
             v.SetFlag(GUIViewFlag::OUTLINE, true);
         },
         {{40, 80, kGreen}, {100, 40, kGreen}, {100, 80, kRed}}},
        {"highlight over the content",
         [](z::GUIView& v) {
             v.highlightColor = ColorRGBA(0, 0, 1, 0.5f);
             v.SetFlag(GUIViewFlag::HIGHLIGHT, true);
         },
         {{100, 80, GUIViewWindow::Over(ColorRGBA(0, 0, 1, 0.5f), kRed)}}},
        {"clip cuts a child at the frame",
         [](z::GUIView& v) {
             // The child is placed relative to its parent: at x 100..219 and y 50..69 in the
             // window, so x 150 is inside the parent and x 200 lies past the parent's right edge
             // at 159.
             auto* child = new z::GUIView(z::Rectangle<float>(60, 10, 120, 20), kGreen);
             v.AddView(child);
             child->release();
             v.SetFlag(GUIViewFlag::CLIP, true);
         },
         {{150, 60, kGreen}, {200, 60, kRoot}}},
        {"without clip the child shows outside",
         [](z::GUIView& v) {
             auto* child = new z::GUIView(z::Rectangle<float>(60, 10, 120, 20), kGreen);
             v.AddView(child);
             child->release();
         },
         {{200, 60, kGreen}}},
        {"disabled at half alpha",
         [](z::GUIView& v) { v.SetEnabled(false); },
         {{100, 80, GUIViewWindow::Over(ColorRGBA(1, 0, 0, 0.5f), kRoot)}}},
    };
    // Each case gets a fresh red view and removes all views afterwards, so flags from one case
    // never reach the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        z::GUIView* view = AddView();
        c.setUp(*view);
        const Picture picture = Capture();
        for (const Probe& p : c.probes)
        {
            const ColorRGBA actual = picture.At(p.x, p.y);
            // Ordinary probes need Near to be true; differing probes need it to be false, which is
            // why the result is compared against differs.
            EXPECT_NE(Near(actual, p.expected, p.differs ? 0.2f : 0.03f), p.differs)
                << "at " << p.x << ", " << p.y << ": " << Text(actual) << ", expected " << Text(p.expected);
        }
        gui->RemoveAllViews();
    }
}

TEST_F(GUIViewWindow, HoveredViewShowsItsHoverColour)
{
    z::GUIView* view = AddView();
    view->SetFlag(GUIViewFlag::HOVER, true);
    view->hoverColor = ColorRGBA(1, 1, 0, 1);
    Hover(100, 80);
    Frame(2);
    EXPECT_EQ(z::GUIView::hoveredView, view);
    EXPECT_TRUE(Near(Capture().At(100, 80), ColorRGBA(1, 1, 0, 1), 0.03f));
    // Clearing HOVER_COLOR while the pointer still rests on the view brings back its red at once,
    // with no new hover.
    view->SetFlag(GUIViewFlag::HOVER_COLOR, false);
    EXPECT_TRUE(Near(Capture().At(100, 80), kRed, 0.03f));
}

TEST_F(GUIViewWindow, SceneMatchesItsReferencePicture)
{
    z::GUIView* view = AddView();
    view->SetFlag(GUIViewFlag::ROUNDED, true);
    view->SetFlag(GUIViewFlag::OUTLINE, true);
    view->SetFlag(GUIViewFlag::GLOSS, true);
    view->outlineColor = kGreen;
    auto* child = new z::GUIView(z::Rectangle<float>(60, 10, 120, 20), kBlue);
    view->AddView(child);
    child->release();
    view->SetFlag(GUIViewFlag::CLIP, true);
    auto* disabled = new z::GUIView(z::Rectangle<float>(180, 140, 100, 60), kGreen);
    gui->AddView(disabled);
    disabled->release();
    disabled->SetEnabled(false);
    // The combined scene (rounded, outlined, glossed, clipping a child, plus a disabled view) is
    // compared as a whole with the stored picture named "views".
    EXPECT_TRUE(MatchesReference(Capture(), "views"));
}

TEST_F(GUIViewWindow, RenderToTextureFitsTheViewInto256x128)
{
    z::GUIView* view = AddView();
    auto* inner = new z::GUIView(z::Rectangle<float>(0, 0, 60, 40), kGreen);
    view->AddView(inner);
    inner->release();
    Frame();
    // A 256 x 128 RGBA8 target, larger than the 120 x 80 view in both directions.
    z::TextureResource resource("gui.target", z::TextureFormat::RGBA8, 256, 128, 4, false, false, false, 0);
    z::Texture2D texture(&resource);
    // This display is made current before its render context begins the frame that brackets the
    // render and the read-back.
    z::Display::SetCurrent(display);
    display->GetRenderContext()->BeginFrame();
    view->RenderToTexture(&texture, true, nullptr, nullptr);
    const auto pixels = display->GetRenderContext()->ReadTexture(&texture);
    display->GetRenderContext()->EndFrame();
    ASSERT_TRUE(pixels.has_value());
    // Four bytes per pixel for RGBA8: 256 x 128 x 4 bytes.
    ASSERT_EQ(pixels->size(), 256u * 128u * 4u);
    Picture picture{256, 128, *pixels};
    // The view fills the texture; its child keeps its own size at the top left.
    EXPECT_TRUE(Near(picture.At(200, 100), kRed, 0.03f)) << Text(picture.At(200, 100));
    EXPECT_TRUE(Near(picture.At(30, 20), kGreen, 0.03f)) << Text(picture.At(30, 20));
    EXPECT_TRUE(Near(picture.At(70, 20), kRed, 0.03f)) << Text(picture.At(70, 20));
    // Rendering to the texture leaves the view's frame and parent as they were.
    EXPECT_EQ(view->frame, z::Rectangle<float>(40, 40, 120, 80));
    EXPECT_EQ(view->parent, gui);
    // The texture is handed back to the render device before the resource and texture objects go
    // out of scope.
    z::RenderDevice::GetInstance(false)->ReleaseTexture(&texture);
}

// Writes what reaches it; a text view when asked to take text.
class Journal : public z::GUITextResponder
{
public:
    // lines is held by reference, so the vector must outlive the view; in the fixture it is the
    // fixture's own member.
    Journal(std::vector<std::string>& lines, const std::string& label, z::Rectangle<float> rect, bool text)
        : lines(lines)
    {
        frame = rect;
        backgroundColor = kBlue;
        name = label;
        // POINTER lets the view receive pointer records; TEXT_INPUT, set from text, decides
        // whether it takes typed characters.
        SetFlag(GUIViewFlag::POINTER, true);
        SetFlag(GUIViewFlag::TEXT_INPUT, text);
    }

    void OnPointerDown(int, float x, float y, int) override { Note("down " + Position(x, y)); }
    void OnPointerUp(int, float x, float y, int) override { Note("up " + Position(x, y)); }
    void OnPointerCancel(int, float, float, int) override { Note("cancel"); }
    void OnTextInput(const std::string& text) override { Note("text " + text); }
    void OnFocusGained() override { Note("gained"); }
    void OnFocusLost() override { Note("lost"); }

private:
    static std::string Position(float x, float y) { return std::to_string(int(x)) + "," + std::to_string(int(y)); }
    // Each entry is prefixed with the view's name, so one shared list shows which view received
    // what, in order.
    void Note(const std::string& what) { lines.push_back(name + ":" + what); }
    std::vector<std::string>& lines;
};

class GUIWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        gui->backgroundColor = kRoot;
    }

    Journal* Add(const std::string& label, z::Rectangle<float> rect, bool text, z::GUIView* parent = nullptr)
    {
        auto* view = new Journal(lines, label, rect, text);
        (parent ? parent : gui)->AddView(view);
        view->release();
        return view;
    }

    // Swapping hands back everything recorded so far and leaves the list empty for the next check.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST_F(GUIWindow, ModalIsCentredOverTheDimmedRoot)
{
    Poco::AutoPtr<z::GUIView> dialog(new z::GUIView(z::Rectangle<float>(0, 0, 100, 50), kBlue));
    // The window is 320 x 240: (320 - 100) / 2 = 110 and (240 - 50) / 2 = 95 give the expected
    // frame, so x 109 lies just left of the dialog and shows the dimmed root.
    gui->ShowModal(dialog, false, true);
    const Picture picture = Capture();
    EXPECT_TRUE(Near(picture.At(5, 5), Over(z::GUI::modalDimColor, kRoot), 0.02f)) << Text(picture.At(5, 5));
    EXPECT_TRUE(Near(picture.At(160, 120), kBlue, 0.02f));
    EXPECT_TRUE(Near(picture.At(109, 120), Over(z::GUI::modalDimColor, kRoot), 0.02f));
    EXPECT_EQ(dialog->frame, z::Rectangle<float>(110, 95, 100, 50));
    gui->CloseModal();
}

TEST_F(GUIWindow, ApplicationDrawingQueuedBeforeThePassIsShown)
{
    // A transparent root background lets the application's drawing, queued before the GUI pass,
    // show through at (10, 10).
    gui->backgroundColor = ColorRGBA(0, 0, 0, 0);
    app->drawFirst = [](z::Graphics2D& g) { g.FillRect({0, 0, 20, 20}, kGreen); };
    EXPECT_TRUE(Near(Capture().At(10, 10), kGreen, 0.02f));
}

TEST_F(GUIWindow, ClicksTextAndTabReachTheirViewsThroughTheWindow)
{
    Journal* a = Add("a", {10, 10, 100, 30}, true);
    Journal* b = Add("b", {10, 50, 100, 30}, true);
    // The plain view takes no text and can't take the focus, so clicking it must leave the focus
    // where it is.
    Add("plain", {200, 10, 100, 30}, false)->SetFlag(GUIViewFlag::FOCUSABLE, false);

    Click(20, 20);
    EXPECT_EQ(gui->GetFocus(), a);
    // Code point 0xE9 reaches the view as its two-byte UTF-8 form, as the expected "a:text" line
    // shows.
    Type(0xE9);
    Frame();
    KeyPress(GLFW_KEY_TAB);
    Frame();
    EXPECT_EQ(gui->GetFocus(), b);
    Type('x');
    Frame();
    Click(210, 20); // captured by the plain view, the focus stays
    EXPECT_EQ(gui->GetFocus(), b);
    // The focus is gained before the first pointer record, and a loses the focus before b gains
    // it.
    EXPECT_EQ(Take(), (Lines{"a:gained", "a:down 20,20", "a:up 20,20", "a:text \xC3\xA9", "a:lost", "b:gained",
                             "b:text x", "plain:down 210,20", "plain:up 210,20"}));
}

TEST_F(GUIWindow, LosingTheWindowFocusClosesPopupsClearsTheFocusAndPopsCursors)
{
    Journal* field = Add("field", {10, 10, 100, 30}, true);
    Poco::AutoPtr<z::GUIView> popup(new z::GUIView(z::Rectangle<float>(0, 0, 80, 60), kGreen));
    // The window is first reported as focused, so that the later report of losing the focus is a
    // real change.
    z::PdrDisplay::FocusCallback(display->GetWindow(), GLFW_TRUE);
    Click(20, 20);
    // The popup opens against the field's frame; the probe at (20, 60), below the field's bottom
    // at y 40, reads its green.
    gui->ShowPopup(popup, field, field->frame, 1, false);
    display->PushCursor(2);
    Frame();
    EXPECT_TRUE(Near(Capture().At(20, 60), kGreen, 0.02f));
    // Losing the window focus must close the popup, clear the view focus and empty the cursor
    // stack pushed above, all without a click.
    z::PdrDisplay::FocusCallback(display->GetWindow(), GLFW_FALSE);
    Frame();
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(gui->GetFocus(), nullptr);
    EXPECT_TRUE(display->GetCursorStack().empty());
    EXPECT_TRUE(Near(Capture().At(20, 60), kRoot, 0.02f));
}

}
