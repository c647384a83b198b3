#pragma once
// Shared by the routing and connection tests: one application object per test program, a
// document in play mode, message descriptions and an OSC receiver on loopback.
#include "BVConnections.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVRouter.h"
#include "FakeAppServices.h"

#include "z_App.h"
#include "z_GamePadEventAdapter.h"
#include "z_EventQueue.h"
#include "z_OSCOutboundPacket.h"
#include "z_OSCReceivedMessage.h"

#include "../z/GamePadFakeJoysticks.h"
#include "../z/z_NetTestSupport.h"
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include <Poco/Net/DatagramSocket.h>
#include <osc/OscReceivedElements.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace quorbel::test
{

// The joysticks behind the gamepad back end of the test program; none is plugged at first.
inline GamePadFakeJoysticks& FakeJoysticks()
{
    static GamePadFakeJoysticks fake;
    return fake;
}

// The application object of the test program, made once in a private home folder with MIDI on
// over the loopback back end (ports "Quorbel In" and "Quorbel Out") and gamepads on over fake
// joysticks. It is never destroyed, so the connection manager outlives no application.
// One frame of gamepad polling, as the program's update step does it: the joysticks, then
// every slot's adapter.
inline void PollGamePads()
{
    z::PdrGamePads::GetInstance()->Update(0.0);
    BVConnections& connections = BVConnections::GetInstance();
    for (int slot = 0; slot < BVConnections::kGamePadCount; ++slot)
        connections.GetGamePadAdapter(slot)->Update(0.0);
}

inline z::App& RoutingApp()
{
    static z::App* app = nullptr;
    static TemporaryDirectory* home = nullptr;
    if (!app)
    {
        RequirePrivateXServer();
        home = new TemporaryDirectory;
        setenv("HOME", home->Path().c_str(), 1);
        setenv("QUORBEL_MIDI_BACKEND", "loopback", 1);
        setenv("QUORBEL_MIDI_LOOPBACK_PORTS", "Quorbel In,Quorbel Out", 1);
        app = new z::App({"org.quorbel.test", "QuorbelRouting", z::Version(1, 0, 0, 1)});
        app->GetConfig().Set("general.midi.enable", true);
        // Before the connection manager makes its adapters, which create the back end.
        z::PdrGamePads::SetInstanceJoysticks(&FakeJoysticks());
        app->GetConfig().Set("general.gamepad.enable", true);
        app->GetConfig().Set("midi.note.off.velocity", false);
        app->GetConfig().Set("log.control.path", false);
    }
    return *app;
}

inline z::EventQueue& Queue()
{
    return *RoutingApp().GetEventQueue();
}

// A document in play mode: a root group and a fader "fader1" (value x) in it.
class PlayDocument
{
public:
    PlayDocument()
    {
        RoutingApp();
        services.editorActive = false;
        services.document = new BVDocument;
        root = new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 400, 400), z::ColorRGBA());
        root->SetProperty("name", std::string("root"));
        fader = AddControl(BVControlType::FADER, "fader1");
    }

    ~PlayDocument()
    {
        BVRouter::SetLocalLog(nullptr);
        services.document = nullptr;
    }

    Poco::AutoPtr<BVControl> AddControl(BVControlType::Type type, const std::string& name)
    {
        Poco::AutoPtr<BVControl> control =
            new BVControl(type, z::Rectangle<float>(0, 0, 50, 200), z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
        control->SetProperty("name", name);
        root->AddChild(control);
        return control;
    }

    BVRouter& Router() { return services.document->GetRouter(); }

    // Registers every control, the root first, as the document does when it is played.
    void Register()
    {
        Router().Clear();
        Router().AddControl(root);
        for (const Poco::AutoPtr<BVControl>& child : root->GetChildren())
            Router().AddControl(child);
    }

    // Declared first, so it outlives the controls that reach it.
    FakeAppServices services;
    Poco::AutoPtr<BVControl> root;
    Poco::AutoPtr<BVControl> fader;
};

