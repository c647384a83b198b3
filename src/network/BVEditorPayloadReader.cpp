/*
 * Checks, then applies, the editor network's value, update, delete and snapshot bodies. Each entry
 * point parses the body with Parse and confirms the array shape and text elements with Elements;
 * only then does it look up controls by ID and change them. The anonymous helpers throw
 * Poco::DataFormatException, so a refused body stops before the document is touched. ApplyUpdate
 * also runs the unpack first on a scratch control. ReadSnapshot keeps the carry-current-values
 * flag on for its read through CarryScope.
 */
#include "BVEditorPayloadReader.h"

#include "BVControl.h"
#include "BVControlType.h"
#include "BVDocument.h"
#include "BVPackControl.h"
#include "BVScript.h"
#include "z_ExceptionGuard.h"

#include <Poco/Exception.h>
#include <msgpack.hpp>

#include <string>

namespace
{

// Puts the carry-current-values flag back when the reading ends, also on a refusal.
class CarryScope
{
public:
    explicit CarryScope(bool carry) : saved(UnpackCurrentValues) { UnpackCurrentValues = carry; }
    ~CarryScope() { UnpackCurrentValues = saved; }
    CarryScope(const CarryScope&) = delete;
    CarryScope& operator=(const CarryScope&) = delete;

private:
    bool saved;
};

bool IsText(const msgpack::object& object)
{
    return object.type == msgpack::type::STR || object.type == msgpack::type::BIN;
}

std::string Text(const msgpack::object& object)
{
    // STR and BIN are both taken byte for byte; a caller must check IsText first, as Elements
    // does, because any other type would be read through the wrong union member.
    if (object.type == msgpack::type::STR)
        return std::string(object.via.str.ptr, object.via.str.size);
    return std::string(object.via.bin.ptr, object.via.bin.size);
}

msgpack::object_handle Parse(const char* body, std::size_t length)
{
    // An empty body is refused here, before the unpacker sees it.
    if (length == 0)
        throw Poco::DataFormatException("empty body");
    try
    {
        return UnpackPackedObject(body, length);
    }
    catch (const std::exception& e)
    {
        // Every parse failure, including one from the storage layer's limits, becomes a single
        // DataFormatException that carries the unpacker's own message.
        throw Poco::DataFormatException("not MessagePack", e.what());
    }
}

// The elements of an array of at least count elements whose first `texts` elements are texts.
const msgpack::object* Elements(const msgpack::object& object, std::uint32_t count, std::uint32_t texts,
                                const char* shape)
{
    // Only a minimum size is checked, so extra elements pass. For example, count 5 and texts 1
    // accept a six-element array whose first element is a string. Callers that need an exact size
    // check it themselves.
    if (object.type != msgpack::type::ARRAY || object.via.array.size < count)
        throw Poco::DataFormatException("expected", shape);
    const msgpack::object* items = object.via.array.ptr;
    for (std::uint32_t i = 0; i < texts; ++i)
    {
        if (!IsText(items[i]))
            throw Poco::DataFormatException("expected", shape);
    }
    return items;
}

Poco::AutoPtr<BVControl> Find(BVDocument& document, const std::string& ID)
{
    // A document without a root has no controls, so every lookup misses and the caller treats the
    // ID as unknown.
    if (!document.root)
        return Poco::AutoPtr<BVControl>();
    return document.root->FindByID(ID, true);
}

// Runs a storage reader, turning its type errors into a refusal that names the section.
template <class Read>
void ReadSection(const char* section, Read&& read)
{
    try
    {
        read();
    }
    catch (const Poco::DataFormatException&)
    {
        // A refusal raised inside the reader keeps its own reason instead of being wrapped again.
        throw;
    }
    catch (const std::exception&)
    {
        // For example, a type error while reading values becomes "bad values" followed by the text
        // of the caught exception.
        throw Poco::DataFormatException(std::string("bad ") + section, z::CurrentExceptionText());
    }
}

}

bool BVEditorPayloadReader::ApplyValue(BVDocument& document, const char* body, std::size_t length)
{
    const msgpack::object_handle handle = Parse(body, length);
    const msgpack::object& object = handle.get();
    // Exactly three elements, which is stricter than the minimum that Elements checks.
    if (object.type != msgpack::type::ARRAY || object.via.array.size != 3)
        throw Poco::DataFormatException("expected [ID, key, text]");
    const msgpack::object* items = Elements(object, 3, 3, "[ID, key, text]");
    Poco::AutoPtr<BVControl> control = Find(document, Text(items[0]));
    if (!control)
        return false;
    // The control's own map: a GRID's first cell has values of its own.
    BVValueMap& values = const_cast<BVValueMap&>(control->GetOwnValueMap());
    auto found = values.find(Text(items[1]));
    if (found == values.end())
        return false;
    // Set tells whether the text actually changed the value, and that answer is the return value.
    const bool changed = found->second.Set(Text(items[2]), BVValue::CURRENT);
    BVControl* parent = control->GetParent();
    if (parent && parent->GetType() == BVControlType::GRID)
        control->SetChanged(true);
    return changed;
}

