// The log view fed by real traffic: oscsend on loopback into an OSC connection, the loopback MIDI
// back end, a document whose scripts print and whose fader sends a local message, and the test
// joystick source.
#include "BVLogView.h"

#include "BVGamePadLogView.h"
#include "BVLocalLogView.h"
#include "BVScriptLogView.h"
#include "MenusTestSupport.h"
#include "LogViewLines.h"
#include "RoutingTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUILogView.h"
#include "z_GUIMIDILogView.h"
#include "z_GUIOSCLogView.h"
#include "z_GamePadEventAdapter.h"
#include "z_MIDI.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>
#include <Poco/RegularExpression.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace quorbel::test;

bool HasMatch(const z::GUILogView& log, const std::string& pattern)
{
    const Poco::RegularExpression expression(pattern);
    const std::vector<std::string> lines = Lines(log);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return expression.match(line); });
}

void ReleaseTrafficButton(z::GUIButton* button)
{
    button->pressedEvent.Notify(button, true);
    button->pressedEvent.Notify(button, false);
}

// A played document: the root prints once when its script runs, group1 holds fader1, whose
// script prints each change and whose local message sets label1 to its value.
class BVLogViewTraffic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As in the program: the application's queue observes the store, so the tabs and the
        // router both hear of "log.control.path".
        RoutingApp().SetNotificationQueue(&queue);
        settings.Set<bool>("log.control.path", false);
        settings.Set<bool>("log.timestamps", false);
        settings.Set<int>("log.lines", 1000);
        Deliver();
        Brev::SetEditorActive(false);
        document = new BVDocument();
        Brev::GetDocument() = document;
        group = Add(document->root, BVControlType::GROUP, "group1");
        fader = Add(group, BVControlType::FADER, "fader1");
        label = Add(group, BVControlType::FADER, "label1");
        Poco::AutoPtr<BVLocalMessageDesc> local = new BVLocalMessageDesc;
        local->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
        local->triggers["x"] = BVTriggerCondition::ANY;
        local->SetTarget(label.get());
        local->dstType = BVMessagePartial::VALUE;
        local->dstVar = "x";
        fader->GetLocalMessages().push_back(local);
        document->root->SetProperty("script", std::string("print('ready')"));
        fader->SetProperty("script", std::string("function onValueChanged(key) print('moved ' .. key) end"));
        view = new BVLogView();
    }

    void TearDown() override
    {
        view = nullptr;
        RoutingApp().SetNotificationQueue(nullptr);
        BVConnections& connections = BVConnections::GetInstance();
        connections.Stop();
        connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
        Brev::GetDocument() = nullptr;
        Brev::SetEditorActive(true);
    }

    static Poco::AutoPtr<BVControl> Add(Poco::AutoPtr<BVControl> parent, BVControlType::Type type,
                                        const std::string& name)
    {
        Poco::AutoPtr<BVControl> control =
            new BVControl(type, z::Rectangle<float>(0, 0, 50, 200), z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
        control->SetProperty("name", name);
        parent->AddChild(control);
        return control;
    }

    // As a loaded document starts: routes filed, then every script compiled and run.
    void Play()
    {
        document->RebuildRoutes();
        for (Poco::AutoPtr<BVControl> control : {document->root, group, fader, label})
            control->SetScriptFromProperty(true);
    }

    void Deliver()
    {
        queue.Dispatch();
        RoutingApp().GetQueue()->Dispatch();
    }

    z::GUILogView& OSC() const { return *view->GetOSCLogView()->GetLogView(); }
    z::GUILogView& MIDI() const { return *view->GetMIDILogView()->GetLogView(); }
    z::GUILogView& Local() const { return *view->GetLocalLogView()->GetLogView(); }
    z::GUILogView& Script() const { return *view->GetScriptLogView()->GetLogView(); }
    z::GUILogView& GamePad() const { return *view->GetGamePadLogView()->GetLogView(); }

    // Before the settings: they are put back after the queue is gone.
    z::NotificationQueue queue;
    ConfigScope settings;
    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVControl> group, fader, label;
    Poco::AutoPtr<BVLogView> view;
};

}

