/*
 * Checks the MIDI preferences page. Its three boxes each write and follow their own key. The note
 * off velocity box changes how received note offs are logged by the connection manager, and the
 * virtual port boxes create and remove the ports named "Quorbel" once a frame's notifications are
 * delivered. The last two tests run the routing application or a private X server with a loopback
 * MIDI backend.
 */
#include "BVOptionsMIDIView.h"

#include "BVOptionsTestSupport.h"
#include "RoutingTestSupport.h"

#include "PrivateXServer.h"
#include "TemporaryDirectory.h"
#include "z_MIDI.h"
#include "z_MIDIMessage.h"

#include <Poco/AutoPtr.h>
#include <Poco/NumberFormatter.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorbel::test;

namespace
{

// Listed in the order BoxOf returns the boxes, so one index names a key and its box together.
const char* const kKeys[] = {"midi.note.off.velocity", "midi.input.create", "midi.output.create"};

// Takes an index from 0 to 2; the array is rebuilt from the page's fields on each call.
z::GUICheckbox* BoxOf(BVOptionsMIDIView& page, int index)
{
    z::GUICheckbox* boxes[] = {page.noteOffVelocity, page.createInput, page.createOutput};
    return boxes[index];
}

}

TEST(BVOptionsMIDIView, EachBoxShowsWritesAndFollowsItsKey)
{
    OptionKeysScope scope{kKeys[0], kKeys[1], kKeys[2]};
    Poco::AutoPtr<BVOptionsMIDIView> page(new BVOptionsMIDIView());
    ConfigRecorder recorder;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(kKeys[i]);
        z::GUICheckbox* box = BoxOf(*page, i);
        // Absent: unchecked, and building wrote nothing.
        EXPECT_FALSE(box->checked);
        EXPECT_FALSE(Brev::GetConfig().HasKey(kKeys[i]));

        Toggle(box);
        EXPECT_TRUE(Brev::GetConfig().Get<bool>(kKeys[i], false));
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{kKeys[i]});
        Toggle(box);
        EXPECT_FALSE(Brev::GetConfig().Get<bool>(kKeys[i], true));
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{kKeys[i]});

        // A change from elsewhere shows after the dispatch; the page writes nothing back.
        SetFromOutside<bool>(kKeys[i], true);
        EXPECT_TRUE(box->checked);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{kKeys[i]});
        // Another type is converted by the store.
        SetFromOutside<std::string>(kKeys[i], "false");
        EXPECT_FALSE(box->checked);
        recorder.Take();
    }
    // The other boxes never moved with one key.
    SetFromOutside<bool>(kKeys[1], true);
    EXPECT_TRUE(page->createInput->checked);
    EXPECT_FALSE(page->createOutput->checked);
    EXPECT_FALSE(page->noteOffVelocity->checked);
}

TEST(BVOptionsMIDIView, ReceivedNoteOffVelocityFollowsTheBox)
{
    // The first of five connection entries is filled with the two port names; the rest stay empty.
    RoutingApp();
    BVConnections& connections = BVConnections::GetInstance();
    std::vector<BVMIDIConnection> midi(5);
    midi[0] = {true, "Quorbel Out", "Quorbel In"};
    connections.ApplyMIDIConnections(midi);

    struct Log : BVConnections::LogView
    {
        // Only received messages are kept, each as its packed value in hex.
        void LogMIDIMessage(const std::string&, const z::MIDIMessage& message, bool received) override
        {
            if (received)
                packed.push_back(Poco::NumberFormatter::formatHex(message.GetPacked()));
        }
        std::vector<std::string> packed;
    } log;
    connections.SetLogView(&log);
    Poco::AutoPtr<BVOptionsMIDIView> page(new BVOptionsMIDIView());
    ASSERT_FALSE(page->noteOffVelocity->checked);

    z::MIDI* layer = z::MIDI::GetInstance();
    // Sends one note off, note 60 with velocity 64, through the "Quorbel In" output and pumps the
    // queue until it is logged; an empty string means nothing arrived.
    auto receiveNoteOff = [&] {
        log.packed.clear();
        layer->Send(layer->GetOutput("Quorbel In"), z::MIDIMessage(0, z::MIDIMessageType::NOTE_OFF, 60, 64));
        EXPECT_TRUE(PumpUntil(Queue(), [&] { return !log.packed.empty(); }));
        return log.packed.empty() ? std::string() : log.packed[0];
    };
    // Unchecked, the logged message carries no velocity; checked, the 64 sent appears as the
    // leading 40 in hex.
    EXPECT_EQ(receiveNoteOff(), "3C80");
    // The application's frame delivers the store's notification to the connection manager.
    Toggle(page->noteOffVelocity);
    RoutingApp().GetQueue()->Dispatch();
    EXPECT_EQ(receiveNoteOff(), "403C80");
    Toggle(page->noteOffVelocity);
    RoutingApp().GetQueue()->Dispatch();
    EXPECT_EQ(receiveNoteOff(), "3C80");

    // The log view and the five connection entries are reset so later tests start without this
    // routing.
    connections.SetLogView(nullptr);
    connections.ApplyMIDIConnections(std::vector<BVMIDIConnection>(5));
}

TEST(BVOptionsMIDIView, VirtualPortsComeAndGoWithTheirBoxes)
{
    RequirePrivateXServer();
    TemporaryDirectory home;
    // HOME points at a temporary directory, and the MIDI backend is chosen through the
    // environment, before the application is built.
    setenv("HOME", home.Path().c_str(), 1);
    setenv("QUORBEL_MIDI_BACKEND", "loopback", 1);
    Brev app;
    app.GetConfig().Set<bool>("general.midi.enable", true);
    Poco::AutoPtr<BVOptionsMIDIView> page(new BVOptionsMIDIView());
    // One frame's notification step: the page's and the application's handlers.
    auto frame = [&] {
        app.GetQueue()->Dispatch();
        app.DispatchPendingEvents();
    };
    z::MIDI* midi = z::MIDI::GetInstance();
    ASSERT_NE(midi, nullptr);
    ASSERT_EQ(midi->GetInput("Quorbel"), nullptr);

    // Each toggle needs a frame before its port appears or goes. The input box creates only the
    // input, and unchecking the output box leaves the input in place.
    Toggle(page->createInput);
    frame();
    EXPECT_NE(midi->GetInput("Quorbel"), nullptr);
    EXPECT_EQ(midi->GetOutput("Quorbel"), nullptr);
    Toggle(page->createOutput);
    frame();
    EXPECT_NE(midi->GetOutput("Quorbel"), nullptr);
    Toggle(page->createOutput);
    frame();
    EXPECT_EQ(midi->GetOutput("Quorbel"), nullptr);
    EXPECT_NE(midi->GetInput("Quorbel"), nullptr);

    // From elsewhere: the box follows and the port goes.
    app.GetConfig().Set<bool>("midi.input.create", false);
    frame();
    EXPECT_FALSE(page->createInput->checked);
    EXPECT_EQ(midi->GetInput("Quorbel"), nullptr);
}
