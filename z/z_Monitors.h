#pragma once

namespace z
{

// The list of the machine's monitors. One process-wide instance, made on the first request
// with create true and never deleted; the frame step refreshes it every few seconds.
// Stand-in until the display layer lands: the list is empty and a refresh finds nothing.
class Monitors
{
public:
    virtual ~Monitors();

    // The instance; null when it was never created and create is false. No lock: main thread.
    static Monitors* GetInstance(bool create);

    // Refreshes the list from the window system.
    virtual void Update();

protected:
    Monitors();
};

}
