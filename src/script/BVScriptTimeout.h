#pragma once
#include <string>

// The time limit of every call into a script, in milliseconds: 4000 while the editor is shown,
// the "script.runtime.timeout" setting in play mode. Process-wide; main thread only.
struct BVScriptTimeout
{
    static constexpr int kEditor = 4000;
    static constexpr int kShort = 200;
    static constexpr int kLong = 2000;
    // The outermost call, nested calls of other scripts included, may run this many times the
    // limit: each nested call pauses its caller's clock, so this is what ends a chain of calls.
    static constexpr int kOverallFactor = 4;

    // "SHORT" 200, "LONG" 2000, without regard to case; anything else 200.
    static int Parse(const std::string& text);

    static int Get();
    static void Set(int milliseconds);

private:
    static int milliseconds;
};
