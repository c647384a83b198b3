// The real application object and its editor network in this process, against python3-zmq peers
// on loopback: the dialog's Connect, the "Connecting..." notice, the error and disconnect
// reactions of the mode switch, and the server page's confirmation. One application per process.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkClient.h"
#include "BVEditorNetworkClientView.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorNetworkServer.h"
#include "BVEditorNetworkServerView.h"
#include "BVEditorNetworkView.h"
#include "BVEditorPanel.h"
#include "BVEditorPanelControl.h"
#include "BVEditorToolbarView.h"
#include "BVEditorView.h"
#include "Brev.h"
#include "BrevTestInstance.h"
#include "EditorNetworkPeer.h"
#include "NotificationHelperImpl.h"
#include "PrivateXServer.h"
#include "PythonRun.h"
#include "RenderBackEnds.h"
#include "TemporaryDirectory.h"

#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILabel.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_GUITheme.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"

#include <Poco/File.h>
#include <Poco/Thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

using namespace quorbel::test;

namespace
{

// A text area's text without the line end it keeps after the last line.
std::string Shown(const z::GUITextArea* area)
{
    std::string text = area->GetText();
    // Only one trailing line end is dropped, so a text ending in two keeps one; an empty text
    // comes back unchanged.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

using State = BVEditorNetworkState;

// Each test gets one application object in a fresh temporary HOME. Because the fixture inherits
// the test instance, test bodies can call Frame, FramesUntil, ConnectManually and app directly.
class BrevEditorNetwork : public ::testing::Test, protected BrevTestInstance
{
protected:
    // PrepareHome runs before Start, so the application starts in the temporary directory. The two
    // frames run before any test reads the GUI.
    void SetUp() override
    {
        PrepareHome(home.Path());
        Start();
        Frame(2);
    }


    z::GUI* GUI() { return Brev::GetMainDisplay()->GetGUI(); }

    // The modal view when it is an alert titled so.
    z::GUIDialogAlert* ModalAlert(const std::string& title)
    {
        // This is null when no modal is up, when the modal is not an alert, or when the alert has
        // another title. That lets tests tell the "Connecting..." notice from the "Warning"
        // question.
        auto* alert = dynamic_cast<z::GUIDialogAlert*>(GUI()->GetModal());
        return alert != nullptr && alert->title->GetText() == title ? alert : nullptr;
    }

    BVEditorNetworkView* OpenDialog()
    {
        // The dialog opens only when a frame handles the queued notification. If it did not open,
        // the cast returns null.
        app->GetNotificationQueue().Enqueue(new BVEditorNetworkDialogNotification());
        Frame();
        return dynamic_cast<BVEditorNetworkView*>(GUI()->GetModal());
    }

    void Toggle(z::GUICheckbox* box)
    {
        // This flips the box and then fires its clicked event by hand, so the handler sees the new
        // state, as it would after a user's click.
        box->SetChecked(!box->checked);
        box->clicked.Notify(box, z::VoidEventArg());
    }

    // A TemporaryDirectory member, so every test in this fixture gets its own HOME.
    TemporaryDirectory home;
};

} // namespace

TEST_F(BrevEditorNetwork, ConnectFromTheDialogPlaysAndTheConnectingNoticeClosesOnceConnected)
{
    const auto server = EditorNetworkPeer::Server();
    ASSERT_GT(server->GetPort(), 0);
    BVEditorNetworkView* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // This is counted before connecting, because client mode adds one document to the list.
    const std::size_t documents = app->GetDocuments().size();

    ConnectManually(dialog, "127.0.0.1", server->GetPort());
    EXPECT_EQ(Brev::GetEditorNetwork().GetMode(), State::CLIENT);
    // Entering client mode takes the application out of the editor, into play mode.
    EXPECT_FALSE(Brev::IsEditorActive());
    EXPECT_EQ(app->GetDocuments().size(), documents + 1);
    z::GUIDialogAlert* connecting = ModalAlert("Connecting...");
    ASSERT_NE(connecting, nullptr);
    EXPECT_EQ(Shown(connecting->textArea), "Connecting to editor network server...");
    // While connecting, the notice offers only Cancel, with no OK.
    EXPECT_FALSE(connecting->okButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(connecting->cancelButton->GetFlag(z::GUIViewFlag::VISIBLE));

    // FramesUntil keeps running frames until the predicate holds. The extra frame after it lets
    // the notice react to the new connection and close.
    ASSERT_TRUE(FramesUntil([&] { return Brev::GetEditorNetwork().IsConnected(); }));
    Frame();
    EXPECT_FALSE(connecting->IsCurrentModal());
    EXPECT_EQ(GUI()->GetModal(), nullptr);
}

TEST_F(BrevEditorNetwork, AServerOfAnotherVersionEndsClientModeAndTheNoticeSaysWhy)
{
    // This peer announces protocol version 14. The expected text shows the client speaking 15.
    const auto server = EditorNetworkPeer::Server("14");
    ASSERT_GT(server->GetPort(), 0);
    ConnectManually(OpenDialog(), "127.0.0.1", server->GetPort());
    ASSERT_NE(ModalAlert("Connecting..."), nullptr);
    // The mismatch drops the mode back to OFF, but the notice stays modal and shows the reason
    // instead of closing.
    ASSERT_TRUE(FramesUntil([&] { return Brev::GetEditorNetwork().GetMode() == State::OFF; }));
    z::GUIDialogAlert* connecting = ModalAlert("Connecting...");
    ASSERT_NE(connecting, nullptr);
    EXPECT_EQ(Shown(connecting->textArea),
              "Connection Error!\nNetwork protocol version mismatch: Server (14) Client (15). Please upgrade both "
              "to the latest version to connect.");

    // Cancel goes back to the editor.
    connecting->OnButtonClicked(connecting->cancelButton, false);
    // The cancel takes effect only at the next frame.
    Frame();
    EXPECT_TRUE(Brev::IsEditorActive());
}

TEST_F(BrevEditorNetwork, AnUnusableHostIsReportedInsteadOfConnectingForever)
{
    app->GetNotificationQueue().Enqueue(new BVEditorNetworkDialogNotification());
    Frame();
    // The dialog is opened inline rather than through OpenDialog. "no host here" cannot be a host
    // name, so the attempt must fail rather than hang in "Connecting...".
    ConnectManually(dynamic_cast<BVEditorNetworkView*>(GUI()->GetModal()), "no host here", 6666);
    ASSERT_TRUE(FramesUntil([&] { return Brev::GetEditorNetwork().GetMode() == State::OFF; }));
    z::GUIDialogAlert* connecting = ModalAlert("Connecting...");
    ASSERT_NE(connecting, nullptr);
    // rfind with position 0 is a prefix test. The next check requires some reason text after the
    // prefix.
    EXPECT_EQ(Shown(connecting->textArea).rfind("Connection Error!\n", 0), 0u) << Shown(connecting->textArea);
    EXPECT_GT(Shown(connecting->textArea).size(), std::string("Connection Error!\n").size());
}

TEST_F(BrevEditorNetwork, LeavingPlayModeAsksOnlyWhileConnected)
{
    const auto server = EditorNetworkPeer::Server();
    ASSERT_GT(server->GetPort(), 0);
    ConnectManually(OpenDialog(), "127.0.0.1", server->GetPort());
    ASSERT_TRUE(FramesUntil([&] { return Brev::GetEditorNetwork().IsConnected(); }));

    // Toggling while connected does not leave play mode at once; it first raises the "Warning"
    // question.
    Brev::ToggleEditor();
    z::GUIDialogAlert* question = ModalAlert("Warning");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Shown(question->textArea),
              "You are connected to an editor server.\nAre you sure you want to disconnect?");
    // Cancel keeps both play mode and the client connection.
    question->OnButtonClicked(question->cancelButton, false);
    Frame();
    EXPECT_FALSE(Brev::IsEditorActive());
    EXPECT_EQ(Brev::GetEditorNetwork().GetMode(), State::CLIENT);

    Brev::ToggleEditor();
    question = ModalAlert("Warning");
    ASSERT_NE(question, nullptr);
    // OK disconnects, so the mode is OFF, and it returns to the editor.
    question->OnButtonClicked(question->okButton, false);
    Frame();
    EXPECT_TRUE(Brev::IsEditorActive());
    EXPECT_EQ(Brev::GetEditorNetwork().GetMode(), State::OFF);

    // Not connected: the client mode ends without a question.
    ConnectManually(OpenDialog(), "127.0.0.1", 1);
    // The notice must be up here, so the client mode is on but not yet connected. The toggle below
    // should then end it with no question and no modal left.
    ASSERT_NE(ModalAlert("Connecting..."), nullptr);
    Brev::ToggleEditor();
    Frame();
    EXPECT_TRUE(Brev::IsEditorActive());
    EXPECT_EQ(Brev::GetEditorNetwork().GetMode(), State::OFF);
    EXPECT_EQ(GUI()->GetModal(), nullptr);
}

TEST_F(BrevEditorNetwork, UntickingWithAClientAsksAndOkReopensTheDialogUnticked)
{
    BVEditorNetworkView* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    BVEditorNetworkServerView* page = dialog->GetServerPage();
    z::GUIButton* networkButton = Brev::GetEditorView().GetToolbar()->GetButton("editor_network");
    ASSERT_NE(networkButton, nullptr);
    // The toolbar button's off background matches the theme only while no server runs. The checks
    // around the toggles use this as the serving indicator.
    const z::ColorRGBA themed = z::GUITheme::GetInstance()->GetColor("button.background.off");
    EXPECT_EQ(networkButton->backgroundOff, themed);

    Toggle(page->GetEnabledCheckbox());
    BVEditorNetwork& network = Brev::GetEditorNetwork();
    ASSERT_EQ(network.GetMode(), State::SERVER) << network.GetStartError();
    EXPECT_NE(networkButton->backgroundOff, themed);
    // A python3-zmq peer connects to the port the server really bound.
    const auto client = EditorNetworkPeer::Client(network.GetServer().GetPort());
    ASSERT_TRUE(FramesUntil([&] { return network.HasClients(); }));

    // Cancel: the dialog comes back, still serving.
    Toggle(page->GetEnabledCheckbox());
    EXPECT_TRUE(page->GetEnabledCheckbox()->checked);
    z::GUIDialogAlert* question = ModalAlert("Warning");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question, page->GetConfirmDialog());
    EXPECT_EQ(Shown(question->textArea), "This action will stop the editor network server.\nDo you want to "
                                         "continue and disconnect all connected clients?");
    question->OnButtonClicked(question->cancelButton, false);
    // Two frames let the alert close and the network dialog return as the modal.
    Frame(2);
    EXPECT_EQ(GUI()->GetModal(), dialog);
    EXPECT_EQ(network.GetMode(), State::SERVER);
    EXPECT_TRUE(page->GetEnabledCheckbox()->checked);

