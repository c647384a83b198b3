/*
 * Drives the PdrMIDI back end over a scripted loopback port system. It checks how scans add, open,
 * close and remove ports, how messages are encoded and parsed, and how virtual ports behave,
 * judging by the recorded endpoint events, the log lines and the bytes left on the ports. The
 * fixture builds the loopback in SetUp but hands it to the back end only in Start, so each test
 * can first add ports or make opens fail. After Start the fixture keeps a raw pointer into the
 * moved-in ports object. Events reach the recorder only when Dispatch runs, so most checks follow
 * a Dispatch.
 */
#include "z_PdrMIDI.h"
#include "z_Audio.h"
#include "z_Link.h"
#include "z_MIDITestSupport.h"
#include "z_MIDI_JUCE.h"
#include "z_MIDI_Loopback.h"

#include <gtest/gtest.h>

#include <Poco/Environment.h>
#include <Poco/File.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using quorbel::test::Dispatch;
using quorbel::test::DispatchUntil;
using quorbel::test::EndpointRecorder;
using quorbel::test::InputRecorder;
using quorbel::test::LogCollector;
using quorbel::test::TestApplication;
using Strings = std::vector<std::string>;

// Log channel the back end writes on; tests read and count its lines through the collector.
const char* const kChannel = "z.juce.PdrMIDI";

// Builds a byte string from int values, so 0x90, 0x3C, 0x7F gives the three bytes that a later
// test expects back as a note-on for note 60 at velocity 127.
std::string MIDIBytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// A back end over a loopback whose watch thread stays out of the way unless a test asks.
class PdrMIDITest : public ::testing::Test
{
protected:
    // Each test starts from a fresh application, empty options and debug-level logging on the
    // channel, so the back end's lower-priority lines reach the collector too. The loopback gets
    // one input and one output, both named Loop, with the distinct identifiers hw:1 and hw:2.
    void SetUp() override
    {
        application = std::make_unique<TestApplication>();
        z::MIDI::Options.clear();
        log = LogCollector::Attach();
        z::GetLogger(kChannel).setLevel(Poco::Message::PRIO_DEBUG);
        auto ports = std::make_unique<z::PdrMIDIPortsLoopback>();
        loopback = ports.get();
        loopback->AddInput("Loop", "hw:1");
        loopback->AddOutput("Loop", "hw:2");
        // Held here, not yet owned by a back end, until Start; the loopback pointer stays valid
        // after the move because unique_ptr hands over the same object.
        pendingPorts = std::move(ports);
    }

    // The recorder goes first, since it watches the back end it refers to; the Dispatch after
    // destroying the back end runs anything still queued before the application goes.
    void TearDown() override
    {
        recorder.reset();
        midi.reset();
        Dispatch();
        z::MIDI::Options.clear();
        application.reset();
    }

    // The default interval of an hour keeps the watch thread from scanning during a test, so tests
    // call Rescan themselves; WatchThreadFindsNewPorts passes 20 ms instead.
    void Start(Poco::Timespan interval = Poco::Timespan(3600, 0))
    {
        midi = std::make_unique<z::PdrMIDI>(std::move(pendingPorts), interval);
        recorder = std::make_unique<EndpointRecorder>(*midi);
    }

    std::unique_ptr<TestApplication> application;
    Poco::AutoPtr<LogCollector> log;
    z::PdrMIDIPortsLoopback* loopback = nullptr;
    std::unique_ptr<z::MIDIPorts> pendingPorts;
    std::unique_ptr<z::PdrMIDI> midi;
    std::unique_ptr<EndpointRecorder> recorder;
};

