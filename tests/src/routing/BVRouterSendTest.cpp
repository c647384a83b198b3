/*
 * Tests the router's send side. Local messages report each transfer to a log view set with
 * SetLocalLog. Direct OSC, MIDI and local sends go out even when the description is disabled, not
 * set to send, has no triggers, and the editor is active. OSC is checked with an oscdump child
 * process on a free UDP port, MIDI with a handler on the layer's "Quorbel Out" input, and local
 * sends with the target's value and the log text.
 */
#include "BVRouter.h"

#include "RoutingTestSupport.h"

#include "z_EventHandler.h"
#include "z_GUILogView.h"
#include "z_MIDI.h"
#include "z_MIDIEndpoint.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

using namespace quorbel::test;

TEST(BVRouter, LocalLogAppendsToALogView)
{
    PlayDocument document;
    auto label = document.AddControl(BVControlType::FADER, "label1");
    Poco::AutoPtr<BVLocalMessageDesc> toValue = new BVLocalMessageDesc;
    // Copies the fader's "x" as a float into label1's "x" on any change of "x".
    toValue->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
    toValue->triggers["x"] = BVTriggerCondition::ANY;
    toValue->SetTarget(label.get());
    toValue->dstType = BVMessagePartial::VALUE;
    toValue->dstVar = "x";
    document.fader->GetLocalMessages() = {toValue};
    document.Register();
    Poco::AutoPtr<z::GUILogView> log(new z::GUILogView);
    // Each line reaches the view followed by a newline.
    BVRouter::SetLocalLog(BVRouter::LogTo(log.get()));

    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    document.fader->SetValue("x", 0.25f, BVValueSource::TOUCH);
    EXPECT_EQ("CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(0.5)\n"
              "CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(0.25)\n",
              log->GetText());
}

// The editor's TEST: sent while the editor is active, with the description disabled, not set to
// send and without triggers; reaches real peers.
TEST(BVRouter, DirectSendsIgnoreFlagsTriggersAndTheEditor)
{
    PlayDocument document;
    auto label = document.AddControl(BVControlType::FADER, "label1");
    document.Register();
    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    document.services.editorActive = true;

    const int in = FreeUDPPort();
    const int out = FreeUDPPort();
    ChildProcess dump("/usr/bin/oscdump", {"-L", std::to_string(out)});
    // OSC goes out from port in to oscdump's port out.
    UseUDP(in, out);
    auto osc = AddOSC(*document.fader, "/1/test");
    osc->enabled = false;
    osc->send = false;
    osc->triggers.clear();
    // oscdump may still be starting: send until it reports the message.
    ASSERT_TRUE(PumpUntil(Queue(), [&] {
        document.Router().SendOSCMessage(*document.fader, *osc);
        return dump.WaitForLine("/1/test f 0.500000", 100);
    }, 8000));

    // Five MIDI connection entries; only the first is switched on, with the two port names.
    std::vector<BVMIDIConnection> midi(5);
    midi[0] = {true, "Quorbel Out", "Quorbel In"};
    BVConnections& connections = BVConnections::GetInstance();
    connections.ApplyMIDIConnections(midi);
    auto description = AddMIDI(*document.fader, z::MIDIMessageType::CONTROLCHANGE, 7);
    description->enabled = false;
    description->send = false;
    description->triggers.clear();
    z::MIDI* layer = z::MIDI::GetInstance();
    // The test reads what the connection sends through the layer's input of the same name.
    ASSERT_NE(layer->GetInput("Quorbel Out"), nullptr);
    std::vector<z::MIDIMessage> sent;
    struct Collector
    {
        bool On(const void*, const Poco::SharedPtr<z::MIDIMessage>& message)
        {
            into->push_back(*message);
            return false;
        }
        std::vector<z::MIDIMessage>* into;
    } collector{&sent};
    z::EventHandler<Collector, Poco::SharedPtr<z::MIDIMessage>> handler(&collector, &Collector::On);
    layer->GetInput("Quorbel Out")->messageEvent.AddHandler(handler);
    document.Router().SendMIDIMessage(*document.fader, *description);
    // Delivers queued events until the collector has a message.
    EXPECT_TRUE(PumpUntil(Queue(), [&] { return !sent.empty(); }));
    layer->GetInput("Quorbel Out")->messageEvent.RemoveHandler(handler);
    ASSERT_EQ(sent.size(), 1u);
    // Channel 0, controller 7: the fader's 0.5 over 0 to 127 gives 64.
    EXPECT_EQ(sent[0], z::MIDIMessage(0, z::MIDIMessageType::CONTROLCHANGE, 7, 64));
    // Five default entries switch every MIDI connection off before the connections stop.
    connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
    connections.Stop();

    Poco::AutoPtr<BVLocalMessageDesc> local = new BVLocalMessageDesc;
    local->enabled = false;
    local->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
    local->SetTarget(label.get());
    local->dstType = BVMessagePartial::VALUE;
    local->dstVar = "x";
    Poco::AutoPtr<z::GUILogView> log(new z::GUILogView);
    BVRouter::SetLocalLog(BVRouter::LogTo(log.get()));
    // The description is disabled and has no triggers, yet the value is copied and logged.
    document.Router().SendLocalMessage(*document.fader, *local);
    EXPECT_EQ(label->GetValueFloat("x"), 0.5f);
    EXPECT_EQ("CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(0.5)\n", log->GetText());
}
