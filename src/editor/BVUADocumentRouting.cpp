#include "BVUADocumentRouting.h"

#include "BVDocument.h"

#include <Poco/Exception.h>

BVUADocumentRouting::BVUADocumentRouting(const Poco::AutoPtr<BVDocument>& document, const BVRoutingMatrix& oldRouting,
                                         const BVRoutingMatrix& newRouting)
    : document(document), oldRouting(oldRouting), newRouting(newRouting)
{
}

bool BVUADocumentRouting::Undo()
{
    if (!document)
        throw Poco::NullPointerException("document step without a document");
    document->SetRouting(oldRouting);
    return true;
}

bool BVUADocumentRouting::Redo()
{
    if (!document)
        throw Poco::NullPointerException("document step without a document");
    document->SetRouting(newRouting);
    return true;
}
