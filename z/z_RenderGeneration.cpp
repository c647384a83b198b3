/*
 * Keeps a process-wide change counter, a per-thread suppression depth set by nested Quiet scopes,
 * and one listener. Bump raises the counter unless the calling thread is inside a Quiet scope. It
 * notifies the listener only when called on the thread that last called SetListener.
 */
#include "z_RenderGeneration.h"

#include <atomic>
#include <thread>

namespace z
{

namespace
{

// Textures and shaders may be made on other threads; only the listener's thread is told.
std::atomic<std::uint64_t> generation{0};
// Thread-local, so a Quiet scope on one thread never hides a Bump made on another.
thread_local int quietDepth = 0;
RenderGeneration::Listener* listener = nullptr;
std::thread::id listenerThread;

}

RenderGeneration::Quiet::Quiet()
{
    ++quietDepth;
}

RenderGeneration::Quiet::~Quiet()
{
    --quietDepth;
}

std::uint64_t RenderGeneration::Get()
{
    return generation.load(std::memory_order_relaxed);
}

void RenderGeneration::Bump()
{
    if (quietDepth > 0)
        return;
    // Relaxed ordering is enough because the counter orders no other data. Callers only compare
    // values of it.
    generation.fetch_add(1, std::memory_order_relaxed);
    if (listener != nullptr && std::this_thread::get_id() == listenerThread)
        listener->OnRenderGenerationChanged();
}

void RenderGeneration::SetListener(Listener* newListener)
{
    listener = newListener;
    // The calling thread is recorded even when the listener is null.
    listenerThread = std::this_thread::get_id();
}

RenderGeneration::Listener* RenderGeneration::GetListener()
{
    return listener;
}

}
