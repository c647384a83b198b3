#include "Brev.h"
#include "BrevHost.h"

#include "BVControlSurfaceView.h"
#include "BVToggleEditorNotification.h"

#include "z_NotificationHandler.h"
#include "z_RenderDevice.h"

// The state the static access path uses while no application object exists.
struct Brev::Standalone
{
    Poco::AutoPtr<BVDocument> document;
    bool editorActive = true;
    // Made on first use: its server follows the standalone document-changed event.
    std::unique_ptr<BVEditorNetwork> editorNetwork;
    // Made on first use: its views read the standalone state while they are built.
    BVEditorView* editorView = nullptr;
    z::Event<z::VoidEventArg> documentChangedEvent;
    z::Event<z::VoidEventArg> clipboardChangedEvent;
    BVControlSurfaceView* playerView = nullptr;
    z::PdrDisplay* mainDisplay = nullptr;
    std::string rendererName;
    int defaultFontId = -1;
    int monospacedFontId = -1;
    BVSelection controlClipboard;
    BVMessageClipboard messageClipboard;
    z::NotificationQueue queue;
};

Brev::Standalone& Brev::GetStandalone()
{
    // Never destroyed: documents and views may still refer to it while statics go away.
    static Standalone& standalone = *new Standalone();
    return standalone;
}

// The handlers of standalone use: they forward to the static access path.
struct Brev::Handlers
{
    void OnToggleEditor(BVToggleEditorNotification*) { Brev::ToggleEditor(); }

    static Handlers& Get()
    {
        static Handlers handlers;
        return handlers;
    }
};

z::AppIdentity Brev::GetIdentity()
{
    z::AppIdentity identity;
    identity.id = AppID;
    identity.name = AppName;
    identity.version = z::Version::FromString(AppVersion);
    return identity;
}

Poco::AutoPtr<BVDocument>& Brev::GetDocument()
{
    if (instance)
        return instance->host->GetDocuments().GetDocument();
    return GetStandalone().document;
}

void Brev::SetDocument(const Poco::AutoPtr<BVDocument>& value)
{
    if (instance)
    {
        // The replacement tells the document-changed event itself.
        if (value || !instance->GetDocuments().empty())
            instance->ReplaceCurrentDocument(value);
        return;
    }
    GetStandalone().document = value;
    GetDocumentChangedEvent().Notify(nullptr, z::VoidEventArg());
}

z::Event<z::VoidEventArg>& Brev::GetDocumentChangedEvent()
{
    return instance ? instance->documentChangedEvent : GetStandalone().documentChangedEvent;
}

z::Event<z::VoidEventArg>& Brev::GetClipboardChangedEvent()
{
    return instance ? instance->clipboardChangedEvent : GetStandalone().clipboardChangedEvent;
}

bool Brev::IsEditorActive()
{
    return instance ? instance->editorMode : GetStandalone().editorActive;
}

void Brev::SetEditorActive(bool active)
{
    if (instance)
        instance->editorMode = active;
    else
        GetStandalone().editorActive = active;
}

void Brev::ToggleEditor()
{
    if (instance)
    {
        instance->SwitchEditorMode();
        return;
    }
    Standalone& standalone = GetStandalone();
    standalone.editorActive = !standalone.editorActive;
    if (!standalone.playerView)
        return;
    if (standalone.editorActive)
    {
        standalone.playerView->SetVisible(false);
        standalone.playerView->ResetPointers();
    }
    else
        standalone.playerView->SetVisible(true);
}

BVEditorNetwork& Brev::GetEditorNetwork()
{
    if (instance && instance->editorNetwork)
        return *instance->editorNetwork;
    Standalone& standalone = GetStandalone();
    if (!standalone.editorNetwork)
        standalone.editorNetwork = std::make_unique<BVEditorNetwork>();
    return *standalone.editorNetwork;
}

BVEditorView& Brev::GetEditorView()
{
    if (instance && instance->editorView)
        return *instance->editorView;
    Standalone& standalone = GetStandalone();
    if (!standalone.editorView)
        standalone.editorView = new BVEditorView();
    return *standalone.editorView;
}

BVControlSurfaceView* Brev::GetPlayerView()
{
    return instance ? instance->playerView : GetStandalone().playerView;
}

void Brev::SetPlayerView(BVControlSurfaceView* view)
{
    if (instance)
        instance->playerView = view;
    else
        GetStandalone().playerView = view;
}

z::Config& Brev::GetConfig()
{
    if (z::App* app = z::App::GetInstance())
        return app->GetConfig();
    // Wired as the application wires its own store.
    static z::Config& standalone = [](z::Config& config) -> z::Config& {
        config.AddObserver(&GetStandalone().queue);
        return config;
    }(*new z::Config());
    return standalone;
}

z::NotificationQueue& Brev::GetNotificationQueue()
{
    if (instance)
        return *instance->GetQueue();
    if (z::App* app = z::App::GetInstance())
        if (z::NotificationQueue* queue = app->GetNotificationQueue())
            return *queue;
    return GetStandalone().queue;
}

void Brev::AddNotificationHandlers(z::NotificationQueue& queue)
{
    queue.AddHandler(
        z::NotificationHandler<Handlers, BVToggleEditorNotification>(&Handlers::Get(), &Handlers::OnToggleEditor));
}

void Brev::RemoveNotificationHandlers(z::NotificationQueue& queue)
{
    queue.RemoveHandler(
        z::NotificationHandler<Handlers, BVToggleEditorNotification>(&Handlers::Get(), &Handlers::OnToggleEditor));
}

z::PdrDisplay* Brev::GetMainDisplay()
{
    return instance ? instance->mainDisplay : GetStandalone().mainDisplay;
}

void Brev::SetMainDisplay(z::PdrDisplay* display)
{
    if (instance)
        instance->mainDisplay = display;
    else
        GetStandalone().mainDisplay = display;
}

std::string Brev::GetRendererName()
{
    const std::string& name = instance ? instance->rendererName : GetStandalone().rendererName;
    if (!name.empty())
        return name;
    if (z::RenderDevice* device = z::RenderDevice::GetInstance(false))
        return device->GetName();
    return {};
}

void Brev::SetRendererName(const std::string& name)
{
    if (instance)
        instance->rendererName = name;
    else
        GetStandalone().rendererName = name;
}

int Brev::GetDefaultFontId()
{
    return instance ? instance->uiFontId : GetStandalone().defaultFontId;
}

int Brev::GetMonospacedFontId()
{
    return instance ? instance->monospacedFontId : GetStandalone().monospacedFontId;
}

int Brev::GetCJKFontId()
{
    return instance ? instance->cjkFontId : -1;
}

int Brev::GetEmojiFontId()
{
    return instance ? instance->emojiFontId : -1;
}

int Brev::GetIconFontId()
{
    return instance ? instance->iconFontId : -1;
}

void Brev::SetFontIds(int defaultFont, int monospacedFont)
{
    if (instance)
    {
        instance->uiFontId = defaultFont;
        instance->monospacedFontId = monospacedFont;
        return;
    }
    GetStandalone().defaultFontId = defaultFont;
    GetStandalone().monospacedFontId = monospacedFont;
}

BVSelection& Brev::GetControlClipboard()
{
    return instance ? instance->controlClipboard : GetStandalone().controlClipboard;
}

BVMessageClipboard& Brev::GetMessageClipboard()
{
    return instance ? instance->messageClipboard : GetStandalone().messageClipboard;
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
