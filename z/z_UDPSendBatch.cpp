/*
 * Only the outermost batch on a thread sets the thread-local current, and inner ones do nothing
 * when destroyed. The batch names at most one holding socket and writes its sends when another
 * socket joins or the batch ends.
 */
#include "z_UDPSendBatch.h"

#include "z_UDPSocket.h"

namespace z
{
namespace
{

thread_local UDPSendBatch* current = nullptr;

}

UDPSendBatch::UDPSendBatch() : outermost(current == nullptr), holding(nullptr)
{
    if (outermost)
        current = this;
}

UDPSendBatch::~UDPSendBatch()
{
    if (!outermost)
        return;
    // Cleared first: the socket's write must not hold its sends again.
    current = nullptr;
    if (holding)
        holding->SendHeld();
}

UDPSendBatch* UDPSendBatch::Current()
{
    return current;
}

void UDPSendBatch::Join(UDPSocket& socket)
{
    if (holding == &socket)
        return;
    UDPSocket* previous = holding;
    holding = &socket;
    if (previous)
        previous->SendHeld();
}

void UDPSendBatch::Leave(const UDPSocket& socket)
{
    if (holding == &socket)
        holding = nullptr;
}

}