TEST_F(PdrMIDITest, FirstScanAnnouncesOpensAndReportsEachPort)
{
    // A second input whose open fails shows the announce and open results side by side.
    loopback->AddInput("Broken", "hw:3");
    loopback->SetOpenFails("hw:3", true);
    Start();
    Dispatch();
    // Items of all events are delivered in the order they were raised: the inputs are listed, then
    // opened, then the outputs.
    EXPECT_EQ((Strings{"added in Loop", "added in Broken", "changed+ in Loop", "changed- in Broken", "added out Loop",
                       "changed+ out Loop"}),
              recorder->Take());
    // Eight lines: a banner of 80 slashes, one try and one outcome line per port for three ports,
    // and a final line not checked here.
    const Strings lines = log->From(kChannel);
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ(std::string(80, '/'), lines.front());
    EXPECT_EQ((Strings{"Trying to open input port: 'Loop'", "SUCCESS!", "Trying to open input port: 'Broken'",
                       "FAILED!", "Trying to open output port: 'Loop'", "SUCCESS!"}),
              Strings(lines.begin() + 1, lines.end() - 1));

    ASSERT_EQ(2u, midi->GetInputs().size());
    EXPECT_TRUE(midi->GetInput("Loop")->IsEnabled());
    EXPECT_FALSE(midi->GetInput("Broken")->IsEnabled());
    // Index 0 is the first input listed, Loop; index 2 is past the two inputs, and name lookup is
    // case-sensitive, so 'loop' finds nothing.
    EXPECT_EQ("hw:1", midi->GetInput(std::size_t(0))->GetIdentifier());
    EXPECT_EQ(nullptr, midi->GetInput(std::size_t(2)));
    EXPECT_EQ(nullptr, midi->GetOutput("Broken"));
    EXPECT_EQ(nullptr, midi->GetInput("loop"));

    // A later scan with nothing new changes nothing.
    midi->Rescan();
    Dispatch();
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(PdrMIDITest, UnpluggedPortIsRemovedThenDeletedAndFailedPortStaysDisabled)
{
    loopback->AddInput("Broken", "hw:3");
    loopback->SetOpenFails("hw:3", true);
    Start();
    Dispatch();
    recorder->Take();

    // The link to the endpoint's message event turns null once that event is gone, which tells the
    // test whether the endpoint object still exists.
    z::MIDIEndpoint* loop = midi->GetInput("Loop");
    z::Link<z::AbstractEvent> alive(&loop->messageEvent);
    bool aliveDuringRemoved = false;
    // Checked inside the removed delivery: the endpoint must still be whole while observers hear
    // of its removal.
    recorder->onRemoved = [&](z::MIDIEndpoint* e) {
        if (e == loop)
            aliveDuringRemoved = alive.Get() != nullptr && e->GetName() == "Loop";
    };

    loopback->RemoveInput("hw:1");
    loopback->RemoveInput("hw:3");
    // The endpoint leaves lookups at once, is announced as removed on the first Dispatch and is
    // disposed only on the second.
    midi->Rescan();
    EXPECT_EQ(nullptr, midi->GetInput("Loop"));
    Dispatch();
    EXPECT_EQ((Strings{"removed in Loop", "removed in Broken"}), recorder->Take());
    EXPECT_TRUE(aliveDuringRemoved);
    Dispatch();
    EXPECT_EQ(nullptr, alive.Get());

    // The port whose open failed comes back disabled, and is not tried again.
    loopback->SetOpenFails("hw:3", false);
    loopback->AddInput("Broken", "hw:3");
    log->Clear();
    midi->Rescan();
    Dispatch();
    EXPECT_EQ(Strings{"added in Broken"}, recorder->Take());
    EXPECT_FALSE(midi->GetInput("Broken")->IsEnabled());
    // No open attempt was logged, so the earlier failure outlives the port's removal and return.
    EXPECT_EQ(0u, log->Count(kChannel, "Trying to open input port: 'Broken'"));
}

TEST_F(PdrMIDITest, PortsRemovedDuringRemovedDeliveryOutliveTheirOwnDelivery)
{
    // A second input lets one removal happen while another removal is being delivered.
    loopback->AddInput("Second", "hw:5");
    Start();
    Dispatch();
    z::MIDIEndpoint* second = midi->GetInput("Second");
    z::Link<z::AbstractEvent> secondAlive(&second->messageEvent);
    bool secondSeenAlive = false;
    // While the first removal is delivered, a rescan on the main thread (as after an audio
    // device change) removes the second port: its dispose must not overtake its removal.
    recorder->onRemoved = [&](z::MIDIEndpoint* e) {
        if (e->GetName() == "Loop")
        {
            loopback->RemoveInput("hw:5");
            midi->Rescan();
        }
        else if (e == second)
        {
            secondSeenAlive = secondAlive.Get() != nullptr;
        }
    };
    recorder->Take();
    loopback->RemoveInput("hw:1");
    midi->Rescan();
    // Several rounds give the nested rescan, both removals and both disposals time to run; Second
    // must still be alive when its own removal is heard.
    Dispatch();
    Dispatch();
    Dispatch();
    EXPECT_EQ((Strings{"removed in Loop", "removed in Second"}), recorder->Take());
    EXPECT_TRUE(secondSeenAlive);
    EXPECT_EQ(nullptr, secondAlive.Get());
}

TEST_F(PdrMIDITest, DisabledEndpointIsClosedAtNextScan)
{
    Start();
    Dispatch();
    recorder->Take();
    z::MIDIEndpoint* loop = midi->GetInput("Loop");
    // Recording on the input lets the last check show that nothing arrives through the closed
    // port.
    InputRecorder input(loop);
    // Disabling only marks the endpoint; the port is closed at the following scan, which logs the
    // close once and raises changed-.
    loop->SetEnabled(false);
    midi->Rescan();
    Dispatch();
    EXPECT_EQ(Strings{"changed- in Loop"}, recorder->Take());
    EXPECT_EQ(1u, log->Count(kChannel, "Closing input port: 'Loop'"));

    // A note sent out of Loop returns on the loopback input, but the closed input must not pass it
    // on.
    midi->Send(midi->GetOutput("Loop"), z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 1, 2));
    loopback->Flush();
    Dispatch();
    EXPECT_TRUE(input.messages.empty());
}

