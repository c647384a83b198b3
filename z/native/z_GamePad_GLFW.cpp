/*
 * Gives the program its gamepads through GLFW, with every GLFW call made through a PdrJoysticks
 * object so that tests can supply their own. A single PdrGamePads lives in a function-local
 * Holder: GetInstance builds it lazily under the holder's mutex, over the test joysticks if
 * SetInstanceJoysticks set any, otherwise over the real GLFW functions. Construction loads the
 * optional mapping file from the configuration folder and announces the slots already present.
 * Each Update compares a slot's presence with the pad's present flag to raise connect and
 * disconnect edges. It then fills the values of present pads through the kInputSources table.
 */
#include "z_GamePad_GLFW.h"

#include "z_App.h"
#include "z_File.h"
#include "z_Log.h"
#include "z_Text.h"

#include <GLFW/glfw3.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>

#include <cmath>

namespace z
{
namespace
{

// Where each input comes from in GLFW's gamepad state.
struct InputSource
{
    // True when the input reads an axis of the gamepad state, false when it reads a button.
    bool axis;
    int index;
};

// Indexed by GamePadInput, so the entries must keep that enum's order; the static_assert below
// checks only the count, not the order.
constexpr InputSource kInputSources[] = {
    {true, GLFW_GAMEPAD_AXIS_LEFT_X},
    {true, GLFW_GAMEPAD_AXIS_LEFT_Y},
    {true, GLFW_GAMEPAD_AXIS_RIGHT_X},
    {true, GLFW_GAMEPAD_AXIS_RIGHT_Y},
    {true, GLFW_GAMEPAD_AXIS_LEFT_TRIGGER},
    {true, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER},
    {false, GLFW_GAMEPAD_BUTTON_DPAD_UP},
    {false, GLFW_GAMEPAD_BUTTON_DPAD_DOWN},
    {false, GLFW_GAMEPAD_BUTTON_DPAD_LEFT},
    {false, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT},
    {false, GLFW_GAMEPAD_BUTTON_A},
    {false, GLFW_GAMEPAD_BUTTON_B},
    {false, GLFW_GAMEPAD_BUTTON_X},
    {false, GLFW_GAMEPAD_BUTTON_Y},
    {false, GLFW_GAMEPAD_BUTTON_LEFT_THUMB},
    {false, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB},
    {false, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER},
    {false, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER},
    {false, GLFW_GAMEPAD_BUTTON_START},
    {false, GLFW_GAMEPAD_BUTTON_BACK},
    {false, GLFW_GAMEPAD_BUTTON_GUIDE},
};
static_assert(sizeof(kInputSources) / sizeof(kInputSources[0]) == GamePadInput::COUNT);

const char* const kMappingFile = "gamecontrollerdb.txt";

// Valid slots run from 0 to GamePadSlot::COUNT - 1, the same numbers used as GLFW joystick ids.
bool IsSlot(int slot)
{
    return slot >= 0 && slot < GamePadSlot::COUNT;
}

// The instance and the joysticks it will use; the instance is deleted at process exit.
struct Holder
{
    // Runs at static destruction and deletes only the instance; the joysticks set by
    // SetInstanceJoysticks are never owned or deleted here.
    ~Holder()
    {
        delete instance;
    }

