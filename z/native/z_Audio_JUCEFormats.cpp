// JUCE's audio file formats, which only the audio object uses, built as their own unit.
#include "z_Audio_JUCEConfig.h"

#include <juce_audio_formats/juce_audio_formats.cpp>