TEST_F(PdrMIDITest, InputKeepsFlowingWhileScansOpenAndClosePorts)
{
    Start();
    Dispatch();
    z::MIDIEndpoint* loop = midi->GetInput("Loop");
    InputRecorder input(loop);
    std::atomic<bool> stop{false};
    // Plays notes without pause from another thread while the main thread toggles the input's
    // enabled state and rescans 200 times.
    std::thread player([&] {
        while (!stop.load())
            loopback->Play("Loop", MIDIBytes({0x90, 0x3C, 0x7F}));
    });
    for (int i = 0; i < 200; ++i)
    {
        // Odd i enables, so the last pass, i = 199, leaves the port enabled.
        loop->SetEnabled(i % 2 == 1);
        midi->Rescan();
        Dispatch();
    }
    stop.store(true);
    player.join();
    // The port ends enabled: one more message must arrive, however the threads were scheduled.
    loopback->Play("Loop", MIDIBytes({0x90, 0x3C, 0x7F}));
    loopback->Flush();
    Dispatch();
    EXPECT_FALSE(input.messages.empty());
    // Every message that got through at any point must equal the played note exactly.
    for (const z::MIDIMessage& m : input.messages)
        EXPECT_EQ(z::MIDIMessage(0, z::MIDIMessageType::NOTE_ON, 60, 127), m);
}

