// A display switched from GL3 to each other back end: one run goes through every member.
#include "z_PdrDisplay_GLTest.h"

#include "z_Color.h"
#include "z_GUIView.h"
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"

#include "RenderBackEnds.h"

#include <string>

using quorbel::test::App;
using quorbel::test::WindowOf;

namespace
{

// Shapes, gradients and text that every back end draws alike.
class SwitchScene : public z::GUIView
{
public:
    // The view's rectangle matches the 200x150 display, so the scene covers the whole picture.
    SwitchScene() : z::GUIView(z::Rectangle<float>(0, 0, 200, 150), z::ColorRGBA(0.1f, 0.1f, 0.2f, 1)) {}

    void DrawContent(z::Graphics2D& g) override
    {
        z::GUIView::DrawContent(g);
        // The red rectangle spans x 10..60 and y 10..50, so the probe at (30,30) below falls
        // inside it.
        g.FillRect(z::Rectangle<float>(10, 10, 50, 40), z::ColorRGBA(1, 0, 0, 1));
        g.FillRectGradient(z::Rectangle<float>(70, 10, 120, 40), z::ColorRGBA(0, 0, 1, 1), z::ColorRGBA(0, 1, 0, 1),
                           z::ColorRGBA(0, 0, 1, 1), z::ColorRGBA(0, 1, 0, 1));
        g.FillRoundedRect(z::Rectangle<float>(10, 60, 80, 40), z::ColorRGBA(1, 1, 0, 0.5f), 10);
        // The cyan disc is centred at (140,80) with radius 32; that centre is the test's second
        // probe point.
        g.FillCircle({140, 80}, z::ColorRGBA(0, 1, 1, 1), 32, 0, 18);
        g.DrawLine({10, 140}, {190, 110}, z::ColorRGBA(1, 1, 1, 1), 0, 3);
        // Draws with the font field, which the test sets before the view is added to the GUI.
        g.DrawText({20, 118}, 16, z::ColorRGBA(1, 1, 1, 1), "Quorbel", font, 0.0f, 0);
    }

    // Stays 0 until the test opens a font; the test requires a value above 0.
    int font = 0;
};

}

TEST_F(PdrDisplayGL, RendererSwitchReplacesTheContextWithOneOfTheNewBackEnd)
{
    // The back ends are probed before any of them is chosen by name.
    quorbel::ProbeRenderBackEnds();
    // The first display is made on GL3; its picture is the reference the other back ends must
    // match.
    z::RenderDevice::PreferredNames = {"GL3"};
    z::PdrDisplay* display = App().CreateDisplay(200, 150);
    ASSERT_NE(display, nullptr);
    display->SetTitle("Switch");
    display->GetGUI()->SetFrame(z::Rectangle<float>(0, 0, 200, 150)); // the application sizes the root
    // The font is opened after the view is built but before it is added, so the very first frame
    // draws the text.
    auto* drawn = new SwitchScene();
    drawn->font =
        z::Graphics2DResources::GetInstance()->OpenFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_GT(drawn->font, 0);
    display->GetGUI()->AddView(drawn);
    // Releases the test's own reference; from here the view is reached only through the GUI it was
    // added to.
    drawn->release();
    display->Show();
    // A few frames for the window system to map the window before the one read back.
    const auto frames = [](quorbel::test::Picture& picture) {
        for (int i = 0; i < 3; ++i)
        {
            App().Update();
            // Capture is set only on the third frame (i == 2), so the first two frames are drawn
            // without being read back.
            App().capture = i == 2 ? &picture : nullptr;
            App().Render();
        }
    };
    quorbel::test::Picture first;
    frames(first);
    ASSERT_EQ(first.width, 200);
    // The scene is there, not a cleared window: the red square and the cyan disc.
    EXPECT_GT(first.At(30, 30).r, 0.9f);
    // The green channel at the disc's centre tells cyan apart from the dark blue background.
    EXPECT_GT(first.At(140, 80).g, 0.9f);
    for (const char* name : {"ES2", "GL2", "ES3"})
    {
        SCOPED_TRACE(name);
        // Teardown order: hide the window, drop the current device, choose the next back end, then
        // rebuild the context so that it is made on the new device.
        display->Hide();
        z::RenderDevice::ReleaseInstance();
        z::RenderDevice::PreferredNames = {name};
        display->ResetRenderContext();
        display->Show();
        ASSERT_NE(display->GetWindow(), nullptr);
        // The rebuilt context must come from the device named in PreferredNames.
        EXPECT_EQ(display->GetRenderContext()->device->name, name);
        EXPECT_EQ(display->GetWindow(), WindowOf(display->GetRenderContext()));
        // ES2 and ES3 start with 'E' and expect an OpenGL ES context; GL2 expects desktop OpenGL.
        EXPECT_EQ(glfwGetWindowAttrib(display->GetWindow(), GLFW_CLIENT_API),
                  name[0] == 'E' ? GLFW_OPENGL_ES_API : GLFW_OPENGL_API);
        // The new window must still point back to this display.
        EXPECT_EQ(glfwGetWindowUserPointer(display->GetWindow()), display);
        EXPECT_TRUE(display->IsVisible());
        quorbel::test::Picture picture;
        frames(picture);
        // Each back end's picture is compared with the GL3 one, under a label such as
        // "renderer-switch-ES2".
        EXPECT_TRUE(quorbel::test::PicturesMatch(picture, first, std::string("renderer-switch-") + name,
                                                 QUORBEL_TEST_ARTIFACTS_DIR, 8));
    }
}
