#pragma once
#include <string>

// The settings of one MIDI connection, a plain value: the ports (or bridges, "<Bridge 1>" to
// "<Bridge 5>") it sends to and receives from, by name.
struct BVMIDIConnection
{
    bool enabled = false;
    std::string sendInterface;
    std::string receiveInterface;
};
