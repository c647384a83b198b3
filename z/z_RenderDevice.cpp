#include "z_RenderDevice.h"

#include "z_Factory.h"

#include <Poco/Mutex.h>

namespace z
{
namespace
{

Poco::Mutex& DeviceMutex()
{
    static Poco::Mutex mutex;
    return mutex;
}

RenderDevice* instance = nullptr;

RenderDevice* TryCreate(const std::string& name)
{
    FactoryBase<RenderDevice>* factory = FactoryBase<RenderDevice>::FindFactory(name);
    return factory != nullptr ? factory->Create() : nullptr;
}

}

std::vector<std::string> RenderDevice::PreferredNames;

RenderDevice::RenderDevice(const std::string& deviceName)
    : name(deviceName)
{
}

RenderDevice::~RenderDevice() = default;

RenderDevice* RenderDevice::GetInstance(bool create)
{
    Poco::Mutex::ScopedLock lock(DeviceMutex());
    if (instance != nullptr || !create)
        return instance;
    for (const std::string& preferred : PreferredNames)
    {
        instance = TryCreate(preferred);
        if (instance != nullptr)
            return instance;
    }
    for (const std::string& registered : FactoryBase<RenderDevice>::GetRegisteredNames())
    {
        instance = TryCreate(registered);
        if (instance != nullptr)
            break;
    }
    return instance;
}

void RenderDevice::ReleaseInstance()
{
    Poco::Mutex::ScopedLock lock(DeviceMutex());
    delete instance;
    instance = nullptr;
}

std::string RenderDevice::GetInformation(const std::string& key) const
{
    const auto it = information.find(key);
    return it != information.end() ? it->second : std::string();
}

}
