#pragma once
#include "z_Color.h"
#include "z_Link.h"
#include "z_UndoableAction.h"

#include <Poco/AutoPtr.h>

class BVDocument;

// The document's background colour (the root's "color").
class BVUADocumentColor : public z::UndoableAction
{
public:
    BVUADocumentColor(const Poco::AutoPtr<BVDocument>& document, const z::ColorRGBA& oldColor,
                      const z::ColorRGBA& newColor);

    bool Undo() override;
    bool Redo() override;

    // Not a reference: the document owns its undo history, so a counted one would keep both alive.
    z::Link<BVDocument> document;
    z::ColorRGBA oldColor;
    z::ColorRGBA newColor;
};
