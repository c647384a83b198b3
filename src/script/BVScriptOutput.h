#pragma once
#include <functional>
#include <string>

class BVControl;

namespace z
{
class GUILogView;
}

// Where script output and error lines go besides the debug log: the application's script log
// view, when it has one. The application sets the sink while the view exists; main thread only.
class BVScriptOutput
{
public:
    using Sink = std::function<void(BVControl* control, const std::string& text)>;

    static void SetSink(Sink sink);
    // A sink that appends "CONTROL(" name ") " text to the log view, which it keeps alive; the
    // document's root is named ROOT.
    static Sink LogTo(z::GUILogView* log);
    // Hands the line to the sink, if any.
    static void Log(BVControl* control, const std::string& text);

private:
    static Sink& GetSink();
};
