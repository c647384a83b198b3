#pragma once
#include "z_Link.h"
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>

class BVDocument;

// The size of the document's root frame; plain width and height, not the whole frame.
class BVUADocumentSize : public z::UndoableAction
{
public:
    BVUADocumentSize(const Poco::AutoPtr<BVDocument>& document, float oldWidth, float oldHeight, float newWidth,
                     float newHeight);

    bool Undo() override;
    bool Redo() override;

    // Not a reference: the document owns its undo history, so a counted one would keep both alive.
    z::Link<BVDocument> document;
    float oldWidth = 0.0f;
    float oldHeight = 0.0f;
    float newWidth = 0.0f;
    float newHeight = 0.0f;
};
