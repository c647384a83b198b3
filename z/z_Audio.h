#pragma once
#include "z_Event.h"

#include <Poco/Buffer.h>
#include <Poco/Dynamic/Var.h>
#include <Poco/FIFOBuffer.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace juce
{
class AudioDeviceManager;
class AudioFormatManager;
class AudioFormatReaderSource;
class AudioSourcePlayer;
class AudioTransportSource;
class TimeSliceThread;
namespace dsp
{
class FFT;
}
}

namespace z
{

// The process's one audio object: owns JUCE's audio device manager, reports every change of the
// device set-up through deviceChangedEvent (delivered on the main thread), and can play a sound
// file and analyse what it plays with a 512-point spectrum. Created on first request, deleted by
// the framework's exit step. The AudioSource operations run on the audio device's thread.
class Audio : public juce::ChangeListener, public juce::AudioSource
{
public:
    // Read once by the constructor: "deviceSetup" (DEVICESETUP XML text), "inputChannels" and
    // "outputChannels" (numbers of channels needed, 2 when absent).
    static std::unordered_map<std::string, Poco::Dynamic::Var> Options;

    // --- the instance
    // Creates it when there is none; null when asked from inside its own constructor.
    static Audio* GetInstance();
    // Null when there is none; never creates one.
    static Audio* GetExistingInstance();
    static void DeleteInstance();

    ~Audio() override;

    // --- playback (main thread)
    // Stops what plays, then plays the file; false (and an error line) when it cannot.
    bool PlayFile(const std::string& path);
    void Stop();
    void CloseDevice();
    void RestartDevice();
    void SetLooping(bool looping);
    // Off clears the spectrum and the samples waiting for analysis.
    void SetSpectrumEnabled(bool enabled);

    // --- the device manager (main thread)
    juce::AudioDeviceManager& GetDeviceManager();

    // --- analysis results
    // The 256 magnitudes of the last analysis, each 0 to 1.
    std::vector<float> GetSpectrum() const;
    // Samples the analysis buffer holds at most; it doubles when a block does not fit.
    std::size_t GetAnalysisBufferSize() const;

    // --- JUCE callbacks
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

    Event<VoidEventArg> deviceChangedEvent;

    JUCE_DECLARE_SINGLETON(Audio, false)

private:
    Audio();

    void Analyse(const float* samples, int count);

    std::atomic<bool> looping{false};
    std::atomic<bool> spectrumEnabled{false};
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    std::unique_ptr<juce::AudioFormatManager> formatManager;
    std::unique_ptr<juce::MixerAudioSource> mixer;
    std::unique_ptr<juce::dsp::FFT> fft;
    // Guards the analysis (fifo, fftData, spectrum) between the audio thread and the main thread.
    mutable std::mutex analysisMutex;
    Poco::BasicFIFOBuffer<float> fifo;
    Poco::Buffer<float> fftData;
    Poco::Buffer<float> spectrum;
    float spectrumScale;
    std::unique_ptr<juce::AudioFormatReaderSource> fileSource;
    std::unique_ptr<juce::AudioSourcePlayer> player;
    std::unique_ptr<juce::AudioTransportSource> transport;
    std::unique_ptr<juce::TimeSliceThread> bufferingThread;
};

}
