#pragma once
#include <Poco/Buffer.h>
#include <Poco/FIFOBuffer.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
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

class Audio;

// The audio library's side of z::Audio: JUCE's device manager, the file player and the spectrum
// analysis. Owned by its Audio object; the AudioSource operations run on the audio device's
// thread, the rest on the main thread.
class AudioEngine : public juce::ChangeListener, public juce::AudioSource
{
public:
    explicit AudioEngine(Audio& owner);
    ~AudioEngine() override;

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // --- playback (main thread)
    bool PlayFile(const std::string& path);
    void Stop();
    void CloseDevice();
    void RestartDevice();
    void SetLooping(bool looping);
    void SetSpectrumEnabled(bool enabled);

    // --- the device manager (main thread)
    juce::AudioDeviceManager& GetDeviceManager();

    // --- analysis results
    std::vector<float> GetSpectrum() const;
    std::size_t GetAnalysisBufferSize() const;

    // --- JUCE callbacks
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

private:
    void Analyse(const float* samples, int count);

    Audio& owner;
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
