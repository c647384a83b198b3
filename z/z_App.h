#pragma once
#include "z_Config.h"
#include "z_Event.h"
#include "z_NotificationHelper.h"
#include "z_Version.h"

#include <Poco/Dynamic/Var.h>
#include <Poco/Mutex.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{

class Display;
class EventQueue;
class PdrDisplay;
class RenderContext;
class Updateable;

// What the application tells the framework about itself before anything else runs.
struct AppIdentity
{
    std::string id;   // reverse-domain identifier
    std::string name; // product name; also names the configuration folder
    Version version;
    std::string site = "https://quorbel.app"; // the maker's web site: contact and release pages
};

// The application base: one per process, reachable through GetInstance. Owns the
// configuration store, the pending-event queue, the application properties and the log file;
// keeps (without owning) the displays and the updateables. The program's entry constructs it,
// calls Init once, then Update and Render in its loop, and finally Exit. Everything but the
// posting operations, the property readers and IsExiting runs on the main thread, under the
// recursive application mutex.
class App : public NotificationHelper
{
public:
    using Properties = std::map<std::string, Poco::Dynamic::Var>;

    // Sets up logging, the window system, the directories and the log file. Ends the process
    // with status 1 when the window system cannot be initialised.
    explicit App(const AppIdentity& identity);
    ~App() override;

    static App* GetInstance();
    const std::string& GetMakerSite() const { return makerSite; }
    std::string GetContactURL() const { return makerSite + "/contact"; }

    // ---- Lifecycle (main thread) ----

    void Init(const std::vector<std::string>& arguments);
    // One frame step: window events, monitors, the audio/MIDI message loop, updateables,
    // notifications, pending events, OnUpdate. A failing handler is logged, not propagated.
    void Update();
    // Draws every display once; does nothing before a render device exists. While a frame is
    // drawn on the render device's own threads, pending events are delivered meanwhile.
    void Render();
    // Between frames: delivers pending events as they arrive, in batches of at most
    // kMaxItemsPerDelivery, until the next frame is due (one frame interval after the last
    // frame step began) or the program's notification queue has work; delivers one batch of
    // what waits even when the frame is already due. Waits without the application mutex.
    void DeliverUntilNextFrame();
    // The least time from one frame step to the next, in milliseconds; 0 (the default) lets
    // frames follow each other at once.
    void SetFrameInterval(double milliseconds) { frameInterval = milliseconds; }
    // On: a display's frame is drawn and shown only when it differs from the one on screen
    // (Graphics2D::BeginWindowFrame), so an idle window costs no drawing. For applications
    // whose window drawing all goes through the GUI root's 2D renderer. Off by default.
    void SetDrawOnlyChangedFrames(bool on) { drawOnlyChangedFrames = on; }
    double GetFrameInterval() const { return frameInterval; }
    static constexpr std::size_t kMaxItemsPerDelivery = 256;
    // How often, in milliseconds, delivery while a frame is drawn asks whether it is done.
    static constexpr double kDrawingPollInterval = 0.25;
    // Runs OnExit, shuts the framework down and ends the process with status 0.
    [[noreturn]] void Exit();
    // True from the first step of Exit on; any thread. Destructors that run after it skip
    // unregistering from the application.
    bool IsExiting() const { return exiting.load(); }

    // ---- Displays ----

    // Null, with an error logged, when no render context with a window can be had.
    PdrDisplay* CreateDisplay(int width, int height);
    // Hides the display and takes it out of the list at once; it is deleted with the next
    // delivery of pending events, so pointers to it stay valid until then.
    void CloseDisplay(PdrDisplay* display);
    std::vector<PdrDisplay*> GetDisplays() const;

    // ---- Updateables (not owned; each listed once) ----

    void AddUpdateable(Updateable* updateable);
    void AddUpdateableFirst(Updateable* updateable);
    void RemoveUpdateable(Updateable* updateable);

    // ---- Notifications and events ----

