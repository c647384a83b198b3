/*
 * Runs the application's frame around one App instance, reachable through a file-level pointer.
 * Construction sets up the window system, paths, log file and pending-event queue; Init then loads
 * shaders and the message loop, and Update, Render and DeliverUntilNextFrame make up each frame.
 * Update polls windows, refreshes monitors, runs updateables and drains notifications and queued
 * events; Render draws every display and keeps delivering queued events while the GPU finishes a
 * frame. One mutex serialises these steps with display and updateable changes, and Exit takes it
 * for good before ending the process.
 */
#include "z_App.h"

#include "z_Audio.h"
#include "z_Display.h"
#include "z_EventQueue.h"
#include "z_ExceptionGuard.h"
#include "z_File.h"
#include "z_GUI.h"
#include "z_Graphics2D.h"
#include "z_Log.h"
#include "z_MapValue.h"
#include "z_MessageLoop.h"
#include "z_Monitors.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"
#include "z_Platform.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_Resources.h"
#include "z_Updateable.h"
#include "z_WindowSystem.h"

#include <Poco/AutoPtr.h>
#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Path.h>
#include <Poco/SimpleFileChannel.h>
#include <Poco/String.h>
#include <Poco/URI.h>
#include <Poco/UUIDGenerator.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>

namespace z
{
namespace
{

// Set by each constructor and cleared only by the destructor of that same instance; null before
// any App exists.
App* currentApp = nullptr;

const char* const kBuildType = "Release";
// Milliseconds between monitor refreshes, since GetTime counts milliseconds.
const double kMonitorRefreshInterval = 3000.0;

// "Mmm dd yyyy hh:mm:ss" of this build; __DATE__ already pads the day with a space.
std::string BuildDateTime()
{
    return std::string(__DATE__) + " " + __TIME__;
}

// What the heap may keep free at its top before it is given back to the system. The GL driver
// frees megabytes at the end of each frame and takes them again in the next; given back every
// time, that memory came back as page faults, which cost a moving surface about half its frame.
constexpr int kKeptFreeHeap = 256 << 20;

}

App::App(const AppIdentity& identity)
    : logger(z::GetLogger("z.App")), makerSite(identity.site)
{
    LogInformation(logger, "Creating instance...");
    currentApp = this;
    // 256 << 20 bytes is 256 MiB of free heap top that glibc keeps mapped.
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
    instanceID = Poco::UUIDGenerator::defaultGenerator().createOne().toString();

    // Without the window system nothing can be shown, so the process ends with status 1 after
    // logging the reason and telling the user.
    if (!InitWindowSystem())
    {
        LogFatal(logger, "ERROR: glfwInit() failed!");
        const std::string reason = DescribeWindowSystemFailure();
        if (!reason.empty())
            LogFatal(logger, "%s", reason);
        ShowMessageBox("Error", "Failed to initialize application!\nPlease contact us at " + GetContactURL());
        std::exit(1);
    }

    properties["appID"] = identity.id;
    properties["appName"] = identity.name;
    properties["appVersion"] = identity.version;

    // Every path is worked out before any folder is made.
    const char* homeVariable = std::getenv("HOME");
    // Without HOME every path falls back to the current directory.
    const std::string home = homeVariable != nullptr ? homeVariable : ".";
    const std::string confDir = JoinPath(home, "." + identity.name);
    const std::string resDir = JoinPath(Poco::Path::current(), "");
    const std::string documents = JoinPath(home, "Documents");
    // Documents go into a folder named after the application inside Documents only when that
    // folder exists; otherwise they share the resource folder.
    std::string docDir = resDir;
    {
        const Poco::File documentsFolder(documents);
        if (documentsFolder.exists() && documentsFolder.isDirectory())
            docDir = JoinPath(documents, identity.name);
    }
    properties["confPath"] = confDir;
    // The log shares the configuration folder.
    properties["logPath"] = confDir;
    properties["docPath"] = docDir;
    properties["resPath"] = resDir;

    // Folders first, so the log file can open inside them; the banner then goes to that file as
    // well.
    SetUpDirectories(GetConfPath(), GetLogPath(), GetDocPath());
    OpenLogFile(GetLogPath());
    LogBanner();

    eventQueue = new EventQueue();
    config.AddObserver(GetQueue());
    // The close event goes through the pending-event queue; its handler, OnDisplayClosed, deletes
    // the display.
    displayClosed.SetQueue(eventQueue);
    displayClosed.AddHandler(EventHandler<App, Display*>(this, &App::OnDisplayClosed));

    LogInformation(logger, "Creating instance... DONE!");
}

// The config observers are detached before the pending-event queue is deleted.
App::~App()
{
    config.RemoveObserver(GetQueue());
    if (notificationQueue != nullptr)
        config.RemoveObserver(notificationQueue);
    delete eventQueue;
    eventQueue = nullptr;
    // Objects built after this one must not reach a dead application.
    if (currentApp == this)
        currentApp = nullptr;
}

App* App::GetInstance()
{
    return currentApp;
}

EventQueue* GetAppEventQueue()
{
    App* app = App::GetInstance();
    return app != nullptr ? app->GetEventQueue() : nullptr;
}

// For code that cannot work without an application: throws Poco::NullPointerException instead of
// returning null.
EventQueue* RequireAppEventQueue()
{
    EventQueue* queue = GetAppEventQueue();
    if (queue == nullptr)
        throw Poco::NullPointerException("No application: its pending-event queue is needed");
    return queue;
}

// Each missing folder is created with its parents, and only a missing configuration folder sets
// FIRST_RUN. Failures are logged, not thrown, so startup goes on. Because confPath and logPath are
// the same path, the log folder already exists by its turn and is skipped.
void App::SetUpDirectories(const std::string& confPath, const std::string& logPath, const std::string& docPath)
{
    auto create = [this](const std::string& path, bool firstRun) {
        try
        {
            Poco::File folder(path);
            if (folder.exists())
                return;
            if (firstRun)
                properties["FIRST_RUN"] = true;
            folder.createDirectories();
        }
        catch (const std::exception& e)
        {
            LogError(logger, "Cannot create directories '%s': %s", path, std::string(e.what()));
        }
    };
    create(confPath, true);
    create(logPath, false);
    create(docPath, false);
}

// Adds app.log in the log folder to the log channels, rotating at 256 K; if it cannot be opened
// the error is logged and logging continues without a file.
void App::OpenLogFile(const std::string& logPath)
{
    const std::string path = JoinPath(logPath, "app.log");
    try
    {
        Poco::AutoPtr<Poco::SimpleFileChannel> channel(new Poco::SimpleFileChannel(path));
        channel->setProperty("rotation", "256 K");
        channel->open();
        // The splitter takes over this reference.
        AddLogChannel(channel.duplicate());
    }
    catch (const std::exception& e)
    {
        LogError(logger, "Cannot access log file at '%s': %s", path, std::string(e.what()));
    }
}

// Skipped entirely below notice level, which also skips the platform queries.
void App::LogBanner() const
{
    if (!logger.notice())
        return;
    const std::string rule(80, '/');
    LogNotice(logger, rule);
    LogNotice(logger, "BUILD DATE       : %s", BuildDateTime());
    LogNotice(logger, "BUILD TYPE       : %s", std::string(kBuildType));
    LogNotice(logger, rule);
    LogNotice(logger, "OS NAME          : %s (%s)", GetPlatformName(), Poco::Environment::osName());
    LogNotice(logger, "OS VERSION       : %s (%s)", GetOSDescription(), Poco::Environment::osVersion());
    LogNotice(logger, "OS ARCH          : %s", GetOSArchitecture());
    LogNotice(logger, "OS LANG          : %s", GetOSLanguage());
    LogNotice(logger, "CPU COUNT        : %?d", Poco::Environment::processorCount());
    LogNotice(logger, rule);
    LogNotice(logger, "APP ID           : '%s'", GetAppID());
    LogNotice(logger, "APP NAME         : '%s'", GetAppName());
    LogNotice(logger, "APP VERSION      : '%s'", GetVersionProperty("appVersion", Version()).ToString());
    LogNotice(logger, "CONFIG DIRECTORY : '%s'", GetConfPath());
    LogNotice(logger, "LOG DIRECTORY    : '%s'", GetLogPath());
    LogNotice(logger, "DOC DIRECTORY    : '%s'", GetDocPath());
    LogNotice(logger, "RES DIRECTORY    : '%s'", GetResPath());
    LogNotice(logger, rule);
}

// ---- Lifecycle ----

void App::Init(const std::vector<std::string>& arguments)
{
    // All under the frame mutex: framework shaders, then the message loop, then the arguments, and
    // only then the application's own OnInit.
    Poco::Mutex::ScopedLock lock(mutex);
    LogNotice(logger, "Init...");
    Resources::GetInstance()->LoadShaderLibraryFromMemory(kFrameworkShaderLibrary, kFrameworkShaderLibrarySize);
    // Created here so that the main thread is the audio and MIDI library's message thread.
    CreateMessageLoop();
    args = arguments;
    OnInit();
    LogNotice(logger, "Init... DONE!");
}

void App::Update()
{
    Poco::Mutex::ScopedLock lock(mutex);
    // One timestamp for the whole step: monitors and updateables measure from it, and
    // DeliverUntilNextFrame's deadline starts from frameStart.
    const double now = GetTime();
    frameStart = now;
    PollWindowSystemEvents();
    RefreshMonitors(now);
    RunMessageLoop(1);
    RunUpdateables(now);
    DispatchNotifications();
    // Items come in the order they were raised, and what one run of them posts is handled before
    // the next run: text typed right after a select-all shortcut lands after the selection.
    RunGuarded(logger, "Pending events failed", [this] {
        eventQueue->DispatchAll([this] {
            if (!GetQueue()->IsEmpty())
                DispatchNotifications();
        });
    });
    RunGuarded(logger, "OnUpdate failed", [this] { OnUpdate(); });
}

// Fills the rest of the frame: delivers up to kMaxItemsPerDelivery queued items, then returns once
// the frame time is used up or a notification waits, and otherwise waits for new events until the
// deadline. Example: a frame started at 1000 ms with an interval of 16 ms, checked at 1010 ms,
// waits at most 6 ms.
void App::DeliverUntilNextFrame()
{
    for (;;)
    {
        {
            // Locked per batch only, so the wait below does not hold the mutex.
            Poco::Mutex::ScopedLock lock(mutex);
            RunGuarded(logger, "Pending events failed", [this] {
                eventQueue->DispatchSome(kMaxItemsPerDelivery, [this] {
                    if (!GetQueue()->IsEmpty())
                        DispatchNotifications();
                });
            });
        }
        // A quit or a file to open is the loop's own work: it should not wait for the frame.
        if (notificationQueue != nullptr && !notificationQueue->IsEmpty())
            return;
        const double remaining = frameStart + frameInterval - GetTime();
        if (remaining <= 0.0)
            return;
        eventQueue->WaitForEvents(remaining);
    }
}

// Uses the time the GPU spends finishing a frame: after FlushFrame, queued events are delivered in
// batches until the frame is drawn, waiting kDrawingPollInterval whenever a batch delivered
// nothing. Returns early when there is no queue or nothing was flushed.
void App::DeliverWhileDrawing(RenderContext& context)
{
    if (eventQueue == nullptr || !context.FlushFrame())
        return;
    // Only pending events: notifications (windows, files, quitting) may change the displays
    // being drawn, so they wait for the frame step.
    const std::uint64_t drawing = displaysChanged;
    while (!context.IsFrameDrawn())
    {
        std::size_t delivered = 0;
        RunGuarded(logger, "Pending events failed",
                   [&] { delivered = eventQueue->DispatchSome(kMaxItemsPerDelivery); });
        // A handler that created or closed a display has changed the list Render is walking, and
        // another context may now be current, so drawing resumes without further delivery.
        if (displaysChanged != drawing || RenderContext::GetCurrent() != &context)
            return;
        if (delivered == 0)
            eventQueue->WaitForEvents(kDrawingPollInterval);
    }
}

void App::RefreshMonitors(double now)
{
    // The first call only starts the clock, so the first refresh comes one interval after the
    // first frame.
    if (!monitorClockStarted)
    {
        monitorClockStarted = true;
        lastMonitorRefresh = now;
        return;
    }
    if (now - lastMonitorRefresh > kMonitorRefreshInterval)
    {
        lastMonitorRefresh = now;
        Monitors::GetInstance(true)->Update();
    }
}

// An interval of 0 or less runs every frame; otherwise an updateable runs once its interval has
// passed. Example: interval 100 and last run at 950 skips at 1020 (70 < 100) but runs at 1050 and
// records 1050.
void App::RunUpdateables(double now)
{
    for (Updateable* updateable : updateables)
    {
        const double interval = updateable->GetInterval();
        if (interval > 0.0 && now - updateable->GetLastUpdate() < interval)
            continue;
        // Recorded before Update, so a failing update still waits its full interval.
        updateable->SetLastUpdate(now);
        RunGuarded(logger, "Updateable failed", [&] { updateable->Update(interval); });
    }
}

void App::DispatchNotifications()
{
    // The queue already keeps one failing handler from the others; this guards the frame.
    RunGuarded(logger, "Notifications failed", [this] { GetQueue()->Dispatch(); });
}

// Advances the device's frame number, then for each display makes it current, begins its context
// frame, lets the application draw, and presents only drawn frames. With drawOnlyChangedFrames the
// GUI's 2D graphics decides whether anything was drawn, and redrawNeeded is cleared only then. The
// previous current display is restored at the end.
void App::Render()
{
    Poco::Mutex::ScopedLock lock(mutex);
    RenderDevice* device = RenderDevice::GetInstance(false);
    if (device == nullptr)
        return;
    Display* previous = Display::GetCurrent();
    ++device->frameNumber;
    device->OnBeginFrame();
    for (PdrDisplay* display : displays)
    {
        Display::SetCurrent(display);
        Display::SetRendering(display);
        RenderContext* context = display->GetRenderContext();
        if (context != nullptr)
            context->BeginFrame();
        Graphics2D* graphics = nullptr;
        if (drawOnlyChangedFrames && context != nullptr && display->GetGUI() != nullptr)
            graphics = display->GetGUI()->GetGraphics2D();
        if (graphics != nullptr)
            graphics->BeginWindowFrame();
        RunGuarded(logger, "OnRender failed", [&] { OnRender(display); });
        // A failed hook still closes and shows its frame, so the next one starts clean.
        const bool drawn = graphics == nullptr || graphics->EndWindowFrame(display->redrawNeeded);
        if (drawn)
            display->redrawNeeded = false;
        if (context != nullptr)
        {
            // An undrawn frame is still ended, but not presented.
            if (drawn)
                DeliverWhileDrawing(*context);
            context->EndFrame();
            if (drawn)
                context->Present();
        }
    }
    device->OnEndFrame();
    Display::SetCurrent(previous);
}

// Never returns: after OnExit, audio is deleted and the window system terminated, then the process
// ends with status 0.
void App::Exit()
{
    exiting.store(true);
    // Never released: the process ends while it is held.
    mutex.lock();
    LogNotice(logger, "Exit...");
    // The process must still end when the application's last words fail.
    RunGuarded(logger, "OnExit failed", [this] { OnExit(); });
    Audio::DeleteInstance();
    TerminateWindowSystem();
    if (logger.notice())
    {
        LogNotice(logger, "Exit... DONE!");
        LogNotice(logger, "Calling exit()...");
    }
    std::exit(0);
}

double App::GetTime() const
{
    return GetMilliseconds();
}

// ---- Displays ----

PdrDisplay* App::CreateDisplay(int width, int height)
{
    // A failed window creation is logged and returns null, leaving the display list unchanged.
    Poco::Mutex::ScopedLock lock(mutex);
    PdrDisplay* display = nullptr;
    try
    {
        display = Display::Create(width, height);
    }
    catch (const Poco::Exception& e)
    {
        // Without a window there is nothing to show or to draw into.
        LogError(logger, "CreateDisplay failed: " + e.displayText());
        return nullptr;
    }
    displays.push_back(display);
    // DeliverWhileDrawing compares this counter to notice that the display list changed.
    ++displaysChanged;
    return display;
}

// A display not in the list is ignored. Otherwise the close is announced, the window hidden and
// removed from the list, and the first remaining display shown.
void App::CloseDisplay(PdrDisplay* display)
{
    Poco::Mutex::ScopedLock lock(mutex);
    const auto it = std::find(displays.begin(), displays.end(), display);
    if (it == displays.end())
        return;
    displayClosed.Notify(this, display);
    display->Hide();
    displays.erase(it);
    ++displaysChanged;
    if (!displays.empty())
        displays.front()->Show();
}

std::vector<PdrDisplay*> App::GetDisplays() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return displays;
}

