/*
 * Creates JUCE's message manager and runs its dispatch loop for a given time.
 */
#include "z_MessageLoop.h"

#include <juce_events/juce_events.h>

namespace z
{

void CreateMessageLoop()
{
    juce::MessageManager::getInstance();
}

void RunMessageLoop(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

}