TEST_F(BVLogViewTraffic, OneOSCMessageLogsItsReceiptThePrintAndTheLocalMessage)
{
    const int in = FreeUDPPort();
    UseUDP(in, FreeUDPPort());
    AddOSC(*fader, "/fader1");
    Play();
    // The script engine ends each printed argument with a blank.
    EXPECT_EQ(Lines(Script()), std::vector<std::string>{"CONTROL(ROOT) ready "});

    const std::string arrow = " \xE2\x86\x92 ";
    struct Step
    {
        bool paths;
        const char* value;
        std::string script, local;
    } steps[] = {
        {false, "0.25", "CONTROL(fader1) moved x ",
         "CONTROL(fader1) VALUE(x)" + arrow + "CONTROL(label1) VALUE(x) FLOAT(0.25)"},
        // The router keeps the model path's leading separator; the script tab drops it.
        {true, "0.5", "CONTROL(group1/fader1) moved x ",
         "CONTROL(/group1/fader1) VALUE(x)" + arrow + "CONTROL(/group1/label1) VALUE(x) FLOAT(0.5)"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.value);
        settings.Set<bool>("log.control.path", step.paths);
        Deliver();
        ChildProcess send("/usr/bin/oscsend", {"127.0.0.1", std::to_string(in), "/fader1", "f", step.value});
        EXPECT_EQ(send.WaitForExit(), 0);
        EXPECT_TRUE(PumpUntil(Queue(), [&] { return Has(Script(), step.script) && Has(Local(), step.local); }))
            << Script().GetText() << Local().GetText();
        EXPECT_TRUE(HasMatch(OSC(), R"(^RECEIVE    \| ENDPOINT\(127\.0\.0\.1:[0-9]+\) ADDRESS\(/fader1\) FLOAT\()" +
                                        std::string(step.value) + R"(\)$)"))
            << OSC().GetText();
    }
    // Nothing but the lines of what happened: the MIDI tab saw no traffic.
    EXPECT_TRUE(Lines(MIDI()).empty()) << MIDI().GetText();
}

TEST_F(BVLogViewTraffic, MIDIFromTheLoopbackIsLoggedAndPausingDropsLinesButNotTheMessages)
{
    std::vector<BVMIDIConnection> list(5);
    list[0] = {true, "Quorbel Out", "Quorbel In"};
    BVConnections::GetInstance().ApplyMIDIConnections(list);
    AddMIDI(*fader, z::MIDIMessageType::CONTROLCHANGE, 7);
    Play();
    z::MIDI* layer = z::MIDI::GetInstance();
    ASSERT_NE(layer->GetOutput("Quorbel In"), nullptr);

    layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 127));
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return fader->GetValueFloat("x") == 1.0f; }));
    EXPECT_TRUE(Has(MIDI(), "RECEIVE    | ENDPOINT(Quorbel In) TYPE(CONTROLCHANGE) CHANNEL(1) DATA1(7) DATA2(127)"))
        << MIDI().GetText();
    EXPECT_TRUE(Has(Script(), "CONTROL(fader1) moved x ")) << Script().GetText();
    EXPECT_TRUE(Has(Local(), "CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(1)"))
        << Local().GetText();

    // Paused: the message still moves the fader and reaches label1, and no tab gains a line.
    ReleaseTrafficButton(view->GetPauseButton());
    const std::size_t midiLines = Lines(MIDI()).size();
    const std::size_t scriptLines = Lines(Script()).size();
    const std::size_t localLines = Lines(Local()).size();
    layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 0));
    ASSERT_TRUE(PumpUntil(Queue(), [&] { return fader->GetValueFloat("x") == 0.0f; }));
    EXPECT_EQ(label->GetValueFloat("x"), 0.0f);
    EXPECT_EQ(Lines(MIDI()).size(), midiLines) << MIDI().GetText();
    EXPECT_EQ(Lines(Script()).size(), scriptLines) << Script().GetText();
    EXPECT_EQ(Lines(Local()).size(), localLines) << Local().GetText();
}

TEST_F(BVLogViewTraffic, AJoystickComingAndGoingIsLoggedOnTheGamepadTab)
{
    BVConnections& connections = BVConnections::GetInstance();
    ASSERT_NE(connections.GetGamePadAdapter(0), nullptr);
    GamePadFakeJoysticks& fake = FakeJoysticks();
    const auto frame = PollGamePads;
    fake.Clear();
    frame();
    fake[2].present = true;
    fake[2].gamepad = false;
    fake[2].name = "Stick";
    fake[2].guid = "03000000000000000000000000001234";
    frame();
    fake.Clear();
    frame();
    EXPECT_EQ(Lines(GamePad()), (std::vector<std::string>{
                                    "CONNECT    | ENDPOINT(Stick) WARNING(No controller mapping found for GUID "
                                    "'03000000000000000000000000001234')",
                                    "DISCONNECT | ENDPOINT(Stick)",
                                }));
}
