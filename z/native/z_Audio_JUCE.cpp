/*
 * Plays audio files and analyses the sound through JUCE, behind the library-free Audio object,
 * which forwards every call to its AudioEngine. The engine connects the device callback to an
 * AudioSourcePlayer, the player to the engine itself as an AudioSource, the engine to the mixer,
 * and the mixer to a transport. PlayFile gives that transport a file reader that reads ahead on a
 * buffering thread. On the audio thread, getNextAudioBlock fills each block and, while analysis is
 * enabled, feeds channel 0 into a FIFO, where Analyse turns the latest 512 samples into a 256-bin
 * spectrum. The main thread reads the results under analysisMutex, and device-manager changes
 * become deviceChangedEvent notifications on the application's event queue.
 */
#include "z_Audio_JUCE.h"

#include "z_App.h"
#include "z_Audio.h"
#include "z_EventQueue.h"
#include "z_Log.h"

#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/NumberFormatter.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace z
{
namespace
{

// With order 9 the transform size is 512, so the FIFO starts at 1536 samples, fftData holds 1024
// values (JUCE's frequency-only transform needs twice the size), the spectrum has 256 bins and the
// scale is 2/512.
constexpr int kFFTOrder = 9;
constexpr int kFFTSize = 1 << kFFTOrder;
// An 80-character line of slashes that frames the start and end of the init log.
const std::string kAudioLogRule(80, '/');

Poco::Logger& AudioLogger()
{
    return GetLogger("z.Audio");
}

std::string OptionText(const char* key)
{
    // A missing key gives an empty string, which callers treat as "not set".
    auto it = Audio::Options.find(key);
    return it == Audio::Options.end() ? std::string() : it->second.convert<std::string>();
}

int OptionInt(const char* key, int fallback)
{
    auto it = Audio::Options.find(key);
    return it == Audio::Options.end() ? fallback : it->second.convert<int>();
}

void LogDeviceTypes(juce::AudioDeviceManager& manager, Poco::Logger& logger)
{
    // The whole device enumeration is skipped when information-level logging is off.
    if (!logger.information())
        return;
    int index = 0;
    for (juce::AudioIODeviceType* type : manager.getAvailableDeviceTypes())
    {
        // Each device type is logged with its index, then its output names and its input names.
        LogInformation(logger, "[%?d] %s", index++, type->getTypeName().toStdString());
        for (bool wantInputs : {false, true})
        {
            const juce::StringArray names = type->getDeviceNames(wantInputs);
            LogInformation(logger, wantInputs ? " + INPUTS (%?d)" : " + OUTPUTS (%?d)", names.size());
            for (int i = 0; i < names.size(); ++i)
                LogInformation(logger, " (%?d) %s", i, names[i].toStdString());
        }
    }
}

}

// ---- Audio: the library-free face, forwarding to its engine ----

Audio::Audio() : engine(std::make_unique<AudioEngine>(*this))
{
}

// The engine is destroyed first, so its device callback and change listener are removed before
// Clear runs on this object.
Audio::~Audio()
{
    engine.reset();
    Clear(this);
}

bool Audio::PlayFile(const std::string& path)
{
    return engine->PlayFile(path);
}

void Audio::Stop()
{
    engine->Stop();
}

void Audio::CloseDevice()
{
    engine->CloseDevice();
}

void Audio::RestartDevice()
{
    engine->RestartDevice();
}

void Audio::SetLooping(bool on)
{
    engine->SetLooping(on);
}

void Audio::SetSpectrumEnabled(bool on)
{
    engine->SetSpectrumEnabled(on);
}

std::vector<float> Audio::GetSpectrum() const
{
    return engine->GetSpectrum();
}

std::size_t Audio::GetAnalysisBufferSize() const
{
    return engine->GetAnalysisBufferSize();
}

AudioEngine& Audio::GetEngine()
{
    return *engine;
}

// ---- AudioEngine ----

AudioEngine::AudioEngine(Audio& owner_)
    : owner(owner_), deviceManager(nullptr), formatManager(std::make_unique<juce::AudioFormatManager>()),
      mixer(std::make_unique<juce::MixerAudioSource>()), fft(std::make_unique<juce::dsp::FFT>(kFFTOrder)),
      fifo(3 * kFFTSize, false), fftData(2 * kFFTSize), spectrum(kFFTSize / 2), spectrumScale(2.0f / kFFTSize),
      player(std::make_unique<juce::AudioSourcePlayer>()), transport(std::make_unique<juce::AudioTransportSource>())
{
    Poco::Logger& logger = AudioLogger();
    LogNotice(logger, kAudioLogRule);
    LogNotice(logger, "Init...");

    // Device-change notifications raised in changeListenerCallback are delivered through the
    // application's event queue.
    owner.deviceChangedEvent.SetQueue(RequireAppEventQueue());
    std::fill(spectrum.begin(), spectrum.end(), 0.0f);
    std::fill(fftData.begin(), fftData.end(), 0.0f);

    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    {
        // The lock spins for ever when no message manager exists yet; made here, it takes the
        // constructing (main) thread as its message thread.
        juce::MessageManager::getInstance();
        const juce::MessageManagerLock lock;
        deviceManager->addChangeListener(this);
    }

    // deviceSetup is the device manager's saved XML state; when it is empty, initialise receives
    // null and picks its default setup.
    const std::string setup = OptionText("deviceSetup");
    const int inputChannels = OptionInt("inputChannels", 2);
    const int outputChannels = OptionInt("outputChannels", 2);
    LogInformation(logger, "Initializing audio device with i/o (%s, %s) ...",
                   Poco::NumberFormatter::format(inputChannels), Poco::NumberFormatter::format(outputChannels));
    std::unique_ptr<juce::XmlElement> setupXml;
    if (!setup.empty())
        setupXml = juce::parseXML(juce::String::fromUTF8(setup.data(), static_cast<int>(setup.size())));
    // The error text is not examined: the object works without a device.
    deviceManager->initialise(inputChannels, outputChannels, setupXml.get(), false);
    LogInformation(logger, "Initializing audio device... DONE!");
    // The device types are listed only after initialise has run.
    LogDeviceTypes(*deviceManager, logger);

    formatManager->registerBasicFormats();
    if (logger.information())
    {
        std::string formats;
        for (int i = 0; i < formatManager->getNumKnownFormats(); ++i)
        {
            if (i > 0)
                formats += ", ";
            formats += formatManager->getKnownFormat(i)->getFormatName().toStdString();
        }
        LogInformation(logger, "Supported formats: " + formats);
    }

    // The device calls the player, which pulls from this engine; getNextAudioBlock in turn pulls
    // from the mixer, whose one input is the transport.
    deviceManager->addAudioCallback(player.get());
    player->setSource(this);
    mixer->addInputSource(transport.get(), false);
    // The thread is created here but started only by PlayFile, and Stop stops it again.
    bufferingThread = std::make_unique<juce::TimeSliceThread>("Audio Buffering Thread");

    LogNotice(logger, "Init... DONE!");
    LogNotice(logger, kAudioLogRule);
}

AudioEngine::~AudioEngine()
{
    // The audio callback is detached first, so the audio thread stops calling getNextAudioBlock
    // before the sources below are torn down.
    deviceManager->removeAudioCallback(player.get());
    player->setSource(nullptr);
    transport->stop();
    transport->setSource(nullptr);
    fileSource.reset();
    if (bufferingThread->isThreadRunning())
        bufferingThread->stopThread(5000);
    mixer->removeAllInputs();
    deviceManager->removeChangeListener(this);
    bufferingThread.reset();
    deviceManager.reset();
}

bool AudioEngine::PlayFile(const std::string& path)
{
    // Any current file is stopped first, so at most one file plays.
    Stop();
    Poco::File file(path);
    bool readable = false;
    try
    {
        readable = file.exists() && file.isFile() && file.canRead();
    }
    catch (const Poco::Exception&)
    {
        readable = false;
    }
    if (!readable)
    {
        LogError(AudioLogger(), "Can't play file: '" + path + "'. Can't read or does not exist.");
        return false;
    }
    juce::AudioFormatReader* reader =
        formatManager->createReaderFor(juce::File(juce::String::fromUTF8(path.data(), static_cast<int>(path.size()))));
    if (!reader)
    {
        LogError(AudioLogger(), "Can't play file: '" + path + "'. Unsupported format.");
        return false;
    }
    const double sampleRate = reader->sampleRate;
    // The true argument hands ownership of the reader to fileSource.
    fileSource = std::make_unique<juce::AudioFormatReaderSource>(reader, true);
    // A new source takes the current looping setting; SetLooping changes only the source that
    // already exists.
    fileSource->setLooping(looping.load());
    if (!bufferingThread->isThreadRunning())
        bufferingThread->startThread();
    // Reads 65536 samples ahead on the buffering thread and resamples from the file's own rate,
    // with 2 channels.
    transport->setSource(fileSource.get(), 65536, bufferingThread.get(), sampleRate, 2);
    transport->start();
    return true;
}

void AudioEngine::Stop()
{
    transport->stop();
    transport->setSource(nullptr);
    fileSource.reset();
    if (bufferingThread->isThreadRunning())
        bufferingThread->stopThread(5000);
}

void AudioEngine::CloseDevice()
{
    Stop();
    deviceManager->closeAudioDevice();
}

void AudioEngine::RestartDevice()
{
    deviceManager->restartLastAudioDevice();
}

void AudioEngine::SetLooping(bool on)
{
    // exchange returns the old value, so an unchanged setting does nothing.
    if (looping.exchange(on) == on)
        return;
    if (fileSource)
        fileSource->setLooping(on);
}

void AudioEngine::SetSpectrumEnabled(bool on)
{
    // Nothing happens when the setting is unchanged or is being turned on; only turning it off
    // clears the spectrum and empties the FIFO, so GetSpectrum then returns zeros.
    if (spectrumEnabled.exchange(on) == on || on)
        return;
    std::lock_guard<std::mutex> lock(analysisMutex);
    std::fill(spectrum.begin(), spectrum.end(), 0.0f);
    fifo.drain();
}

juce::AudioDeviceManager& AudioEngine::GetDeviceManager()
{
    return *deviceManager;
}

std::vector<float> AudioEngine::GetSpectrum() const
{
    std::lock_guard<std::mutex> lock(analysisMutex);
    return std::vector<float>(spectrum.begin(), spectrum.end());
}

std::size_t AudioEngine::GetAnalysisBufferSize() const
{
    std::lock_guard<std::mutex> lock(analysisMutex);
    return fifo.size();
}

void AudioEngine::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Only broadcasts from this engine's device manager raise the event.
    if (source == deviceManager.get())
        owner.deviceChangedEvent.Notify(&owner, VoidEventArg());
}

