#pragma once
#include <cstdint>

// Mode of the editor network: off, connected to an editor as a client, or serving editors.
struct BVEditorNetworkState
{
    enum Type : std::int32_t
    {
        OFF = 0,
        CLIENT = 1,
        SERVER = 2
    };
};
