#include "z_Audio.h"

#include <atomic>
#include <mutex>

namespace z
{
namespace
{

std::recursive_mutex& InstanceMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::atomic<Audio*> instance{nullptr};

}

std::unordered_map<std::string, Poco::Dynamic::Var> Audio::Options;

Audio* Audio::GetInstance()
{
    if (Audio* existing = instance.load())
        return existing;
    std::lock_guard<std::recursive_mutex> lock(InstanceMutex());
    if (instance.load() == nullptr)
    {
        // The constructor may reach code that asks for the instance: it gets none.
        static bool constructing = false;
        if (!constructing)
        {
            struct Mark
            {
                Mark() { constructing = true; }
                ~Mark() { constructing = false; }
            } mark;
            instance.store(new Audio());
        }
    }
    return instance.load();
}

Audio* Audio::GetExistingInstance()
{
    return instance.load();
}

void Audio::DeleteInstance()
{
    std::lock_guard<std::recursive_mutex> lock(InstanceMutex());
    delete instance.exchange(nullptr);
}

void Audio::Clear(Audio* expected)
{
    instance.compare_exchange_strong(expected, nullptr);
}

}
