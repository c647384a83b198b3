// OSC connection rows in a real window: the frame's tint read back, and the info button's
// detour through the network interfaces dialog.
#include "BVConnections.h"
#include "BVConnectionsOSCView.h"
#include "BVConnectionsView.h"
#include "BVDialogNetworkInterfaces.h"
#include "BVOSCConnectionView.h"
#include "GUIWindowTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUISection.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>

namespace
{

using quorbel::test::Picture;

// Adds nothing to GUIWindowTest, whose gui, Frame, Capture and KeyPress the tests use.
class BVOSCConnectionViewWindow : public quorbel::test::GUIWindowTest
{
};

} // namespace

TEST_F(BVOSCConnectionViewWindow, FrameTintShowsWhetherTheConnectionIsUsable)
{
    // A black window background makes the box's tint the only colour under the sampled points.
    gui->backgroundColor = z::ColorRGBA(0, 0, 0, 1);
    auto* row = new BVOSCConnectionView(0);
    row->SetFrame({10, 10, 300, 100});
    row->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIT, 1.0f, 1.0f});
    gui->AddView(row);
    // Gives up the reference taken by new; the row lives on through the window's hierarchy.
    row->release();
    // A UDP row with a receive port is complete, so the enabled flag alone picks the tint.
    row->connection.portIn = 8000;
    struct Case
    {
        bool enabled;
        z::ColorRGBA tint;
    };
    // The same green and red greys the row unit test expects.
    for (const Case c : {Case{true, z::ColorRGBA(0.30f, 0.34f, 0.30f, 1)}, Case{false, z::ColorRGBA(0.34f, 0.30f, 0.30f, 1)}})
    {
        SCOPED_TRACE(c.enabled);
        row->connection.enabled = c.enabled;
        row->Refresh();
        // Renders once after Refresh, so Capture reads the new tint.
        Frame();
        const z::GUIView* box = row->GetSection()->content;
        // Converts the box's origin to window coordinates, where the captured pixels are indexed.
        const glm::vec2 origin = box->ConvertToRoot({box->frame.x, box->frame.y});
        const Picture picture = Capture();
        // In the box's padding: above the first line, right of the middle, and at its bottom.
        for (const glm::vec2 point : {origin + glm::vec2(box->frame.w * 0.6f, 5.0f),
                                      origin + glm::vec2(box->frame.w * 0.3f, box->frame.h - 4.0f)})
        {
            const z::ColorRGBA pixel = picture.At(int(point.x), int(point.y));
            // A tolerance of 1.5/255 allows one step of 8-bit rounding in the rendered colour.
            EXPECT_TRUE(Near(pixel, c.tint, 1.5f / 255.0f))
                << pixel.r << " " << pixel.g << " " << pixel.b << " at " << point.x << "," << point.y;
        }
    }
}

TEST_F(BVOSCConnectionViewWindow, InfoButtonAppliesShowsNetworkInfoAndComesBack)
{
    BVConnections& connections = BVConnections::GetInstance();
    // Five default connections are applied both before and after the test, so the shared singleton
    // is left as the test found it.
    connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
    Poco::AutoPtr<BVConnectionsView> dialog(new BVConnectionsView());
    gui->ShowModal(dialog, false, true);
    Frame();
    // The row belongs to the dialog's OSC page; editing it does not touch BVConnections until it
    // is applied.
    BVOSCConnectionView* row = dialog->GetOSCPage()->GetRow(0);
    row->connection.portIn = 8123;
    row->Refresh();
    // The info button is looked up by its view name inside the receive port line.
    z::GUIView* info = row->receivePortLine->FindView("net_info");
    ASSERT_NE(info, nullptr);
    auto* button = static_cast<z::GUIButton*>(info);
    button->pressedEvent.Notify(button, true);
    // A press followed by a release, as a click delivers them.
    button->pressedEvent.Notify(button, false);
    // The click applied the edited port to BVConnections before the network dialog opened.
    EXPECT_EQ(connections.GetOSCConnections()[0].portIn, 8123);
    EXPECT_EQ(gui->GetModal(), dialog->GetNetworkInterfacesDialog());
    // The connections dialog waits in the modal queue as its only entry while the network dialog
    // is modal.
    EXPECT_EQ(gui->GetModalQueueSize(), 1u);
    Frame();
    // Escape closes the network dialog; the connections dialog returns with the applied values.
    KeyPress(GLFW_KEY_ESCAPE);
    // Two frames let the network dialog close and the queued connections dialog come back.
    Frame(2);
    EXPECT_EQ(gui->GetModal(), dialog.get());
    EXPECT_EQ(row->receivePortField->GetText(), "8123");
    gui->CloseModal();
    // Stops the connections the apply started before restoring the defaults.
    connections.Stop();
    connections.ApplyOSCConnections(std::vector<BVOSCConnection>(5));
}
