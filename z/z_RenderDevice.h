#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

// The process's render device: one per process, chosen among the registered back ends by
// name, used on the main thread. The render step counts frames on it and calls its frame
// hooks around the displays.
// Stand-in until the rendering core lands: it keeps the registry, the name, the information
// texts and the frame hooks; there is no drawing and no render context.
class RenderDevice
{
public:
    explicit RenderDevice(const std::string& name);
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // ---- Instance and registry ----

    // The device; with create true and none yet, the first back end registered as a
    // z::FactoryBase<RenderDevice> that gives one, in the order of PreferredNames and then of
    // the registry. Null when none does.
    static RenderDevice* GetInstance(bool create);
    // Deletes the device; the next GetInstance(true) chooses again.
    static void ReleaseInstance();

    // Filled by the application before the first GetInstance(true).
    static std::vector<std::string> PreferredNames;

    // ---- Facts ----

    const std::string& GetName() const { return name; }
    // The driver's text for key ("VERSION", "RENDERER", ...); empty when the driver gave none.
    std::string GetInformation(const std::string& key) const;

    // ---- Frames ----

    int GetFrameCounter() const { return frameCounter; }
    void IncrementFrameCounter() { ++frameCounter; }
    // Called once per render step before the first display and after the last.
    virtual void OnBeginFrame() {}
    virtual void OnEndFrame() {}

protected:
    std::unordered_map<std::string, std::string> information;

private:
    std::string name;
    int frameCounter = 0;
};

}
