#pragma once
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorView.h"
#include "BVTouchHandler.h"

#include "z_App.h"
#include "z_Config.h"

#include <Poco/AutoPtr.h>

// The application: its current document, its editor mode, its editor and its editor network.
// One per process; main thread only.
// So far only the state that document code reads, held here until the application object
// lands; tests set it directly.
class Brev
{
public:
    // The current document; an empty pointer when none is open.
    static Poco::AutoPtr<BVDocument>& GetDocument()
    {
        return document;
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

    static BVEditorNetwork& GetEditorNetwork()
    {
        return editorNetwork;
    }

    static BVEditorView& GetEditorView()
    {
        return editorView;
    }

    static BVTouchHandler& GetTouchHandler()
    {
        return touchHandler;
    }

    // The application's settings; a store of its own while no application object exists.
    static z::Config& GetConfig()
    {
        if (z::App* app = z::App::GetInstance())
            return app->GetConfig();
        static z::Config standalone;
        return standalone;
    }

private:
    inline static Poco::AutoPtr<BVDocument> document;
    inline static bool editorActive = true;
    inline static BVEditorNetwork editorNetwork;
    inline static BVEditorView editorView;
    inline static BVTouchHandler touchHandler;
};
