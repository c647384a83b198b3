#pragma once
#include "BVEditorNetworkState.h"

#include "z_Event.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControl;
class BVControlSurfaceView;
class BVDocument;
class BVDocumentHooks;
class BVLocalMessageDesc;
class BVMessageSender;
struct BVControlPointers;

namespace z
{
class Config;
class NotificationQueue;
class PdrDisplay;
}

// What the document model, routing, scripts, storage and the player need of the application:
// the current document, the editor mode, settings, and the editor and player views they reach
// into. Implemented above them by the application object; their tests install a fake.
// Main thread only.
class BVAppServices
{
public:
    virtual ~BVAppServices() = default;

    // The installed services; without any, a detached set: no document, editor active, network
    // off, a settings store of its own, no views (tools and fuzz targets run that way).
    static BVAppServices& Get();
    // Makes services current until another call; null returns to the detached set. Returns the
    // services that were installed before.
    static BVAppServices* Install(BVAppServices* services);
    // Null while the detached set answers.
    static BVAppServices* GetInstalled();

    // ---- Document and modes ----

    // The current document; an empty pointer when none is open.
    virtual Poco::AutoPtr<BVDocument>& GetDocument() = 0;
    // What controls and scripts ask of the current document; null when none is open.
    virtual BVDocumentHooks* GetDocumentHooks() = 0;
    // Fired after the current document changed and after returning from play mode.
    virtual z::Event<z::VoidEventArg>& GetDocumentChangedEvent() = 0;
    // True while the editor is shown, false in play mode.
    virtual bool IsEditorActive() = 0;
    virtual BVEditorNetworkState::Type GetEditorNetworkMode() = 0;

    // Where the router and scripts send messages: the connection manager.
    virtual BVMessageSender& GetMessageSender() = 0;

    // ---- Settings and notifications ----

    virtual z::Config& GetConfig() = 0;
    virtual z::NotificationQueue& GetNotificationQueue() = 0;

    // ---- The editor ----

    // Makes the editor panel rebuild its sections from the current selection.
    virtual void UpdateEditorPanel() = 0;
    // Through the selected document view, as one undoable step; nothing without one.
    virtual void ChangeLocalMessage(const Poco::AutoPtr<BVControl>& control,
                                    const Poco::AutoPtr<BVLocalMessageDesc>& message,
                                    const BVLocalMessageDesc& newFields) = 0;
    virtual void SelectControlByID(const std::string& id) = 0;

    // ---- The player and the main window ----

    // Null while there is none. Not owned.
    virtual BVControlSurfaceView* GetPlayerView() = 0;
    virtual void SetPlayerView(BVControlSurfaceView* view) = 0;
    // The records the player view took of the control this frame; null without a player view or
    // when it has none.
    virtual const BVControlPointers* FindControlPointers(const BVControl& control) = 0;
    // When the player view gave the pointer to a control (the framework's clock); 0 when unknown.
    virtual double GetPointerAssignTime(int id) = 0;
    virtual z::PdrDisplay* GetMainDisplay() = 0;
    // "GL2", "GL3", "ES2" or "ES3"; empty before a renderer exists.
    virtual std::string GetRendererName() = 0;
    // Ids of the fonts registered at start-up; -1 before registration.
    virtual int GetDefaultFontId() = 0;
    virtual int GetMonospacedFontId() = 0;

protected:
    // The framework application object's settings and queue when there is one, else the stores
    // given: services without an application of their own answer this way.
    static z::Config& AppConfigOr(z::Config& own);
    static z::NotificationQueue& AppNotificationQueueOr(z::NotificationQueue& own);
};
