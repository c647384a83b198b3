#include "BVScriptOutput.h"

void BVScriptOutput::SetSink(Sink sink)
{
    GetSink() = std::move(sink);
}

void BVScriptOutput::Log(BVControl* control, const std::string& text)
{
    if (GetSink())
        GetSink()(control, text);
}

BVScriptOutput::Sink& BVScriptOutput::GetSink()
{
    static Sink sink;
    return sink;
}
