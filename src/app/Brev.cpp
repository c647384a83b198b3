#include "Brev.h"

#include "BVControlSurfaceView.h"
#include "BVToggleEditorNotification.h"

#include "z_NotificationHandler.h"
#include "z_RenderDevice.h"

// The application's member handlers, until the application object can own them.
struct Brev::Handlers
{
    void OnToggleEditor(BVToggleEditorNotification*)
    {
        Brev::ToggleEditor();
    }

    static Handlers& Get()
    {
        static Handlers handlers;
        return handlers;
    }
};

void Brev::ToggleEditor()
{
    editorActive = !editorActive;
    if (!playerView)
        return;
    if (editorActive)
    {
        playerView->SetVisible(false);
        playerView->ResetPointers();
    }
    else
        playerView->SetVisible(true);
}

void Brev::AddNotificationHandlers(z::NotificationQueue& queue)
{
    queue.AddHandler(z::NotificationHandler<Handlers, BVToggleEditorNotification>(&Handlers::Get(),
                                                                                 &Handlers::OnToggleEditor));
}

void Brev::RemoveNotificationHandlers(z::NotificationQueue& queue)
{
    queue.RemoveHandler(z::NotificationHandler<Handlers, BVToggleEditorNotification>(&Handlers::Get(),
                                                                                    &Handlers::OnToggleEditor));
}

std::string Brev::GetRendererName()
{
    if (!rendererName.empty())
        return rendererName;
    if (z::RenderDevice* device = z::RenderDevice::GetInstance(false))
        return device->GetName();
    return {};
}

void Brev::EnterPlayerDefaults(z::Config& config)
{
    const auto enter = [&config](const std::string& key, const auto& value) {
        if (!config.HasKey(key))
            config.Set(key, value);
    };
    enter("controlsurface.padding.top", 0);
    enter("controlsurface.padding.bottom", 0);
    enter("controlsurface.padding.left", 0);
    enter("controlsurface.padding.right", 0);
    enter("controlsurface.button.position.h", std::string("RIGHT"));
    enter("controlsurface.button.position.v", std::string("TOP"));
    enter("controlsurface.button.tap", 1);
    enter("controlsurface.orientation", std::string("NORTH"));
    enter("controlsurface.orientation.auto", false);
    enter("controlsurface.filter", 0);
}
