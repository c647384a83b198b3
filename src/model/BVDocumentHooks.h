#pragma once
#include "BVControlType.h"

#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControl;
class BVDocument;
class BVMIDIMessageDesc;
class BVOSCMessageDesc;
class BVRouter;
class BVSelection;

// What controls and scripts ask of the current document: its tree, the routes its router keeps
// for their messages, the names of new controls and the selection. The document implements it;
// controls reach it through BVAppServices, so they include neither the document nor its router,
// which deliver to them; the connections reach the router through it, so they do not include
// the document, which holds the router. Main thread only.
class BVDocumentHooks
{
public:
    // The document seen through its hooks; null for null. Defined with the document, where the
    // two types are known to be one.
    static BVDocumentHooks* Of(BVDocument* document);

    // The root GROUP of the document's tree; empty while the document has none.
    virtual const Poco::AutoPtr<BVControl>& GetRootControl() = 0;
    // The document as a shared object: held across a call that might replace it.
    virtual z::RefCounted& GetShared() = 0;
    // Delivers what the connections receive to the document's controls.
    virtual BVRouter& GetRouter() = 0;

    // ---- Routes
    // The router delivers to the control and its subtree from now on.
    virtual void RouteControl(const Poco::AutoPtr<BVControl>& control) = 0;
    // The router forgets the control and its subtree.
    virtual void UnrouteControl(const Poco::AutoPtr<BVControl>& control) = 0;
    // Files a message of the control again after a value its pattern reads changed.
    virtual void RefileMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message, BVControl* control) = 0;
    virtual void RefileMessage(const Poco::AutoPtr<BVOSCMessageDesc>& message, BVControl* control) = 0;

    // ---- Names and selection
    // "fader1", "fader2"... one counter per type.
    virtual std::string NextControlName(BVControlType::Type type) = 0;
    virtual BVSelection& GetSelection() = 0;

protected:
    ~BVDocumentHooks() = default;
};
