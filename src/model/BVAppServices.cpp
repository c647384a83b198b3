#include "BVAppServices.h"
#include "BVDocumentHooks.h"
#include "BVMessageSender.h"

#include "z_App.h"
#include "z_Config.h"
#include "z_NotificationQueue.h"
#include "z_RenderDevice.h"

namespace
{

// Without an application: nothing to show, the framework's application object's settings and
// queue when there is one, stores of its own otherwise.
class DetachedServices : public BVAppServices
{
public:
    // Wired as the application wires its own store.
    DetachedServices() { config.AddObserver(&queue); }

    Poco::AutoPtr<BVDocument>& GetDocument() override { return document; }
    BVDocumentHooks* GetDocumentHooks() override { return BVDocumentHooks::Of(document.get()); }
    z::Event<z::VoidEventArg>& GetDocumentChangedEvent() override { return documentChangedEvent; }
    bool IsEditorActive() override { return true; }
    BVEditorNetworkState::Type GetEditorNetworkMode() override { return BVEditorNetworkState::OFF; }
    BVMessageSender& GetMessageSender() override { return BVMessageSender::Connections(); }

    z::Config& GetConfig() override { return AppConfigOr(config); }
    z::NotificationQueue& GetNotificationQueue() override { return AppNotificationQueueOr(queue); }

    void UpdateEditorPanel() override {}
    void ChangeLocalMessage(const Poco::AutoPtr<BVControl>&, const Poco::AutoPtr<BVLocalMessageDesc>&,
                            const BVLocalMessageDesc&) override
    {
    }
    void SelectControlByID(const std::string&) override {}

    BVControlSurfaceView* GetPlayerView() override { return nullptr; }
    void SetPlayerView(BVControlSurfaceView*) override {}
    const BVControlPointers* FindControlPointers(const BVControl&) override { return nullptr; }
    double GetPointerAssignTime(int) override { return 0.0; }
    z::PdrDisplay* GetMainDisplay() override { return nullptr; }

    std::string GetRendererName() override
    {
        if (z::RenderDevice* device = z::RenderDevice::GetInstance(false))
            return device->GetName();
        return {};
    }

    int GetDefaultFontId() override { return -1; }
    int GetMonospacedFontId() override { return -1; }

private:
    // Never destroyed, like the set itself, so the document's name is enough here: including the
    // document would pull its router into the include cycle of controls and scripts.
    Poco::AutoPtr<BVDocument>& document = *new Poco::AutoPtr<BVDocument>();
    z::Event<z::VoidEventArg> documentChangedEvent;
    z::NotificationQueue queue;
    z::Config config;
};

BVAppServices* installed = nullptr;

DetachedServices& Detached()
{
    // Never destroyed: documents may still refer to it while statics go away.
    static DetachedServices& detached = *new DetachedServices();
    return detached;
}

} // namespace

BVAppServices& BVAppServices::Get()
{
    return installed ? *installed : Detached();
}

BVAppServices* BVAppServices::Install(BVAppServices* services)
{
    BVAppServices* previous = installed;
    installed = services;
    return previous;
}

BVAppServices* BVAppServices::GetInstalled()
{
    return installed;
}

z::Config& BVAppServices::AppConfigOr(z::Config& own)
{
    if (z::App* app = z::App::GetInstance())
        return app->GetConfig();
    return own;
}

z::NotificationQueue& BVAppServices::AppNotificationQueueOr(z::NotificationQueue& own)
{
    if (z::App* app = z::App::GetInstance())
        if (z::NotificationQueue* queue = app->GetNotificationQueue())
            return *queue;
    return own;
}