bool BVEditorPayloadReader::ApplyUpdate(BVDocument& document, const char* body, std::size_t length)
{
    const msgpack::object_handle handle = Parse(body, length);
    const msgpack::object* items = Elements(handle.get(), 5, 1, "a packed control [ID, type, properties, values, messages, ...]");
    // Elements checked only that the ID is text; properties, values and messages must each be
    // arrays before any reader touches them.
    for (std::uint32_t i = 2; i <= 4; ++i)
    {
        if (items[i].type != msgpack::type::ARRAY)
            throw Poco::DataFormatException("expected a packed control [ID, type, properties, values, messages, ...]");
    }
    const std::string ID = Text(items[0]);
    Poco::AutoPtr<BVControl> control = Find(document, ID);
    // When the search by ID finds nothing, the root is compared directly, so an update may name
    // the root itself.
    if (!control && document.root && document.root->GetID() == ID)
        control = document.root;
    if (!control)
        return false;

    // A trial run on a scratch control: the readers apply entry by entry, so a bad entry found
    // on the real control would leave it half updated.
    {
        // The scratch control takes the real control's type, frame and color, so the readers see
        // the same kind of control.
        Poco::AutoPtr<BVControl> scratch(new BVControl(control->GetType(), control->GetFrame(), control->GetColor()));
        // Without properties every entry is added without reactions: no script runs here.
        scratch->GetProperties().clear();
        // Starts from a copy of the real values, so the values reader meets the same keys it will
        // meet on the real control.
        const_cast<BVValueMap&>(scratch->GetOwnValueMap()) = control->GetOwnValueMap();
        ReadSection("properties", [&] { UnpackControlProperties(items[2], *scratch); });
        ReadSection("values", [&] { UnpackControlValues(items[3], *scratch); });
        ReadSection("messages", [&] { UnpackControlMessages(items[4], *scratch); });
    }

    // The real pass runs only after all three readers have succeeded on the scratch control; old
    // messages are cleared before the update's messages are unpacked.
    control->ClearMessages();
    UnpackControlProperties(items[2], *control);
    UnpackControlValues(items[3], *control);
    UnpackControlMessages(items[4], *control);
    BVScript& script = control->GetScriptObject();
    // Only a script that the update changed is recompiled, then called with 0.
    if (script.IsChanged())
    {
        script.Recompile(true);
        script.Call(0);
    }
    // Routes are rebuilt after every applied update.
    document.RebuildRoutes();
    return true;
}

bool BVEditorPayloadReader::ApplyDelete(BVDocument& document, const char* body, std::size_t length)
{
    const msgpack::object_handle handle = Parse(body, length);
    const msgpack::object* items = Elements(handle.get(), 2, 2, "[parent ID, child ID]");
    Poco::AutoPtr<BVControl> parent = Find(document, Text(items[0]));
    Poco::AutoPtr<BVControl> child = Find(document, Text(items[1]));
    // Both controls must exist and the child must hang directly under that parent, so a mismatched
    // pair removes nothing.
    if (!parent || !child || child->GetParent() != parent.get())
        return false;
    parent->RemoveChild(child);
    document.RebuildRoutes();
    return true;
}

Poco::AutoPtr<BVDocument> BVEditorPayloadReader::ReadSnapshot(const char* body, std::size_t length)
{
    {
        // The image reader leaves a document empty on a wrong outer shape instead of refusing.
        const msgpack::object_handle handle = Parse(body, length);
        // The outer shape is checked inside its own scope, so this handle is freed before
        // UnpackImage parses the body again. For example, ["bv", 3, [...]] passes, while ["bv", 2,
        // ...] is refused as an unknown version.
        const msgpack::object* items = Elements(handle.get(), 3, 1, "a document image [\"bv\", 3, control]");
        if (handle.get().via.array.size != 3 || Text(items[0]) != "bv")
            throw Poco::DataFormatException("expected a document image [\"bv\", 3, control]");
        if (items[1].type != msgpack::type::POSITIVE_INTEGER || items[1].via.u64 != 3)
            throw Poco::DataFormatException("unknown image version");
        // Only the root's array length and text ID are checked here; deeper errors come out of
        // UnpackImage through ReadSection as "bad image".
        Elements(items[2], 6, 1, "a packed root control");
    }
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    // The flag is on for the read, so the image's current values go into the new document; it
    // reverts when the function returns or throws.
    CarryScope carry(true);
    ReadSection("image", [&] { document->UnpackImage(body, length); });
    return document;
}

void BVEditorPayloadReader::KeepCurrentValues(const BVControl& oldRoot, BVControl& newRoot)
{
    // Only the direct children of oldRoot are walked, and each is matched by ID in newRoot.
    for (const Poco::AutoPtr<BVControl>& oldChild : oldRoot.GetChildren())
    {
        // Empty child slots are skipped.
        if (!oldChild)
            continue;
        Poco::AutoPtr<BVControl> newChild = newRoot.FindByID(oldChild->GetID(), false);
        if (!newChild)
            continue;
        BVValueMap& values = const_cast<BVValueMap&>(newChild->GetOwnValueMap());
        for (const auto& [key, oldValue] : oldChild->GetOwnValueMap())
        {
            auto found = values.find(key);
            // Keys that are new in newRoot keep their own value; keys that exist only in oldRoot
            // are dropped.
            if (found == values.end())
                continue;
            BVValue& value = found->second;
            // Both locks are lifted for this one Set and then restored exactly, so a locked value
            // still takes the old current value and stays locked.
            const bool locked = value.locked;
            const bool lockedDefaultCurrent = value.lockedDefaultCurrent;
            value.locked = false;
            value.lockedDefaultCurrent = false;
            value.Set(oldValue, BVValue::CURRENT);
            value.locked = locked;
            value.lockedDefaultCurrent = lockedDefaultCurrent;
        }
    }
}
