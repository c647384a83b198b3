/*
 * Each static operation of Brev picks its target by checking instance: the fields of the
 * application object when one exists, otherwise a Standalone state made on first use and never
 * destroyed. The setters write those fields directly, while most getters go through Services(),
 * which installs a BrevServices object unless other services are already installed, so the
 * installed services must read back what the setters wrote. At static initialization, before main
 * runs, BrevEditorShell becomes the default editor shell. Handlers routes a queued toggle
 * notification to ToggleEditor in standalone use.
 */
#include "Brev.h"
#include "BrevEditorShell.h"
#include "BrevHost.h"
#include "BrevServices.h"
#include "BrevStandalone.h"

#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorView.h"
#include "BVToggleEditorNotification.h"

#include "z_Config.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_RenderDevice.h"

namespace
{

// The editor side answers through the application from the start, with an application object or
// without one.
[[maybe_unused]] const bool brevEditorShellIsDefault = (BVEditorShell::SetDefault(&BrevEditorShell::Get()), true);

} // namespace

Brev::Standalone& Brev::GetStandalone()
{
    // What is set here must be what the lower layers read.
    Services();
    // Never destroyed: documents and views may still refer to it while statics go away.
    static Standalone& standalone = *new Standalone();
    return standalone;
}

// The handlers of standalone use: they forward to the static access path.
struct Brev::Handlers
{
    // The notification's contents are not read; its arrival alone toggles the mode.
    void OnToggleEditor(BVToggleEditorNotification*) { Brev::ToggleEditor(); }

    // A single Handlers object, so Add and Remove build handlers from the same object pointer and
    // method and the queue can pair them.
    static Handlers& Get()
    {
        static Handlers handlers;
        return handlers;
    }
};

// The version is parsed from the AppVersion text on each call; id and name are copied from the
// constants.
z::AppIdentity Brev::GetIdentity()
{
    z::AppIdentity identity;
    identity.id = AppID;
    identity.name = AppName;
    identity.version = z::Version::FromString(AppVersion);
    return identity;
}

void Brev::SetDocument(const Poco::AutoPtr<BVDocument>& value)
{
    // With an application object, an empty value while no document is open returns at once:
    // nothing is replaced and no event fires. Any other value goes to ReplaceCurrentDocument.
    if (instance)
    {
        // The replacement tells the document-changed event itself.
        if (value || !instance->GetDocuments().empty())
            instance->ReplaceCurrentDocument(value);
        return;
    }
    // An empty value is stored too, which leaves the standalone state with no current document;
    // the event fires with no sender.
    GetStandalone().document = value;
    GetDocumentChangedEvent().Notify(nullptr, z::VoidEventArg());
}

z::Event<z::VoidEventArg>& Brev::GetClipboardChangedEvent()
{
    return instance ? instance->clipboardChangedEvent : GetStandalone().clipboardChangedEvent;
}

// IsEditorActive reads this back through the services, not from these fields.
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
    // Without an application object only the flag and the player view change.
    Standalone& standalone = GetStandalone();
    standalone.editorActive = !standalone.editorActive;
    // With no player view yet, only the flag flips.
    if (!standalone.playerView)
        return;
    if (standalone.editorActive)
    {
        // Entering the editor hides the player and then resets its pointers.
        standalone.playerView->SetVisible(false);
        standalone.playerView->ResetPointers();
    }
    else
        standalone.playerView->SetVisible(true);
}

BVEditorNetwork& Brev::GetEditorNetwork()
{
    // An application object without a network falls back to the standalone one, which is made here
    // on the first call and kept from then on.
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
    // Made on the first call and kept in the standalone state, as for the network above.
    if (!standalone.editorView)
        standalone.editorView = new BVEditorView();
    return *standalone.editorView;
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

void Brev::SetMainDisplay(z::PdrDisplay* display)
{
    if (instance)
        instance->mainDisplay = display;
    else
        GetStandalone().mainDisplay = display;
}

void Brev::SetRendererName(const std::string& name)
{
    if (instance)
        instance->rendererName = name;
    else
        GetStandalone().rendererName = name;
}

int Brev::GetCJKFontId()
{
    // The CJK, emoji and icon fonts have no standalone value, so without an application object
    // these return -1.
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
        // The application keeps the default font as uiFontId; the standalone state keeps it as
        // defaultFontId.
        instance->uiFontId = defaultFont;
        instance->monospacedFontId = monospacedFont;
        return;
    }
    GetStandalone().defaultFontId = defaultFont;
    GetStandalone().monospacedFontId = monospacedFont;
}

BVSelection& Brev::GetControlClipboard()
{
    // The application's clipboards are behind unique pointers and dereferenced here; the
    // standalone ones are plain members.
    return instance ? *instance->controlClipboard : GetStandalone().controlClipboard;
}

BVMessageClipboard& Brev::GetMessageClipboard()
{
    return instance ? *instance->messageClipboard : GetStandalone().messageClipboard;
}

void Brev::EnterPlayerDefaults(z::Config& config)
{
    // Sets a key only when the store lacks it, so values already loaded or given on the command
    // line stay, and calling this twice changes nothing. The generic value keeps each default's
    // type: int, string or bool.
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

// ---- What the lower layers reach through the services

BVAppServices& Brev::Services()
{
    // The application object and the standalone state answer alike; a test's own services, when
    // installed, answer instead.
    static BrevServices& services = *new BrevServices();
    // Installs only when nothing is installed, so services a test installed earlier keep answering
    // and Get returns them.
    if (!BVAppServices::GetInstalled())
        BVAppServices::Install(&services);
    return BVAppServices::Get();
}

Poco::AutoPtr<BVDocument>& Brev::GetDocument()
{
    // The reference lets a caller replace the pointer in place; this path, unlike SetDocument,
    // fires no event.
    return Services().GetDocument();
}

z::Event<z::VoidEventArg>& Brev::GetDocumentChangedEvent()
{
    return Services().GetDocumentChangedEvent();
}

bool Brev::IsEditorActive()
{
    return Services().IsEditorActive();
}

BVControlSurfaceView* Brev::GetPlayerView()
{
    return Services().GetPlayerView();
}

void Brev::SetPlayerView(BVControlSurfaceView* view)
{
    Services().SetPlayerView(view);
}

z::Config& Brev::GetConfig()
{
    return Services().GetConfig();
}

z::NotificationQueue& Brev::GetNotificationQueue()
{
    return Services().GetNotificationQueue();
}

z::PdrDisplay* Brev::GetMainDisplay()
{
    return Services().GetMainDisplay();
}

std::string Brev::GetRendererName()
{
    return Services().GetRendererName();
}

int Brev::GetDefaultFontId()
{
    return Services().GetDefaultFontId();
}

int Brev::GetMonospacedFontId()
{
    return Services().GetMonospacedFontId();
}
