/*
 * Holds the process-wide script time limit, which starts at the editor's 4000 milliseconds, and
 * turns the setting text into a limit.
 */
#include "BVScriptTimeout.h"
#include <Poco/String.h>

int BVScriptTimeout::milliseconds = BVScriptTimeout::kEditor;

int BVScriptTimeout::Parse(const std::string& text)
{
    if (Poco::icompare(text, "LONG") == 0)
        return kLong;
    return kShort;
}

int BVScriptTimeout::Get()
{
    return milliseconds;
}

void BVScriptTimeout::Set(int value)
{
    milliseconds = value;
}
