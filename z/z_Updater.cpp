/*
 * Checks a release feed for a newer version of the application on a worker and reports the result
 * through a dialog model. Check may show the checking state, counts a worker and starts RunCheck,
 * which serializes checks, reads URL and limits under settingsMutex and hands them to CheckFeed.
 * That fetches the feed over https, or http to this machine, follows redirects itself, parses the
 * XML and keeps the highest item version. The outcome is raised on an event bound to the
 * application's queue and applied to the dialog by OnOutcome; the destructor waits until every
 * counted worker has ended.
 */
#include "z_Updater.h"

#include "z_App.h"
#include "z_HTTPGet.h"
#include "z_Log.h"
#include "z_Platform.h"
#include "z_XML.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/SAX/XMLReader.h>
#include <Poco/String.h>
#include <Poco/URI.h>
#include <Poco/XML/XMLException.h>

#include <chrono>

namespace z
{

// Dialog texts by id; ApplyResult fills the %s slots of title_found with the app name, of
// message_found with name, newest and current version, and of message_notfound with name and
// current version.
std::unordered_map<std::string, std::string> Updater::Texts = {
    {"title_checking", "Checking for Updates..."},
    {"title_error", "Update Error!"},
    {"title_found", "A new version of %s is available!"},
    {"title_notfound", "You're up to date!"},
    {"message_error", "An error occurred while retrieving update information.\nPlease try again later."},
    {"message_found", "%s version %s is now available - you have %s."},
    {"message_notfound", "%s %s is currently the newest version available."},
    {"button_cancel", "Cancel"},
    {"button_close", "Close"},
    {"button_download", "Download"},
};

namespace
{

// The maker's web site, home of the release pages.
constexpr int kMaxRedirects = 5;

using Clock = std::chrono::steady_clock;

bool IsLoopbackHost(const std::string& host)
{
    if (Poco::icompare(host, "localhost") == 0)
        return true;
    Poco::Net::IPAddress address;
    return Poco::Net::IPAddress::tryParse(host, address) && address.isLoopback();
}

// Feeds and notes come over https; plain http only from this machine (local test servers).
bool IsAllowedURL(const std::string& address)
{
    try
    {
        // A malformed address throws from the URI parser and is refused in the handler below; an
        // address with no host is refused as well.
        const Poco::URI uri(address);
        // Lowered so an upper-case scheme passes too.
        const std::string scheme = Poco::toLower(uri.getScheme());
        if (uri.getHost().empty())
            return false;
        if (scheme == "https")
            return true;
        return scheme == "http" && IsLoopbackHost(uri.getHost());
    }
    catch (const Poco::Exception&)
    {
        return false;
    }
}

// What Fetch ends with: the failure kind, the last status seen, the address of the last hop,
// whether refused or answered, and the body only on success.
struct FetchResult
{
    enum class Failure
    {
        NONE,
        REFUSED,
        STREAM,
        TOO_LARGE,
        TIMEOUT
    };

