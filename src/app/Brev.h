#pragma once
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorView.h"

#include "z_App.h"
#include "z_Config.h"
#include "z_Event.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControlSurfaceView;
class BVToggleEditorNotification;

namespace z
{
class PdrDisplay;
}

// The application: its current document, its editor mode, its editor and its editor network,
// its player view and the services the player reads. One per process; main thread only.
// So far only the state that document and player code read, held here until the application
// object lands; tests and the program's entry set it directly.
class Brev
{
public:
    // The current document; an empty pointer when none is open.
    static Poco::AutoPtr<BVDocument>& GetDocument()
    {
        return document;
    }

    // Makes the document current and fires the document-changed event.
    static void SetDocument(const Poco::AutoPtr<BVDocument>& value)
    {
        document = value;
        documentChangedEvent.Notify(nullptr, z::VoidEventArg());
    }

    // Fired when the current document changes; unbound, so handlers run at once.
    static z::Event<z::VoidEventArg>& GetDocumentChangedEvent()
    {
        return documentChangedEvent;
    }

    // True while the editor is shown, false in play mode.
    static bool IsEditorActive()
    {
        return editorActive;
    }

    static void SetEditorActive(bool active)
    {
        editorActive = active;
    }

    // Flips the editor flag; entering the editor hides the player and forgets its pointers,
    // leaving it shows the player again.
    static void ToggleEditor();

    static BVEditorNetwork& GetEditorNetwork()
    {
        return editorNetwork;
    }

    static BVEditorView& GetEditorView()
    {
        return editorView;
    }

    // The player view of the main window; null while there is none. Not owned here.
    static BVControlSurfaceView* GetPlayerView()
    {
        return playerView;
    }

    static void SetPlayerView(BVControlSurfaceView* view)
    {
        playerView = view;
    }

    // The application's settings; a store of its own while no application object exists.
    static z::Config& GetConfig()
    {
        if (z::App* app = z::App::GetInstance())
            return app->GetConfig();
        // The two stand-ins are wired as the application wires its own.
        static z::Config& standalone = [](z::Config& config) -> z::Config& {
            config.AddObserver(&StandaloneQueue());
            return config;
        }(*new z::Config());
        return standalone;
    }

    // The application's notification queue: the application object's when it has one, else a
    // queue of its own that whoever drives the frames dispatches.
    static z::NotificationQueue& GetNotificationQueue()
    {
        if (z::App* app = z::App::GetInstance())
            if (z::NotificationQueue* queue = app->GetNotificationQueue())
                return *queue;
        return StandaloneQueue();
    }

    // Adds the application's handler of BVToggleEditorNotification to the queue.
    static void AddNotificationHandlers(z::NotificationQueue& queue);
    static void RemoveNotificationHandlers(z::NotificationQueue& queue);

    // The display of the main window; null while there is none.
    static z::PdrDisplay* GetMainDisplay()
    {
        return mainDisplay;
    }

    static void SetMainDisplay(z::PdrDisplay* display)
    {
        mainDisplay = display;
    }

    // "GL2", "GL3", "ES2" or "ES3": the render back end chosen at start-up; by default the
    // name of the render device in use, empty before there is one.
    static std::string GetRendererName();

    static void SetRendererName(const std::string& name)
    {
        rendererName = name;
    }

    // Ids of the fonts registered at start-up: "UbuntuRegular" (control texts) and
    // "DejaVuSansMono" (the monospaced font); -1 before registration.
    static int GetDefaultFontId()
    {
        return defaultFontId;
    }

    static int GetMonospacedFontId()
    {
        return monospacedFontId;
    }

    static void SetFontIds(int defaultFont, int monospacedFont)
    {
        defaultFontId = defaultFont;
        monospacedFontId = monospacedFont;
    }

    // Enters the defaults of the player's settings for every key the store lacks.
    static void EnterPlayerDefaults(z::Config& config);

private:
    struct Handlers;

    static z::NotificationQueue& StandaloneQueue()
    {
        static z::NotificationQueue queue;
        return queue;
    }

    inline static Poco::AutoPtr<BVDocument> document;
    inline static bool editorActive = true;
    inline static BVEditorNetwork editorNetwork;
    inline static BVEditorView editorView;
    inline static z::Event<z::VoidEventArg> documentChangedEvent;
    inline static BVControlSurfaceView* playerView = nullptr;
    inline static z::PdrDisplay* mainDisplay = nullptr;
    inline static std::string rendererName;
    inline static int defaultFontId = -1;
    inline static int monospacedFontId = -1;
};
