#include "BVMenubar.h"

#include "Brev.h"

#include "z_App.h"
#include "z_Notification.h"
#include "z_Platform.h"

namespace
{

class ApplicationOperationsImpl : public BVMenubar::Operations
{
public:
    void ToggleEditor() override { Brev::ToggleEditor(); }
    void ToggleLogView() override
    {
        if (Brev* brev = Brev::Get())
            brev->ToggleLogView();
    }
    void ToggleFullscreen() override
    {
        if (Brev* brev = Brev::Get())
            brev->ToggleFullscreen();
    }
    void CheckForUpdates(bool userRequest) override
    {
        if (Brev* brev = Brev::Get())
            brev->CheckForUpdates(userRequest);
    }
    void LoadStock(const std::string& name) override
    {
        if (Brev* brev = Brev::Get())
            brev->LoadStock(name);
    }
    void OpenURL(const std::string& url) override { z::OpenURL(url); }
    void PostToHelper(z::Notification* notification) override
    {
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
