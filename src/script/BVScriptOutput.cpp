/*
 * Keeps one process-wide sink in a function-local static: SetSink replaces it, and Log forwards
 * each line to it only when one is set.
 */
#include "BVScriptOutput.h"

#include "BVControl.h"

#include "z_GUILogView.h"

#include <Poco/AutoPtr.h>
#include <Poco/Timestamp.h>

void BVScriptOutput::SetSink(Sink sink)
{
    GetSink() = std::move(sink);
}

BVScriptOutput::Sink BVScriptOutput::LogTo(z::GUILogView* log)
{
    // The true flag adds a reference, so the log view stays alive as long as any copy of this sink
    // exists.
    Poco::AutoPtr<z::GUILogView> kept(log, true);
    return [kept](BVControl* control, const std::string& text) mutable {
        if (!kept)
            return;
        std::string label;
        if (control != nullptr)
            label = control->GetParent() == nullptr ? std::string("ROOT") : control->GetName();
        kept->AppendLine("CONTROL(" + label + ") " + text, Poco::Timestamp());
    };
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