    Failure failure = Failure::NONE;
    int status = 0;
    std::string address;
    std::string body;
};

// 304 and other 3xx codes are not followed; they fail the 2xx test in Fetch.
bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One HTTP GET. Redirects are followed here, not by the stream, so every hop passes the same
// address check; the body is capped and the whole request timed.
FetchResult Fetch(const std::string& address, int connectTimeoutMs, std::size_t maxBytes, int totalTimeoutMs)
{
    FetchResult result;
    result.address = address;
    // One deadline for the whole chain, so all hops share totalTimeoutMs rather than each getting
    // its own.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(totalTimeoutMs);
    // hop runs from 0 to kMaxRedirects, so at most six requests and five redirects followed; a
    // sixth redirect leaves the loop and ends as STREAM.
    for (int hop = 0; hop <= kMaxRedirects; ++hop)
    {
        // Checked before every request, redirect targets included, so a redirect to plain http on
        // another host is refused.
        if (!IsAllowedURL(result.address))
        {
            result.failure = FetchResult::Failure::REFUSED;
            return result;
        }
        HTTPGetResult response = HTTPGet(result.address, connectTimeoutMs, maxBytes, deadline);
        result.status = response.status;
        switch (response.failure)
        {
        case HTTPGetResult::Failure::NONE:
            break;
        case HTTPGetResult::Failure::TOO_LARGE:
            result.failure = FetchResult::Failure::TOO_LARGE;
            return result;
        case HTTPGetResult::Failure::TIMEOUT:
            result.failure = FetchResult::Failure::TIMEOUT;
            return result;
        // Any other HTTPGet failure counts as a stream failure.
        default:
            result.failure = FetchResult::Failure::STREAM;
            return result;
        }
        if (IsRedirect(result.status))
        {
            if (response.location.empty())
            {
                result.failure = FetchResult::Failure::STREAM;
                return result;
            }
            try
            {
                // A relative Location resolves against the current hop, so '../b.xml' from a feed
                // at /a/feed.xml becomes /b.xml on the same host.
                Poco::URI next(result.address);
                next.resolve(response.location);
                result.address = next.toString();
            }
            catch (const Poco::Exception&)
            {
                // A Location the URI class cannot parse or resolve is refused rather than retried.
                result.failure = FetchResult::Failure::REFUSED;
                return result;
            }
            continue;
        }
        // Neither a redirect nor 2xx: the status stays in the result for the log line.
        if (result.status < 200 || result.status > 299)
        {
            result.failure = FetchResult::Failure::STREAM;
            return result;
        }
        result.body = std::move(response.body);
        return result;
    }
    result.failure = FetchResult::Failure::STREAM;
    return result;
}

// The reason a request failed, for the log line that names the request.
std::string DescribeFailure(const FetchResult& fetched, std::size_t maxBytes)
{
    // NONE and STREAM both fall to the default and report the status code.
    switch (fetched.failure)
    {
    case FetchResult::Failure::REFUSED:
        return Poco::format("Refusing '%s': only https, or http to this machine.", fetched.address);
    case FetchResult::Failure::TOO_LARGE:
        return Poco::format("Response larger than %z bytes.", maxBytes);
    case FetchResult::Failure::TIMEOUT:
        return "Timed out.";
    default:
        return Poco::format("Status code '%?d'.", fetched.status);
    }
}

// Feed version text: trimmed, cut at the first space, then read part by part.
Version ParseFeedVersion(const std::string& text)
{
    // For '1.4.2 (build 7)' the cut leaves '1.4.2'; text without a space is passed whole.
    std::string trimmed = Poco::trim(text);
    const std::size_t space = trimmed.find(' ');
    if (space != std::string::npos)
        trimmed.erase(space);
    return Version::FromString(trimmed);
}

std::string ChildText(const Poco::XML::Element* element, const std::string& name)
{
    std::string text;
    XMLGetText(element->getChildElement(name), text);
    return text;
}

template <class Arg>
void BindToApplication(Event<Arg>& event)
{
    // Notifications raised on the worker are then delivered through the application's queue, as
    // OnOutcome expects.
    event.SetQueue(RequireAppEventQueue());
}

std::string Quoted(const std::string& text)
{
    // Used only to build the enclosure debug line.
    return "'" + text + "'";
}

}

Updater::Updater()
    : checkMethod(this, &Updater::RunCheck),
      updateAvailable(0),
      logger(GetLogger("z.Updater")),
      workers(0)
{
    // Both events are bound before any check can start, and OnOutcome is registered to turn
    // outcomes into dialog state.
    BindToApplication(finishedEvent);
    BindToApplication(outcomeEvent);
    outcomeEvent.AddHandler(EventHandler<Updater, Outcome>(this, &Updater::OnOutcome));
    dialog.title = Texts["title_checking"];
    // The button labels are read from Texts only here, so later changes to those entries do not
    // reach the dialog.
    dialog.closeLabel = Texts["button_close"];
    dialog.cancelLabel = Texts["button_cancel"];
    dialog.downloadLabel = Texts["button_download"];
}

Updater::~Updater()
{
    Poco::Mutex::ScopedLock lock(workersMutex);
    // Waits until every worker counted by Check has ended, so none outlives the members it uses;
    // on a worker thread this would never end, since that worker's own count is still held.
    while (workers > 0)
        workersDone.wait(workersMutex);
}

// --- Checking ---

void Updater::SetURL(const std::string& address)
{
    // Locked because RunCheck reads the URL on the worker; a new value applies to checks that read
    // it afterwards.
    Poco::Mutex::ScopedLock lock(settingsMutex);
    url = address;
}

void Updater::SetLimits(const Limits& newLimits)
{
    Poco::Mutex::ScopedLock lock(settingsMutex);
    limits = newLimits;
}

bool Updater::IsUpdateAvailable() const
{
    // Atomic so any thread may ask; only a check that reaches the end of CheckFeed changes it, so
    // a failed check leaves the previous answer.
    return updateAvailable.load() != 0;
}

void Updater::Check(bool silent)
{
    // ShowChecking is the only step that marks the dialog shown; a silent check still has its
    // result applied to the dialog fields.
    if (!silent)
        ShowChecking();
    {
        Poco::Mutex::ScopedLock lock(workersMutex);
        // Counted before the check starts, so the destructor cannot finish between the start and
        // the worker's own bookkeeping.
        ++workers;
    }
    try
    {
        checkMethod();
    }
    catch (const Poco::Exception& e)
    {
        // The pool is full: the check never starts.
        LogError(logger, "Error checking for update. %s", e.displayText());
        // The worker never runs, so its WorkerEnd never gives the count back; it is undone here
        // and the destructor woken.
        Poco::Mutex::ScopedLock lock(workersMutex);
        --workers;
        workersDone.broadcast();
    }
}

void Updater::RunCheck()
{
    // Gives the worker count back on every way out of RunCheck, exceptions escaping CheckFeed
    // included, and wakes a waiting destructor.
    struct WorkerEnd
    {
        Updater& updater;
        ~WorkerEnd()
        {
            Poco::Mutex::ScopedLock lock(updater.workersMutex);
            --updater.workers;
            updater.workersDone.broadcast();
        }
    } end{*this};

    // Serializes checks: a second check waits here for the first, as both write changelog.
    Poco::Mutex::ScopedLock lock(checkMutex);
    std::string feedURL;
    {
        Poco::Mutex::ScopedLock settings(settingsMutex);
        feedURL = url;
    }
    // An empty URL ends the check in the error state; finishedEvent is not raised.
    if (feedURL.empty())
    {
        LogError(logger, "Error checking for update. Empty URL!");
        ShowError();
        return;
    }
    LogInformation(logger, "Checking for update: '%s'", feedURL);
    CheckFeed(feedURL);
}

void Updater::CheckFeed(const std::string& feedURL)
{
    Limits bounds;
    {
        Poco::Mutex::ScopedLock settings(settingsMutex);
        // Copied once, so a SetLimits during the check changes neither fetch halfway.
        bounds = limits;
    }
    const FetchResult feed = Fetch(feedURL, bounds.feedConnectTimeoutMs, bounds.maxFeedBytes, bounds.requestTimeoutMs);
    if (feed.failure != FetchResult::Failure::NONE)
    {
        // Each early return in this method shows the error state and skips both updateAvailable
        // and finishedEvent.
        LogError(logger, "Error checking for update. " + DescribeFailure(feed, bounds.maxFeedBytes));
        ShowError();
        return;
    }
    if (feed.body.empty())
    {
        LogError(logger, "Error checking for update. Empty response.");
        ShowError();
        return;
    }

    Poco::AutoPtr<Poco::XML::Document> document;
    try
    {
        Poco::XML::DOMParser parser;
        // Prefixes such as "sparkle:" are matched as written, declared or not.
        parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, false);
        document = parser.parseString(feed.body);
    }
    catch (const Poco::XML::XMLException& e)
    {
        LogError(logger, "Error parsing XML: '%s'", e.message());
        ShowError();
        return;
    }
    const Poco::XML::Element* root = document->documentElement();
    if (!root)
    {
        LogError(logger, "Error checking for update. No root node!");
        ShowError();
        return;
    }

