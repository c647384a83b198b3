#include "BVHandOff.h"
#include "Brev.h"
#include "NotificationHelperImpl.h"
#include "RenderBackEnds.h"

#include "z_Log.h"
#include "z_PdrDisplay.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/NamedMutex.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    Poco::Logger& logger = z::GetFrameworkLogger();
    const unsigned short port = BVHandOff::GetPort(Brev::AppName);

    // One lock per user: another user's instance must neither block this one nor receive its paths.
    const std::string mutexName = std::string(Brev::AppName) + "-" + std::to_string(getuid());
    std::unique_ptr<Poco::NamedMutex> mutex;
    bool locked = true;
    try
    {
        mutex = std::make_unique<Poco::NamedMutex>(mutexName);
        locked = mutex->tryLock();
    }
    catch (const Poco::Exception& e)
    {
        logger.error("Cannot use named mutex '" + mutexName + "': " + e.displayText() + "; starting anyway.");
    }
    if (!locked)
    {
        if (arguments.size() >= 2)
            BVHandOff::Send(arguments[1], port, logger);
        if (logger.information())
            logger.information("Another process is locking named mutex '" + mutexName + "'. Exiting...");
        return 0;
    }

    // Never destroyed: the process ends inside Exit.
    Brev* app = new Brev();
    quorbel::ProbeRenderBackEnds();
    auto* helper = new NotificationHelperImpl();
    app->SetNotificationQueue(helper->GetQueue());
    app->Init(arguments);

    BVHandOff handOff(port, logger);
    while (!helper->IsQuitting())
    {
        helper->GetQueue()->Dispatch();
        app->Update();
        app->Render();
        const std::vector<std::string> paths = handOff.Receive();
        for (const std::string& path : paths)
            Brev::GetNotificationQueue().Enqueue(new z::FileNotification(0, path));
        if (!paths.empty())
            if (z::PdrDisplay* display = Brev::GetMainDisplay())
                display->Show();
    }
    app->Exit();
}
