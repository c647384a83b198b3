#pragma once
#include "BVRoutingMatrix.h"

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

    Poco::AutoPtr<BVDocument> document;
    BVRoutingMatrix oldRouting;
    BVRoutingMatrix newRouting;
};
