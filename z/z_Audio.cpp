#include "z_Audio.h"

#include <Poco/Mutex.h>

#include <utility>

namespace z
{
namespace
{

Poco::Mutex& InstanceMutex()
{
    static Poco::Mutex mutex;
    return mutex;
}

Audio* instance = nullptr;

}

Audio::~Audio() = default;

Audio* Audio::GetInstance()
{
    Poco::Mutex::ScopedLock lock(InstanceMutex());
    if (instance == nullptr)
        instance = new Audio();
    return instance;
}

void Audio::DeleteInstance()
{
    Audio* old = nullptr;
    {
        Poco::Mutex::ScopedLock lock(InstanceMutex());
        old = std::exchange(instance, nullptr);
    }
    delete old;
}

}
