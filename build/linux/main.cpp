/*
 * Starts the application as one instance per user: when the per-user named mutex is already held,
 * the first document argument goes to the running instance over the hand-off port and this process
 * exits. Otherwise it decodes the window icon, builds the application, probes render back ends,
 * initialises it with the arguments, optionally starts usage statistics and sets the frame
 * interval. The loop then dispatches the notification queue, updates, renders, and turns paths and
 * refusals received from later starts into notifications, showing the main display when either
 * arrives.
 */
#include "BVAboutData.h"
#include "BVHandOff.h"
#include "BVHandOffRefusedNotification.h"
#include "BVUsageStatistics.h"
#include "Brev.h"
#include "NotificationHelperImpl.h"
#include "RenderBackEnds.h"

#include "z_Config.h"
#include "z_File.h"
#include "z_Log.h"
#include "z_Monitors.h"
#include "z_NotificationQueue.h"
#include "z_Platform.h"
#include "z_PdrDisplay.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/NamedMutex.h>

#include <stb/stb_image.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    Poco::Logger& logger = z::GetFrameworkLogger();
    // Both sides use this port: the sender below when the lock is taken, the receiver in the main
    // loop when it is not.
    const unsigned short port = BVHandOff::GetPort(Brev::AppName);

    // One lock per user: another user's instance must neither block this one nor receive its paths.
    const std::string mutexName = std::string(Brev::AppName) + "-" + std::to_string(getuid());
    std::unique_ptr<Poco::NamedMutex> mutex;
    // Starts true so that a mutex that cannot be made or locked lets this process run rather than
    // exit.
    bool locked = true;
    try
    {
        mutex = std::make_unique<Poco::NamedMutex>(mutexName);
        // Does not block; false means another process of this user holds the lock.
        locked = mutex->tryLock();
    }
    catch (const Poco::Exception& e)
    {
        logger.error("Cannot use named mutex '" + mutexName + "': " + e.displayText() + "; starting anyway.");
    }
    if (!locked)
    {
        // Options may come first; the document is the first argument that is not one.
        if (const std::optional<std::string> document =
                Brev::FirstDocumentArgument(std::vector<std::string>(arguments.begin() + 1, arguments.end())))
            BVHandOff::Send(*document, port, logger);
        if (logger.information())
            logger.information("Another process is locking named mutex '" + mutexName + "'. Exiting...");
        // A second start ends with status 0 whether or not a document was sent.
        return 0;
    }

    // Kept for the whole run: every window the display back end makes carries it.
    const BVAboutData::Bytes icon = BVAboutData::WindowIconPNG();
    int iconChannels = 0;
    // Asking for 4 channels gives RGBA pixels whatever the PNG holds; iconChannels gets the file's
    // own count, and pixels is null if decoding fails.
    z::PdrDisplay::windowIcon.pixels =
        stbi_load_from_memory(icon.data, static_cast<int>(icon.size), &z::PdrDisplay::windowIcon.width,
                              &z::PdrDisplay::windowIcon.height, &iconChannels, 4);

    // Never destroyed: the process ends inside Exit.
    Brev* app = new Brev();
    // Must come after the Brev constructor, which initialises GLFW, and before Init.
    quorbel::ProbeRenderBackEnds();
    auto* helper = new NotificationHelperImpl();
    app->SetNotificationQueue(helper->GetQueue());
    app->Init(arguments);

    BVUsageStatistics statistics;
    // Off unless the setting is present and true.
    if (Brev::GetConfig().Get<bool>("general.usage", false))
    {
        BVUsageStatistics::Settings settings;
        std::string resolution;
        if (z::Monitors* monitors = z::Monitors::GetInstance(false))
        {
            const std::vector<z::Monitor*> list = monitors->GetMonitorList();
            // The first monitor's size, e.g. 1920 by 1080 gives "1920x1080"; with no monitors the
            // field stays empty.
            if (!list.empty())
                resolution = std::to_string(list.front()->GetWidth()) + "x" + std::to_string(list.front()->GetHeight());
        }
        settings.folder = z::JoinPath(app->GetConfPath(), "");
        settings.metrics = {{"_os", z::GetPlatformName()},      {"_os_version", z::GetOSDescription()},
                            {"_device", z::GetOSArchitecture()}, {"_resolution", resolution},
                            {"_carrier", ""},                    {"_app_version", app->GetAppVersionString()}};
        settings.appKey = "b75f08d1081a18f9c81303afeb7c8e82708d8071";
        settings.port = 443;
        settings.batchSize = 40;
        settings.updatePeriodMs = 2000;
        if (statistics.Start(settings))
            app->SetProperty("countlyDeviceID", statistics.GetDeviceID());
    }

    // Frames come at the primary screen's refresh rate, where a buffer swap waiting for the
    // screen would have paced them; between frames, what arrives is delivered at once.
    int refreshRate = 0;
    if (GLFWmonitor* primary = glfwGetPrimaryMonitor())
        if (const GLFWvidmode* mode = glfwGetVideoMode(primary))
            refreshRate = mode->refreshRate;
    // A 144 Hz screen gives 1000 / 144, about 6.94 ms; an unknown or zero rate falls back to 60
    // Hz, 16.67 ms.
    app->SetFrameInterval(1000.0 / (refreshRate > 0 ? refreshRate : 60));

    BVHandOff handOff(port, logger);
    while (!helper->IsQuitting())
    {
        helper->GetQueue()->Dispatch();
        app->Update();
        app->Render();
        const std::vector<std::string> paths = handOff.Receive();
        for (const std::string& path : paths)
            Brev::GetNotificationQueue().Enqueue(new z::FileNotification(0, path));
        const int refused = handOff.TakeRefusedCount();
        for (int i = 0; i < refused; ++i)
            Brev::GetNotificationQueue().Enqueue(new BVHandOffRefusedNotification());
        // The window is raised only when another start handed something over.
        if (!paths.empty() || refused > 0)
            if (z::PdrDisplay* display = Brev::GetMainDisplay())
                display->Show();
        app->DeliverUntilNextFrame();
    }
    // Stopped first because Exit does not return.
    statistics.Stop();
    app->Exit();
}
