// Feeds one file to the document loader, as the shell opens it, then writes every document
// it got and reads that text back.
#include "BVDocument.h"
#include "BVDocumentLoader.h"

#include "z_File.h"
#include "z_Log.h"

#include <Poco/Logger.h>
#include <Poco/Path.h>
#include <Poco/Process.h>

#include <cstdint>
#include <cstdio>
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
        : path(Poco::Path::temp() + "DocumentLoaderFuzz-" + std::to_string(Poco::Process::id()) + ".qrbl")
    {
        // Bad input is the point here; keep the replay quiet.
        z::GetLogger("bv.DocumentLoader").setLevel(Poco::Message::PRIO_FATAL);
        z::GetLogger("bv.Document").setLevel(Poco::Message::PRIO_FATAL);
        BVDocumentLoader::Instance()->SetDialogs(&dialogs);
    }

    ~Harness()
    {
        std::remove(path.c_str());
    }

    SilentDialogs dialogs;
    std::string path;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    BVDocumentLoader& loader = *BVDocumentLoader::Instance();
    z::WriteFile(reinterpret_cast<const char*>(data), size, harness.path);
    for (const Poco::AutoPtr<BVDocument>& document : loader.LoadFromXMLFile(harness.path))
    {
        const std::string text = "<brevml version='4'>" + loader.WriteDocumentNode(*document, true) + "</brevml>";
        if (loader.LoadFromXMLText(text).size() != 1)
            __builtin_trap();
    }
    return 0;
}
