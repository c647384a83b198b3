// The editor in a real window: the editor view in the GUI root with one document, input through
// the display's entry points and through xdotool, pixels read back from the presented frame.
#include "BVEditorControlSurfaceView.h"

#include "BVBuiltInFonts.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "BVGroupNotification.h"
#include "BVSelection.h"
#include "Brev.h"

#include "EditorTestSupport.h"
#include "GUIWindowTestSupport.h"

#include "z_Config.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_Graphics2D.h"
#include "z_KeyName.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_Shortcut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace
{

using quorbel::test::AddControl;
using quorbel::test::ConfigGuard;
using quorbel::test::Picture;
using Rect = z::Rectangle<float>;
using Color = z::ColorRGBA;
using Node = Poco::AutoPtr<BVControl>;

// The document's fill; grid, band and handle pixels are judged against this grey.
const Color kDocument(0.2f, 0.2f, 0.2f, 1.0f);
// WindowID finds the window by this title so that xdotool can target it.
const char* const kTitle = "Quorbel editor test";

class BVEditorControlSurfaceViewWindowTest : public quorbel::test::GUIWindowTest
{
protected:
    static constexpr int kW = 1000;
    static constexpr int kH = 700;

    // Renderer, shaders and window come first, then fonts and config, then the editor view with
    // one document; Frame(3) lets layout and queued notifications settle. The fonts are registered
    // once per process through a static local, though SetUp runs per test. The test's own queue is
    // installed in the app, and drawFirst dispatches it at the start of every frame, so config
    // changes and menu requests take effect on the next Frame.
    void SetUp() override
    {
        app = &quorbel::test::TheGUIWindowApp();
        ASSERT_TRUE(z::gl3::CheckAndRegisterRenderDevice());
        z::RenderDevice::PreferredNames = {"GL3"};
        ASSERT_NE(z::RenderDevice::GetInstance(true), nullptr);
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        display = app->CreateDisplay(kW, kH);
        ASSERT_NE(display, nullptr);
        display->SetTitle(kTitle);
        display->Show();
        gui = display->GetGUI();
        display->resizeEvent.AddHandler(z::EventHandler<GUIWindowTest, z::Display::ResizeEventData>(
            this, &BVEditorControlSurfaceViewWindowTest::OnResize));
        static const BVBuiltInFonts::Ids fonts = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
        Brev::SetFontIds(fonts.ubuntuRegular, fonts.dejaVuSansMono);
        app->SetNotificationQueue(&queue);
        Brev::SetMainDisplay(display);
        z::Config& config = app->GetConfig();
        config.Set<double>("general.ui.window.split.1", 0.9);
        config.Set<bool>("editor.grid", true);
        config.Set<int>("editor.grid.style", 0);
        config.Set<int>("editor.grid.step", 20);
        config.Set<bool>("editor.grid.snap", true);
        config.Set<std::string>("editor.grid.color", "FFFFFF33");
        config.Set<bool>("editor.rulers", false);
        queue.AddHandler(z::NotificationHandler<BVEditorControlSurfaceViewWindowTest, BVGroupNotification>(
            this, &BVEditorControlSurfaceViewWindowTest::OnGroup));
        // The menu bar's undo shortcut.
        display->AddShortcutHandler(z::Shortcut(true, false, false, z::GetKeyFromName("z", 'Z')), UndoHandler());

        gui->backgroundColor = Color(0, 0, 0, 1);
        auto* stack = new z::GUILayoutStack();
        stack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
        gui->SetLayout(stack);
        editor = new BVEditorView();
        gui->AddView(editor);
        document = new BVDocument();
        document->SetSize(600.0f, 400.0f);
        document->SetColor(kDocument);
        Brev::SetDocument(document);
        editor->AddDocumentView(document);
        editor->SelectDocumentView(0);
        canvas = editor->GetDocumentView()->GetCanvas();
        // Focus goes to the canvas so keys sent through the window reach it.
        gui->SetFocus(canvas);
        app->drawFirst = [this](z::Graphics2D&) { queue.Dispatch(); };
        Frame(3);
    }

    // Handlers are removed using values built the same way they were added; the editor leaves the
    // GUI before the base tear-down, and the queue is detached from the app last.
    void TearDown() override
    {
        display->RemoveShortcutHandler(z::Shortcut(true, false, false, z::GetKeyFromName("z", 'Z')), UndoHandler());
        queue.RemoveHandler(z::NotificationHandler<BVEditorControlSurfaceViewWindowTest, BVGroupNotification>(
            this, &BVEditorControlSurfaceViewWindowTest::OnGroup));
        if (gui && editor)
            gui->RemoveView(editor);
        editor = nullptr;
        Brev::SetDocument(Poco::AutoPtr<BVDocument>());
        Brev::SetMainDisplay(nullptr);
        GUIWindowTest::TearDown();
        app->SetNotificationQueue(nullptr);
    }

    // Stands in for the application's handlers of the menus' requests.
    void OnGroup(BVGroupNotification*) { editor->GetDocumentView()->GroupSelection(); }
    // Undoes through the editor and reports the shortcut as handled.
    bool OnUndo(const void*, const z::Shortcut&)
    {
        editor->Undo();
        return true;
    }
    // Built the same way in SetUp and TearDown, so the removed handler matches the one added.
    z::EventHandler<BVEditorControlSurfaceViewWindowTest, z::Shortcut> UndoHandler()
    {
        return z::EventHandler<BVEditorControlSurfaceViewWindowTest, z::Shortcut>(
            this, &BVEditorControlSurfaceViewWindowTest::OnUndo);
    }

    // Window pixel of a point of the edit container, from the canvas's frame and offset.
    glm::vec2 At(float x, float y) const
    {
        // The canvas's top-left in window pixels; offset and zoom then place the container point
        // the way the canvas lays the document out.
        const glm::vec2 origin = canvas->ConvertToRoot({canvas->frame.x, canvas->frame.y});
        return origin + canvas->GetOffset() + canvas->GetZoom() * glm::vec2(x, y);
    }

    // Rounds to a whole pixel for xdotool's arguments.
    std::string Point(float v) const { return std::to_string(int(std::lround(v))); }

    // One xdotool step on this window at a container point, then frames.
    ::testing::AssertionResult Mouse(const std::string& action, float x, float y) { return MouseAt(action, At(x, y)); }

    // The fixture's window calls answer the cursor position with the test's last point.
    ::testing::AssertionResult MouseAt(const std::string& action, const glm::vec2& p)
    {
        // Rounded the same way as the arguments, so the reported cursor matches the pixel xdotool
        // moves to.
        calls.x = std::round(p.x);
        calls.y = std::round(p.y);
        // The action's words are chained after the mousemove in the same xdotool call; an empty
        // action only moves.
        std::vector<std::string> arguments = {"mousemove", "--window", window, Point(p.x), Point(p.y)};
        std::string word;
        // A trailing space flushes the last word, and repeated spaces add no empty argument.
        for (char c : action + " ")
        {
            if (c == ' ')
            {
                if (!word.empty())
                    arguments.push_back(word);
                word.clear();
            }
            else
                word += c;
        }
        return XDoTool(arguments);
    }

    // A double click through the window system at a container point. The pointer is moved there
    // with frames drawn; while the two clicks are sent no frame is drawn: the display times a
    // pair by when it reads the clicks, and a frame drawn under load could hold both until one
    // read that sees no gap between them.
    ::testing::AssertionResult DoubleClick(float x, float y)
    {
        if (::testing::AssertionResult moved = Mouse("", x, y); !moved)
            return moved;
        return XDoTool({"click", "--repeat", "2", "--delay", "200", "1"}, false);
    }

    Picture Shot(const std::string& name)
    {
        Picture picture;
        // The capture is filled by the next frame drawn.
        app->capture = &picture;
        Frame();
        std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
        // The image is written only for a test that has already failed; the directory is created
        // either way.
        if (::testing::Test::HasFailure())
            picture.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/" + name + ".png");
        return picture;
    }

    // The largest red channel in the square of that radius around the point.
    static float Brightest(const Picture& picture, const glm::vec2& at, int radius)
    {
        // Radius 0 reads one pixel; radius 1 reads a 3 x 3 square, which tolerates a pixel of
        // placement error.
        float best = 0.0f;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                best = std::max(best, picture.At(int(at.x) + dx, int(at.y) + dy).r);
        return best;
    }
    // All three channels below 0.08, which tells the handle fill apart from both the grey document
    // and the blue box.
    static bool Dark(const Color& c) { return c.r < 0.08f && c.g < 0.08f && c.b < 0.08f; }

    ConfigGuard guard{"general.ui.window.split.1", "editor.grid",       "editor.grid.style", "editor.grid.step",
                      "editor.grid.snap",          "editor.grid.color", "editor.rulers"};
    z::NotificationQueue queue;
    BVEditorView* editor = nullptr;
    BVEditorControlSurfaceView* canvas = nullptr;
    Poco::AutoPtr<BVDocument> document;
    // The xdotool window id, set by the tests that drive the window system.
    std::string window;
};

TEST_F(BVEditorControlSurfaceViewWindowTest, PointerGesturesThroughTheWindowSystem)
{
    // The window has to be found by title before xdotool can address it.
    window = WindowID(kTitle);
    ASSERT_FALSE(window.empty());
    BVControl& root = *document->root;
    Node f1 = AddControl(root, BVControlType::FADER, Rect(10, 10, 50, 50));
    Node f2 = AddControl(root, BVControlType::FADER, Rect(100, 10, 50, 50));
    Node f3 = AddControl(root, BVControlType::FADER, Rect(200, 10, 50, 50));
    Node button = AddControl(root, BVControlType::BUTTON, Rect(300, 200, 60, 60));
    BVSelection& selection = document->selection;
    Frame();

    // 1: click, Shift+click, click on empty space, rubber band right to left.
    ASSERT_TRUE(Mouse("click 1", 30, 30));
    EXPECT_TRUE(selection.Contains(f1.get()));
    ASSERT_TRUE(XDoTool({"keydown", "shift"}));
    // Shift-click on the already selected f1 removes it.
    ASSERT_TRUE(Mouse("click 1", 30, 30));
    ASSERT_TRUE(XDoTool({"keyup", "shift"}));
    EXPECT_TRUE(selection.IsEmpty());
    // f2 is selected, and the click on empty space that follows clears it.
    ASSERT_TRUE(Mouse("click 1", 120, 30));
    ASSERT_TRUE(Mouse("click 1", 400, 350));
    EXPECT_TRUE(selection.IsEmpty());
    ASSERT_TRUE(Mouse("mousedown 1", 200, 80));
    ASSERT_TRUE(Mouse("", 100, 50));
    ASSERT_TRUE(Mouse("", 30, 0));
    EXPECT_EQ(canvas->GetMode(), BVEditorControlSurfaceView::Mode::SELECT_RECT);
    ASSERT_TRUE(Mouse("mouseup 1", 30, 0));
    // The band covers x 30 to 200 and y 0 to 80, taking f1 and f2; f3 begins at x 200 and only
    // touches it.
    EXPECT_EQ(selection.GetCount(), 2u);
    EXPECT_FALSE(selection.Contains(f3.get()));

    // 2: with snapping, a 40-wide control dragged by 35 lands on 40; undone by Ctrl+Z; a 2-unit drag records nothing.
    selection.Clear();
    Node wide = AddControl(root, BVControlType::FADER, Rect(0, 300, 40, 40));
    ASSERT_TRUE(Mouse("mousedown 1", 20, 320));
    ASSERT_TRUE(Mouse("", 40, 320));
    ASSERT_TRUE(Mouse("mouseup 1", 55, 320));
    EXPECT_EQ(wide->GetFrame(), Rect(40, 300, 40, 40));
    // The drag counts as one step, however many moves it had.
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), 1u);
    // Ctrl+Z goes through the shortcut handler added in SetUp.
    ASSERT_TRUE(XDoTool({"key", "ctrl+z"}));
    EXPECT_EQ(wide->GetFrame(), Rect(0, 300, 40, 40));
    ASSERT_TRUE(Mouse("mousedown 1", 20, 320));
    // A 2-unit press and release leaves the frame and the undo stack unchanged.
    ASSERT_TRUE(Mouse("mouseup 1", 22, 320));
    EXPECT_EQ(wide->GetFrame(), Rect(0, 300, 40, 40));
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), 1u);

    // 3: the bottom-right handle shows cursor 9; dragged past the top-left corner it stops at 10 x 10.
    ASSERT_TRUE(Mouse("", 40, 340));
    EXPECT_EQ(canvas->GetHeldCursorShape(), 9);
    EXPECT_EQ(display->GetCursorShape(), 9);
    ASSERT_TRUE(Mouse("mousedown 1", 40, 340));
    ASSERT_TRUE(Mouse("", 20, 320));
    ASSERT_TRUE(Mouse("mouseup 1", -20, 280));
    // Ending left of and above the top-left corner holds the size at 10 x 10 and keeps (0, 300).
    EXPECT_EQ(wide->GetFrame(), Rect(0, 300, 10, 10));

    // 4: Alt-drag from two selected faders onto the button.
    selection.Clear();
    selection.AddAll({f1, f2});
    // Counted relative to what is already there, since parts 2 and 3 recorded steps.
    const std::size_t before = document->undoManager.GetStack().GetCount();
    // Alt is held through the window system, so the press's modifiers carry it.
    ASSERT_TRUE(XDoTool({"keydown", "alt"}));
    ASSERT_TRUE(Mouse("mousedown 1", 30, 30));
    EXPECT_EQ(canvas->GetMode(), BVEditorControlSurfaceView::Mode::LINK);
    ASSERT_TRUE(Mouse("", 200, 150));
    ASSERT_TRUE(Mouse("mouseup 1", 320, 220));
    ASSERT_TRUE(XDoTool({"keyup", "alt"}));
    EXPECT_EQ(f1->GetLocalMessages().size(), 1u);
    EXPECT_EQ(f2->GetLocalMessages().size(), 1u);
    // Two faders linked to the button add two steps.
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), before + 2);
}