    // The queue that PostNotification feeds and that observes the configuration; may be null.
    void SetNotificationQueue(NotificationQueue* queue);
    NotificationQueue* GetNotificationQueue() const { return notificationQueue; }
    // Takes over the caller's reference; released at once when no queue is set. Any thread.
    void PostNotification(Notification* notification);
    // Workers bind their events here so their handlers run on the main thread.
    EventQueue* GetEventQueue() const { return eventQueue; }
    void DispatchPendingEvents();

    // ---- Configuration and properties ----

    Config& GetConfig() { return config; }
    // Text readers: empty when the key is absent.
    std::string GetResPath() const;
    std::string GetConfPath() const;
    std::string GetLogPath() const;
    std::string GetDocPath() const;
    std::string GetAppID() const;
    std::string GetAppName() const;
    // 0.0.0.1 when the application set none.
    Version GetAppVersion() const;
    std::string GetAppVersionString() const;
    Version GetVersionProperty(const std::string& key, const Version& def) const;
    bool HasProperty(const std::string& key) const;
    Poco::Dynamic::Var GetProperty(const std::string& key) const;
    // For the program's entry, on the main thread before the loop starts.
    void SetProperty(const std::string& key, const Poco::Dynamic::Var& value);
    // A time-based UUID made at construction.
    const std::string& GetInstanceID() const { return instanceID; }

    // Build, system and renderer facts; creates the render device when there is none.
    std::string GetBuildInfo() const;

    // ---- Notification operations ----

    // Asks the program's loop to stop (a quit notification with code 1 through PostNotification).
    void OnQuit(QuitNotification* notification) override;
    // Opens the maker's contact page with the build description and the request's text.
    void OnContact(ContactNotification* notification) override;

protected:
    // ---- Hooks for the derived application; the defaults do nothing ----

    virtual void OnInit() {}
    virtual void OnUpdate() {}
    virtual void OnRender(PdrDisplay* display) {}
    virtual void OnExit() {}

    // The frame step's clock in milliseconds; tests put a clock of their own here.
    virtual double GetTime() const;

    // The command line given to Init, the program path first.
    const std::vector<std::string>& GetArgs() const { return args; }

private:
    void SetUpDirectories(const std::string& confPath, const std::string& logPath, const std::string& docPath);
    void OpenLogFile(const std::string& logPath);
    void LogBanner() const;
    // While the render device draws a frame it was sent (RenderContext::FlushFrame), delivers
    // pending events as they arrive instead of waiting for the frame to be shown; returns when
    // it is drawn, at once where the back end cannot tell.
    void DeliverWhileDrawing(RenderContext& context);
    void RefreshMonitors(double now);
    void RunUpdateables(double now);
    void DispatchNotifications();
    bool OnDisplayClosed(const void* sender, Display* const& display);
    std::string GetText(const std::string& key) const;

    std::atomic<bool> exiting{false};
    std::vector<PdrDisplay*> displays;
    // Counts each display made or closed: what was drawn can tell it still stands.
    std::uint64_t displaysChanged = 0;
    std::vector<Updateable*> updateables;
    EventQueue* eventQueue = nullptr;
    NotificationQueue* notificationQueue = nullptr;
    Config config;
    Properties properties;
    std::vector<std::string> args;
    Event<Display*> displayClosed;
    mutable Poco::Mutex mutex;
    Poco::Logger& logger;
    const std::string makerSite;
    std::string instanceID;
    // The first frame step starts the monitor-refresh interval.
    bool monitorClockStarted = false;
    double lastMonitorRefresh = 0.0;
    double frameInterval = 0.0;
    bool drawOnlyChangedFrames = false;
    double frameStart = 0.0;
};

// The running application's pending-event queue, where objects bind the events that must be
// delivered on the main thread. Null while no application exists, so that events built then
// deliver at once on the raising thread. Any thread.
EventQueue* GetAppEventQueue();
// As GetAppEventQueue, for objects that must not deliver on their raising thread: throws
// Poco::NullPointerException while no application exists.
EventQueue* RequireAppEventQueue();

}