    PdrGamePads* instance = nullptr;
    PdrJoysticks* joysticks = nullptr;
    // The default joysticks, used when no others were set before the instance is created.
    PdrGLFWJoysticks glfw;
    Poco::Mutex mutex;
};

Holder& GamePadHolder()
{
    static Holder holder;
    return holder;
}

}

// ---- PdrGLFWJoysticks ----

bool PdrGLFWJoysticks::IsPresent(int jid)
{
    return glfwJoystickPresent(jid) == GLFW_TRUE;
}

bool PdrGLFWJoysticks::IsGamepad(int jid)
{
    return glfwJoystickIsGamepad(jid) == GLFW_TRUE;
}

const char* PdrGLFWJoysticks::GetName(int jid)
{
    return glfwGetJoystickName(jid);
}

const char* PdrGLFWJoysticks::GetGUID(int jid)
{
    return glfwGetJoystickGUID(jid);
}

bool PdrGLFWJoysticks::GetGamepadState(int jid, GLFWgamepadstate& state)
{
    return glfwGetGamepadState(jid, &state) == GLFW_TRUE;
}

const unsigned char* PdrGLFWJoysticks::GetButtons(int jid, int& count)
{
    return glfwGetJoystickButtons(jid, &count);
}

const float* PdrGLFWJoysticks::GetAxes(int jid, int& count)
{
    return glfwGetJoystickAxes(jid, &count);
}

int PdrGLFWJoysticks::UpdateGamepadMappings(const char* text)
{
    return glfwUpdateGamepadMappings(text);
}

// ---- PdrGamePads ----

PdrGamePads* PdrGamePads::GetInstance()
{
    Holder& holder = GamePadHolder();
    Poco::Mutex::ScopedLock lock(holder.mutex);
    // The joysticks are chosen only at this first creation; calling SetInstanceJoysticks
    // afterwards does not affect the existing instance.
    if (!holder.instance)
        holder.instance = new PdrGamePads(holder.joysticks ? *holder.joysticks : holder.glfw);
    return holder.instance;
}

void PdrGamePads::SetInstanceJoysticks(PdrJoysticks* joysticks)
{
    Holder& holder = GamePadHolder();
    Poco::Mutex::ScopedLock lock(holder.mutex);
    holder.joysticks = joysticks;
}

PdrGamePads::PdrGamePads(PdrJoysticks& joysticks)
    : joysticks(joysticks), logger(GetLogger("z.glfw.PdrGamePads"))
{
    LogDebug(logger, "CONSTRUCT");
    LoadMappings();
    // Slots that are already present raise their connected edge here, so Update does not see them
    // as new later.
    for (int slot = 0; slot < GamePadSlot::COUNT; ++slot)
    {
        if (joysticks.IsPresent(slot))
            OnJoystickConnected(slot);
    }
}

PdrGamePads::~PdrGamePads() = default;

void PdrGamePads::LoadMappings()
{
    App* app = App::GetInstance();
    // There is no application object, or it has no configuration path, so the mapping file is
    // skipped.
    const std::string confPath = app ? app->GetConfPath() : std::string();
    // Without a configuration folder a relative name would read from the working directory.
    if (confPath.empty())
        return;
    const std::string path = JoinPath(confPath, kMappingFile);
    try
    {
        // A missing or unreadable file is skipped without a log entry; only exceptions thrown
        // while reading it are logged as errors.
        if (!IsReadableFile(path))
            return;
        const std::string text = ReadFileText(path);
        const int result = joysticks.UpdateGamepadMappings(text.c_str());
        LogNotice(logger, "Updated GamePad mappings from '%s': %?d", path, result);
    }
    catch (const Poco::Exception& e)
    {
        LogError(logger, "Cannot read GamePad mappings from '%s': %s", path, e.displayText());
    }
}

void PdrGamePads::Update(double interval)
{
    for (int slot = 0; slot < GamePadSlot::COUNT; ++slot)
    {
        GamePad& pad = *GetGamePad(slot);
        const bool now = joysticks.IsPresent(slot);
        // Acts only on a change of presence, so each plug or unplug raises exactly one connected
        // or disconnected call.
        if (now != pad.present)
        {
            if (now)
                OnJoystickConnected(slot);
            else
                OnJoystickDisconnected(slot);
        }
        // The check comes after the edge handling, so a pad connected in this same frame already
        // has its values read.
        if (pad.present)
            ReadValues(slot, pad);
    }
}

void PdrGamePads::ReadValues(int slot, GamePad& pad)
{
    // Zero-initialised so that every input reads 0 when the state cannot be filled.
    GLFWgamepadstate state{};
    // Without a mapping GLFW clears the state and fails, so every value reads 0.
    joysticks.GetGamepadState(slot, state);
    bool badAxis = false;
    for (int i = 0; i < GamePadInput::COUNT; ++i)
    {
        const InputSource& source = kInputSources[i];
        float value;
        if (source.axis)
        {
            value = state.axes[source.index];
            // A NaN axis reads 0, and an axis out of range is pinned to its nearer bound, for
            // example 1.3 becomes 1 and -2 becomes -1; both cases count as a bad axis.
            if (std::isnan(value))
            {
                value = 0.0f;
                badAxis = true;
            }
            else if (value < -1.0f || value > 1.0f)
            {
                value = value < 0.0f ? -1.0f : 1.0f;
                badAxis = true;
            }
        }
        else
        {
            // Any state other than GLFW_RELEASE counts as pressed and reads 1.
            value = state.buttons[source.index] != GLFW_RELEASE ? 1.0f : 0.0f;
        }
        pad.values[static_cast<std::size_t>(i)] = value;
    }
    const auto index = static_cast<std::size_t>(slot);
    // The warning is given at most once per connection; OnJoystickConnected clears the flag again.
    if (badAxis && !reportedBadAxis[index])
    {
        reportedBadAxis[index] = true;
        LogWarning(logger, "GamePad %d reports axis values outside -1 to 1; clamped", slot);
    }
}

const unsigned char* PdrGamePads::GetRawButtons(int slot, int& count)
{
    // An invalid slot returns null and leaves count untouched.
    if (!IsSlot(slot))
        return nullptr;
    return joysticks.GetButtons(slot, count);
}

const float* PdrGamePads::GetRawAxes(int slot, int& count)
{
    if (!IsSlot(slot))
        return nullptr;
    return joysticks.GetAxes(slot, count);
}

void PdrGamePads::OnJoystickConnected(int slot)
{
    GamePad* pad = GetGamePad(slot);
    if (!pad)
        return;
    // GLFW gives null texts for a joystick that went away in the meantime.
    const char* guid = joysticks.GetGUID(slot);
    const char* name = joysticks.GetName(slot);
    pad->GUID = guid ? guid : "Unknown";
    pad->name = name ? name : "Unknown";
    // Without a mapping, ReadValues still runs but every value reads 0.
    pad->hasMapping = joysticks.IsGamepad(slot);
    pad->present = true;
    reportedBadAxis[static_cast<std::size_t>(slot)] = false;
    if (!pad->hasMapping)
        LogWarning(logger, "PluggedIn: !glfwJoystickIsGamepad");
    NotifyConnected(slot);
}

void PdrGamePads::OnJoystickDisconnected(int slot)
{
    GamePad* pad = GetGamePad(slot);
    if (!pad)
        return;
    pad->Reset();
    NotifyDisconnected(slot);
}

}