void AudioEngine::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    mixer->prepareToPlay(samplesPerBlockExpected, sampleRate);
}

void AudioEngine::releaseResources()
{
    mixer->releaseResources();
}

void AudioEngine::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    // When the transport is stopped, the mixer is not asked for audio; the analysis reads whatever
    // the buffer holds, and the block is cleared afterwards.
    const bool playing = transport->isPlaying();
    if (playing)
        mixer->getNextAudioBlock(info);
    if (spectrumEnabled.load() && info.buffer->getNumChannels() > 0 && info.numSamples > 0)
        Analyse(info.buffer->getReadPointer(0, info.startSample), info.numSamples);
    if (!playing)
        info.clearActiveBufferRegion();
}

void AudioEngine::Analyse(const float* samples, int count)
{
    std::lock_guard<std::mutex> lock(analysisMutex);
    const auto n = static_cast<std::size_t>(count);
    // When the free space is smaller than the block, the FIFO's capacity is doubled while its
    // contents are kept.
    if (fifo.available() < n)
        fifo.resize(fifo.size() * 2, true);
    fifo.write(samples, n);
    // Fewer than 512 buffered samples leave the spectrum unchanged.
    if (fifo.used() < static_cast<std::size_t>(kFFTSize))
        return;
    // Full blocks are read until fewer than 512 samples remain, so only the newest one is
    // transformed; with 1100 buffered samples, two blocks are read and 76 samples stay for later.
    while (fifo.used() >= static_cast<std::size_t>(kFFTSize))
        fifo.read(fftData.begin(), kFFTSize);

    // Subtracting the block's mean removes any DC offset, which would otherwise dominate bin 0.
    float mean = 0.0f;
    for (int i = 0; i < kFFTSize; ++i)
        mean += fftData[i];
    mean /= kFFTSize;
    for (int i = 0; i < kFFTSize; ++i)
        fftData[i] -= mean;
    fft->performFrequencyOnlyForwardTransform(fftData.begin());
    for (std::size_t j = 0; j < spectrum.size(); ++j)
        spectrum[j] = std::clamp(fftData[j] * spectrumScale, 0.0f, 1.0f);
}

}