TEST_F(PdrMIDITest, SendPutsWireBytesOnTheOutputAndLoopsBack)
{
    Start();
    Dispatch();
    InputRecorder input(midi->GetInput("Loop"));
    z::MIDIEndpoint* out = midi->GetOutput("Loop");

    // Channel 1, note 60, velocity 100 gives 0x91 0x3C 0x64. Song position 300 is split into
    // seven-bit halves, 300 = 2 × 128 + 44, which gives 0xF2 0x2C 0x02.
    midi->Send(out, z::MIDIMessage(1, z::MIDIMessageType::NOTE_ON, 60, 100));
    midi->Send(out, z::MIDIMessage::FromHexString("F0 7E 7F 06 01 F7"));
    midi->Send(out, z::MIDIMessage(0, z::MIDIMessageType::SONGPOSITION, 300, 0));
    midi->Send(out, z::MIDIMessage(0, z::MIDIMessageType::CLOCK, 0, 0));
    // Nothing at all for these.
    midi->Send(out, z::MIDIMessage(0, z::MIDIMessageType::SYSTEMEXCLUSIVE, 0, 0));
    midi->Send(out, z::MIDIMessage());
    midi->Send(midi->GetInput("Loop"), z::MIDIMessage(0, z::MIDIMessageType::CLOCK, 0, 0));
    midi->Send(nullptr, z::MIDIMessage(0, z::MIDIMessageType::CLOCK, 0, 0));

    EXPECT_EQ((Strings{MIDIBytes({0x91, 0x3C, 0x64}), MIDIBytes({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}),
                       MIDIBytes({0xF2, 0x2C, 0x02}), MIDIBytes({0xF8})}),
              loopback->TakeSent("Loop"));
    // Flush moves the sent bytes to the loopback input, so the four written messages parse back.
    loopback->Flush();
    Dispatch();
    ASSERT_EQ(4u, input.messages.size());
    EXPECT_EQ(z::MIDIMessage(1, z::MIDIMessageType::NOTE_ON, 60, 100), input.messages[0]);
    EXPECT_EQ(z::MIDIMessageType::SYSTEMEXCLUSIVE, input.messages[1].type);
    EXPECT_EQ(300, input.messages[2].data1);

    // The list forms: in order, to every output.
    z::MIDIRPNMessage rpn;
    rpn.parameterNumber = 1;
    rpn.value = 129;
    // Parameter 1 with value 129 gives the following: number MSB 1 >> 7 = 0 goes first on
    // controller 101, then data entry MSB 129 >> 7 = 1 on controller 6 and LSB 129 & 127 = 1 on
    // controller 38. Six messages for the RPN plus one stop from SendToAll make seven.
    midi->SendRPN(out, rpn);
    midi->SendToAll(std::vector<z::MIDIMessage>{z::MIDIMessage(0, z::MIDIMessageType::STOP, 0, 0)});
    const Strings sent = loopback->TakeSent("Loop");
    ASSERT_EQ(7u, sent.size());
    EXPECT_EQ(MIDIBytes({0xB0, 101, 0}), sent[0]);
    EXPECT_EQ(MIDIBytes({0xB0, 6, 1}), sent[2]);
    EXPECT_EQ(MIDIBytes({0xB0, 38, 1}), sent[3]);
    EXPECT_EQ(MIDIBytes({0xFC}), sent[6]);
}

TEST_F(PdrMIDITest, InputPathParsesOnlyWhileSomeoneListens)
{
    Start();
    Dispatch();
    z::MIDIEndpoint* loop = midi->GetInput("Loop");
    // Detection is on, yet the unknown byte below is not even logged, since nothing listens on the
    // endpoint yet.
    loop->EnableRPNDetection();
    // Not even unknown bytes are looked at without a handler.
    loopback->PlayMessage("Loop", MIDIBytes({0xF4}));
    loopback->Flush();
    EXPECT_EQ(0u, log->Count(kChannel, "Received unknown/unimplemented message type"));

    InputRecorder input(loop);
    // Running status is expanded by the port system; what reaches the back end whole but does
    // not parse is logged and dropped.
    loopback->Play("Loop", MIDIBytes({0x90, 0x3C, 0x7F, 0x3D, 0x00, 0x3E}));
    loopback->PlayMessage("Loop", MIDIBytes({0xF4}));
    loopback->PlayMessage("Loop", MIDIBytes({0x90, 0x3C}));
    loopback->PlayMessage("Loop", MIDIBytes({0xF0, 0x01, 0x02}));
    // One start byte, MaxSysExLength data bytes and an end byte make two more than the limit,
    // which the expected log line puts at 65538 against 65536.
    std::string huge(1, '\xF0');
    huge.append(z::MIDIMessage::MaxSysExLength, '\x01');
    huge.push_back('\xF7');
    loopback->PlayMessage("Loop", huge);
    loopback->Flush();
    Dispatch();
    // Running status expands to note 60 at 127 and note 61 at 0, and the lone 0x3E completes
    // nothing. The lone 0xF4, the two-byte note and the unterminated system exclusive account for
    // the three unknown-type lines; the oversized message gets its own dropped line.
    ASSERT_EQ(2u, input.messages.size());
    EXPECT_EQ(61, input.messages[1].data1);
    EXPECT_EQ(0, input.messages[1].data2);
    EXPECT_EQ(3u, log->Count(kChannel, "Received unknown/unimplemented message type"));
    EXPECT_EQ(1u, log->Count(kChannel, "Dropped a message of 65538 bytes from 'Loop': longer than 65536 bytes"));
}

