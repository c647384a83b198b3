#pragma once
#include "BVControlType.h"
#include "BVDocumentHooks.h"
#include "BVRouter.h"
#include "BVSelection.h"
#include "BVUndoManager.h"

#include "z_Color.h"
#include "z_Event.h"
#include "z_Link.h"
#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>
#include <Poco/Buffer.h>
#include <msgpack/sbuffer_decl.hpp>

#include <map>
#include <string>

class BVControl;
class BVLocalMessageDesc;

namespace Poco
{
class Logger;
}


// One open document: a control tree under a root GROUP with its router, undo history,
// selection, the counters that name new controls, the editor's zoom and entered container, and
// the image taken at the last load or save. Held through Poco::AutoPtr by the application,
// linked by views; main thread only. Its events are unbound and run their handlers at once.
class BVDocument : public z::RefCounted, public z::LinkTarget<BVDocument>, public BVDocumentHooks
{
public:
    // An empty root GROUP sized by "editor.document.new.width" and "...height".
    BVDocument();
    BVDocument(const BVDocument&) = delete;
    BVDocument& operator=(const BVDocument&) = delete;
    ~BVDocument() override;

    // "Untitled", or the base name of path without its extension.
    std::string GetTitle() const;
    // After the tree was built or read: counters from the names, then every value reset.
    void Initialize();

    // --- names of new controls
    // "fader1", "fader2"... one counter per type.
    std::string NextControlName(BVControlType::Type type) override;
    // Raises the counters to the numbers in the names of the subtree.
    void UpdateNameCounters(const Poco::AutoPtr<BVControl>& control);

    // --- saved state (storage/BVDocumentImage.cpp: the packed form lives with storage)
    // clear: the document reads as modified until the next store.
    void StoreSavedState(bool clear);
    bool IsModified() const;
    // Appends the MessagePack image ["bv", 3, root]; without current values every CURRENT is "0".
    void PackImage(msgpack::sbuffer& buffer, bool recurse, bool includeCurrentValues) const;
    // Empties the document and rebuilds it from an image made by PackImage.
    void UnpackImage(const char* bytes, std::size_t length);

    // --- routing
    // Stores the matrix in the router and as the root's "routing" text when it differs.
    void SetRouting(const BVRoutingMatrix& matrix);
    // Refiles every control, resolves local targets and reads the matrix back from "routing".
    void RebuildRoutes();
    void AddControlRoutes(const Poco::AutoPtr<BVControl>& control);
    void ClearRoutes();

    // --- lifetime and play
    // Empties the router, the undo history, the selection and the root's children.
    void Clear();
    // One frame of play for the whole tree.
    void Update();

    // --- editor state
    void SetRoot(const Poco::AutoPtr<BVControl>& control);
    // An empty container means the root.
    void SetEditContainer(const Poco::AutoPtr<BVControl>& container);
    // Kept between 0.1 and 10.
    void SetZoom(float factor);
    void SetSize(float width, float height);
    void SetColor(const z::ColorRGBA& color);

    // --- picking the target of a local message in the editor
    void BeginTargetPick(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVLocalMessageDesc>& message);
    // An empty control cancels the pick.
    void CompleteTargetPick(const Poco::AutoPtr<BVControl>& picked);

    BVRouter& GetRouter() override
    {
        return router;
    }

    // --- what controls and scripts ask of the current document
    const Poco::AutoPtr<BVControl>& GetRootControl() override;
    z::RefCounted& GetShared() override { return *this; }
    void RouteControl(const Poco::AutoPtr<BVControl>& control) override;
    void UnrouteControl(const Poco::AutoPtr<BVControl>& control) override;
    void RefileMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message, BVControl* control) override;
    void RefileMessage(const Poco::AutoPtr<BVOSCMessageDesc>& message, BVControl* control) override;
    BVSelection& GetSelection() override;

    std::string path;
    std::string savedPath;
    z::Event<z::VoidEventArg> changeEvent;
    z::Event<z::VoidEventArg> sizeEvent;
    z::Event<z::VoidEventArg> colorEvent;
    z::Event<z::VoidEventArg> containerEvent;
    z::Event<z::VoidEventArg> zoomEvent;
    z::Event<z::VoidEventArg> routingEvent;
    // After the file path or the creator or comments text changed.
    z::Event<z::VoidEventArg> infoChangedEvent;
    BVSelection selection;
    BVUndoManager undoManager;
    BVRouter router;
    Poco::AutoPtr<BVControl> root;
    Poco::AutoPtr<BVControl> editContainer;
    float zoom = 1.0f;
    std::map<int, int> nameCounters;
    bool pickPending = false;
    Poco::AutoPtr<BVControl> pickControl;
    Poco::AutoPtr<BVLocalMessageDesc> pickMessage;

private:
    void EndTargetPick();

    Poco::Buffer<char> savedImage;
    Poco::Logger& logger;
};
