/*
 * Implements BVAppServices by sending each query to Brev::instance while it exists and otherwise
 * to the Standalone state returned by Brev::GetStandalone(). Setters follow the same split, so
 * values written before the application object exists stay in the standalone struct and are not
 * moved over later. Editor operations go through Brev::GetEditorView() and are skipped when that
 * view has no document view. Player-view queries return null or 0.0 when there is no player view.
 */
#include "BrevServices.h"
#include "BrevHost.h"
#include "BrevStandalone.h"

#include "BVConnections.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"

#include "z_Config.h"
#include "z_RenderDevice.h"

Poco::AutoPtr<BVDocument>& BrevServices::GetDocument()
{
    if (Brev* app = Brev::instance)
        return app->host->GetDocuments().GetDocument();
    return Brev::GetStandalone().document;
}

BVDocumentHooks* BrevServices::GetDocumentHooks()
{
    // The hooks are the current document itself; this is null while no document is loaded.
    return GetDocument().get();
}

z::Event<z::VoidEventArg>& BrevServices::GetDocumentChangedEvent()
{
    Brev* app = Brev::instance;
    return app ? app->documentChangedEvent : Brev::GetStandalone().documentChangedEvent;
}

bool BrevServices::IsEditorActive()
{
    Brev* app = Brev::instance;
    return app ? app->editorMode : Brev::GetStandalone().editorActive;
}

BVEditorNetworkState::Type BrevServices::GetEditorNetworkMode()
{
    return Brev::GetEditorNetwork().GetMode();
}

BVMessageSender& BrevServices::GetMessageSender()
{
    return BVConnections::GetInstance();
}

z::Config& BrevServices::GetConfig()
{
    // With an App, its config is used; without one, a single Config is created on the first call
    // and never freed.
    if (z::App* app = z::App::GetInstance())
        return app->GetConfig();
    // Wired as the application wires its own store.
    static z::Config& standalone = [](z::Config& config) -> z::Config& {
        // The standalone queue observes the standalone config, so config changes reach the
        // standalone notification path just as they reach the application's.
        config.AddObserver(&Brev::GetStandalone().queue);
        return config;
    }(*new z::Config());
    return standalone;
}

z::NotificationQueue& BrevServices::GetNotificationQueue()
{
    // Lookup order: Brev's own queue, then the App's queue if it has one, then the standalone
    // queue.
    if (Brev* app = Brev::instance)
        return *app->GetQueue();
    if (z::App* app = z::App::GetInstance())
        if (z::NotificationQueue* queue = app->GetNotificationQueue())
            return *queue;
    return Brev::GetStandalone().queue;
}

void BrevServices::UpdateEditorPanel()
{
    Brev::GetEditorView().UpdatePanel();
}

void BrevServices::ChangeLocalMessage(const Poco::AutoPtr<BVControl>& control,
                                      const Poco::AutoPtr<BVLocalMessageDesc>& message,
                                      const BVLocalMessageDesc& newFields)
{
    if (BVEditorDocumentView* view = Brev::GetEditorView().GetDocumentView())
        view->ChangeLocalMessage(control, message, newFields);
}

void BrevServices::SelectControlByID(const std::string& id)
{
    if (BVEditorDocumentView* view = Brev::GetEditorView().GetDocumentView())
        view->SelectControlByID(id);
}

BVControlSurfaceView* BrevServices::GetPlayerView()
{
    Brev* app = Brev::instance;
    return app ? app->playerView : Brev::GetStandalone().playerView;
}

void BrevServices::SetPlayerView(BVControlSurfaceView* view)
{
    if (Brev* app = Brev::instance)
        app->playerView = view;
    else
        Brev::GetStandalone().playerView = view;
}

const BVControlPointers* BrevServices::FindControlPointers(const BVControl& control)
{
    const BVControlSurfaceView* player = GetPlayerView();
    return player ? player->FindControlPointers(&control) : nullptr;
}

double BrevServices::GetPointerAssignTime(int id)
{
    const BVControlSurfaceView* player = GetPlayerView();
    return player ? player->GetPointerAssignTime(id) : 0.0;
}

z::PdrDisplay* BrevServices::GetMainDisplay()
{
    Brev* app = Brev::instance;
    return app ? app->mainDisplay : Brev::GetStandalone().mainDisplay;
}

std::string BrevServices::GetRendererName()
{
    Brev* app = Brev::instance;
    const std::string& name = app ? app->rendererName : Brev::GetStandalone().rendererName;
    // A stored renderer name takes priority; if it is empty, an existing render device is asked,
    // and otherwise the result is an empty string.
    if (!name.empty())
        return name;
    if (z::RenderDevice* device = z::RenderDevice::GetInstance(false))
        return device->GetName();
    return {};
}

int BrevServices::GetDefaultFontId()
{
    Brev* app = Brev::instance;
    // In standalone mode this returns -1 until a font id has been set there; the monospaced getter
    // below works the same way.
    return app ? app->uiFontId : Brev::GetStandalone().defaultFontId;
}

int BrevServices::GetMonospacedFontId()
{
    Brev* app = Brev::instance;
    return app ? app->monospacedFontId : Brev::GetStandalone().monospacedFontId;
}
