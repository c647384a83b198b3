#pragma once
#include "z_Event.h"

#include <ctime>
#include <memory>
#include <string>

class BVUpdaterDialog;

namespace z
{
class Updater;
}

// The application's front end to the framework's update checker: picks the feed (stable or
// beta), runs the automatic check at start when its interval has passed, gives the dialog its
// texts in the interface language and records when the last check started. Itself the completion
// event, fired on the main thread after every check that completed. Owned by the application;
// main thread only.
class BVUpdater : public z::Event<z::VoidEventArg>
{
public:
    // The seconds-since-1970 clock; tests pass their own.
    using Clock = std::time_t (*)();

    explicit BVUpdater(Clock clock = nullptr);
    // Waits for a running check; the check's own time limits bound the wait.
    ~BVUpdater() override;
    BVUpdater(const BVUpdater&) = delete;
    BVUpdater& operator=(const BVUpdater&) = delete;

    // 0: the user asked, the dialog opens at once; 1: the automatic check, no dialog. Does
    // nothing while no update server is set (HasServer): the application tells a user who asked.
    void Check(int flag);
    // Whether "general.update.url" names a server to check.
    static bool HasServer();
    // What a user who asks for a check is told while no server is set.
    static constexpr const char* kNoServerText =
        "No update server is configured.\nSet \"general.update.url\" in app.cfg to check for updates.";
    // Builds the feed address of the next check from the server's base in "general.update.url"
    // (the framework fetches https anywhere, http only on this machine) and
    // "general.update.beta"; empty while no server is set.
    void GetURL();
    const std::string& GetLastURL() const
    {
        return url;
    }
    bool IsUpdateAvailable() const;
    z::Updater& GetChecker()
    {
        return *updater;
    }

    // The total time one request of a check may take: a quit waits at most this long for a
    // check that the server stalls.
    static constexpr int kRequestTimeoutMs = 5000;

    // Null until the first check the user asked for.
    BVUpdaterDialog* GetDialog() const { return dialog; }

private:
    bool OnUpdaterEvent(const void* sender, const z::VoidEventArg& arg);
    std::uint32_t Now() const;

    std::unique_ptr<z::Updater> updater;
    BVUpdaterDialog* dialog = nullptr;
    std::string url;
    Clock clock;
};
