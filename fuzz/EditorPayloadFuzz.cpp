// Feeds bytes to the editor network client's payload reader as a server's payload would arrive:
// a kind byte, then the body, applied to a small mirrored document. Refusals are the reader's
// Poco::DataFormatException; anything else escaping is a fault.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorPayloadReader.h"
#include "BVPackControl.h"
#include "BVScriptLimits.h"
#include "BVScriptTimeout.h"

#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <cstdint>

namespace
{

Poco::AutoPtr<BVControl> Control(BVControlType::Type type, const char* ID)
{
    return Poco::AutoPtr<BVControl>(
        new BVControl(type, z::Rectangle<float>(0.0f, 0.0f, 100.0f, 50.0f), z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), ID));
}

// The IDs the seeds name: a fader and a group holding a button.
Poco::AutoPtr<BVDocument> MirroredDocument()
{
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    document->root->AddChild(Control(BVControlType::FADER, "f0000000-0000-0000-0000-000000000001"));
    Poco::AutoPtr<BVControl> group = Control(BVControlType::GROUP, "90000000-0000-0000-0000-000000000002");
    document->root->AddChild(group);
    group->AddChild(Control(BVControlType::BUTTON, "b0000000-0000-0000-0000-000000000003"));
    return document;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool setUp = [] {
        z::GetLogger("bv.Document").setLevel(Poco::Message::PRIO_FATAL);
        z::GetFrameworkLogger().setLevel(Poco::Message::PRIO_FATAL);
        // Scripts in updates run; keep a looping one short and a greedy one small.
        BVScriptTimeout::Set(20);
        BVScriptLimits::SetMemoryLimit(4 * 1024 * 1024);
        return true;
    }();
    (void)setUp;
    if (size == 0)
        return 0;
    const char kind = static_cast<char>(data[0]);
    const char* body = reinterpret_cast<const char*>(data) + 1;
    const std::size_t length = size - 1;

    Poco::AutoPtr<BVDocument> document = MirroredDocument();
    const bool carry = UnpackCurrentValues;
    // The client's second path: updates and snapshots with and without current values.
    UnpackCurrentValues = length % 2 == 0;
    try
    {
        switch (kind)
        {
        case 'v':
            BVEditorPayloadReader::ApplyValue(*document, body, length);
            break;
        case 'u':
            BVEditorPayloadReader::ApplyUpdate(*document, body, length);
            break;
        case 'd':
            BVEditorPayloadReader::ApplyDelete(*document, body, length);
            break;
        case 's':
        {
            Poco::AutoPtr<BVDocument> snapshot = BVEditorPayloadReader::ReadSnapshot(body, length);
            BVEditorPayloadReader::KeepCurrentValues(*document->root, *snapshot->root);
            snapshot->RebuildRoutes();
            document = snapshot;
            break;
        }
        default:
            break;
        }
    }
    catch (const Poco::DataFormatException&)
    {
    }
    UnpackCurrentValues = carry;
    // Whatever the payload left must pack again.
    msgpack::sbuffer image(8192);
    document->PackImage(image, true, true);
    return 0;
}
