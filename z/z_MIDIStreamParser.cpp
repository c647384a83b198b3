/*
 * Feed routes each byte by its kind: real-time bytes go straight to the message sink, status bytes
 * to StartStatus, data bytes to AddData and 0xF7 to EndSysEx. These share the partial message, its
 * status, the running status and the SysEx overflow count. Each completed message goes to the
 * message sink, and each discarded byte reaches the optional drop sink through Drop.
 */
#include "z_MIDIStreamParser.h"

#include "z_MIDIMessage.h"

#include <utility>

namespace z
{
namespace
{

// Data bytes that follow a status byte; 0 for single-byte and undefined system messages.
std::size_t DataBytes(unsigned char status)
{
    // Example: 0x90 needs 2, 0xC5 needs 1, 0xF2 needs 2 and 0xF6 needs 0.
    switch (status & 0xF0)
    {
    case 0xC0:
    case 0xD0:
        return 1;
    case 0xF0:
        break;
    default:
        return 2;
    }
    switch (status)
    {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

}

MIDIStreamParser::MIDIStreamParser(MessageSink onMessage_, DropSink onDrop_)
    : onMessage(std::move(onMessage_)), onDrop(std::move(onDrop_))
{
}

void MIDIStreamParser::Reset()
{
    status = 0;
    runningStatus = 0;
    needed = 0;
    message.clear();
    inSysEx = false;
    overflow = 0;
}

void MIDIStreamParser::Feed(const unsigned char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
    {
        const unsigned char byte = bytes[i];
        if (byte >= 0xF8)
        {
            // Real-time bytes may appear anywhere, even inside a SysEx, and change no state.
            onMessage(&byte, 1);
        }
        else if (byte == 0xF7)
        {
            if (inSysEx)
                EndSysEx();
            else
                Drop("end of SysEx without its start", 1);
        }
        else if (byte >= 0x80)
        {
            StartStatus(byte);
        }
        else
        {
            AddData(byte);
        }
    }
}

void MIDIStreamParser::StartStatus(unsigned char byte)
{
    // Any status byte, 0xF0 included, ends what was being collected, and those bytes are reported
    // as dropped before the new message starts.
    if (inSysEx)
        AbortPartial("SysEx cut off by a status byte");
    else if (status != 0)
        AbortPartial("message cut off by a status byte");

    message.clear();
    status = 0;
    if (byte == 0xF0)
    {
        // A SysEx clears running status, so data after it needs a new status byte.
        runningStatus = 0;
        inSysEx = true;
        overflow = 0;
        message.push_back(byte);
        return;
    }
    // System common messages end running status; channel messages set it.
    runningStatus = byte < 0xF0 ? byte : 0;
    needed = DataBytes(byte);
    if (needed == 0)
    {
        onMessage(&byte, 1);
        return;
    }
    status = byte;
    message.push_back(byte);
}

void MIDIStreamParser::AddData(unsigned char byte)
{
    if (inSysEx)
    {
        if (overflow > 0)
        {
            ++overflow;
            return;
        }
        // With limit L, a SysEx holding L-2 bytes takes one more to reach L-1, and the 0xF7 makes
        // L; at L-1 held, the next data byte overflows.
        if (message.size() + 1 >= MIDIMessage::MaxSysExLength)
        {
            // Room must stay for the closing 0xF7; the rest of this SysEx is skipped.
            overflow = message.size() + 1;
            message.clear();
            message.shrink_to_fit();
            return;
        }
        message.push_back(byte);
        return;
    }
    // With no pending message, a data byte reuses running status: 90 3C 40 3C 00 gives two
    // messages, 90 3C 40 and 90 3C 00.
    if (status == 0)
    {
        if (runningStatus == 0)
        {
            Drop("data byte without status", 1);
            return;
        }
        status = runningStatus;
        needed = DataBytes(status);
        message.assign(1, status);
    }
    message.push_back(byte);
    // The message is complete at the status plus the needed data bytes; status is cleared but
    // running status is kept.
    if (message.size() == needed + 1)
    {
        onMessage(message.data(), message.size());
        message.clear();
        status = 0;
    }
}

void MIDIStreamParser::EndSysEx()
{
    inSysEx = false;
    if (overflow > 0)
    {
        // The count covers the overflow bytes counted so far plus the closing 0xF7.
        Drop("SysEx longer than the limit", overflow + 1);
        overflow = 0;
        message.clear();
        return;
    }
    message.push_back(0xF7);
    onMessage(message.data(), message.size());
    message.clear();
}

void MIDIStreamParser::AbortPartial(const char* reason)
{
    // An overflowed SysEx holds nothing in message, so its counted bytes are reported instead;
    // otherwise the count includes the status byte.
    const std::size_t count = inSysEx && overflow > 0 ? overflow : message.size();
    inSysEx = false;
    overflow = 0;
    message.clear();
    status = 0;
    Drop(reason, count);
}

void MIDIStreamParser::Drop(const std::string& reason, std::size_t count)
{
    if (onDrop)
        onDrop(reason, count);
}

}