    const Version current = App::GetInstance()->GetAppVersion();
    // Starting at the running version, items at or below it never make an update, and a feed with
    // no items reports up to date.
    Version newest = current;
    Poco::AutoPtr<Poco::XML::NodeList> channels = root->getElementsByTagName("channel");
    for (unsigned long c = 0; c < channels->length(); ++c)
    {
        const auto* channel = static_cast<const Poco::XML::Element*>(channels->item(c));
        LogDebug(logger, "Found channel: '%s', '%s', '%s'", ChildText(channel, "title"), ChildText(channel, "link"),
                 ChildText(channel, "language"));
        // Items are collected from anywhere under each channel, not only its direct children.
        Poco::AutoPtr<Poco::XML::NodeList> items = channel->getElementsByTagName("item");
        for (unsigned long i = 0; i < items->length(); ++i)
        {
            const auto* item = static_cast<const Poco::XML::Element*>(items->item(i));
            const std::string notesLink = ChildText(item, "sparkle:releaseNotesLink");
            std::string enclosureURL, versionText, shortVersion, signature, type;
            std::uint32_t length = 0;
            const Poco::XML::Element* enclosure = item->getChildElement("enclosure");
            XMLGetAttribute(enclosure, "url", enclosureURL);
            XMLGetAttribute(enclosure, "sparkle:version", versionText);
            XMLGetAttribute(enclosure, "sparkle:shortVersionString", shortVersion);
            XMLGetAttribute(enclosure, "sparkle:dsaSignature", signature);
            XMLGetAttributeUInt(enclosure, "length", length);
            XMLGetAttribute(enclosure, "type", type);
            // Guarded so the string joins for the enclosure line are built only when debug logging
            // is on.
            if (logger.debug())
            {
                LogDebug(logger, "Found item: '%s', '%s', '%s', '%s'", ChildText(item, "title"), notesLink,
                         ChildText(item, "pubDate"), ChildText(item, "sparkle:minimumSystemVersion"));
                LogDebug(logger, "Enclosure :" + Quoted(enclosureURL) + ", " + Quoted(versionText) + ", " +
                                     Quoted(shortVersion) + ", " + Quoted(signature) + ", " +
                                     Quoted(std::to_string(length)) + ", " + Quoted(type));
            }
            const Version version = ParseFeedVersion(versionText);
            if (version > newest)
                newest = version;
            LogDebug(logger, "'%s' newer than '%s' ? '%s'", version.ToString(), current.ToString(),
                     std::string(version > current ? "YES" : "NO"));
            // Fetched only while changelog is empty, which nothing in this method resets, and once
            // some item so far beats the current version; the test uses newest, so with current
            // 1.0, an item 1.2 without a link followed by an item 0.9 with one fetches the 0.9
            // item's notes.
            if (newest > current && !notesLink.empty() && changelog.empty())
            {
                LogDebug(logger, "Fetching changelog: '%s'", notesLink);
                const FetchResult notes = Fetch(Poco::trim(notesLink), bounds.notesConnectTimeoutMs,
                                                bounds.maxNotesBytes, bounds.requestTimeoutMs);
                // A failed fetch leaves changelog empty, so a later qualifying item gets its own
                // try.
                changelog = notes.failure == FetchResult::Failure::NONE ? notes.body : std::string();
                if (notes.failure != FetchResult::Failure::NONE)
                    LogError(logger, "Error fetching changelog. " + DescribeFailure(notes, bounds.maxNotesBytes));
            }
        }
    }

