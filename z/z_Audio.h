#pragma once
#include "z_Event.h"

#include <Poco/Dynamic/Var.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

class AudioEngine;

// The process's one audio object: owns the audio device set-up, reports every change of it
// through deviceChangedEvent (delivered on the main thread), and can play a sound file and
// analyse what it plays with a 512-point spectrum. Created on first request, deleted by the
// framework's exit step. The audio library's side (z/native/z_Audio_JUCE.h) runs the device
// callbacks on the audio device's thread.
class Audio
{
public:
    // Read once by the constructor: "deviceSetup" (DEVICESETUP XML text), "inputChannels" and
    // "outputChannels" (numbers of channels needed, 2 when absent).
    static std::unordered_map<std::string, Poco::Dynamic::Var> Options;

    // --- the instance (guarded by one process-wide recursive mutex)
    // Creates it when there is none; null when asked from inside its own constructor.
    static Audio* GetInstance();
    // Null when there is none; never creates one.
    static Audio* GetExistingInstance();
    static void DeleteInstance();

    ~Audio();

    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // --- playback (main thread)
    // Stops what plays, then plays the file; false (and an error line) when it cannot.
    bool PlayFile(const std::string& path);
    void Stop();
    void CloseDevice();
    void RestartDevice();
    void SetLooping(bool looping);
    // Off clears the spectrum and the samples waiting for analysis.
    void SetSpectrumEnabled(bool enabled);

    // --- analysis results
    // The 256 magnitudes of the last analysis, each 0 to 1.
    std::vector<float> GetSpectrum() const;
    // Samples the analysis buffer holds at most; it doubles when a block does not fit.
    std::size_t GetAnalysisBufferSize() const;

    // --- the audio library's side: its device manager and callbacks
    AudioEngine& GetEngine();

    Event<VoidEventArg> deviceChangedEvent;

private:
    Audio();
    static void Clear(Audio* expected);

    std::unique_ptr<AudioEngine> engine;
};

}
