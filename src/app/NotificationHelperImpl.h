#pragma once
#include "z_NotificationHelper.h"

#include <functional>
#include <string>

class BVFileImportNotification;

namespace z
{
struct FileDialogOptions;
}

// The program's helper: its queue is the application-level queue that z::App::PostNotification
// feeds. It shows the file dialogs of BVFileNotification requests and posts their results to
// the application queue, puts copied texts on the system clipboard and keeps the main loop's
// quit flag. Owned by the program's entry; main thread only (posting to its queue: any thread).
class NotificationHelperImpl : public z::NotificationHelper
{
public:
    // How the helper reaches the world; tests put fakes here.
    struct Services
    {
        std::function<std::string(const z::FileDialogOptions&)> openFileDialog;
        std::function<std::string(const z::FileDialogOptions&)> saveFileDialog;
        std::function<bool(const std::string&)> setClipboardText;
        // The documents directory, where the dialogs start.
        std::function<std::string()> getDocumentsPath;
        // Where dialog results go: the application queue.
        std::function<z::NotificationQueue&()> getApplicationQueue;
    };

    // The platform's dialogs and clipboard, the application's documents directory and queue.
    static Services PlatformServices();

    explicit NotificationHelperImpl(Services services = PlatformServices());
    ~NotificationHelperImpl() override;

    // The main loop runs while this is false.
    bool IsQuitting() const { return quit; }

    void OnFileNotification(z::FileNotification* notification) override;
    void OnClipboard(z::ClipboardNotification* notification) override;
    void OnConfig(z::ConfigNotification* notification) override;
    void OnQuit(z::QuitNotification* notification) override;

private:
    void RequestSaveFile(const std::string& path, z::FileDialogOptions& options);
    // Import requests reaching this queue are taken and dropped.
    void OnFileImportNotification(BVFileImportNotification* notification);

    Services services;
    bool quit = false;
};
