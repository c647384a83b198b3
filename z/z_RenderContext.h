#pragma once
#include <Poco/Dynamic/Var.h>
#include <Poco/ThreadLocal.h>

#include <string>
#include <unordered_map>

namespace z
{

// A display window's render context. Each thread has one current context; framework services
// that need the window system (the clipboard) reach the window through its "window" property,
// which the back end sets to the window handle as an integer. Used on the main thread.
class RenderContext
{
public:
    virtual ~RenderContext() = default;

    // The calling thread's current context, null until one is set.
    static RenderContext* GetCurrent();
    static void SetCurrent(RenderContext* context);

    std::unordered_map<std::string, Poco::Dynamic::Var> properties;

private:
    static Poco::ThreadLocal<RenderContext*> current;
};

}
