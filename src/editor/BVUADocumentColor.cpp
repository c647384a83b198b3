#include "BVUADocumentColor.h"

#include "BVDocument.h"

#include <Poco/Exception.h>

BVUADocumentColor::BVUADocumentColor(const Poco::AutoPtr<BVDocument>& document, const z::ColorRGBA& oldColor,
                                     const z::ColorRGBA& newColor)
    : document(document), oldColor(oldColor), newColor(newColor)
{
}

bool BVUADocumentColor::Undo()
{
    if (!document)
        throw Poco::NullPointerException("document step without a document");
    document->SetColor(oldColor);
    return true;
}

bool BVUADocumentColor::Redo()
{
    if (!document)
        throw Poco::NullPointerException("document step without a document");
    document->SetColor(newColor);
    return true;
}