bool App::OnDisplayClosed(const void*, Display* const& display)
{
    delete display;
    return true;
}

// ---- Updateables ----

void App::AddUpdateable(Updateable* updateable)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // Adding the same updateable twice has no effect; AddUpdateableFirst puts a new one at the
    // front, so it runs before the others each frame.
    if (std::find(updateables.begin(), updateables.end(), updateable) == updateables.end())
        updateables.push_back(updateable);
}

void App::AddUpdateableFirst(Updateable* updateable)
{
    Poco::Mutex::ScopedLock lock(mutex);
    if (std::find(updateables.begin(), updateables.end(), updateable) == updateables.end())
        updateables.insert(updateables.begin(), updateable);
}

void App::RemoveUpdateable(Updateable* updateable)
{
    Poco::Mutex::ScopedLock lock(mutex);
    const auto it = std::find(updateables.begin(), updateables.end(), updateable);
    if (it != updateables.end())
        updateables.erase(it);
}

// ---- Notifications and events ----

void App::SetNotificationQueue(NotificationQueue* queue)
{
    // Moves the config observer from the old queue to the new one; null only detaches it.
    if (notificationQueue != nullptr)
        config.RemoveObserver(notificationQueue);
    notificationQueue = queue;
    if (notificationQueue != nullptr)
        config.AddObserver(notificationQueue);
}

