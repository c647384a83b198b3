/*
 * Serves GUI time either from the process clock or from a value fixed by a live Scope. Each Scope
 * saves the previous fixed state on entry and restores it on exit, so nested scopes unwind in
 * order.
 */
#include "z_GUIClock.h"

#include "z_File.h"

namespace z
{

namespace
{

bool fixed = false;
double fixedMicroseconds = 0.0;

}

double GUIClock::GetMicroseconds()
{
    return fixed ? fixedMicroseconds : z::GetMicroseconds();
}

double GUIClock::GetMilliseconds()
{
    return GetMicroseconds() / 1000.0;
}

GUIClock::Scope::Scope(double milliseconds) : savedFixed(fixed), savedMicroseconds(fixedMicroseconds)
{
    fixed = true;
    // Milliseconds are stored as microseconds: 16.5 ms becomes 16500.
    fixedMicroseconds = milliseconds * 1000.0;
}

GUIClock::Scope::~Scope()
{
    fixed = savedFixed;
    fixedMicroseconds = savedMicroseconds;
}

void GUIClock::Scope::Set(double milliseconds)
{
    fixedMicroseconds = milliseconds * 1000.0;
}

void GUIClock::Scope::Advance(double milliseconds)
{
    fixedMicroseconds += milliseconds * 1000.0;
}

}
