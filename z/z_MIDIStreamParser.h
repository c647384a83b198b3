#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace z
{

// Cuts a raw MIDI byte stream into complete messages, as a port driver does before it hands
// messages to an input callback: running status is expanded, real-time bytes inside other
// messages come out on their own, a SysEx is collected up to MIDIMessage::MaxSysExLength bytes.
// Whatever cannot be part of a message is dropped and reported. One parser per stream; not
// thread-safe.
class MIDIStreamParser
{
public:
    using MessageSink = std::function<void(const unsigned char* bytes, std::size_t length)>;
    // Why bytes were dropped, and how many.
    using DropSink = std::function<void(const std::string& reason, std::size_t count)>;

    // Both sinks are called from inside Feed, on the caller's thread.
    MIDIStreamParser(MessageSink onMessage, DropSink onDrop);

    void Feed(const unsigned char* bytes, std::size_t length);
    // Forgets running status and anything incomplete, without reporting it.
    void Reset();

private:
    void StartStatus(unsigned char status);
    void AddData(unsigned char byte);
    void EndSysEx();
    void AbortPartial(const char* reason);
    void Drop(const std::string& reason, std::size_t count);

    MessageSink onMessage;
    DropSink onDrop;
    // Status of the message being collected (0: none) and the status that data bytes reuse.
    unsigned char status = 0;
    unsigned char runningStatus = 0;
    std::size_t needed = 0;
    std::vector<unsigned char> message;
    bool inSysEx = false;
    // Counts the bytes of a SysEx that outgrew the limit until its end is seen.
    std::size_t overflow = 0;
};

}
