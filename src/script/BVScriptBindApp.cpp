// The application's enumeration tables and global functions of the script API.
#include "BVEnumTexts.h"
#include "BVLua.h"
#include "BVMotionSensor.h"
#include "BVScriptBindBV.h"
#include "BVScriptEnumEntries.h"
#include "z_App.h"

#include <Poco/LocalDateTime.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// Pushes a new sequence holding the numbers at keys 1, 2, ... in the given order. The table is
// presized to the count and left on top of the stack.
void PushArray(lua_State* state, std::initializer_list<double> numbers)
{
    lua_createtable(state, static_cast<int>(numbers.size()), 0);
    int position = 1;
    for (double n : numbers)
    {
        lua_pushnumber(state, n);
        lua_rawseti(state, -2, position++);
    }
}

// An argument as one byte: the number rounded half away from zero, its lowest 8 bits; anything
// that is no number (or no finite one) counts as 0.
std::uint32_t ByteArgument(lua_State* state, int index)
{
    // Only the type is checked, so a numeric string such as "12" still counts as 0.
    if (lua_type(state, index) != LUA_TNUMBER)
        return 0;
    double n = std::round(lua_tonumber(state, index));
    if (!std::isfinite(n))
        return 0;
    // fmod keeps the sign of the dividend, so -1 stays -1 and the correction below turns it into
    // 255. 300 gives 44, and -0.5 rounds to -1 and so also gives 255.
    n = std::fmod(n, 256.0);
    if (n < 0.0)
        n += 256.0;
    return static_cast<std::uint32_t>(n);
}

std::uint32_t BytePattern(lua_State* state)
{
    // Arguments 1 to 4 fill the bytes from least to most significant. (1, 0, 0, 0) gives 1, and
    // (0, 0, 0, 128) sets only the top bit.
    return ByteArgument(state, 1) | ByteArgument(state, 2) << 8 | ByteArgument(state, 3) << 16 |
           ByteArgument(state, 4) << 24;
}

int GetVersion(lua_State* state)
{
    // A version property of the wrong kind throws; that becomes the script's error.
    return BVLuaErrors::Guard(state, [state] {
        // With no app instance, the four entries come from a default-constructed version.
        const z::App* app = z::App::GetInstance();
        const z::Version version = app ? app->GetAppVersion() : z::Version();
        PushArray(state, {double(version.major), double(version.minor), double(version.patch), double(version.build)});
        return 1;
    });
}

int GetDate(lua_State* state)
{
    const Poco::LocalDateTime now;
    // The fourth entry is Poco's time zone differential, in seconds.
    PushArray(state, {double(now.year()), double(now.month()), double(now.day()), double(now.tzd())});
    return 1;
}

int GetTime(lua_State* state)
{
    const Poco::LocalDateTime now;
    PushArray(state, {double(now.hour()), double(now.minute()), double(now.second()), double(now.millisecond())});
    return 1;
}

int GetBatteryLevel(lua_State* state)
{
    // Reports the constant 1 on every call.
    lua_pushnumber(state, 1.0);
    return 1;
}

// Instantiated once per sensor kind, so each instance is a plain lua_CFunction that can sit in the
// function table below.
template <BVMotionSensor::Kind::Type kind>
int HasSensor(lua_State* state)
{
    lua_pushboolean(state, BVMotionSensor::GetInstance()->IsAvailable(kind));
    return 1;
}

template <BVMotionSensor::Kind::Type kind>
int GetSensor(lua_State* state)
{
    const BVMotionSensor::Reading reading = BVMotionSensor::GetInstance()->GetReading(kind);
    PushArray(state, {reading.x, reading.y, reading.z});
    return 1;
}

int BytesToInt(lua_State* state)
{
    // The cast reads the pattern as a signed 32-bit value, so bytes (255, 255, 255, 255) give -1
    // and (0, 0, 0, 128) gives the lowest int32.
    lua_pushnumber(state, static_cast<std::int32_t>(BytePattern(state)));
    return 1;
}

int BytesToFloat(lua_State* state)
{
    const std::uint32_t pattern = BytePattern(state);
    float value = 0.0f;
    // memcpy takes the four bytes as a float without breaking aliasing rules. Bytes (0, 0, 128,
    // 63) form the pattern 0x3F800000, which reads as 1.0.
    std::memcpy(&value, &pattern, sizeof value);
    lua_pushnumber(state, value);
    return 1;
}

}

void BindBVEnumerations(BVLuaState& lua)
{
    BVLuaEnum::SetGlobal(lua, "ControlType", ControlTypeEntries());
    BVLuaEnum::SetGlobal(lua, "Shape", EnumEntries(ControlShapeTexts()));
    BVLuaEnum::SetGlobal(lua, "OutlineStyle", {{"FULL", 0}, {"CORNERS", 1}, {"EDGES", 2}});
    BVLuaEnum::SetGlobal(lua, "ButtonType", {{"MOMENTARY", 0}, {"TOGGLE_RELEASE", 1}, {"TOGGLE_PRESS", 2}});
    BVLuaEnum::SetGlobal(lua, "RadioType", {{"SELECT", 0}, {"METER", 1}});
    BVLuaEnum::SetGlobal(lua, "Response", EnumEntries(ResponseTexts()));
    // ScriptPointerState maps player phases into these numbers, so the two must stay in step.
    BVLuaEnum::SetGlobal(lua, "PointerState", {{"BEGIN", 0}, {"ACTIVE", 1}, {"MOVE", 2}, {"END", 3}});
    BVLuaEnum::SetGlobal(lua, "PointerPriority", {{"OLDEST", 0}, {"NEWEST", 1}});
    BVLuaEnum::SetGlobal(lua, "ValueType", ValueTypeEntries());
    BVLuaEnum::SetGlobal(lua, "ValueField", {{"CURRENT", 0}, {"LAST", 1}, {"DEFAULT", 2}});
    BVLuaEnum::SetGlobal(lua, "ValueProperty",
                         {{"TYPE", 0}, {"LOCKED", 1}, {"LOCKED_DEFAULT_CURRENT", 2}, {"DEFAULT_PULL", 3}});
    BVLuaEnum::SetGlobal(lua, "CursorDisplay", {{"ALWAYS", 0}, {"ACTIVE", 1}, {"INACTIVE", 2}});
    BVLuaEnum::SetGlobal(lua, "Font", {{"DEFAULT", 0}, {"MONOSPACED", 1}});
}

void BindBVFunctions(BVLuaState& lua)
{
    // Static, because SetLazyGlobal is given the address of each entry's function. That address
    // must stay valid for as long as any state may still resolve the name.
    static const std::pair<const char*, lua_CFunction> functions[] = {
        {"getVersion", &GetVersion},
        {"getDate", &GetDate},
        {"getTime", &GetTime},
        {"getBatteryLevel", &GetBatteryLevel},
        {"hasAccelerometer", &HasSensor<BVMotionSensor::Kind::ACCELEROMETER>},
        {"getAccelerometer", &GetSensor<BVMotionSensor::Kind::ACCELEROMETER>},
        {"hasGyroscope", &HasSensor<BVMotionSensor::Kind::GYROSCOPE>},
        {"getGyroscope", &GetSensor<BVMotionSensor::Kind::GYROSCOPE>},
        {"bytesToInt", &BytesToInt},
        {"bytesToFloat", &BytesToFloat},
    };
    for (const auto& [name, function] : functions)
        lua.SetLazyGlobal(name, &function);
}