    // OK: stopped, and the dialog comes back unticked.
    Toggle(page->GetEnabledCheckbox());
    // The same confirmation dialog object comes back on the second untick.
    ASSERT_EQ(ModalAlert("Warning"), page->GetConfirmDialog());
    page->GetConfirmDialog()->OnButtonClicked(page->GetConfirmDialog()->okButton, false);
    Frame(2);
    EXPECT_EQ(GUI()->GetModal(), dialog);
    EXPECT_EQ(network.GetMode(), State::OFF);
    // After OK, both the mode and the server itself are stopped, and the button's colour is back
    // to the theme's.
    EXPECT_FALSE(network.GetServer().IsRunning());
    EXPECT_FALSE(page->GetEnabledCheckbox()->checked);
    EXPECT_EQ(networkButton->backgroundOff, themed);
}

// A client that connects while the user is typing into an inspector field, without Return,
// starts from a document that already holds what was typed.
TEST_F(BrevEditorNetwork, ANewClientsDocumentHoldsTheTextBeingTyped)
{
    // The inspector exists only in the editor, so the test ensures the editor is active.
    if (!Brev::IsEditorActive())
        Brev::ToggleEditor();
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    Poco::AutoPtr<BVControl> fader =
        new BVControl(BVControlType::FADER, z::Rectangle<float>(60, 60, 80, 200), z::ColorRGBA(1, 0, 0, 1));
    fader->SetProperty("name", std::string("fader1"));
    document->root->AddChild(fader);
    // Selecting the fader makes the inspector's control section show its name field.
    document->selection.Add(fader);
    Frame(2);
    auto* inspector =
        dynamic_cast<BVEditorPanelControl*>(Brev::GetEditorView().GetEditorPanel()->GetSection(BVEditorPanel::CONTROL));
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return inspector->nameField->IsShown(); }));
    GUI()->SetFocus(inspector->nameField);
    z::PdrDisplay* display = Brev::GetMainDisplay();
    // The letters arrive one by one as text events, with no Return, so the field shows "lead"
    // while the property still holds "fader1".
    for (const char c : std::string("lead"))
        display->textEvent.Notify(display, std::string(1, c));
    Frame();
    ASSERT_EQ(inspector->nameField->GetText(), "lead");
    ASSERT_EQ(fader->GetPropertyString("name", ""), "fader1");

    BVEditorNetwork& network = Brev::GetEditorNetwork();
    network.SetMode(State::SERVER);
    ASSERT_EQ(network.GetMode(), State::SERVER) << network.GetStartError();
    // The script reads the port from the file named by its first argument. It resends the ["bv",
    // "15"] greeting after each 300 ms without a reply, for at most 30 s. It stops at a
    // three-frame message whose third frame starts with "s", then prints whether a snapshot came
    // and whether it holds "lead" but not "fader1".
    const std::string script = R"(
