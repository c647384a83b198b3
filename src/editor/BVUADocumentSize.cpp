#include "BVUADocumentSize.h"

#include "BVDocument.h"

#include <Poco/Exception.h>

namespace
{

BVDocument& Checked(const Poco::AutoPtr<BVDocument>& document)
{
    if (!document)
        throw Poco::NullPointerException("document step without a document");
    return *const_cast<BVDocument*>(document.get());
}

}

BVUADocumentSize::BVUADocumentSize(const Poco::AutoPtr<BVDocument>& document, float oldWidth, float oldHeight,
                                   float newWidth, float newHeight)
    : document(document), oldWidth(oldWidth), oldHeight(oldHeight), newWidth(newWidth), newHeight(newHeight)
{
}

bool BVUADocumentSize::Undo()
{
    Checked(document).SetSize(oldWidth, oldHeight);
    return true;
}

bool BVUADocumentSize::Redo()
{
    Checked(document).SetSize(newWidth, newHeight);
    return true;
}
