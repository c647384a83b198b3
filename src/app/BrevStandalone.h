#pragma once
// The application's state while no application object exists; shared by the files of Brev.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorView.h"
#include "BVMessageClipboard.h"
#include "BVSelection.h"
#include "Brev.h"

#include "z_NotificationQueue.h"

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
