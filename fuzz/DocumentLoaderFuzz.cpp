// Feeds one file's content to the document loader from memory, as the shell's file opening
// does once it has read the file, then writes every document it got and reads that text back.
#include "BVDocument.h"
#include "BVDocumentLoader.h"

#include "z_Log.h"

#include <Poco/Logger.h>

#include <cstdint>
#include <string>

namespace
{

class SilentDialogs : public BVDocumentLoader::Dialogs
{
public:
    void ShowNewerVersionWarning(const std::string&) override {}
    void ShowSaveError(const std::string&) override {}
};

struct Harness
{
    Harness()
    {
        // Bad input is the point here; keep the replay quiet.
        z::GetLogger("bv.DocumentLoader").setLevel(Poco::Message::PRIO_FATAL);
        z::GetLogger("bv.Document").setLevel(Poco::Message::PRIO_FATAL);
        BVDocumentLoader::Instance()->SetDialogs(&dialogs);
    }

    SilentDialogs dialogs;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    BVDocumentLoader& loader = *BVDocumentLoader::Instance();
    const std::string content(reinterpret_cast<const char*>(data), size);
    for (const Poco::AutoPtr<BVDocument>& document : loader.LoadFromXMLBytes(content))
    {
        const std::string text = "<brevml version='4'>" + loader.WriteDocumentNode(*document, true) + "</brevml>";
        if (loader.LoadFromXMLText(text).size() != 1)
            __builtin_trap();
    }
    return 0;
}
