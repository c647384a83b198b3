/*
 * Mirrors the window system's monitor list into the z::Monitors registry, with one Monitor for
 * each GLFW handle. GetInstance creates a single process-wide PdrMonitors on request, over the
 * source set with SetInstanceSource or otherwise the GLFW source. Update compares the source's
 * current handles with the handles map, adds and removes Monitor objects, then refreshes the name,
 * position and size of each one still present.
 */
#include "z_PdrMonitors.h"

#include "z_Log.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace z
{
namespace
{

// Created once by GetInstance; instanceSource is read only at that moment, so setting it later has
// no effect.
Monitors* currentMonitors = nullptr;
PdrMonitorSource* instanceSource = nullptr;

PdrMonitorSource& GetGLFWSource()
{
    // Built on first use, so a run with a source set by a test never constructs it.
    static PdrGLFWMonitorSource source;
    return source;
}

}

// ---- PdrGLFWMonitorSource ----

std::vector<GLFWmonitor*> PdrGLFWMonitorSource::GetMonitors()
{
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    // A null array or zero count gives an empty list, so Update then treats every known monitor as
    // gone.
    if (monitors == nullptr || count <= 0)
        return {};
    return std::vector<GLFWmonitor*>(monitors, monitors + count);
}

const char* PdrGLFWMonitorSource::GetName(GLFWmonitor* monitor)
{
    return glfwGetMonitorName(monitor);
}

void PdrGLFWMonitorSource::GetPosition(GLFWmonitor* monitor, int& x, int& y)
{
    glfwGetMonitorPos(monitor, &x, &y);
}

bool PdrGLFWMonitorSource::GetVideoModeSize(GLFWmonitor* monitor, int& width, int& height)
{
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode == nullptr)
        return false;
    width = mode->width;
    height = mode->height;
    return true;
}

// ---- Monitors::GetInstance ----

Monitors* Monitors::GetInstance(bool create)
{
    if (currentMonitors == nullptr && create)
        currentMonitors = new PdrMonitors(instanceSource != nullptr ? *instanceSource : GetGLFWSource());
    return currentMonitors;
}

// ---- PdrMonitors ----

void PdrMonitors::SetInstanceSource(PdrMonitorSource* source)
{
    instanceSource = source;
}

PdrMonitors::PdrMonitors(PdrMonitorSource& source) : source(source), logger(GetLogger("z.glfw.Monitors"))
{
    handles.max_load_factor(1.0f);
    Update();
}

PdrMonitors::~PdrMonitors()
{
    handles.clear();
}

void PdrMonitors::Update()
{
    // Without an application queue the handlers run inside this refresh; one of them asking for
    // another would change the table under our loops.
    if (updating)
        return;
    updating = true;
    // The RAII reset clears the flag even if an exception leaves Update.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{updating};

    // gone starts as every known monitor; each handle still reported removes its monitor from it.
    // For known {A,B} and reported {B,C}, A is removed and C is added.
    std::vector<Monitor*> gone = GetMonitorList();
    for (GLFWmonitor* handle : source.GetMonitors())
    {
        auto found = handles.find(handle);
        if (found != handles.end())
        {
            gone.erase(std::remove(gone.begin(), gone.end(), found->second), gone.end());
            continue;
        }
        auto* monitor = new Monitor();
        handles.emplace(handle, monitor);
        AddMonitor(monitor);
    }

    for (Monitor* monitor : gone)
    {
        // Reverse lookup by value, a linear pass over the map.
        auto entry = std::find_if(handles.begin(), handles.end(),
                                  [monitor](const auto& item) { return item.second == monitor; });
        if (entry != handles.end())
            handles.erase(entry);
        RemoveMonitor(monitor);
    }

    for (const auto& [handle, monitor] : handles)
    {
        // Without a name the last one stays.
        if (const char* name = source.GetName(handle))
            monitor->SetName(name);
        int x = 0;
        int y = 0;
        source.GetPosition(handle, x, y);
        // A monitor without a current video mode has no size.
        int width = 0;
        int height = 0;
        // Reset to zero in case the source wrote partial values before failing.
        if (!source.GetVideoModeSize(handle, width, height))
            width = height = 0;
        monitor->SetRect(x, y, width, height);
    }
}

}
