/*
 * Drives the z::Audio singleton through a fixture that builds it from the static Options map and
 * deletes it after each test. It checks the startup log, channel option handling, device-change
 * events, the spectrum analyser and file playback. Blocks are pulled straight from the engine with
 * getNextAudioBlock, so no real audio callback is needed. The helpers build sine blocks and find
 * spectrum peaks. Options is cleared on both sides of each test because the map is static and
 * outlives every instance, so a value left behind would change the next test's device.
 */
#include "z_Audio.h"
#include "z_Audio_JUCE.h"
#include "z_MIDITestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_devices/juce_audio_devices.h>

#include "TemporaryDirectory.h"

#include <Poco/Process.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Dispatch;
using quorbel::test::LogCollector;
using quorbel::test::TestApplication;

// Log channel that the collector filters on in the checks below.
const char* const kAudioChannel = "z.Audio";

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test application is made first and reset last in TearDown, after the audio instance
        // is deleted, so the singleton is gone before the application is.
        application = std::make_unique<TestApplication>();
        log = LogCollector::Attach();
        z::Audio::Options.clear();
    }

    void TearDown() override
    {
        // Deleting the singleton makes the next GetInstance build a fresh one from whatever
        // options are set then.
        z::Audio::DeleteInstance();
        z::Audio::Options.clear();
        application.reset();
    }

    // The application's own options: no channels, so no device is opened.
    z::Audio& Make(bool quiet = true)
    {
        // With quiet false nothing is set and the defaults apply, which
        // ChannelOptionsDefaultAndConvert shows to be two inputs and two outputs.
        if (quiet)
        {
            z::Audio::Options["inputChannels"] = 0;
            z::Audio::Options["outputChannels"] = 0;
        }
        return *z::Audio::GetInstance();
    }

    std::unique_ptr<TestApplication> application;
    Poco::AutoPtr<LogCollector> log;
};

// One block of a sine at the centre of FFT bin `bin` (512 points), or silence for bin 0.
std::vector<float> Sine(int samples, int bin)
{
    // The vector starts all zero, so a bin of 0 or less returns silence of the requested length.
    std::vector<float> out(static_cast<std::size_t>(samples), 0.0f);
    if (bin > 0)
    {
        // Bin b of a 512-point transform is b cycles per 512 samples, so for bin 16 the period is
        // 32 samples. The 0.5 amplitude keeps every sample inside [-1, 1].
        for (int i = 0; i < samples; ++i)
            out[static_cast<std::size_t>(i)] = 0.5f * std::sin(2.0f * 3.14159265f * bin * i / 512.0f);
    }
    return out;
}

void Play(z::Audio& audio, juce::AudioBuffer<float>& buffer)
{
    // The channel info built from the whole buffer covers every channel and sample, and the engine
    // writes its output back into the same buffer.
    audio.GetEngine().getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
}

int Peak(const std::vector<float>& spectrum)
{
    // Index of the largest bin; on ties max_element gives the first, so an all-zero spectrum
    // yields 0.
    return static_cast<int>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
}

// Counts how often the device-changed event reaches it.
class ChangeRecorder
{
public:
    bool OnChanged(const void*, const z::VoidEventArg&)
    {
        ++count;
        return false;
    }
    int count = 0;
};

TEST_F(AudioTest, InitialisesFromOptionsAndLogsDevices)
{
    z::Audio& audio = Make();
    EXPECT_EQ(&audio, z::Audio::GetInstance());
    const auto lines = log->From(kAudioChannel);
    // At least six lines are needed: the framed header and footer, the two device lines, a
    // device-type line and the closing line.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::string(80, '/'), lines[0]);
    EXPECT_EQ("Init...", lines[1]);
    EXPECT_EQ("Initializing audio device with i/o (0, 0) ...", lines[2]);
    EXPECT_EQ("Initializing audio device... DONE!", lines[3]);
    // The device types are listed (ALSA at least), each with its outputs and inputs.
    EXPECT_EQ("[0] ALSA", lines[4]);
    EXPECT_EQ(1u, log->Count(kAudioChannel, "Supported formats: WAV file, AIFF file"));
    // These are counted from the end because the device list in between varies with the machine.
    EXPECT_EQ("Init... DONE!", lines[lines.size() - 2]);
    EXPECT_EQ(std::string(80, '/'), lines.back());
}

