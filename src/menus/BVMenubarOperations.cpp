/*
 * Supplies the default Operations for the menu bar. One function-local instance forwards the
 * toggles, update checks and stock loading to the editor shell singleton, URLs to the platform
 * opener, and helper notifications to the running application's queue.
 */
#include "BVMenubar.h"

#include "BVEditorShell.h"

#include "z_App.h"
#include "z_Notification.h"
#include "z_Platform.h"

namespace
{

class ApplicationOperationsImpl : public BVMenubar::Operations
{
public:
    void ToggleEditor() override { BVEditorShell::Get().ToggleEditor(); }
    void ToggleLogView() override { BVEditorShell::Get().ToggleLogView(); }
    void ToggleFullscreen() override { BVEditorShell::Get().ToggleFullscreen(); }
    void CheckForUpdates(bool userRequest) override { BVEditorShell::Get().CheckForUpdates(userRequest); }
    void LoadStock(const std::string& name) override { BVEditorShell::Get().LoadStock(name); }
    void OpenURL(const std::string& url) override { z::OpenURL(url); }
    void PostToHelper(z::Notification* notification) override
    {
        // With no application instance the notification is released here, because the caller
        // handed over its reference and nothing else would drop it.
        if (z::App* app = z::App::GetInstance())
            app->PostNotification(notification);
        else
            notification->release();
    }
};

}

BVMenubar::Operations& BVMenubar::ApplicationOperations()
{
    static ApplicationOperationsImpl operations;
    return operations;
}