// With no queue the notification is released at once instead of being queued.
void App::PostNotification(Notification* notification)
{
    if (notificationQueue != nullptr)
        notificationQueue->Enqueue(notification);
    else if (notification != nullptr)
        notification->release();
}

void App::DispatchPendingEvents()
{
    // Delivers every queued event without Update's notification step between runs.
    eventQueue->DispatchAll();
}

void App::OnQuit(QuitNotification*)
{
    PostNotification(new QuitNotification(1));
}

// Opens the contact page with the app and os names in lower case and the build information, plus
// the notification's text on its own line when there is any, as the hw parameter.
void App::OnContact(ContactNotification* notification)
{
    std::string info = GetBuildInfo();
    if (notification != nullptr && !notification->GetText().empty())
        info = Poco::format("%s\n%s", info, notification->GetText());
    Poco::URI uri(GetContactURL());
    uri.addQueryParameter("app", Poco::toLower(GetAppName()));
    uri.addQueryParameter("os", Poco::toLower(GetPlatformName()));
    uri.addQueryParameter("hw", info);
    OpenURL(uri.toString());
}

// ---- Properties ----

std::string App::GetText(const std::string& key) const
{
    return GetMapValueString(properties, key, "");
}

std::string App::GetResPath() const
{
    return GetText("resPath");
}

