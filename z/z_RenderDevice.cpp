/*
 * Keeps the single process-wide render device behind a recursive mutex and creates it from the
 * registered factories on demand. It also links the device with its contexts: Adopt and Forget
 * maintain the live list, and the destructor clears each context's back pointer.
 */
#include "z_RenderDevice.h"

#include "z_Factory.h"
#include "z_Log.h"
#include "z_RenderContext.h"

#include <Poco/Exception.h>
#include <Poco/Mutex.h>

#include <algorithm>

namespace z
{
namespace
{

// Recursive: a factory's Create may itself ask for the instance.
Poco::Mutex& DeviceMutex()
{
    static Poco::Mutex mutex;
    return mutex;
}

RenderDevice* currentDevice = nullptr;

// A factory whose device cannot start (no window, say) is logged and passed over.
RenderDevice* TryCreate(const std::string& name)
{
    FactoryBase<RenderDevice>* factory = FactoryBase<RenderDevice>::FindFactory(name);
    if (factory == nullptr)
        return nullptr;
    try
    {
        // Only Poco exceptions are caught here; any other exception reaches the caller.
        return factory->Create();
    }
    catch (const Poco::Exception& e)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        LogError(logger, "Cannot create render device " + name + ": " + e.displayText());
        return nullptr;
    }
}

}

std::vector<std::string> RenderDevice::PreferredNames;
RenderDevice::Options RenderDevice::DefaultContextOptions;

RenderDevice::RenderDevice(const std::string& deviceName)
    : name(deviceName)
{
}

RenderDevice::~RenderDevice()
{
    // The contexts' destructors then skip Forget, because the device is gone.
    for (RenderContext* context : contexts)
        context->device = nullptr;
}

RenderDevice* RenderDevice::GetInstance(bool create)
{
    Poco::Mutex::ScopedLock lock(DeviceMutex());
    if (currentDevice != nullptr || !create)
        return currentDevice;
    for (const std::string& preferred : PreferredNames)
    {
        currentDevice = TryCreate(preferred);
        if (currentDevice != nullptr)
            return currentDevice;
    }
    // A registered preferred name that failed above is tried once more here.
    for (const std::string& registered : FactoryBase<RenderDevice>::GetRegisteredNames())
    {
        currentDevice = TryCreate(registered);
        if (currentDevice != nullptr)
            break;
    }
    // Every failed attempt stored null, so null here means that no factory gave a device.
    return currentDevice;
}

RenderDevice* RenderDevice::GetInstanceByName(const std::string& deviceName)
{
    Poco::Mutex::ScopedLock lock(DeviceMutex());
    // The name matters only while there is no device.
    if (currentDevice == nullptr)
        currentDevice = TryCreate(deviceName);
    return currentDevice;
}

void RenderDevice::ReleaseInstance()
{
    Poco::Mutex::ScopedLock lock(DeviceMutex());
    RenderDevice* doomed = currentDevice;
    // Cleared before the delete, so the instance already reads as absent while the destructor
    // runs.
    currentDevice = nullptr;
    delete doomed;
}

bool RenderDevice::IsRegistered(const std::string& deviceName)
{
    return FactoryBase<RenderDevice>::FindFactory(deviceName) != nullptr;
}

RenderDevice::Options RenderDevice::MergeContextOptions(const Options& given)
{
    Options merged = DefaultContextOptions;
    // Given entries win: defaults {depth: 24} with given {depth: 16, stencil: 8} merge to {depth:
    // 16, stencil: 8}.
    for (const auto& entry : given)
        merged[entry.first] = entry.second;
    return merged;
}

RenderContext* RenderDevice::Adopt(RenderContext* context)
{
    // A null context or one already listed is not added; the argument is returned unchanged either
    // way.
    if (context != nullptr && std::find(contexts.begin(), contexts.end(), context) == contexts.end())
        contexts.push_back(context);
    return context;
}

void RenderDevice::Forget(RenderContext* context)
{
    contexts.remove(context);
}

std::string RenderDevice::GetInformation(const std::string& key) const
{
    const auto it = infoStrings.find(key);
    return it != infoStrings.end() ? it->second : std::string();
}

int RenderDevice::GetIntProperty(const std::string& key, int def) const
{
    const auto it = properties.find(key);
    // A missing key, an empty Var and text that cannot be converted all give def; "3" gives 3.
    if (it == properties.end() || it->second.isEmpty())
        return def;
    try
    {
        return it->second.convert<int>();
    }
    catch (const Poco::Exception&)
    {
        return def;
    }
}

}
