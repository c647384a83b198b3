/*
 * Undo and Redo set the document's width and height to the stored old or new pair, reaching the
 * document only through `Checked`.
 */
#include "BVUADocumentSize.h"

#include "BVDocument.h"

#include <Poco/Exception.h>

namespace
{

// Returns the linked document, or throws `Poco::NullPointerException` when the link gives null, so
// `SetSize` is never called on null.
BVDocument& Checked(const z::Link<BVDocument>& document)
{
    if (document.Get() == nullptr)
        throw Poco::NullPointerException("document step without a document");
    return *document.Get();
}

}

BVUADocumentSize::BVUADocumentSize(const Poco::AutoPtr<BVDocument>& document, float oldWidth, float oldHeight,
                                   float newWidth, float newHeight)
    : document(const_cast<BVDocument*>(document.get())), oldWidth(oldWidth), oldHeight(oldHeight), newWidth(newWidth), newHeight(newHeight)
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
