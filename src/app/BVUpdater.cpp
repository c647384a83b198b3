/*
 * Sets up the framework's update checker once, at construction. When a non-default language is
 * active, the dialog gets translated texts. Request time limits are capped at kRequestTimeoutMs,
 * the feed URL is set, and the checker's finished notification is re-fired as this object's own
 * event. The automatic check then starts when updates are enabled and the interval since the last
 * recorded check has passed. Check rebuilds the URL each time, so configuration changes apply to
 * the next check.
 */
#include "BVUpdater.h"

#include "BVTranslationTable.h"
#include "BVUpdaterDialog.h"
#include "Brev.h"

#include "z_Config.h"
#include "z_Log.h"
#include "z_Updater.h"

#include <Poco/Logger.h>

#include <algorithm>
#include <utility>

namespace
{

std::time_t SystemClock()
{
    return std::time(nullptr);
}

} // namespace

BVUpdater::BVUpdater(Clock clockFunction) : clock(clockFunction != nullptr ? clockFunction : &SystemClock)
{
    GetURL();
    // At language 0 the framework's own texts stay untouched.
    if (BVLanguage > 0)
    {
        const std::pair<const char*, int> texts[] = {
            {"title_checking", 72}, {"title_error", 73},     {"title_found", 74},     {"title_notfound", 75},
            {"message_error", 76},  {"message_found", 77},   {"message_notfound", 78}, {"button_download", 79},
            {"button_cancel", 176}, {"button_close", 177}};
        // Cleared first so only the ten ids below remain, each mapped to its translation-table
        // entry.
        z::Updater::Texts.clear();
        for (const auto& [id, entry] : texts)
            z::Updater::Texts[id] = BVTranslate(entry);
    }
    updater = std::make_unique<z::Updater>();
    z::Updater::Limits limits;
    limits.requestTimeoutMs = kRequestTimeoutMs;
    // The connect limits never exceed the total limit: a larger framework value drops to 5000 ms,
    // and a smaller one stays.
    limits.feedConnectTimeoutMs = std::min(limits.feedConnectTimeoutMs, kRequestTimeoutMs);
    limits.notesConnectTimeoutMs = std::min(limits.notesConnectTimeoutMs, kRequestTimeoutMs);
    updater->SetLimits(limits);
    updater->SetURL(url);
    updater->finishedEvent.AddHandler(
        z::EventHandler<BVUpdater, z::VoidEventArg>(this, &BVUpdater::OnUpdaterEvent));

    z::Config& config = Brev::GetConfig();
    if (!config.Get<bool>("general.update", true))
        return;
    // The default interval is 86400 seconds. With last = 1000 and now = 87400, elapsed is exactly
    // 86400 and no check runs; one second later it does. With the default last of 0, the first
    // start checks.
    const std::uint32_t interval = config.Get<unsigned int>("general.update.interval", 86400u);
    const std::uint32_t last = config.Get<unsigned int>("general.update.last", 0u);
    // Unsigned: a last check in the future wraps to a large span, so the check runs.
    const std::uint32_t elapsed = Now() - last;
    if (elapsed > interval)
        Check(1);
}

BVUpdater::~BVUpdater()
{
    // The dialog exists only after a user-requested Check.
    if (dialog != nullptr)
        dialog->release();
    updater->finishedEvent.RemoveHandler(
        z::EventHandler<BVUpdater, z::VoidEventArg>(this, &BVUpdater::OnUpdaterEvent));
}

void BVUpdater::GetURL()
{
    z::Config& config = Brev::GetConfig();
    url = config.Get<std::string>("general.update.url", "");
    if (url.empty())
        return;
    // "linux/" is appended to the base as it stands, with no separator added.
    url += "linux/";
    if (config.Get<bool>("general.update.beta", false))
        url += "beta";
    Poco::Logger& logger = z::GetLogger("z");
    z::LogDebug(logger, "BVUpdater: URL is '%s'", url);
}

bool BVUpdater::HasServer()
{
    // Reads the configuration directly, not the url member, so it holds even before GetURL ran.
    return !Brev::GetConfig().Get<std::string>("general.update.url", "").empty();
}

void BVUpdater::Check(int flag)
{
    GetURL();
    // Without a server there is nothing to ask: no request, no dialog, no error.
    if (url.empty())
        return;
    updater->SetURL(url);
    updater->Check(flag != 0);
    if (flag == 0)
    {
        // Created once and reused by later user checks.
        if (dialog == nullptr)
            dialog = new BVUpdaterDialog(*updater);
        // Applied before Show, so the first frame already shows the state of the check just
        // started.
        dialog->Apply(updater->GetDialogState());
        dialog->Show();
    }
    // Records when the check started, whether or not it succeeds, for both kinds of check.
    Brev::GetConfig().Set<unsigned int>("general.update.last", Now());
}

bool BVUpdater::IsUpdateAvailable() const
{
    return updater->IsUpdateAvailable();
}

bool BVUpdater::OnUpdaterEvent(const void*, const z::VoidEventArg& arg)
{
    // Subscribers of this event receive the checker's completion with this object as sender.
    Notify(this, arg);
    return true;
}

std::uint32_t BVUpdater::Now() const
{
    // time_t is cut to 32 bits, matching the unsigned value stored in "general.update.last".
    return static_cast<std::uint32_t>(clock());
}
