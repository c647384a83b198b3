#include "BVUADocumentRouting.h"

#include "BVDocument.h"

#include <Poco/Exception.h>

BVUADocumentRouting::BVUADocumentRouting(const Poco::AutoPtr<BVDocument>& document, const BVRoutingMatrix& oldRouting,
                                         const BVRoutingMatrix& newRouting)
    : document(const_cast<BVDocument*>(document.get())), oldRouting(oldRouting), newRouting(newRouting)
{
}

bool BVUADocumentRouting::Undo()
{
    if (document.Get() == nullptr)
        throw Poco::NullPointerException("document step without a document");
    document.Get()->SetRouting(oldRouting);
    return true;
}

bool BVUADocumentRouting::Redo()
{
    if (document.Get() == nullptr)
        throw Poco::NullPointerException("document step without a document");
    document.Get()->SetRouting(newRouting);
    return true;
}
