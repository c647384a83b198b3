#pragma once
// Shared by the MIDI and audio tests: an application object, a log collector and event recorders.
#include "z_App.h"
#include "z_Audio.h"
#include "z_Log.h"
#include "z_MIDI.h"

#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/Mutex.h>

#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quorbel::test
{

// Collects every line of the framework's loggers from the moment it is attached. Lines arrive
// formatted ("[time][P][source] text").
class LogCollector : public Poco::Channel
{
public:
    static Poco::AutoPtr<LogCollector> Attach()
    {
        static Poco::AutoPtr<LogCollector> instance;
        if (!instance)
        {
            instance = new LogCollector;
            instance->duplicate();
            z::AddLogChannel(instance.get());
        }
        instance->Clear();
        return instance;
    }

    void log(const Poco::Message& msg) override
    {
        Poco::FastMutex::ScopedLock lock(mutex);
        lines.push_back(msg.getText());
    }

    void Clear()
    {
        Poco::FastMutex::ScopedLock lock(mutex);
        lines.clear();
    }

    std::vector<std::string> Lines() const
    {
        Poco::FastMutex::ScopedLock lock(mutex);
        return lines;
    }

    // The texts of that source's lines, in order.
    std::vector<std::string> From(const std::string& source) const
    {
        const std::string tag = "][" + source + "] ";
        std::vector<std::string> out;
        for (const std::string& line : Lines())
        {
            const std::size_t at = line.find(tag);
            if (at != std::string::npos && at < 20)
                out.push_back(line.substr(at + tag.size()));
        }
        return out;
    }

    std::size_t Count(const std::string& source, const std::string& text) const
    {
        const auto from = From(source);
        return static_cast<std::size_t>(std::count(from.begin(), from.end(), text));
    }

private:
    mutable Poco::FastMutex mutex;
    std::vector<std::string> lines;
};

// The application object that device objects bind their events to, with its folders in a
// private home. Delete device objects (and the audio instance) before it.
class TestApplication
{
public:
    TestApplication()
    {
        RequirePrivateXServer();
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        setenv("HOME", dir.Path().c_str(), 1);
        app = std::make_unique<z::App>(z::AppIdentity{"org.quorbel.test", "QuorbelDeviceTest", z::Version(0, 0, 0, 1)});
    }

    ~TestApplication()
    {
        z::Audio::DeleteInstance();
        app.reset();
        if (savedHome.empty())
            unsetenv("HOME");
        else
            setenv("HOME", savedHome.c_str(), 1);
    }

private:
    TemporaryDirectory dir;
    std::string savedHome;
    std::unique_ptr<z::App> app;
};

// Delivers what the events queued so far, as the frame step does.
inline void Dispatch()
{
    z::App::GetInstance()->DispatchPendingEvents();
}

// Dispatches until the condition holds or five seconds pass; for work done on other threads.
inline bool DispatchUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        Dispatch();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}

namespace quorbel::test
{

// Records the layer's three events as "added in Keys", "removed out Loop", ... in delivery order.
class EndpointRecorder
{
public:
    explicit EndpointRecorder(z::MIDI& midi) : midi(midi)
    {
        midi.endpointAddedEvent.AddHandler(Handler(&EndpointRecorder::OnAdded));
        midi.endpointRemovedEvent.AddHandler(Handler(&EndpointRecorder::OnRemoved));
        midi.endpointChangedEvent.AddHandler(Handler(&EndpointRecorder::OnChanged));
    }

    ~EndpointRecorder()
    {
        midi.endpointAddedEvent.RemoveHandler(Handler(&EndpointRecorder::OnAdded));
        midi.endpointRemovedEvent.RemoveHandler(Handler(&EndpointRecorder::OnRemoved));
        midi.endpointChangedEvent.RemoveHandler(Handler(&EndpointRecorder::OnChanged));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    // Called with every removed endpoint while it is delivered.
    std::function<void(z::MIDIEndpoint*)> onRemoved;

private:
    using Method = bool (EndpointRecorder::*)(const void*, z::MIDIEndpoint* const&);

    z::EventHandler<EndpointRecorder, z::MIDIEndpoint*> Handler(Method method)
    {
        return z::EventHandler<EndpointRecorder, z::MIDIEndpoint*>(this, method);
    }

    void Record(const char* what, z::MIDIEndpoint* e)
    {
        log.push_back(std::string(what) + (e->GetDirection() == 0 ? " in " : " out ") + e->GetName());
    }

    bool OnAdded(const void*, z::MIDIEndpoint* const& e)
    {
        Record("added", e);
        return false;
    }

    bool OnRemoved(const void*, z::MIDIEndpoint* const& e)
    {
        Record("removed", e);
        if (onRemoved)
            onRemoved(e);
        return false;
    }

    bool OnChanged(const void*, z::MIDIEndpoint* const& e)
    {
        Record(e->IsEnabled() ? "changed+" : "changed-", e);
        return false;
    }

    z::MIDI& midi;
    std::vector<std::string> log;
};

// Records the messages and parameter changes of one input endpoint.
class InputRecorder
{
public:
    explicit InputRecorder(z::MIDIEndpoint* endpoint) : endpoint(endpoint)
    {
        endpoint->messageEvent.AddHandler(
            z::EventHandler<InputRecorder, Poco::SharedPtr<z::MIDIMessage>>(this, &InputRecorder::OnMessage));
    }

    void FollowRPN()
    {
        endpoint->rpnEvent.AddHandler(z::EventHandler<InputRecorder, z::MIDIRPNMessage>(this, &InputRecorder::OnRPN));
        endpoint->EnableRPNDetection();
    }

    bool OnMessage(const void* sender, const Poco::SharedPtr<z::MIDIMessage>& m)
    {
        if (sender == endpoint)
            messages.push_back(*m);
        return false;
    }

    bool OnRPN(const void* sender, const z::MIDIRPNMessage& rpn)
    {
        if (sender == endpoint)
            rpns.push_back(rpn);
        return false;
    }

    z::MIDIEndpoint* endpoint;
    std::vector<z::MIDIMessage> messages;
    std::vector<z::MIDIRPNMessage> rpns;
};

}