import sys, time, zmq
port = int(open(sys.argv[1]).read())
context = zmq.Context()
dealer = context.socket(zmq.DEALER)
dealer.setsockopt(zmq.LINGER, 0)
dealer.connect("tcp://127.0.0.1:%d" % port)
snapshot, end = None, time.time() + 30
while snapshot is None and time.time() < end:
    dealer.send_multipart([b"bv", b"15"])
    while snapshot is None and dealer.poll(300):
        frames = dealer.recv_multipart()
        if len(frames) == 3 and frames[2][:1] == b"s":
            snapshot = frames[2]
print(snapshot is not None, snapshot is not None and b"lead" in snapshot and b"fader1" not in snapshot)
)";
    const std::string port = std::to_string(network.GetServer().GetPort());
    // The peer runs on another thread so this thread can keep running the server's frames while
    // the peer waits for its snapshot.
    std::future<std::string> peer = std::async(std::launch::async, [&script, port] { return RunPython(script, port); });
    ASSERT_TRUE(FramesUntil([&] { return peer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 40));
    // "True True" means the snapshot was sent and already carried the typed text.
    EXPECT_EQ(peer.get(), "True True\n");
    // Sending the snapshot commits the typed text into the property, and focus stays in the field.
    EXPECT_EQ(fader->GetPropertyString("name", ""), "lead");
    EXPECT_EQ(GUI()->GetFocus(), inspector->nameField);
    // The server is switched off before the fixture's teardown.
    network.SetMode(State::OFF);
}
