#pragma once
#include "z_GamePads.h"

#include <array>

struct GLFWgamepadstate;

namespace Poco
{
class Logger;
}

namespace z
{

// GLFW's joystick and gamepad functions, the only way the back end reaches joysticks, so that
// tests can present joysticks of their own. Slots are GLFW joystick ids. Main thread only.
class PdrJoysticks
{
public:
    virtual ~PdrJoysticks() = default;

    virtual bool IsPresent(int jid) = 0;
    virtual bool IsGamepad(int jid) = 0;
    // Null when the joystick is not present.
    virtual const char* GetName(int jid) = 0;
    virtual const char* GetGUID(int jid) = 0;
    // Fills the state; without a mapping it is cleared and the result is false.
    virtual bool GetGamepadState(int jid, GLFWgamepadstate& state) = 0;
    virtual const unsigned char* GetButtons(int jid, int& count) = 0;
    virtual const float* GetAxes(int jid, int& count) = 0;
    // Adds SDL-style mapping lines to the database, replacing equal GUIDs; GLFW's result.
    virtual int UpdateGamepadMappings(const char* text) = 0;
};

// The real GLFW functions.
class PdrGLFWJoysticks : public PdrJoysticks
{
public:
    bool IsPresent(int jid) override;
    bool IsGamepad(int jid) override;
    const char* GetName(int jid) override;
    const char* GetGUID(int jid) override;
    bool GetGamepadState(int jid, GLFWgamepadstate& state) override;
    const unsigned char* GetButtons(int jid, int& count) override;
    const float* GetAxes(int jid, int& count) override;
    int UpdateGamepadMappings(const char* text) override;
};

// The GLFW gamepad back end, a process-wide singleton polled every frame. Reads the optional
// "gamecontrollerdb.txt" of the configuration folder when built, announces the joysticks already
// there, then follows GLFW joysticks 0 to 3. Main thread only.
class PdrGamePads : public GamePads
{
public:
    // Creates the instance on the first call (the application object must exist); it lives
    // until the process ends.
    static PdrGamePads* GetInstance();
    // The joysticks the instance uses when GetInstance creates it; the real GLFW functions unless
    // set. Tests call it before the first GetInstance and keep the object alive.
    static void SetInstanceJoysticks(PdrJoysticks* joysticks);

    // The program uses GetInstance; tests build their own over a fake.
    explicit PdrGamePads(PdrJoysticks& joysticks);
    ~PdrGamePads() override;

    void Update(double interval) override;

    const unsigned char* GetRawButtons(int slot, int& count) override;
    const float* GetRawAxes(int slot, int& count) override;

    // The two edges of a slot: texts, mapping flag and connected event; reset and disconnected event.
    void OnJoystickConnected(int slot);
    void OnJoystickDisconnected(int slot);

private:
    void LoadMappings();
    void ReadValues(int slot, GamePad& pad);

    PdrJoysticks& joysticks;
    Poco::Logger& logger;
    // One warning per connect for a joystick whose axes read outside -1 to 1.
    std::array<bool, GamePadSlot::COUNT> reportedBadAxis{};
};

}
