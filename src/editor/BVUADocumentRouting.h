#pragma once
#include "BVRoutingMatrix.h"

#include "z_Link.h"
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>

class BVDocument;

// The document's routing matrix (its router and the root's "routing").
class BVUADocumentRouting : public z::UndoableAction
{
public:
    BVUADocumentRouting(const Poco::AutoPtr<BVDocument>& document, const BVRoutingMatrix& oldRouting,
                        const BVRoutingMatrix& newRouting);

    bool Undo() override;
    bool Redo() override;

    // Not a reference: the document owns its undo history, so a counted one would keep both alive.
    z::Link<BVDocument> document;
    BVRoutingMatrix oldRouting;
    BVRoutingMatrix newRouting;
    // A document without stored routing text gets none back on undo.
    bool oldStored = true;
};