TEST_F(BVEditorControlSurfaceViewWindowTest, GroupFromTheEditMenuThenEnterLeaveMoveDeleteUndo)
{
    window = WindowID(kTitle);
    ASSERT_FALSE(window.empty());
    BVControl& root = *document->root;
    Node a = AddControl(root, BVControlType::FADER, Rect(10, 10, 50, 50));
    Node b = AddControl(root, BVControlType::FADER, Rect(100, 10, 50, 50));
    document->selection.AddAll({a, b});
    Frame();

    // Right press on a control opens the Edit menu; "Group" is chosen in it.
    ASSERT_TRUE(Mouse("click 3", 30, 30));
    z::GUIMenu* edit = canvas->GetEditMenu();
    const int group = edit->IndexOfItem("group");
    ASSERT_TRUE(edit->IsItemEnabled(std::size_t(group)));
    const z::GUIView* row = edit->GetItems()[std::size_t(group)].row;
    // The centre of the Group row in window pixels, clicked through xdotool like any other
    // pointer.
    const glm::vec2 item = row->ConvertToRoot({row->frame.x + row->frame.w / 2, row->frame.y + row->frame.h / 2});
    ASSERT_TRUE(MouseAt("click 1", item));
    // The request reaches OnGroup through the queue dispatched at the start of each frame.
    ASSERT_EQ(root.GetChildren().size(), 1u);
    Node made = root.GetChildren().front();
    EXPECT_EQ(made->GetType(), BVControlType::GROUP);
    // The children's bounds, 10..150 by 10..60, grown by 5 on each side, give (5, 5, 150, 60).
    EXPECT_EQ(made->GetFrame(), Rect(5, 5, 150, 60));

    // Double-click enters the selected group, double-click outside it leaves.
    document->selection.Clear();
    document->selection.Add(made);
    ASSERT_TRUE(DoubleClick(30, 30));
    EXPECT_EQ(document->editContainer, made);
    // (200, 100) falls outside the 150 x 60 group, so the double click leaves it.
    ASSERT_TRUE(DoubleClick(200, 100));
    EXPECT_EQ(document->editContainer, document->root);

    // Arrow keys: one step per press, 1 or 5 units.
    document->selection.Add(made);
    const std::size_t steps = document->undoManager.GetStack().GetCount();
    ASSERT_TRUE(XDoTool({"key", "Right"}));
    ASSERT_TRUE(XDoTool({"key", "shift+Down"}));
    // Right moves x from 5 to 6; Shift+Down moves y by 5, from 5 to 10.
    EXPECT_EQ(made->GetFrame(), Rect(6, 10, 150, 60));
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), steps + 2);

    ASSERT_TRUE(XDoTool({"key", "Delete"}));
    EXPECT_TRUE(root.GetChildren().empty());
    ASSERT_TRUE(XDoTool({"key", "ctrl+z"}));
    ASSERT_EQ(root.GetChildren().size(), 1u);
    // Undoing the deletion restores both the group and its selection.
    EXPECT_TRUE(document->selection.Contains(made.get()));
}

