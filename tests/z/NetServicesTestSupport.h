#pragma once
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"
#include "z_App.h"

#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/Mutex.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quorbel::test
{

// The one application object of a test process, built on first use under a private X server
// and a private home folder; it lives until the process ends. Version 1.2.8.194.
inline z::App& NetTestApp()
{
    static z::App* app = [] {
        static TemporaryDirectory home;
        setenv("HOME", home.Path().c_str(), 1);
        RequirePrivateXServer();
        return new z::App(z::AppIdentity{"app.quorbel.nettest", "Quorbel", z::Version(1, 2, 8, 194)});
    }();
    return *app;
}

// Delivers the application's pending events until done() holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        NetTestApp().DispatchPendingEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Routes one logger to memory at debug level while it lives; safe for loggers that worker
// threads write to.
class NetLogCapture
{
public:
    explicit NetLogCapture(const std::string& name)
        : logger(Poco::Logger::get(name)), recorder(new Recorder), saved(logger.getChannel()),
          savedLevel(logger.getLevel())
    {
        logger.setChannel(recorder);
        logger.setLevel(Poco::Message::PRIO_DEBUG);
    }

    ~NetLogCapture()
    {
        logger.setChannel(saved);
        logger.setLevel(savedLevel);
    }

    NetLogCapture(const NetLogCapture&) = delete;
    NetLogCapture& operator=(const NetLogCapture&) = delete;

    std::vector<Poco::Message> Lines() const
    {
        Poco::Mutex::ScopedLock lock(recorder->mutex);
        return recorder->lines;
    }

    // Texts of the lines at that priority.
    std::vector<std::string> Texts(Poco::Message::Priority priority) const
    {
        std::vector<std::string> texts;
        for (const Poco::Message& line : Lines())
            if (line.getPriority() == priority)
                texts.push_back(line.getText());
        return texts;
    }

    bool Contains(const std::string& text) const
    {
        for (const Poco::Message& line : Lines())
            if (line.getText() == text)
                return true;
        return false;
    }

    void Clear()
    {
        Poco::Mutex::ScopedLock lock(recorder->mutex);
        recorder->lines.clear();
    }

private:
    class Recorder : public Poco::Channel
    {
    public:
        void log(const Poco::Message& message) override
        {
            Poco::Mutex::ScopedLock lock(mutex);
            lines.push_back(message);
        }

        mutable Poco::Mutex mutex;
        std::vector<Poco::Message> lines;
    };

    Poco::Logger& logger;
    Poco::AutoPtr<Recorder> recorder;
    Poco::AutoPtr<Poco::Channel> saved;
    int savedLevel;
};

}
