// The application's enumeration tables and global functions, in a state built the way the
// engine builds one.
#include "BVMotionSensor.h"
#include "BVScriptBindings.h"
#include "LuaScript.h"

#include "z_App.h"
#include "z_File.h"

#include <Poco/LocalDateTime.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Each test gets a fresh state. SetUp opens the standard libraries first, then adds the GLM, z and
// BV bindings in that order.
class BVScriptBindAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lua.OpenLibraries();
        BindGLM(lua);
        BindZ(lua);
        BindBV(lua);
    }

    // Compares the tostring result of each expression and streams the expression so that a failure
    // names it.
    void ExpectAll(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [expression, expected] : cases)
            EXPECT_EQ(Eval(lua, expression), expected) << expression;
    }

    // Parses the printed result with std::stod, so it throws if the expression does not print a
    // number.
    double Number(const std::string& expression)
    {
        return std::stod(Eval(lua, expression));
    }

    BVLuaState lua;
};

TEST_F(BVScriptBindAppTest, EnumerationTablesNameTheApplicationsCodes)
{
    // Names that a table lacks read as nil, as Shape.NONE and ValueType.COLOR show. The last case
    // counts the pairs of ValueField as zero even though its names can be read.
    ExpectAll({
        {"ControlType.BOX", "0"},
        {"ControlType.FADER", "4"},
        {"ControlType.RADIO", "9"},
        {"ControlType.GROUP", "100"},
        {"ControlType.GRID", "102"},
        {"Shape.RECTANGLE", "1"},
        {"Shape.HEXAGON", "6"},
        {"Shape.NONE", "nil"},
        {"OutlineStyle.EDGES", "2"},
        {"ButtonType.TOGGLE_RELEASE", "1"},
        {"ButtonType.TOGGLE_PRESS", "2"},
        {"RadioType.METER", "1"},
        {"Response.RELATIVE", "1"},
        {"PointerState.BEGIN", "0"},
        {"PointerState.END", "3"},
        {"PointerPriority.NEWEST", "1"},
        {"ValueType.STRING", "3"},
        {"ValueType.COLOR", "nil"},
        {"ValueField.DEFAULT", "2"},
        {"ValueProperty.LOCKED_DEFAULT_CURRENT", "2"},
        {"ValueProperty.DEFAULT_PULL", "3"},
        {"CursorDisplay.INACTIVE", "2"},
        {"Font.MONOSPACED", "1"},
        {"(function() local n = 0 for k in pairs(ValueField) do n = n + 1 end return n end)()", "0"},
    });
    // Changing an existing name, adding a new name and writing a numeric key are all refused with
    // the same sol error. The read that follows confirms that FADER still holds 4.
    for (const char* statement : {"ControlType.FADER = 5", "Font.BOLD = 2", "Shape[0] = 'x'"})
        EXPECT_EQ(RunScript(lua, statement), "sol: cannot modify the elements of an enumeration table") << statement;
    EXPECT_EQ(Eval(lua, "ControlType.FADER"), "4");
}

TEST_F(BVScriptBindAppTest, ByteConversions)
{
    // The bytes are little-endian and each is reduced modulo 256, so 256 gives 0 and -1 gives 255;
    // 1.5 rounds to 2. Missing, non-numeric and NaN arguments count as 0, and a fifth argument is
    // ignored. (0,0,0,128) is 0x80000000 read as a signed 32-bit integer. bytesToFloat reads the
    // same bytes as an IEEE single: 0x3F800000 is 1 and 0xBFC00000 is -1.5.
    ExpectAll({
        {"bytesToInt(1, 0, 0, 0)", "1"},
        {"bytesToInt(0, 0, 0, 128)", "-2147483648"},
        {"bytesToInt(255, 255, 255, 255)", "-1"},
        {"bytesToInt(256, 0, 0, 0)", "0"},
        {"bytesToInt(1.5, 0, 0, 0)", "2"},
        {"bytesToInt(-1, 0, 0, 0)", "255"},
        {"bytesToInt(0, 1, 0, 0)", "256"},
        {"bytesToInt(1)", "1"},
        {"bytesToInt()", "0"},
        {"bytesToInt('7', {}, nil, 0/0)", "0"},
        {"bytesToInt(1, 0, 0, 0, 99)", "1"},
        {"bytesToFloat(0, 0, 128, 63)", "1"},
        {"bytesToFloat(0, 0, 0, 0)", "0"},
        {"bytesToFloat(0, 0, 192, 191)", "-1.5"},
    });
}