    // Stored before the outcome is raised, so handlers that ask IsUpdateAvailable see this check's
    // answer.
    updateAvailable.store(newest > current ? 1 : 0);
    ShowResult(current, newest);
    // Raised only on this path; failed checks reach handlers through outcomeEvent alone.
    finishedEvent.Notify(this, VoidEventArg());
}

void Updater::ShowError()
{
    Outcome outcome;
    // A failed outcome carries no versions or changelog; OnOutcome reads only the flag then.
    outcome.failed = true;
    outcomeEvent.Notify(this, outcome);
}

void Updater::ShowResult(const Version& current, const Version& newest)
{
    Outcome outcome;
    outcome.current = current;
    outcome.newest = newest;
    // Copied into the outcome because the dialog is filled later from the queue, while the member
    // may be rewritten by the next check.
    outcome.changelog = changelog;
    outcomeEvent.Notify(this, outcome);
}

// --- Dialog (main thread) ---

// The texts table is read here only, on the main thread, so a worker never races the
// application replacing it. A missing id reads (and is entered) as an empty text.
static const std::string& Text(const std::string& id)
{
    return Updater::Texts[id];
}

bool Updater::OnOutcome(const void* /*sender*/, const Outcome& outcome)
{
    if (outcome.failed)
        ApplyError();
    else
        ApplyResult(outcome);
    return true;
}

