/*
 * Undo and Redo set the document's routing matrix to the stored old or new one, reaching the
 * document through a non-owning link that must not give null. Undo also erases the root's
 * "routing" property when the root had none when the step was made.
 */
#include "BVUADocumentRouting.h"

#include "BVControl.h"
#include "BVDocument.h"

#include <Poco/Exception.h>

BVUADocumentRouting::BVUADocumentRouting(const Poco::AutoPtr<BVDocument>& document, const BVRoutingMatrix& oldRouting,
                                         const BVRoutingMatrix& newRouting)
    : document(const_cast<BVDocument*>(document.get())), oldRouting(oldRouting), newRouting(newRouting)
{
    // With no document or no root, `oldStored` keeps its default `true`, so Undo never erases
    // anything.
    if (document && document->root)
        oldStored = document->root->GetProperties().count("routing") != 0;
}

bool BVUADocumentRouting::Undo()
{
    if (document.Get() == nullptr)
        throw Poco::NullPointerException("document step without a document");
    BVDocument* target = document.Get();
    target->SetRouting(oldRouting);
    // The root had no "routing" property before this step, so whatever `SetRouting` left there is
    // removed to return it to that state.
    if (!oldStored && target->root)
        target->root->GetProperties().erase("routing");
    return true;
}

bool BVUADocumentRouting::Redo()
{
    if (document.Get() == nullptr)
        throw Poco::NullPointerException("document step without a document");
    document.Get()->SetRouting(newRouting);
    return true;
}
