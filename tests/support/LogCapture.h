/*
 * A scoped capture of one Poco logger: the constructor saves the logger's channel and level and
 * puts in a Recorder, which appends each message under the mutex, the readers copy the list out
 * under that same mutex, and the destructor puts back what was saved. When two captures of one
 * logger are nested, the inner one must end first, since each restores what it found when it
 * started.
 */
#pragma once
#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/Mutex.h>

#include <string>
#include <vector>

namespace quorbel::test
{

// Routes one logger ("z" unless named) to memory while it lives, optionally at another level,
// and restores its channel and level afterwards. Lines may arrive from any thread.
class LogCapture
{
public:
    // A level of 0 or less leaves the logger's level as it is; saved and savedLevel are read in
    // the initializer list, before the body swaps the channel.
    explicit LogCapture(const std::string& name = "z", int level = 0)
        : logger(Poco::Logger::get(name)), channel(new Recorder(*this)), saved(logger.getChannel()),
          savedLevel(logger.getLevel())
    {
        logger.setChannel(channel);
        if (level > 0)
            logger.setLevel(level);
    }

    ~LogCapture()
    {
        logger.setChannel(saved);
        logger.setLevel(savedLevel);
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Copies under the lock, so callers can walk the result while other threads keep logging.
    std::vector<Poco::Message> Messages() const
    {
        Poco::Mutex::ScopedLock lock(mutex);
        return messages;
    }

    // The texts of the messages, in order.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> texts;
        for (const Poco::Message& message : Messages())
            texts.push_back(message.getText());
        return texts;
    }

    // A plain substring search over each line; an empty fragment matches as soon as any message
    // was recorded.
    bool Contains(const std::string& fragment) const
    {
        for (const std::string& line : Lines())
        {
            if (line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    class Recorder : public Poco::Channel
    {
    public:
        explicit Recorder(LogCapture& owner) : owner(owner)
        {
        }

        void log(const Poco::Message& message) override
        {
            Poco::Mutex::ScopedLock lock(owner.mutex);
            owner.messages.push_back(message);
        }

    private:
        LogCapture& owner;
    };

    Poco::Logger& logger;
    Poco::AutoPtr<Poco::Channel> channel;
    Poco::AutoPtr<Poco::Channel> saved;
    int savedLevel;
    // Mutable so that the const readers can lock it.
    mutable Poco::Mutex mutex;
    std::vector<Poco::Message> messages;
};

}