TEST_F(AudioTest, ChannelOptionsDefaultAndConvert)
{
    // With no channel options at all, both counts fall back to 2.
    Make(false);
    EXPECT_EQ(1u, log->Count(kAudioChannel, "Initializing audio device with i/o (2, 2) ..."));
    z::Audio::DeleteInstance();

    // A numeric string is converted, the unset output count keeps its default, and a deviceSetup
    // that is not XML does not stop initialisation.
    z::Audio::Options["inputChannels"] = std::string("1");
    z::Audio::Options["deviceSetup"] = std::string("not xml <");
    z::Audio::GetInstance();
    EXPECT_EQ(1u, log->Count(kAudioChannel, "Initializing audio device with i/o (1, 2) ..."));
    z::Audio::DeleteInstance();

    z::Audio::Options["inputChannels"] = std::string("two");
    // An unconvertible count throws from GetInstance and leaves no instance behind.
    EXPECT_THROW(z::Audio::GetInstance(), Poco::SyntaxException);
    EXPECT_EQ(nullptr, z::Audio::GetExistingInstance());
}

TEST_F(AudioTest, DeviceChangesReachHandlersOnTheMainThread)
{
    z::Audio& audio = Make();
    ChangeRecorder recorder;
    audio.deviceChangedEvent.AddHandler(z::EventHandler<ChangeRecorder, z::VoidEventArg>(&recorder, &ChangeRecorder::OnChanged));
    // Drains the messages that initialisation queued, so the count starts from a known zero.
    Dispatch();
    recorder.count = 0;

    // The device manager tells its listeners; other broadcasters are ignored.
    audio.GetEngine().GetDeviceManager().sendSynchronousChangeMessage();
    juce::ChangeBroadcaster other;
    audio.GetEngine().changeListenerCallback(&other);
    // Nothing has arrived before dispatching, so the change is delivered through the message loop
    // and not inside the sending call.
    EXPECT_EQ(0, recorder.count);
    Dispatch();
    // One call after dispatching: the device manager's message counts and the foreign
    // broadcaster's does not.
    EXPECT_EQ(1, recorder.count);
}

TEST_F(AudioTest, SilentWhileNothingPlays)
{
    z::Audio& audio = Make();
    juce::AudioBuffer<float> buffer(2, 256);
    // Both channels hold a loud tone, so a silent result proves the engine overwrote them.
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom(c, 0, Sine(256, 8).data(), 256);
    Play(audio, buffer);
    // With no file playing, the engine clears the block instead of passing its input through.
    EXPECT_EQ(0.0f, buffer.getMagnitude(0, 256));
}

TEST_F(AudioTest, SpectrumAnalysesEveryFullWindow)
{
    z::Audio& audio = Make();
    audio.SetSpectrumEnabled(true);
    juce::AudioBuffer<float> buffer(1, 256);

    buffer.copyFrom(0, 0, Sine(256, 16).data(), 256);
    Play(audio, buffer);
    const std::vector<float> afterOne = audio.GetSpectrum();
    // There are 256 bins from a 512-sample window, and none is computed yet because only 256
    // samples have arrived.
    ASSERT_EQ(256u, afterOne.size());
    EXPECT_TRUE(std::all_of(afterOne.begin(), afterOne.end(), [](float v) { return v == 0.0f; }));

    buffer.copyFrom(0, 0, Sine(256, 16).data(), 256);
    Play(audio, buffer);
    const std::vector<float> afterTwo = audio.GetSpectrum();
    // Two 256-sample blocks complete a 512-sample window, the tone lands in bin 16, and every
    // magnitude lies in [0, 1].
    EXPECT_EQ(16, Peak(afterTwo));
    EXPECT_TRUE(std::all_of(afterTwo.begin(), afterTwo.end(), [](float v) { return v >= 0.0f && v <= 1.0f; }));

    // A block longer than the free space doubles the buffer; only its last window counts.
    std::vector<float> big = Sine(1536, 40);
    // The first 1536 samples are bin 40 and the last 512 are bin 90, 2048 in all.
    const std::vector<float> tail = Sine(512, 90);
    big.insert(big.end(), tail.begin(), tail.end());
    juce::AudioBuffer<float> large(1, 2048);
    large.copyFrom(0, 0, big.data(), 2048);
    EXPECT_EQ(1536u, audio.GetAnalysisBufferSize());
    Play(audio, large);
    EXPECT_EQ(3072u, audio.GetAnalysisBufferSize());
    // A peak at 90 rather than 40 shows that only the newest 512 samples were analysed.
    EXPECT_EQ(90, Peak(audio.GetSpectrum()));

    // Off clears everything; on again starts from an empty buffer.
    buffer.copyFrom(0, 0, Sine(256, 16).data(), 256);
    Play(audio, buffer);
    // Disabling resets both the spectrum and the samples gathered so far.
    audio.SetSpectrumEnabled(false);
    const std::vector<float> off = audio.GetSpectrum();
    EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](float v) { return v == 0.0f; }));
    audio.SetSpectrumEnabled(true);
    Play(audio, buffer);
    const std::vector<float> restarted = audio.GetSpectrum();
    // The 256 samples played after re-enabling are half a window, so the spectrum stays zero. The
    // 256 kept from before would have completed a window.
    EXPECT_TRUE(std::all_of(restarted.begin(), restarted.end(), [](float v) { return v == 0.0f; }));
}

