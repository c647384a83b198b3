#pragma once
#include <Poco/AutoPtr.h>

#include <cstddef>

class BVControl;
class BVDocument;

// Reads the bodies of the editor network's payloads (a kind byte, then MessagePack) and applies
// them to a document. A body is parsed under the storage layer's limits and its shape and types
// are checked before anything changes; a refused body throws Poco::DataFormatException whose
// text names the reason, and leaves the document as it was. Main thread only.
class BVEditorPayloadReader
{
public:
    // 'v' [control ID, value key, text]: sets the CURRENT field of an existing value. A missing
    // control or key is no error and changes nothing. True when the value changed.
    static bool ApplyValue(BVDocument& document, const char* body, std::size_t length);
    // 'u' a packed control without children: properties, values and messages of the control
    // with that ID (or the root), checked on a scratch control first. Recompiles and runs a
    // script the update changed, then rebuilds the routes. False when no such control.
    static bool ApplyUpdate(BVDocument& document, const char* body, std::size_t length);
    // 'd' [parent ID, child ID]: removes the child only when it is a child of that parent, then
    // rebuilds the routes. False when nothing was removed.
    static bool ApplyDelete(BVDocument& document, const char* body, std::size_t length);
    // 's' a packed document image: a new document built from it, routes not yet built.
    static Poco::AutoPtr<BVDocument> ReadSnapshot(const char* body, std::size_t length);

    // The CURRENT field of every value of each top-level control of oldRoot, copied into the
    // same key of the top-level control of newRoot with the same ID, when it has that key.
    // Locked values take the copy too.
    static void KeepCurrentValues(const BVControl& oldRoot, BVControl& newRoot);
};