TEST_F(PdrMIDITest, RPNDetectionReportsCompleteParameterChanges)
{
    Start();
    Dispatch();
    InputRecorder input(midi->GetInput("Loop"));
    z::MIDIRPNMessage sent;
    sent.channel = 2;
    sent.parameterNumber = 0;
    sent.value = 200;
    // Before detection is on, nothing is recognised.
    midi->SendRPN(midi->GetOutput("Loop"), sent);
    loopback->Flush();
    Dispatch();
    EXPECT_TRUE(input.rpns.empty());
    EXPECT_EQ(6u, input.messages.size());

    // With following on, the NRPN for parameter 300 on channel 2 comes back as a single change.
    input.FollowRPN();
    sent.isNRPN = true;
    sent.parameterNumber = 300;
    midi->SendRPN(midi->GetOutput("Loop"), sent);
    loopback->Flush();
    Dispatch();
    ASSERT_EQ(1u, input.rpns.size());
    EXPECT_EQ(2, input.rpns[0].channel);
    EXPECT_EQ(300, input.rpns[0].parameterNumber);
    // JUCE's detector reports at the data-entry MSB, before the LSB arrives.
    EXPECT_EQ(200 >> 7, input.rpns[0].value);
    EXPECT_TRUE(input.rpns[0].isNRPN);
}

TEST_F(PdrMIDITest, VirtualPorts)
{
    Start();
    Dispatch();
    recorder->Take();
    // A new hardware input that happens to carry the virtual output's name is hidden as well.
    loopback->AddInput("Ours", "hw:10");
    midi->CreateOutput("Ours");
    midi->CreateInput("Ours In");
    midi->Rescan();
    Dispatch();
    EXPECT_EQ((Strings{"added out Ours", "added in Ours In"}), recorder->Take());
    // Virtual endpoints carry the identifier VIRTUAL instead of one from the port system.
    EXPECT_EQ("VIRTUAL", midi->GetOutput("Ours")->GetIdentifier());
    EXPECT_TRUE(midi->GetOutput("Ours")->IsVirtual());
    EXPECT_EQ(nullptr, midi->GetInput("Ours"));
    EXPECT_EQ(midi->GetOutput("Ours"), midi->FindVirtualOutput("Ours"));

    // Twice: nothing, not even a log line.
    log->Clear();
    midi->CreateInput("Ours In");
    EXPECT_TRUE(log->From(kChannel).empty());
    // Loop and Ours In; the hidden hardware input Ours is not counted.
    EXPECT_EQ(2u, midi->GetInputs().size());

    // What others play into the virtual input arrives; what is sent to the virtual output leaves.
    InputRecorder input(midi->GetInput("Ours In"));
    // Playing into the virtual input by name stands for another program sending to it.
    loopback->Play("Ours In", MIDIBytes({0xC0, 0x07}));
    midi->Send(midi->GetOutput("Ours"), z::MIDIMessage(0, z::MIDIMessageType::START, 0, 0));
    loopback->Flush();
    Dispatch();
    ASSERT_EQ(1u, input.messages.size());
    EXPECT_EQ(z::MIDIMessageType::PROGRAMCHANGE, input.messages[0].type);
    EXPECT_EQ(Strings{MIDIBytes({0xFA})}, loopback->TakeSent("Ours"));

    // Destroying an unknown name still logs its start and DONE lines; the two removals are
    // announced in destroy order over two Dispatch rounds.
    midi->DestroyInput("Ours In");
    midi->DestroyOutput("Ours");
    midi->DestroyInput("Nothing");
    Dispatch();
    Dispatch();
    EXPECT_EQ((Strings{"removed in Ours In", "removed out Ours"}), recorder->Take());
    EXPECT_EQ(nullptr, midi->FindVirtualInput("Ours In"));
    EXPECT_EQ(1u, log->Count(kChannel, "DestroyInput: 'Nothing'..."));
    EXPECT_EQ(1u, log->Count(kChannel, "DestroyInput: 'Nothing'... DONE!"));

    // The hardware port of the name is seen again once the virtual one is gone.
    midi->Rescan();
    Dispatch();
    EXPECT_EQ((Strings{"added in Ours", "changed+ in Ours"}), recorder->Take());
}

