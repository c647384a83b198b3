/*
 * Swaps a named Poco logger's channel for an in-memory recorder and sets its level to debug while
 * the capture lives, so a test can read what was logged from Lines(). The destructor puts the
 * earlier channel and level back.
 */
#pragma once
#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>

#include <string>
#include <vector>

namespace quorbel::test
{

// Routes a logger to memory while it lives, at debug level, and restores it afterwards.
class LogCapture
{
public:
    explicit LogCapture(const std::string& name)
        : logger(Poco::Logger::get(name)), channel(new Recorder), saved(logger.getChannel()),
          savedLevel(logger.getLevel())
    {
        logger.setChannel(channel);
        logger.setLevel(Poco::Message::PRIO_DEBUG);
    }

    ~LogCapture()
    {
        logger.setChannel(saved);
        logger.setLevel(savedLevel);
    }

    const std::vector<Poco::Message>& Lines() const
    {
        return channel->lines;
    }

private:
    class Recorder : public Poco::Channel
    {
    public:
        // Each message the logger passes on is copied in arrival order; at debug level only trace
        // messages are held back.
        void log(const Poco::Message& message) override
        {
            lines.push_back(message);
        }

        std::vector<Poco::Message> lines;
    };

    Poco::Logger& logger;
    Poco::AutoPtr<Recorder> channel;
    Poco::AutoPtr<Poco::Channel> saved;
    int savedLevel;
};

}