TEST_F(AudioTest, PlayFileReportsWhatCannotBePlayed)
{
    z::Audio& audio = Make();
    quorbel::test::TemporaryDirectory dir;
    const std::string missing = dir.Path() + "/missing.wav";
    // A missing path and a directory fail with the same read error, and each is logged once.
    EXPECT_FALSE(audio.PlayFile(missing));
    EXPECT_FALSE(audio.PlayFile(dir.Path()));
    EXPECT_EQ(1u, log->Count(kAudioChannel, "Can't play file: '" + missing + "'. Can't read or does not exist."));
    EXPECT_EQ(1u, log->Count(kAudioChannel, "Can't play file: '" + dir.Path() + "'. Can't read or does not exist."));

    const std::string text = dir.Path() + "/notes.txt";
    std::ofstream(text) << "not a sound";
    // A readable file that no format recognises fails with a different message.
    EXPECT_FALSE(audio.PlayFile(text));
    EXPECT_EQ(1u, log->Count(kAudioChannel, "Can't play file: '" + text + "'. Unsupported format."));
}

TEST_F(AudioTest, PlaysAWaveFileUntilStopped)
{
    z::Audio& audio = Make();
    quorbel::test::TemporaryDirectory dir;
    const std::string wav = dir.Path() + "/tone.wav";
    // A one-second 440 Hz tone written by Python's own wave module.
    const std::string script =
        "import math, struct, sys, wave\n"
        "w = wave.open(sys.argv[1], 'wb')\n"
        "w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)\n"
        "w.writeframes(b''.join(struct.pack('<h', int(12000 * math.sin(2 * math.pi * 440 * i / 44100)))"
        " for i in range(44100)))\n"
        "w.close()\n";
    // Python writes the file in a child process, and a non-zero exit stops the test before
    // playback.
    Poco::ProcessHandle python = Poco::Process::launch("/usr/bin/python3", {"-c", script, wav});
    ASSERT_EQ(0, python.wait());

    // Prepares the engine at the file's rate and this block size before the transport starts.
    audio.GetEngine().prepareToPlay(512, 44100.0);
    ASSERT_TRUE(audio.PlayFile(wav));
    juce::AudioBuffer<float> buffer(2, 512);
    float loudest = 0.0f;
    // The transport reads ahead on its own thread; the first blocks may still be empty.
    for (int block = 0; block < 2000 && loudest == 0.0f; ++block)
    {
        // At most 2000 blocks with a 1 ms sleep after each empty one bound the wait to roughly two
        // seconds plus processing time.
        Play(audio, buffer);
        loudest = buffer.getMagnitude(0, 512);
        if (loudest == 0.0f)
            juce::Thread::sleep(1);
    }
    // The tone peaks at 12000/32768, about 0.37, so 0.1 separates real playback from near-silence.
    EXPECT_GT(loudest, 0.1f);

    audio.Stop();
    Play(audio, buffer);
    // The very next block after Stop is already silent.
    EXPECT_EQ(0.0f, buffer.getMagnitude(0, 512));
    // Pairs with the prepareToPlay call above before the fixture deletes the instance.
    audio.GetEngine().releaseResources();
}

}