TEST_F(BVEditorControlSurfaceViewWindowTest, DrawsGridSelectionBandAndLink)
{
    BVControl& root = *document->root;
    // A blue box, so its fill is not mistaken for grid or handle pixels.
    Node a = AddControl(root, BVControlType::BOX, Rect(100, 100, 100, 60));
    a->SetProperty("color", z::ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    Frame();
    // Grid dots at the origin and step: the container is 600 x 400, so lines fall on 20, 40...
    Picture picture = Shot("editor-grid");
    // White at alpha 0.2 over the document's grey where a dot is.
    EXPECT_GT(Brightest(picture, At(40, 40), 1), kDocument.r + 0.08f);
    // The dot at (580, 380) shows the grid reaches the last inner line.
    EXPECT_GT(Brightest(picture, At(580, 380), 1), kDocument.r + 0.08f);
    // (50, 50) lies midway between dots and must stay near the plain grey.
    EXPECT_LT(Brightest(picture, At(50, 50), 1), kDocument.r + 0.02f);
    // No dot on the container's edge.
    EXPECT_LT(Brightest(picture, At(0, 40) + glm::vec2(2, 0), 0), kDocument.r + 0.02f);

    // Lines style: one pixel wide whatever the zoom.
    app->GetConfig().Set<int>("editor.grid.style", 1);
    document->SetZoom(2.0f);
    Frame();
    picture = Shot("editor-grid-lines");
    const glm::vec2 line = At(20, 30);
    // The line at x 20 is drawn, and two pixels to its right the document shows again, though zoom
    // 2 doubles everything else.
    EXPECT_FALSE(Near(picture.At(int(line.x), int(line.y)), kDocument, 0.02f));
    EXPECT_TRUE(Near(picture.At(int(line.x) + 2, int(line.y)), kDocument, 0.02f));
    document->SetZoom(1.0f);
    // Grid off, so later pixel reads see only the document, the box and the overlays.
    app->GetConfig().Set<bool>("editor.grid", false);
    Frame();

    // Handles: black fill, white ring.
    document->selection.Add(a);
    picture = Shot("editor-handles");
    const glm::vec2 corner = At(200, 160);
    // A handle is centred on a's bottom-right corner: the centre pixel and its diagonal neighbour
    // are dark, and the ring two to three pixels out is bright.
    EXPECT_TRUE(Dark(picture.At(int(corner.x), int(corner.y))));
    EXPECT_TRUE(Dark(picture.At(int(corner.x) + 1, int(corner.y) + 1)));
    EXPECT_GT(Brightest(picture, corner + glm::vec2(3, 2), 1), 0.7f);
    EXPECT_GT(Brightest(picture, corner + glm::vec2(2, 3), 1), 0.7f);

    // Dimension numbers during a move: "100" left above the selection.
    const glm::vec2 grab = At(150, 130);
    // These helpers take window pixels, which At returns.
    Press(grab.x, grab.y);
    Frame();
    MoveTo(grab.x + 20, grab.y);
    Frame();
    EXPECT_EQ(canvas->GetMode(), BVEditorControlSurfaceView::Mode::MOVE);
    picture = Shot("editor-dimensions");
    // The frame has already moved, so the search box follows it: 24 by 26 pixels, ending six
    // pixels left of and above the new corner.
    const glm::vec2 origin = At(a->GetFrame().x, a->GetFrame().y);
    float brightest = 0.0f;
    for (int y = int(origin.y) - 32; y < int(origin.y) - 6; ++y)
        for (int x = int(origin.x) - 30; x < int(origin.x) - 6; ++x)
            brightest = std::max(brightest, picture.At(x, y).r);
    // Red above 0.8 there is taken as the white number text.
    EXPECT_GT(brightest, 0.8f);
    Release(grab.x + 20, grab.y);
    Frame();

    // Rubber band: translucent white over the document.
    const glm::vec2 start = At(400, 250);
    Press(start.x, start.y);
    Frame();
    const glm::vec2 end = At(500, 350);
    MoveTo(end.x, end.y);
    Frame();
    picture = Shot("editor-band");
    const glm::vec2 inside = At(450, 300);
    // The expected colour is white at alpha 0.33 composed over the grey.
    EXPECT_TRUE(Near(picture.At(int(inside.x), int(inside.y)), Over(Color(1, 1, 1, 0.33f), kDocument), 0.05f));
    Release(end.x, end.y);
    Frame();

    // Link line: yellow between the press and the pointer (modifiers come from the window system).
    document->selection.Clear();
    document->selection.Add(a);
    window = WindowID(kTitle);
    // Alt comes from the window system here; Press itself carries no modifiers.
    ASSERT_TRUE(XDoTool({"keydown", "alt"}));
    const glm::vec2 from = At(150, 130);
    Press(from.x, from.y);
    Frame();
    const glm::vec2 to = At(150, 330);
    MoveTo(to.x, to.y);
    Frame();
    EXPECT_EQ(canvas->GetMode(), BVEditorControlSurfaceView::Mode::LINK);
    picture = Shot("editor-link");
    const glm::vec2 mid = At(150, 280);
    const Color yellow = picture.At(int(mid.x), int(mid.y));
    // (150, 280) lies on the vertical segment from the press at y 130 to the pointer at y 330.
    EXPECT_TRUE(yellow.r > 0.8f && yellow.g > 0.8f && yellow.b < 0.3f);
    Release(to.x, to.y);
    ASSERT_TRUE(XDoTool({"keyup", "alt"}));
    Frame();
}

TEST_F(BVEditorControlSurfaceViewWindowTest, WheelAndMagnifyZoomWithinBounds)
{
    const glm::vec2 p = At(300, 200);
    MoveTo(p.x, p.y);
    Frame();
    // A scancode below 1 is raised to 1 before the Control press is sent in.
    const int control = std::max(1, glfwGetKeyScancode(GLFW_KEY_LEFT_CONTROL));
    z::PdrDisplay::KeyCallback(display->GetWindow(), GLFW_KEY_LEFT_CONTROL, control, GLFW_PRESS, 0);
    // One wheel unit (10 window offsets) changes the zoom by 0.5.
    z::PdrDisplay::ScrollCallback(display->GetWindow(), 0.0, 10.0);
    Frame();
    // With Control held, one wheel unit from zoom 1 gives 1.5.
    EXPECT_FLOAT_EQ(document->zoom, 1.5f);
    for (int i = 0; i < 20; ++i)
    {
        z::PdrDisplay::ScrollCallback(display->GetWindow(), 0.0, 10.0);
        Frame();
    }
    // Twenty more units would reach 11.5, so the zoom stops at 10, and the canvas and the document
    // agree.
    EXPECT_FLOAT_EQ(document->zoom, 10.0f);
    EXPECT_FLOAT_EQ(canvas->GetZoom(), 10.0f);
    for (int i = 0; i < 22; ++i)
    {
        z::PdrDisplay::ScrollCallback(display->GetWindow(), 0.0, -10.0);
        Frame();
    }
    // 22 units down would go to -1; the floor is 0.1.
    EXPECT_FLOAT_EQ(document->zoom, 0.1f);
    z::PdrDisplay::KeyCallback(display->GetWindow(), GLFW_KEY_LEFT_CONTROL, control, GLFW_RELEASE, 0);
    Frame();

    // The display's magnify event: z * e^m, clamped.
    z::Display::MagnifyEventData magnify{p.x, p.y, std::log(4.0f)};
    display->magnifyEvent.Notify(display, magnify);
    // 0.1 times e to the ln 4 is 0.4.
    EXPECT_NEAR(document->zoom, 0.4f, 1e-5f);
    magnify.magnification = 20.0f;
    display->magnifyEvent.Notify(display, magnify);
    // 0.4 times e to the 20 is far above the top and is clamped to 10.
    EXPECT_FLOAT_EQ(document->zoom, 10.0f);
}

TEST_F(BVEditorControlSurfaceViewWindowTest, RulersDrawTicksAtTheZoomsStep)
{
    app->GetConfig().Set<bool>("editor.rulers", true);
    app->GetConfig().Set<bool>("editor.grid", false);
    const Color marks(0.66f, 0.66f, 0.66f, 1.0f);
    // At 0.1 ticks are 50 units, 5 pixels, apart; at 10 they are 1 unit, 10 pixels, apart.
    for (const auto& [zoom, step] : {std::pair{0.1f, 50.0f}, std::pair{10.0f, 1.0f}})
    {
        SCOPED_TRACE(zoom);
        document->SetZoom(zoom);
        // Two frames lay out the zoom change before the capture.
        Frame(2);
        EXPECT_FLOAT_EQ(BVEditorControlSurfaceView::RulerStep(zoom), step);
        Picture picture = Shot(zoom < 1 ? "editor-rulers-small" : "editor-rulers-large");
        const glm::vec2 origin = canvas->ConvertToRoot({canvas->frame.x, canvas->frame.y});
        // A short tick at every step on the top ruler, 17..20 pixels down; nothing between.
        int ticks = 0;
        int gaps = 0;
        for (int k = 3; k < 13; ++k)
        {
            // The k-th step from the container origin, in window pixels.
            const float x = origin.x + canvas->GetOffset().x + zoom * step * k;
            if (x < origin.x + 21 || x > origin.x + canvas->frame.w - 20)
                continue;
            if (Near(picture.At(int(x), int(origin.y + 18)), marks, 0.08f))
                ++ticks;
            // Half a step further on must not match the tick colour.
            if (!Near(picture.At(int(x + zoom * step / 2), int(origin.y + 18)), marks, 0.08f))
                ++gaps;
        }
        EXPECT_GE(ticks, 5);
        // Equal counts tie ticks to gaps, so a ruler painted solid would match the ticks but fail
        // here.
        EXPECT_EQ(ticks, gaps);
    }
}

}
