/*
 * Undo and Redo set the document's colour to the stored old or new colour. The document is reached
 * through a non-owning link, and each call throws `Poco::NullPointerException` when the link gives
 * null.
 */
#include "BVUADocumentColor.h"

#include "BVDocument.h"

#include <Poco/Exception.h>

// The `const_cast` only lets the pointer fit the link; the document itself is not touched here.
BVUADocumentColor::BVUADocumentColor(const Poco::AutoPtr<BVDocument>& document, const z::ColorRGBA& oldColor,
                                     const z::ColorRGBA& newColor)
    : document(const_cast<BVDocument*>(document.get())), oldColor(oldColor), newColor(newColor)
{
}

bool BVUADocumentColor::Undo()
{
    if (document.Get() == nullptr)
        throw Poco::NullPointerException("document step without a document");
    document.Get()->SetColor(oldColor);
    return true;
}

bool BVUADocumentColor::Redo()
{
    if (document.Get() == nullptr)
        throw Poco::NullPointerException("document step without a document");
    document.Get()->SetColor(newColor);
    return true;
}
