/*
 * Stands in for the GLFW joystick queries with sixteen slots that tests fill through operator[] or
 * sticks, while mapping text still goes to the base class's parser. Presence, gamepad, name, GUID
 * and state queries look a slot up through At, which answers null for an id outside 0 to 15, and
 * then through Present, which counts each query for a missing stick in absentQueries. IsPresent
 * records every asked id in probed. Clear unplugs every slot and zeroes the counters, so tests
 * call it before setting up their sticks.
 */
#pragma once
#include "z_GamePad_GLFW.h"

#include <GLFW/glfw3.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace quorbel::test
{

// Joysticks that tests plug, unplug and move. Mapping text still goes to GLFW's real parser.
class GamePadFakeJoysticks : public z::PdrGLFWJoysticks
{
public:
    struct Stick
    {
        bool present = false;
        bool gamepad = true;
        std::string name = "Fake Pad";
        std::string guid = "0300000000000000000000000000fa4e";
        GLFWgamepadstate state{};
        std::vector<float> axes;
        std::vector<unsigned char> buttons;
    };

    void Clear()
    {
        // Assigning {} gives each slot a default Stick, with present false.
        sticks = {};
        probed.clear();
        absentQueries = 0;
        mappingCalls = 0;
    }

    // at() throws std::out_of_range for an id outside 0 to 15, while the overrides treat such an
    // id as absent.
    Stick& operator[](int jid)
    {
        return sticks.at(static_cast<std::size_t>(jid));
    }

    bool IsPresent(int jid) override
    {
        probed.insert(jid);
        return At(jid) && At(jid)->present;
    }

    bool IsGamepad(int jid) override
    {
        return Present(jid) && At(jid)->gamepad;
    }

    const char* GetName(int jid) override
    {
        return Present(jid) ? At(jid)->name.c_str() : nullptr;
    }

    const char* GetGUID(int jid) override
    {
        return Present(jid) ? At(jid)->guid.c_str() : nullptr;
    }

    // Like GLFW: cleared and false without a mapping.
    bool GetGamepadState(int jid, GLFWgamepadstate& state) override
    {
        state = GLFWgamepadstate{};
        if (!Present(jid) || !At(jid)->gamepad)
            return false;
        state = At(jid)->state;
        return true;
    }

    // Buttons and axes check presence directly, so they leave absentQueries unchanged; an empty
    // list answers null and leaves count untouched.
    const unsigned char* GetButtons(int jid, int& count) override
    {
        if (!At(jid) || !At(jid)->present || At(jid)->buttons.empty())
            return nullptr;
        count = static_cast<int>(At(jid)->buttons.size());
        return At(jid)->buttons.data();
    }

    const float* GetAxes(int jid, int& count) override
    {
        if (!At(jid) || !At(jid)->present || At(jid)->axes.empty())
            return nullptr;
        count = static_cast<int>(At(jid)->axes.size());
        return At(jid)->axes.data();
    }

    int UpdateGamepadMappings(const char* text) override
    {
        ++mappingCalls;
        return PdrGLFWJoysticks::UpdateGamepadMappings(text);
    }

    std::array<Stick, 16> sticks;
    // Every joystick id asked for presence.
    std::set<int> probed;
    // Mapping, text or state queries for a joystick that is not there.
    int absentQueries = 0;
    int mappingCalls = 0;

private:
    Stick* At(int jid)
    {
        if (jid < 0 || jid >= static_cast<int>(sticks.size()))
            return nullptr;
        return &sticks[static_cast<std::size_t>(jid)];
    }

    bool Present(int jid)
    {
        if (At(jid) && At(jid)->present)
            return true;
        ++absentQueries;
        return false;
    }
};

}
