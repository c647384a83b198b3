#pragma once

// The audio and MIDI library's message loop (JUCE, in z/native/z_MessageLoop_JUCE.cpp), which
// delivers the library's own callbacks on the thread that made it. Main thread only.
namespace z
{

// Makes the calling thread the library's message thread; later calls do nothing.
void CreateMessageLoop();
// Runs the loop for that long, creating it first when needed.
void RunMessageLoop(int milliseconds);

}
