#pragma once
#include "z_Color.h"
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

    Poco::AutoPtr<BVDocument> document;
    z::ColorRGBA oldColor;
    z::ColorRGBA newColor;
};
