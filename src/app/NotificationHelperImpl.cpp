/*
 * Connects the z notification helper to the outside world through the Services table of functions,
 * so the dialogs, clipboard, documents path and queue can be replaced. A file request becomes an
 * open or save dialog, and the chosen path comes back as a new BVFileNotification on the
 * application queue. Clipboard notifications copy their text, and quit notifications set the flag
 * that IsQuitting reports. The constructor registers an import handler on the helper's own queue
 * and the destructor removes that same handler.
 */
#include "NotificationHelperImpl.h"

#include "BVFileImportNotification.h"
#include "BVFileNotification.h"
#include "BVFileTypes.h"
#include "Brev.h"

#include "z_App.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_Platform.h"

#include <Poco/Path.h>

NotificationHelperImpl::Services NotificationHelperImpl::PlatformServices()
{
    Services services;
    services.openFileDialog = [](const z::FileDialogOptions& options) { return z::OpenFileDialog(options); };
    services.saveFileDialog = [](const z::FileDialogOptions& options) { return z::SaveFileDialog(options); };
    services.setClipboardText = [](const std::string& text) { return z::SetClipboardText(text); };
    services.getDocumentsPath = [] {
        z::App* app = z::App::GetInstance();
        // Without an App the documents path is empty, so the dialogs open without a starting
        // directory.
        return app ? app->GetDocPath() : std::string();
    };
    // The queue is resolved again on every post, so Brev::GetNotificationQueue's fallback applies
    // at the moment a result is sent.
    services.getApplicationQueue = []() -> z::NotificationQueue& { return Brev::GetNotificationQueue(); };
    return services;
}

NotificationHelperImpl::NotificationHelperImpl(Services services) : services(std::move(services))
{
    GetQueue()->AddHandler(z::NotificationHandler<NotificationHelperImpl, BVFileImportNotification>(
        this, &NotificationHelperImpl::OnFileImportNotification));
}

NotificationHelperImpl::~NotificationHelperImpl()
{
    GetQueue()->RemoveHandler(z::NotificationHandler<NotificationHelperImpl, BVFileImportNotification>(
        this, &NotificationHelperImpl::OnFileImportNotification));
}

void NotificationHelperImpl::OnFileNotification(z::FileNotification* notification)
{
    auto* request = dynamic_cast<BVFileNotification*>(notification);
    // Other FileNotification types get no dialog and no result.
    if (request == nullptr)
        return;
    const int kind = request->GetKind();
    std::string chosen;
    int resultKind = 0;
    // Kind 0 opens a dialog and answers as kind 0; kinds 2 and 3 both save and answer as kind 2;
    // any other kind gets no dialog and no reply. For example, a kind 3 request is answered with a
    // kind 2 result that carries the chosen path.
    if (kind == 0)
    {
        // The request's path is not a starting point: open dialogs begin in the documents folder.
        z::FileDialogOptions options = BVFileTypes::GetDialogOptions(request->GetFileType());
        options.directory = services.getDocumentsPath();
        chosen = services.openFileDialog(options);
    }
    else if (kind == 2 || kind == 3)
    {
        z::FileDialogOptions options;
        RequestSaveFile(request->GetPath(), options);
        chosen = services.saveFileDialog(options);
        resultKind = 2;
    }
    else
        return;

    auto* result = new BVFileNotification(resultKind, chosen, request->GetFileType());
    // The result carries over the request's properties together with its file type.
    result->GetProperties() = request->GetProperties();
    // Not the timed enqueue: a result dropped on a busy queue would leave a close or quit pending
    // for ever. A cancelled dialog is posted too, with an empty path.
    services.getApplicationQueue().Enqueue(result);
}

void NotificationHelperImpl::RequestSaveFile(const std::string& path, z::FileDialogOptions& options)
{
    // Example: "dir/name.ext" gives fileName "name.ext" and directory "dir/". A bare "name.ext"
    // contains no '/', so the dialog starts in the documents path instead.
    const Poco::Path proposed(path);
    options.fileName = proposed.getFileName();
    options.directory = proposed.parent().toString();
    if (path.find('/') == std::string::npos || options.directory.empty())
        options.directory = services.getDocumentsPath();
    // The extension list is cleared, so the save dialog applies no filter.
    options.extensions.clear();
}

void NotificationHelperImpl::OnClipboard(z::ClipboardNotification* notification)
{
    // Empty texts are skipped, and the result of setClipboardText is ignored.
    if (!notification->GetText().empty())
        services.setClipboardText(notification->GetText());
}

void NotificationHelperImpl::OnConfig(z::ConfigNotification*)
{
}

void NotificationHelperImpl::OnQuit(z::QuitNotification* notification)
{
    // Only code 1 sets the flag; a later quit notification with any other code clears it again.
    quit = notification->GetCode() == 1;
}

void NotificationHelperImpl::OnFileImportNotification(BVFileImportNotification*)
{
}
