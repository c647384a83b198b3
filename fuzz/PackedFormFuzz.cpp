// Feeds bytes to the packed-form readers as the editor network would: as a document image,
// and as one packed control added to a group. Errors are the readers' own exceptions.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVPackControl.h"
#include "BVPackImage.h"

#include "z_Log.h"

#include <Poco/Logger.h>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        z::GetLogger("bv.Document").setLevel(Poco::Message::PRIO_FATAL);
        return true;
    }();
    (void)quiet;
    const char* bytes = reinterpret_cast<const char*>(data);

    Poco::AutoPtr<BVDocument> document(new BVDocument);
    try
    {
        UnpackImage(*document, bytes, size);
    }
    catch (const std::exception&)
    {
    }
    // Whatever was built must pack again.
    msgpack::sbuffer image(8192);
    PackImage(image, *document->root, true, true);

    Poco::AutoPtr<BVControl> group(new BVControl(BVControlType::GROUP, z::Rectangle<float>(), z::ColorRGBA()));
    try
    {
        const msgpack::object_handle handle = UnpackPackedObject(bytes, size);
        UnpackControl(handle.get(), *group);
        UnpackControlValues(handle.get(), *group);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