TEST_F(BVScriptBindAppTest, DeviceAndClockFunctions)
{
    // Without an application instance the version expected is a default-constructed one.
    const z::App* app = z::App::GetInstance();
    const z::Version version = app ? app->GetAppVersion() : z::Version();
    // No motion sensors are present here, so the battery reads full, both sensors report false and
    // the readings are all zeros. hasGyroscope ignores its argument.
    ExpectAll({
        {"getBatteryLevel()", "1"},
        {"hasAccelerometer()", "false"},
        {"hasGyroscope('ignored')", "false"},
        {"table.concat(getAccelerometer(), ',')", "0,0,0"},
        {"table.concat(getGyroscope(), ',')", "0,0,0"},
        {"table.concat(getVersion(), '.')", version.ToString()},
    });
    // Reading a sensor stamps its access time with the application clock.
    const double before = z::GetMilliseconds();
    // An empty result means the statement ran without error.
    ASSERT_EQ(RunScript(lua, "getGyroscope()"), "");
    EXPECT_GE(BVMotionSensor::GetInstance()->GetLastAccess(BVMotionSensor::Kind::GYROSCOPE), before);
    EXPECT_LE(BVMotionSensor::GetInstance()->GetLastAccess(BVMotionSensor::Kind::GYROSCOPE), z::GetMilliseconds());

    // The local date and time of the call; a second boundary may pass between the reads.
    const Poco::LocalDateTime start;
    ASSERT_EQ(RunScript(lua, "d = getDate() t = getTime()"), "");
    const Poco::LocalDateTime end;
    // Both tables have four entries, and their lengths are concatenated into "44".
    EXPECT_EQ(Eval(lua, "#d .. #t"), "44");
    // d[4] is the time zone differential, compared with Poco's tzd in seconds.
    EXPECT_EQ(Number("d[4]"), start.tzd());
    // In the order of Poco's constructor: year, month and day from d, then hour, minute, second
    // and millisecond from t.
    const Poco::LocalDateTime read(static_cast<int>(Number("d[1]")), static_cast<int>(Number("d[2]")),
                                   static_cast<int>(Number("d[3]")), static_cast<int>(Number("t[1]")),
                                   static_cast<int>(Number("t[2]")), static_cast<int>(Number("t[3]")),
                                   static_cast<int>(Number("t[4]")));
    // The value read back keeps only whole milliseconds, so it may fall up to 1000 microseconds of
    // Poco's Timestamp before start.
    EXPECT_GE(read.timestamp(), start.timestamp() - 1000);
    EXPECT_LE(read.timestamp(), end.timestamp());
}

TEST_F(BVScriptBindAppTest, EveryGlobalIsRegistered)
{
    // Each of these must be a function, and each of the names below must be a table.
    for (const char* name : {"getVersion", "getDate", "getTime", "getBatteryLevel", "hasAccelerometer", "getAccelerometer",
                             "hasGyroscope", "getGyroscope", "bytesToInt", "bytesToFloat", "sendOSC", "sendMIDI"})
        EXPECT_EQ(Eval(lua, std::string("type(") + name + ")"), "function") << name;
    for (const char* name : {"ControlType", "Shape", "OutlineStyle", "ButtonType", "RadioType", "Response", "PointerState",
                             "PointerPriority", "ValueType", "ValueField", "ValueProperty", "CursorDisplay", "Font", "json",
                             "Properties", "Values", "Children", "MIDIMessage", "OSCMessage", "LocalMessage",
                             "GamePadMessage", "Messages", "Control", "JSON_null"})
        EXPECT_EQ(Eval(lua, std::string("type(") + name + ")"), "table") << name;
}

}