void Updater::ShowChecking()
{
    // Runs on the thread that calls Check, before the worker starts.
    dialog.stage = DialogStage::CHECKING;
    dialog.shown = true;
    dialog.title = Texts["title_checking"];
    dialog.spinnerVisible = true;
    dialog.messageVisible = false;
    dialog.changelogVisible = false;
    dialog.closeVisible = false;
    dialog.cancelVisible = true;
    dialog.downloadVisible = false;
}

void Updater::ApplyError()
{
    dialog.stage = DialogStage::ERROR;
    dialog.title = Texts["title_error"];
    dialog.message = Texts["message_error"];
    dialog.spinnerVisible = false;
    dialog.messageVisible = true;
    dialog.changelogVisible = false;
    dialog.closeVisible = true;
    dialog.cancelVisible = false;
    dialog.downloadVisible = false;
}

void Updater::ApplyResult(const Outcome& outcome)
{
    const std::string appName = App::GetInstance()->GetAppName();
    // Every visibility is reset first; the update branch then turns on download and, when notes
    // were fetched, the changelog.
    dialog.spinnerVisible = false;
    dialog.messageVisible = true;
    dialog.changelogVisible = false;
    dialog.closeVisible = true;
    dialog.cancelVisible = false;
    dialog.downloadVisible = false;
    if (outcome.newest > outcome.current)
    {
        dialog.stage = DialogStage::UPDATE_FOUND;
        dialog.downloadVisible = true;
        dialog.title = Poco::format(Text("title_found"), appName);
        dialog.message =
            Poco::format(Text("message_found"), appName, outcome.newest.ToString(), outcome.current.ToString());
        dialog.changelog = outcome.changelog;
        dialog.changelogVisible = !outcome.changelog.empty();
        LogInformation(logger, dialog.message);
        return;
    }
    dialog.stage = DialogStage::UP_TO_DATE;
    dialog.title = Texts["title_notfound"];
    dialog.message = Poco::format(Text("message_notfound"), appName, outcome.current.ToString());
    LogInformation(logger, dialog.message);
}

bool Updater::OnDialogButton(const void* /*sender*/, const DialogButton::Type& button)
{
    // The dialog closes itself after any button; closing does not stop a running check.
    dialog.shown = false;
    // Only DialogButton::OTHER opens the release page and reports true; every other button just
    // hides the dialog and reports false.
    if (button != DialogButton::OTHER)
        return false;
    OpenURL(GetReleasePageURL());
    return true;
}

std::string Updater::GetReleasePageURL()
{
    // The app name is lowered but otherwise kept: 'My App' gives '/my app/releases/' after the
    // maker site.
    return App::GetInstance()->GetMakerSite() + Poco::format("/%s/releases/", Poco::toLower(App::GetInstance()->GetAppName()));
}

}
