/*
 * Binds the oscpack stream to the owned buffer, which is declared first and so exists when the
 * stream takes its pointer.
 */
#include "z_OSCOutboundPacket.h"

namespace z
{

OSCOutboundPacket::OSCOutboundPacket(std::size_t capacity) : buffer(capacity), stream(buffer.begin(), capacity)
{
}

}
