#pragma once
#include "z_Monitors.h"

#include <unordered_map>
#include <vector>

struct GLFWmonitor;

namespace Poco
{
class Logger;
}

namespace z
{

// GLFW's monitor functions, the only way the back end reaches monitors, so that tests can plug,
// unplug and change monitors of their own. Handles are GLFW's. Main thread only.
class PdrMonitorSource
{
public:
    virtual ~PdrMonitorSource() = default;

    // In the window system's order.
    virtual std::vector<GLFWmonitor*> GetMonitors() = 0;
    // Null when the window system has none to give.
    virtual const char* GetName(GLFWmonitor* monitor) = 0;
    virtual void GetPosition(GLFWmonitor* monitor, int& x, int& y) = 0;
    // False when the monitor reports no current video mode.
    virtual bool GetVideoModeSize(GLFWmonitor* monitor, int& width, int& height) = 0;
};

// The real GLFW functions.
class PdrGLFWMonitorSource : public PdrMonitorSource
{
public:
    std::vector<GLFWmonitor*> GetMonitors() override;
    const char* GetName(GLFWmonitor* monitor) override;
    void GetPosition(GLFWmonitor* monitor, int& x, int& y) override;
    bool GetVideoModeSize(GLFWmonitor* monitor, int& width, int& height) override;
};

// The GLFW monitor list, the only z::Monitors back end. Follows the source's handles: a new
// handle is a new monitor, a handle gone is a monitor gone. Refreshes once when constructed.
// Main thread only.
class PdrMonitors : public Monitors
{
public:
    // The source GetInstance's instance uses when it creates it; the real GLFW functions unless
    // set. Tests call it before the first GetInstance and keep the object alive.
    static void SetInstanceSource(PdrMonitorSource* source);

    // The program uses GetInstance; tests build their own over a source they keep alive.
    explicit PdrMonitors(PdrMonitorSource& source);
    ~PdrMonitors() override;

    void Update() override;

private:
    PdrMonitorSource& source;
    std::unordered_map<GLFWmonitor*, Monitor*> handles;
    Poco::Logger& logger;
    bool updating = false;
};

}
