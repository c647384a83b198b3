#pragma once

namespace z
{

// The process's audio device object, which the MIDI back end opens. Created on the first
// request and deleted by the framework's exit; main thread.
// Stand-in until the device layer lands: it holds no device.
class Audio
{
public:
    virtual ~Audio();

    static Audio* GetInstance();
    // Takes the instance out under the singleton's lock and deletes it; a later request
    // makes a new one.
    static void DeleteInstance();

private:
    Audio() = default;
};

}
