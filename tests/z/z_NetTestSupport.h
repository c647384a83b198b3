#pragma once
#include "z_EventQueue.h"
#include "z_Log.h"

#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/Mutex.h>
#include <Poco/Net/DatagramSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/Runnable.h>
#include <Poco/Thread.h>
#include <Poco/Timestamp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Helpers of the networking tests: a loopback port that is free now, a log capture on the
// framework channel, and a bounded wait that delivers queued events on the calling thread.
namespace quorbel::test
{

inline int FreeUDPPort()
{
    Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    return probe.address().port();
}

inline int FreeTCPPort()
{
    Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    return probe.address().port();
}

// Delivers the queue's events until the condition holds or the time limit passes.
inline bool PumpUntil(z::EventQueue& queue, const std::function<bool()>& done, int limitMs = 5000)
{
    Poco::Timestamp start;
    while (true)
    {
        queue.DispatchAll();
        if (done())
            return true;
        if (start.elapsed() > Poco::Timestamp::TimeDiff(limitMs) * 1000)
            return false;
        Poco::Thread::sleep(2);
    }
}

// Delivers whatever is queued, for a short while, to show that nothing more arrives.
inline void PumpFor(z::EventQueue& queue, int ms)
{
    PumpUntil(queue, [] { return false; }, ms);
}

// Collects the texts logged on "z" (and its children) while it lives.
class LogCapture
{
public:
    LogCapture() : logger(z::GetFrameworkLogger()), channel(new Collector(*this)), previous(logger.getChannel())
    {
        logger.setChannel(channel);
    }

    ~LogCapture()
    {
        logger.setChannel(previous);
    }

    std::vector<std::string> Lines()
    {
        Poco::Mutex::ScopedLock lock(mutex);
        return lines;
    }

    bool Contains(const std::string& text)
    {
        for (const std::string& line : Lines())
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    class Collector : public Poco::Channel
    {
    public:
        explicit Collector(LogCapture& owner) : owner(owner)
        {
        }

        void log(const Poco::Message& msg) override
        {
            Poco::Mutex::ScopedLock lock(owner.mutex);
            owner.lines.push_back(msg.getText());
        }

    private:
        LogCapture& owner;
    };

    Poco::Logger& logger;
    Poco::AutoPtr<Poco::Channel> channel;
    Poco::AutoPtr<Poco::Channel> previous;
    Poco::Mutex mutex;
    std::vector<std::string> lines;
};

// A child process (python peer, oscdump) whose standard output lines are collected by a reader
// thread. The destructor ends the process when it is still running.
class ChildProcess : public Poco::Runnable
{
public:
    ChildProcess(const std::string& command, const std::vector<std::string>& args)
        : handle(Poco::Process::launch(command, args, nullptr, &outPipe, nullptr)), finished(false), waited(false),
          exitCode(-1)
    {
        reader.start(*this);
    }

    ~ChildProcess() override
    {
        if (!waited)
        {
            if (Poco::Process::isRunning(handle))
                Poco::Process::kill(handle);
            handle.wait();
        }
        reader.join();
    }

    // Waits (bounded) until a line contains the text; true when it came.
    bool WaitForLine(const std::string& text, int limitMs = 10000)
    {
        return WaitFor([&] {
            for (const std::string& line : lines)
                if (line.find(text) != std::string::npos)
                    return true;
            return false;
        }, limitMs);
    }

    bool WaitForLineCount(std::size_t count, int limitMs = 10000)
    {
        return WaitFor([&] { return lines.size() >= count; }, limitMs);
    }

    // Waits (bounded) for the process to end and its output to be read; -1 when it did not.
    int WaitForExit(int limitMs = 15000)
    {
        if (waited)
            return exitCode;
        if (!WaitFor([&] { return finished; }, limitMs))
            return -1;
        exitCode = handle.wait();
        waited = true;
        return exitCode;
    }

    std::vector<std::string> Lines()
    {
        Poco::Mutex::ScopedLock lock(mutex);
        return lines;
    }

    void run() override
    {
        Poco::PipeInputStream in(outPipe);
        std::string line;
        while (std::getline(in, line))
        {
            Poco::Mutex::ScopedLock lock(mutex);
            lines.push_back(line);
        }
        Poco::Mutex::ScopedLock lock(mutex);
        finished = true;
    }

private:
    bool WaitFor(const std::function<bool()>& done, int limitMs)
    {
        Poco::Timestamp start;
        while (true)
        {
            {
                Poco::Mutex::ScopedLock lock(mutex);
                if (done())
                    return true;
            }
            if (start.elapsed() > Poco::Timestamp::TimeDiff(limitMs) * 1000)
                return false;
            Poco::Thread::sleep(5);
        }
    }

    Poco::Pipe outPipe;
    Poco::ProcessHandle handle;
    Poco::Thread reader;
    Poco::Mutex mutex;
    std::vector<std::string> lines;
    bool finished;
    bool waited;
    int exitCode;
};

inline std::unique_ptr<ChildProcess> StartPeer(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {std::string(QUORBEL_TEST_DATA_DIR) + "/osc_peer.py"};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<ChildProcess>("/usr/bin/python3", all);
}

}
