// Feeds archive bytes to the legacy importer with every import option on. Bad archives and
// layouts may fail, but only with an exception or a null document; a document always holds
// the pager, and its pages hold what the control bound allows.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoaderLegacy.h"
#include "BVLegacyConversion.h"
#include "Brev.h"

#include "z_Config.h"
#include "z_Log.h"

#include <Poco/Logger.h>

#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

namespace
{

std::size_t CountControls(const BVControl& control)
{
    std::size_t count = 1;
    for (const Poco::AutoPtr<BVControl>& child : control.GetChildren())
        count += CountControls(*child);
    return count;
}

struct Harness
{
    Harness()
    {
        // Bad input is the point here; keep the replay quiet.
        z::GetLogger("bv.DocumentLoaderLegacy").setLevel(Poco::Message::PRIO_FATAL);
        z::GetLogger("bv.Document").setLevel(Poco::Message::PRIO_FATAL);
        for (const char* key : {"import.style.classic", "import.osc.ping", "import.osc.accelerometer",
                                "import.osc.touch", "import.osc.visibility", "import.osc.position", "import.osc.size",
                                "import.osc.color"})
            Brev::GetConfig().Set(key, true);
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    Poco::AutoPtr<BVDocument> document;
    try
    {
        document = BVDocumentLoaderLegacy::Instance().LoadFromZipStream(stream, "fuzz.quorbel");
    }
    catch (const std::exception&)
    {
        return 0;
    }
    if (!document)
        return 0;
    const auto& children = document->root->GetChildren();
    if (children.empty() || children.front()->GetType() != BVControlType::PAGER)
        __builtin_trap();
    // The bound may be passed by the last control built before it was reached.
    if (CountControls(*document->root) > BVLegacyConversion::kMaxControls + 1000)
        __builtin_trap();
    return 0;
}