// An OSC description sending and receiving the address with the value key as one FLOAT.
inline Poco::AutoPtr<BVOSCMessageDesc> AddOSC(BVControl& control, const std::string& address,
                                              const std::string& key = "x", float scaleMin = 0.0f,
                                              float scaleMax = 1.0f)
{
    Poco::AutoPtr<BVOSCMessageDesc> description = new BVOSCMessageDesc;
    description->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, address, BVProperty::STRING));
    description->arguments.push_back(
        BVMessagePartial(BVMessagePartial::VALUE, key, BVProperty::FLOAT, scaleMin, scaleMax));
    description->triggers[key] = BVTriggerCondition::ANY;
    control.GetOSCMessages().push_back(description);
    return description;
}

// A control change on channel 0, controller cc, carrying the value key 0..127.
inline Poco::AutoPtr<BVMIDIMessageDesc> AddMIDI(BVControl& control, int type, int number,
                                                const std::string& key = "x")
{
    Poco::AutoPtr<BVMIDIMessageDesc> description = new BVMIDIMessageDesc(type);
    description->message.data1 = number;
    const int field = MIDIValueFieldIndex(type);
    description->values[field] = BVMIDIValue(BVMessagePartial::VALUE, key, 0, 127);
    description->triggers[key] = BVTriggerCondition::ANY;
    control.GetMIDIMessages().push_back(description);
    return description;
}

// A received message built from the packet's bytes.
inline Poco::SharedPtr<z::OSCReceivedMessage> Received(const z::OSCOutboundPacket& packet)
{
    return new z::OSCReceivedMessage(packet.stream.Data(), packet.stream.Size(),
                                     Poco::Net::SocketAddress("127.0.0.1", 9));
}

// OSC connection 1 over UDP on loopback, the others off; restarts the manager.
inline void UseUDP(int portIn, int portOut)
{
    RoutingApp();
    std::vector<BVOSCConnection> list(5);
    list[0].enabled = true;
    list[0].host = "127.0.0.1";
    list[0].portIn = portIn;
    list[0].portOut = portOut;
    list[0].zeroconfPreset = BVZeroconfPreset::DISABLED;
    BVConnections& connections = BVConnections::GetInstance();
    connections.Stop();
    connections.ApplyOSCConnections(list);
    connections.ApplyBridgeConnections(std::vector<BVBridgeConnection>(5));
    connections.Start();
}

// One OSC message as text: the address, then each argument's tag and value.
inline std::string Describe(const osc::ReceivedMessage& message)
{
    std::string text = message.AddressPattern();
    for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it)
    {
        text += " ";
        text += it->TypeTag();
        if (it->IsFloat())
            text += std::to_string(it->AsFloat()).substr(0, 5);
        else if (it->IsInt32())
            text += std::to_string(it->AsInt32());
        else if (it->IsString())
            text += it->AsString();
    }
    return text;
}

// A UDP receiver on a loopback port of its own; Next waits a bounded time for one datagram.
class OSCReceiver
{
public:
    OSCReceiver() : socket(Poco::Net::SocketAddress("127.0.0.1", 0))
    {
        socket.setReceiveTimeout(Poco::Timespan(0, 20000));
    }

    int Port() const
    {
        return socket.address().port();
    }

    // The message as Describe writes it, or "" when nothing came in time. Queued events are
    // delivered while waiting.
    std::string Next(int limitMs = 3000)
    {
        return NextAs(Describe, "", limitMs);
    }

    // The message as describe writes it, or nothing when none came in time.
    template <class Describer>
    std::string NextAs(Describer describe, const std::string& nothing, int limitMs)
    {
        std::string text = nothing;
        PumpUntil(Queue(), [&] {
            char buffer[16384];
            try
            {
                Poco::Net::SocketAddress from;
                const int n = socket.receiveFrom(buffer, sizeof(buffer), from);
                text = describe(osc::ReceivedMessage(osc::ReceivedPacket(buffer, n)));
                return true;
            }
            catch (const Poco::TimeoutException&)
            {
                return false;
            }
        }, limitMs);
        return text;
    }

    Poco::Net::DatagramSocket socket;
};

}