std::string App::GetConfPath() const
{
    return GetText("confPath");
}

std::string App::GetLogPath() const
{
    return GetText("logPath");
}

std::string App::GetDocPath() const
{
    return GetText("docPath");
}

std::string App::GetAppID() const
{
    return GetText("appID");
}

std::string App::GetAppName() const
{
    return GetText("appName");
}

// The default covers only a missing key; a key present but empty throws InvalidAccessException,
// and extract throws when the value is not a Version.
Version App::GetVersionProperty(const std::string& key, const Version& def) const
{
    const auto it = properties.find(key);
    if (it == properties.end())
        return def;
    if (it->second.isEmpty())
        throw Poco::InvalidAccessException("Can not convert empty value.");
    return it->second.extract<Version>();
}

Version App::GetAppVersion() const
{
    return GetVersionProperty("appVersion", Version());
}

std::string App::GetAppVersionString() const
{
    return GetAppVersion().ToString();
}

bool App::HasProperty(const std::string& key) const
{
    return properties.find(key) != properties.end();
}

Poco::Dynamic::Var App::GetProperty(const std::string& key) const
{
    const auto it = properties.find(key);
    // An empty Var stands for a missing key.
    return it != properties.end() ? it->second : Poco::Dynamic::Var();
}

void App::SetProperty(const std::string& key, const Poco::Dynamic::Var& value)
{
    properties[key] = value;
}

// Three lines: application, version, build type and date; platform, OS, architecture, bits and
// language; then the render device's name and four of its information entries, all left empty when
// no device is returned.
std::string App::GetBuildInfo() const
{
    std::string info = Poco::format("%s %s %s %s\n", GetAppID(), GetAppVersionString(), std::string(kBuildType),
                                    BuildDateTime());
    info += Poco::format("%s %s %s %?d-bit %s\n", GetPlatformName(), GetOSDescription(), GetOSArchitecture(),
                         GetPlatformBits(), GetOSLanguage());
    std::string name;
    std::vector<std::string> entries(4);
    if (const RenderDevice* device = RenderDevice::GetInstance(true))
    {
        name = device->GetName();
        const char* keys[] = {"VERSION", "RENDERER", "MTLDevice", "ADAPTER"};
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = device->GetInformation(keys[i]);
    }
    info += Poco::format("%s %s %s %s %s", name, entries[0], entries[1], entries[2], entries[3]);
    return info;
}

}