TEST_F(PdrMIDITest, VirtualPortThatCannotBeCreated)
{
    // Every virtual port creation fails until this is cleared again.
    loopback->SetVirtualPortsFail(true);
    Start();
    Dispatch();
    recorder->Take();
    log->Clear();
    // A name with markup and quote characters and a two-byte UTF-8 sequence must appear verbatim
    // in the failure line.
    midi->CreateInput("Odd ]]> & \"name\" \xC3\xA9");
    midi->CreateOutput("Out");
    Dispatch();
    // Neither is registered or announced: no list offers a port that does not exist.
    EXPECT_EQ(Strings{}, recorder->Take());
    EXPECT_EQ(nullptr, midi->FindVirtualInput("Odd ]]> & \"name\" \xC3\xA9"));
    EXPECT_EQ(nullptr, midi->FindVirtualOutput("Out"));
    EXPECT_EQ(nullptr, midi->GetOutput("Out"));
    EXPECT_EQ(1u,
              log->Count(kChannel,
                         "CreateInput: 'Odd ]]> & \"name\" \xC3\xA9'... FAILED! The virtual port cannot be created."));
    EXPECT_EQ(1u, log->Count(kChannel, "CreateOutput: 'Out'... FAILED! The virtual port cannot be created."));
    EXPECT_EQ(0u, log->Count(kChannel, "CreateOutput: 'Out'... DONE!"));

    // Once creation works again, the next call makes the port.
    loopback->SetVirtualPortsFail(false);
    midi->CreateOutput("Out");
    Dispatch();
    EXPECT_EQ(Strings{"added out Out"}, recorder->Take());
    midi->Send(midi->GetOutput("Out"), z::MIDIMessage(0, z::MIDIMessageType::CLOCK, 0, 0));
    EXPECT_FALSE(loopback->TakeSent("Out").empty());
}

TEST_F(PdrMIDITest, WatchThreadFindsNewPorts)
{
    // Scans every 20 ms, so the output added after Start is found without an explicit Rescan.
    Start(Poco::Timespan(0, 20000));
    Dispatch();
    recorder->Take();
    loopback->AddOutput("Late", "hw:7");
    std::vector<std::string> seen;
    // Events may arrive over several rounds, so they are gathered until both the added and
    // changed+ items are in.
    ASSERT_TRUE(DispatchUntil([&] {
        for (const std::string& s : recorder->Take())
            seen.push_back(s);
        return seen.size() >= 2;
    }));
    EXPECT_EQ((Strings{"added out Late", "changed+ out Late"}), seen);
}

TEST_F(PdrMIDITest, DeviceSetupKeepsPortsClosedByName)
{
    // Loop is listed as an input with active="1", yet it stays closed, while the unlisted output
    // Loop opens as usual. The written setup keeps the absent Gone entry and marks both entries
    // inactive.
    z::MIDI::Options["deviceSetup"] = std::string(
        "<DEVICESETUP><input active=\"1\"><![CDATA[Loop]]></input><output><![CDATA[Gone]]></output></DEVICESETUP>");
    Start();
    Dispatch();
    EXPECT_EQ((Strings{"added in Loop", "added out Loop", "changed+ out Loop"}), recorder->Take());
    EXPECT_FALSE(midi->GetInput("Loop")->IsEnabled());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<DEVICESETUP>\n"
              "\t\t<input active=\"0\"><![CDATA[Loop]]></input>\n"
              "\t\t<output active=\"0\"><![CDATA[Gone]]></output>\n"
              "</DEVICESETUP>",
              midi->GetDeviceSetup());
}

