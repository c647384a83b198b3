/*
 * Keeps the process's one Audio object in an atomic pointer. Lookups read it without a lock, while
 * creating and deleting it take a process-wide recursive mutex. Clear drops the pointer only if it
 * still names the given object.
 */
#include "z_Audio.h"

#include <atomic>
#include <mutex>

namespace z
{
namespace
{

std::recursive_mutex& InstanceMutex()
{
    // A function-local static is built on its first use, so the mutex exists before any instance
    // call needs it.
    static std::recursive_mutex mutex;
    return mutex;
}

std::atomic<Audio*> currentAudio{nullptr};
}

std::unordered_map<std::string, Poco::Dynamic::Var> Audio::Options;

Audio* Audio::GetInstance()
{
    if (Audio* existing = currentAudio.load())
        return existing;
    std::lock_guard<std::recursive_mutex> lock(InstanceMutex());
    // Checks again under the lock, because another thread may have created the instance between
    // the first load and the lock.
    if (currentAudio.load() == nullptr)
    {
        // The constructor may reach code that asks for the instance: it gets none.
        static bool constructing = false;
        if (!constructing)
        {
            struct Mark
            {
                Mark() { constructing = true; }
                // The destructor resets the flag even when the constructor throws, so a later
                // request can try again.
                ~Mark() { constructing = false; }
            } mark;
            currentAudio.store(new Audio());
        }
    }
    return currentAudio.load();
}

Audio* Audio::GetExistingInstance()
{
    return currentAudio.load();
}

void Audio::DeleteInstance()
{
    std::lock_guard<std::recursive_mutex> lock(InstanceMutex());
    // The pointer is emptied before the delete, so code reached from the destructor finds no
    // instance.
    delete currentAudio.exchange(nullptr);
}

void Audio::Clear(Audio* expected)
{
    currentAudio.compare_exchange_strong(expected, nullptr);
}

}
