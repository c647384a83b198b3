#include "z_Log.h"

#include "z_DebugChannel.h"
#include "z_LogFormatter.h"

#include <Poco/AutoPtr.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/SplitterChannel.h>

namespace z
{
namespace
{

struct LogState
{
    Poco::Mutex mutex;
    Poco::AutoPtr<Poco::SplitterChannel> splitter;
};

// Never destroyed: code running in static destructors may still log.
LogState& State()
{
    static LogState* state = new LogState;
    return *state;
}

// Creates the log mutex during static initialisation, before any thread can race for it.
[[maybe_unused]] const LogState& gStateAtStartUp = State();

void BuildSetUp(LogState& state)
{
    // Every record is escaped here, at the one formatter all loggers share: outside text a caller
    // passes in raw cannot start a line of its own in any destination.
    Poco::AutoPtr<LogFormatter> formatter(new LogFormatter("[%L%H:%M:%S.%i][%q][%s] %t"));
    Poco::AutoPtr<Poco::FormattingChannel> formatting(new Poco::FormattingChannel(formatter));
    Poco::AutoPtr<Poco::SplitterChannel> splitter(new Poco::SplitterChannel);
    formatting->setChannel(splitter);
    Poco::Logger::root().setChannel(formatting);
    splitter->addChannel(new DebugChannel);
    state.splitter = splitter;
}

}

Poco::Logger& GetLogger(const std::string& name)
{
    LogState& state = State();
    Poco::Mutex::ScopedLock lock(state.mutex);
    if (state.splitter.isNull())
        BuildSetUp(state);
    return Poco::Logger::get(name);
}

Poco::Logger& GetFrameworkLogger()
{
    return GetLogger("z");
}

void AddLogChannel(Poco::Channel* channel)
{
    GetLogger("z");
    LogState& state = State();
    Poco::Mutex::ScopedLock lock(state.mutex);
    // Wrapping without duplicating hands the caller's reference to the splitter.
    state.splitter->addChannel(Poco::Channel::Ptr(channel));
}

}
