#pragma once
#include "z_Link.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVControl;
class BVDocument;
class BVLocalMessageDesc;

// The editor's view of one document tab: the edits it records as undo steps and the selection
// it drives. Main thread only.
// So far only the two operations the document uses to finish picking a local message's target.
class BVEditorDocumentView
{
public:
    explicit BVEditorDocumentView(BVDocument* document);

    // One undo step giving message the fields of newFields; nothing when they are equal.
    void ChangeLocalMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVLocalMessageDesc>& message,
                            const BVLocalMessageDesc& newFields);
    // Enters the control's container (showing its page) and selects it unless it is locked.
    void SelectControlByID(const std::string& ID);

private:
    z::Link<BVDocument> document;
};
