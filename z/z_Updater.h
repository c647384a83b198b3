#pragma once
#include "z_Event.h"
#include "z_Version.h"

#include <Poco/ActiveMethod.h>
#include <Poco/Condition.h>
#include <Poco/Mutex.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace Poco
{
class Logger;
}

namespace z
{

// The update checker: fetches an appcast feed in the background, finds the newest version it
// offers, compares it with the application's, fetches the release notes of a newer release
// once and keeps the update dialog's state. Built, driven and read on the main thread; the
// check itself runs on a thread of Poco's default pool and hands its outcome back through the
// application's event queue. The application owns the one instance.
class Updater
{
public:
    // Bounds on what a check may fetch: feed and notes bodies, and one request's whole time.
    struct Limits
    {
        std::size_t maxFeedBytes = 4 * 1024 * 1024;
        std::size_t maxNotesBytes = 1024 * 1024;
        int feedConnectTimeoutMs = 10000;
        int notesConnectTimeoutMs = 5000;
        int requestTimeoutMs = 30000;
    };

    // What the update dialog shows; the dialog view mirrors this on the main thread.
    struct DialogStage
    {
        enum Type
        {
            CHECKING = 0,
            ERROR = 1,
            UP_TO_DATE = 2,
            UPDATE_FOUND = 3
        };
    };

    struct DialogState
    {
        DialogStage::Type stage = DialogStage::CHECKING;
        bool shown = false;
        std::string title;
        std::string message;
        std::string changelog;
        bool spinnerVisible = true;
        bool messageVisible = false;
        bool changelogVisible = false;
        bool closeVisible = false;
        bool cancelVisible = true;
        bool downloadVisible = false;
        std::string closeLabel;
        std::string cancelLabel;
        std::string downloadLabel;
    };

    // Dialog buttons by role, as the dialog reports them.
    struct DialogButton
    {
        enum Type
        {
            OK = 0,
            CANCEL = 1,
            OTHER = 2
        };
    };

    Updater();
    // Waits for checks still running (each is bounded by the limits).
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // --- Checking ---
    // Never waits for a running check; the next check reads the new address.
    void SetURL(const std::string& url);
    // Unless silent, shows the dialog in its checking state first. Returns at once.
    void Check(bool silent);
    bool IsUpdateAvailable() const;
    void SetLimits(const Limits& limits);

    // --- Dialog ---
    const DialogState& GetDialogState() const { return dialog; }
    // Called by the dialog with the button pressed; true when the press was used (Download).
    bool OnDialogButton(const void* sender, const DialogButton::Type& button);
    // The maker's release page for this application.
    static std::string GetReleasePageURL();

    // Fired after every check that read the feed; handlers read IsUpdateAvailable.
    Event<VoidEventArg> finishedEvent;

    // Dialog texts by id; the application may replace them before it builds the updater.
    static std::unordered_map<std::string, std::string> Texts;

private:
    // The worker's outcome, carried to the main thread.
    struct Outcome
    {
        bool failed = false;
        Version current;
        Version newest;
        std::string changelog;
    };

    void RunCheck();
    void CheckFeed(const std::string& feedURL);
    void ShowError();
    void ShowResult(const Version& current, const Version& newest);
    bool OnOutcome(const void* sender, const Outcome& outcome);
    void ApplyError();
    void ApplyResult(const Outcome& outcome);
    void ShowChecking();

    Event<Outcome> outcomeEvent;
    DialogState dialog;
    Poco::ActiveMethod<void, void, Updater> checkMethod;
    Poco::Mutex checkMutex;
    std::atomic<int> updateAvailable;
    std::string url;
    std::string changelog;
    Poco::Logger& logger;
    // Guards url and limits, never held across a request.
    Poco::Mutex settingsMutex;
    Limits limits;
    // Checks started and not yet ended, so the destructor can wait for them.
    Poco::Mutex workersMutex;
    Poco::Condition workersDone;
    int workers;
};

}
