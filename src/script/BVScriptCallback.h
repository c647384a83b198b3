#pragma once

// The callbacks a control script may define, by index: the index is also the callback's bit in
// a script's callback set and running set. The names are the script globals looked up.
struct BVScriptCallback
{
    enum Type
    {
        INIT = 0,
        UPDATE,
        EXIT,
        ON_VALUE_CHANGED,
        ON_POINTER,
        ON_RECEIVE_MIDI,
        ON_RECEIVE_OSC,
        ON_RECEIVE_NOTIFY,
        ON_RECEIVE_GAMEPAD,
        COUNT
    };

    static constexpr const char* kNames[COUNT] = {"init",          "update",        "exit",
                                                  "onValueChanged", "onPointer",    "onReceiveMIDI",
                                                  "onReceiveOSC",  "onReceiveNotify", "onReceiveGamepad"};
};