TEST_F(PdrMIDITest, AnnounceEndpointsAndAudioDeviceChange)
{
    Start();
    Dispatch();
    recorder->Take();
    // Announcing repeats only the added items for existing endpoints, with no changed ones.
    midi->AnnounceEndpoints();
    Dispatch();
    EXPECT_EQ((Strings{"added in Loop", "added out Loop"}), recorder->Take());

    loopback->AddInput("Plugged", "hw:8");
    // An audio device change triggers a scan that finds the plugged input; two rounds let it be
    // announced and then opened.
    z::Audio::GetInstance()->deviceChangedEvent.Notify(nullptr, z::VoidEventArg());
    Dispatch();
    Dispatch();
    EXPECT_EQ((Strings{"added in Plugged", "changed+ in Plugged"}), recorder->Take());
}

TEST(PdrMIDIInstance, LoopbackChosenByEnvironment)
{
    // The instance lives to the end of the process, so its application must too.
    static TestApplication application;
    // The environment selects the loopback back end for the process-wide instance and names two
    // ports, A and B, each found as an input and as an output.
    Poco::Environment::set("QUORBEL_MIDI_BACKEND", "loopback");
    Poco::Environment::set("QUORBEL_MIDI_LOOPBACK_PORTS", "A, B");
    z::MIDI* midi = z::MIDI::GetInstance();
    ASSERT_NE(nullptr, midi);
    EXPECT_EQ(midi, z::MIDI::GetInstance());
    ASSERT_EQ(2u, midi->GetInputs().size());
    EXPECT_NE(nullptr, midi->GetOutput("B"));
    InputRecorder input(midi->GetInput("A"));
    midi->Send(midi->GetOutput("A"), z::MIDIMessage(3, z::MIDIMessageType::CONTROLCHANGE, 7, 99));
    // Dispatches until the loop carries the message back, rather than for a fixed number of
    // rounds.
    ASSERT_TRUE(DispatchUntil([&] { return !input.messages.empty(); }));
    EXPECT_EQ(z::MIDIMessage(3, z::MIDIMessageType::CONTROLCHANGE, 7, 99), input.messages[0]);
}

TEST(PdrMIDIJUCE, NoSoundSystemMeansNoPortsAndVirtualPortsFailWithTheReasonOnce)
{
    // Runs only where no ALSA sequencer device exists, so the JUCE port system finds nothing.
    if (Poco::File("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    TestApplication application;
    Poco::AutoPtr<LogCollector> log = LogCollector::Attach();
    z::MIDI::Options.clear();
    z::PdrMIDI midi(std::make_unique<z::PdrMIDIPortsJUCE>());
    EXPECT_TRUE(midi.GetInputs().empty());
    EXPECT_TRUE(midi.GetOutputs().empty());
    // JUCE leaks the port record of every virtual port the sequencer refuses: the sanitizer
    // build's leak suppressions (tests/sanitizers/lsan.supp) name it.
    midi.CreateInput("Quorbel In");
    midi.CreateOutput("Quorbel Out");
    // A second create of the same input name after a failure is tried again and fails again,
    // giving its own log line without the reason.
    midi.CreateInput("Quorbel In");
    Dispatch();
    // The system's reason comes with the first failure; the others fail for the same reason.
    const std::string reason = std::string("The ALSA sequencer cannot be opened: ") + std::strerror(ENOENT) + ".";
    EXPECT_EQ(
        1u, log->Count(kChannel, "CreateInput: 'Quorbel In'... FAILED! The virtual port cannot be created. " + reason));
    EXPECT_EQ(1u, log->Count(kChannel, "CreateOutput: 'Quorbel Out'... FAILED! The virtual port cannot be created."));
    EXPECT_EQ(1u, log->Count(kChannel, "CreateInput: 'Quorbel In'... FAILED! The virtual port cannot be created."));
    const std::vector<std::string> lines = log->Lines();
    // The reason text appears in exactly one line of the whole log, not once per failure.
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.find(reason) != std::string::npos; }));
    EXPECT_EQ(nullptr, midi.GetInput("Quorbel In"));
    EXPECT_EQ(nullptr, midi.GetOutput("Quorbel Out"));
}

}
