#pragma once

namespace z
{

// Sets a flag for the life of the scope and puts the previous value back, so that nested
// scopes and early returns leave it as they found it.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : flag(flag), saved(flag) { flag = true; }
    ~FlagScope() { flag = saved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
    bool saved;
};

}
