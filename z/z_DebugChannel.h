#pragma once
#include <Poco/Channel.h>

namespace z
{

// The log destination for the standard log stream: one line per message on std::clog,
// flushed at once so nothing is lost when the process dies. The logging set-up owns the
// one instance; it is called on whatever thread logs.
class DebugChannel : public Poco::Channel
{
public:
    void log(const Poco::Message& msg) override;

protected:
    ~DebugChannel() override = default;
};

}
