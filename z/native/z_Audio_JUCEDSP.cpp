// JUCE's DSP module (the audio object's spectrum transform), built as its own unit.
#include "z_Audio_JUCEConfig.h"

#include <juce_dsp/juce_dsp.cpp>
