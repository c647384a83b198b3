#pragma once

namespace z
{

// The one clock of the GUI's timed behaviour (the spinner icon, the animator, auto-repeating
// buttons): monotonic, so setting the system time never stalls or rushes them. It follows the
// process clock (z::GetMicroseconds) unless a test fixes it with a GUIClock::Scope. Read on the
// main thread.
class GUIClock
{
public:
    static double GetMicroseconds();
    static double GetMilliseconds();

    // Fixes the clock while it lives, starting at the given time (milliseconds); Set and Advance
    // move it. Scopes nest: the previous setting comes back when a scope ends.
    class Scope
    {
    public:
        explicit Scope(double milliseconds);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        void Set(double milliseconds);
        void Advance(double milliseconds);

    private:
        bool savedFixed;
        double savedMicroseconds;
    };
};

}
