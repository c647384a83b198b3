#pragma once
// Settings of the JUCE modules that only the audio object uses, the same in every unit that
// includes them. The shared JUCE library links no FLAC or Ogg Vorbis codec, so those formats
// stay out.
#define JUCE_USE_FLAC 0
#define JUCE_USE_OGGVORBIS 0
