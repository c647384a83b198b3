/*
 * Tests how a control turns message parts into data. EvaluatePartial reads one part (a constant
 * text, a named value, the control's index or a property path) and returns a BVProperty of the
 * requested conversion, with numbers scaled between scaleMin and scaleMax. BuildOSCMessage joins
 * the address parts as text with no separators and adds one argument per part it can convert;
 * WritePartialText gives a single part's text on its own. Describe reduces each result to "TYPE
 * text", so each case is one string compare. The last test sends built packets over loopback UDP
 * to oscdump, so an independent decoder checks the bytes.
 */
#include "BVControl.h"
#include "BVOSCMessageDesc.h"
#include "MessageTestSupport.h"

#include "z_OSCOutboundPacket.h"

#include <Poco/Mutex.h>
#include <Poco/Net/DatagramSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/Thread.h>
#include <Poco/Timestamp.h>

#include <gtest/gtest.h>
#include <osc/OscException.h>
#include <osc/OscReceivedElements.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using quorbel::test::MakeControl;
using quorbel::test::Part;
using quorbel::test::SetCurrent;

namespace
{

// liblo's oscdump on a free loopback port, its output lines collected by a reader thread.
// Ended when the object goes.
class Oscdump
{
public:
    // port and output are declared before handle, so both are initialised by the time Launch runs
    // in this list.
    Oscdump() : port(FreePort()), handle(Launch(port, output))
    {
        // Collects oscdump's output line by line until the pipe reaches the end of its stream.
        reader.startFunc([this] {
            Poco::PipeInputStream in(output);
            std::string line;
            while (std::getline(in, line))
            {
                // WaitForLine reads these lines from the test thread, so each append is locked.
                Poco::Mutex::ScopedLock lock(mutex);
                lines.push_back(line);
            }
        });
    }

    ~Oscdump()
    {
        // Killing oscdump and waiting for it first lets its output end, so the reader leaves its
        // loop before the join.
        if (Poco::Process::isRunning(handle))
            Poco::Process::kill(handle);
        handle.wait();
        reader.join();
    }

    // Waits, at most the given time, for a line holding the text; returns that line or "".
    std::string WaitForLine(const std::string& text, int limitMs)
    {
        // elapsed() counts microseconds, hence the factor of 1000 below.
        const Poco::Timestamp start;
        for (;;)
        {
            {
                // The lock covers only the scan, so the reader can append while this thread
                // sleeps.
                Poco::Mutex::ScopedLock lock(mutex);
                for (const std::string& line : lines)
                {
                    if (line.find(text) != std::string::npos)
                        return line;
                }
            }
            if (start.elapsed() > Poco::Timestamp::TimeDiff(limitMs) * 1000)
                return std::string();
            Poco::Thread::sleep(5);
        }
    }

    const int port;

private:
    static int FreePort()
    {
        // Binding port 0 lets the system pick a free port; the probe socket closes on return,
        // leaving the port for oscdump.
        Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
        return probe.address().port();
    }

    static Poco::ProcessHandle Launch(int port, Poco::Pipe& output)
    {
        // Only standard output is piped; standard input and error are not.
        return Poco::Process::launch("/usr/bin/oscdump", {"-L", std::to_string(port)}, nullptr, &output, nullptr);
    }

    Poco::Pipe output;
    Poco::ProcessHandle handle;
    Poco::Thread reader;
    Poco::Mutex mutex;
    std::vector<std::string> lines;
};

// The result's type and its whole-value text.
std::string Describe(const BVProperty& p)
{
    std::string text;
    p.GetString(text);
    // Indexed by GetType, so this order must match BVProperty's type numbering.
    static const char* names[] = {"BOOLEAN", "INTEGER", "FLOAT", "STRING", "COLOR", "RECTANGLE"};
    return std::string(names[p.GetType()]) + " " + text;
}

// A root group holding three faders; the third one is "f2" with x = 0.5.
class BVControlOSC : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeControl(BVControlType::GROUP, "root");
        for (const char* name : {"f0", "f1", "f2"})
            root->AddChild(MakeControl(BVControlType::FADER, name));
        fader = root->GetChildren()[2];
        SetCurrent(*fader, "x", 0.5f);
    }

    // Defaults to a 0..1 scale, under which numeric values pass through unchanged.
    std::string Evaluate(const BVControl& control, BVMessagePartial::Type type, const std::string& value,
                         BVProperty::Type conversion, float scaleMin = 0.0f, float scaleMax = 1.0f)
    {
        return Describe(control.EvaluatePartial(type, value, conversion, scaleMin, scaleMax));
    }

    Poco::AutoPtr<BVControl> root;
    Poco::AutoPtr<BVControl> fader;
};

TEST_F(BVControlOSC, Constants)
{
    struct Case
    {
        const char* text;
        BVProperty::Type conversion;
        const char* expected;
    };
    // Constants ignore the 0..127 scale passed below. The whole text must parse, so "12abc" gives
    // 0, while a thousands comma is accepted. Booleans take on/off in any letter case, or a
    // nonzero number. Strings keep their spaces, and COLOR and RECTANGLE are not produced, so they
    // come back as BOOLEAN false.
    const Case cases[] = {
        {"12abc", BVProperty::INTEGER, "INTEGER 0"},
        {"1,000", BVProperty::INTEGER, "INTEGER 1000"},
        {"-7", BVProperty::INTEGER, "INTEGER -7"},
        {"on", BVProperty::BOOLEAN, "BOOLEAN true"},
        {"Off", BVProperty::BOOLEAN, "BOOLEAN false"},
        {"3", BVProperty::BOOLEAN, "BOOLEAN true"},
        {"maybe", BVProperty::BOOLEAN, "BOOLEAN false"},
        {"2.5", BVProperty::FLOAT, "FLOAT 2.5"},
        {"1,234.5", BVProperty::FLOAT, "FLOAT 1234.5"},
        {"x", BVProperty::FLOAT, "FLOAT 0"},
        {" /a b ", BVProperty::STRING, "STRING  /a b "},
        {"FF0000", BVProperty::COLOR, "BOOLEAN false"},
        {"1;2;3;4", BVProperty::RECTANGLE, "BOOLEAN false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(*fader, BVMessagePartial::CONSTANT, c.text, c.conversion, 0.0f, 127.0f), c.expected)
            << c.text;
}

TEST_F(BVControlOSC, FloatValueByConversion)
{
    // 0.5 in 0..127 is 63.5.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 127.0f), "FLOAT 63.5");
    // 63.5 rounds away from zero.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::INTEGER, 0.0f, 127.0f), "INTEGER 64");
    // 0.5 in 0..1 rounds to 1.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::INTEGER), "INTEGER 1");
    // A negative range: 0.5 × −127 = −63.5, rounded away from zero to −64.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::INTEGER, 0.0f, -127.0f), "INTEGER -64");
    // A STRING conversion of a float writes the scaled number as text.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::STRING), "STRING 0.5");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::STRING, 0.0f, 127.0f), "STRING 63.5");
    // Beyond the value's own 0..1 range: evaluation never clamps.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::STRING, 0.0f, 4.0f), "STRING 2");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::BOOLEAN), "BOOLEAN true");
    // −1 + 0.5 × 2 is 0, which is false.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::BOOLEAN, -1.0f, 1.0f), "BOOLEAN false");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::COLOR), "BOOLEAN false");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::RECTANGLE), "BOOLEAN false");
    // A missing value is false, whatever the conversion.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "nope", BVProperty::INTEGER), "BOOLEAN false");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "nope", BVProperty::STRING), "BOOLEAN false");
    // A locked value is still evaluated, and the control stays as it was.
    fader->GetValueMap().at("x").locked = true;
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::STRING, 0.0f, 127.0f), "STRING 63.5");
    EXPECT_EQ(fader->GetValueFloat("x"), 0.5f);
}

TEST_F(BVControlOSC, IntegerBooleanAndTextValues)
{
    Poco::AutoPtr<BVControl> radio = MakeControl(BVControlType::RADIO);
    SetCurrent(*radio, "x", 3);
    // Radio values are integers: 3 × 0.5 = 1.5 as FLOAT, and 1 + 3 × 1 = 4 as INTEGER.
    EXPECT_EQ(Evaluate(*radio, BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 0.5f), "FLOAT 1.5");
    EXPECT_EQ(Evaluate(*radio, BVMessagePartial::VALUE, "x", BVProperty::INTEGER, 1.0f, 2.0f), "INTEGER 4");
    // The scaled 1.5 goes back into the integer field, which rounds it.
    EXPECT_EQ(Evaluate(*radio, BVMessagePartial::VALUE, "x", BVProperty::STRING, 0.0f, 0.5f), "STRING 2");
    // 3 × 0.1 = 0.3 goes back into the integer field as 0, hence false.
    EXPECT_EQ(Evaluate(*radio, BVMessagePartial::VALUE, "x", BVProperty::BOOLEAN, 0.0f, 0.1f), "BOOLEAN false");

    // Text and boolean fields are not numeric: read unscaled.
    Poco::AutoPtr<BVControl> label = MakeControl(BVControlType::LABEL);
    // A STRING conversion of a text value gives the text itself, unscaled.
    EXPECT_EQ(Evaluate(*label, BVMessagePartial::VALUE, "text", BVProperty::STRING, 5.0f, 9.0f), "STRING Label");
    // The expected numbers match reading the text as a number and then scaling it: "Label" reads
    // as 0 and gives 1 in 1..2, "0.25" gives 1 in 0..4, and touch false reads as 0 and gives 5 in
    // 5..9.
    EXPECT_EQ(Evaluate(*label, BVMessagePartial::VALUE, "text", BVProperty::INTEGER, 1.0f, 2.0f), "INTEGER 1");
    SetCurrent(*label, "text", std::string("0.25"));
    EXPECT_EQ(Evaluate(*label, BVMessagePartial::VALUE, "text", BVProperty::FLOAT, 0.0f, 4.0f), "FLOAT 1");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "touch", BVProperty::STRING, 5.0f, 9.0f), "STRING false");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "touch", BVProperty::INTEGER, 5.0f, 9.0f), "INTEGER 5");
}

TEST_F(BVControlOSC, Index)
{
    // The fader is child 2: 1 + 2 × 1 = 3, and 2 × 0.25 = 0.5.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::INDEX, "", BVProperty::INTEGER, 1.0f, 2.0f), "INTEGER 3");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::INDEX, "", BVProperty::FLOAT, 0.0f, 0.25f), "FLOAT 0.5");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::INDEX, "", BVProperty::STRING, 1.0f, 2.0f), "STRING 3");
    // Any nonzero index is true.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::INDEX, "", BVProperty::BOOLEAN), "BOOLEAN true");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::INDEX, "", BVProperty::COLOR), "BOOLEAN false");
    // The root has no parent: -1, so 1..2 gives 0 and 0..1 gives -1.
    EXPECT_EQ(Evaluate(*root, BVMessagePartial::INDEX, "", BVProperty::INTEGER, 1.0f, 2.0f), "INTEGER 0");
    // −1 is nonzero, so it is true.
    EXPECT_EQ(Evaluate(*root, BVMessagePartial::INDEX, "", BVProperty::BOOLEAN), "BOOLEAN true");
    EXPECT_EQ(Evaluate(*root, BVMessagePartial::INDEX, "", BVProperty::BOOLEAN, 1.0f, 2.0f), "BOOLEAN false");
    // The first child's index is 0.
    EXPECT_EQ(Evaluate(*root->GetChildren()[0], BVMessagePartial::INDEX, "", BVProperty::STRING), "STRING 0");
}

TEST_F(BVControlOSC, PropertiesByPath)
{
    // The fader's frame is 0;0;50;200 and its colour red.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "frame", BVProperty::STRING), "STRING 0;0;50;200");
    // 50 × 0.5 = 25.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "frame.w", BVProperty::INTEGER, 0.0f, 0.5f),
              "INTEGER 25");
    // 200 × 0.001 = 0.2 and 200 × 0.0025 = 0.5; the texts 0 and 1 show frame components coming
    // back as whole numbers, with 0.5 rounding up.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "frame.h", BVProperty::STRING, 0.0f, 0.001f),
              "STRING 0");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "frame.h", BVProperty::STRING, 0.0f, 0.0025f),
              "STRING 1");
    // A colour component is a float, written back unclamped although colours keep to 0..1.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "color.r", BVProperty::STRING, 0.0f, 2.0f), "STRING 2");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "color.r", BVProperty::FLOAT, 0.0f, 2.0f), "FLOAT 2");
    // Green is 0 in red, so false.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "color.g", BVProperty::BOOLEAN), "BOOLEAN false");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "color", BVProperty::STRING), "STRING FF0000FF");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "name", BVProperty::STRING), "STRING f2");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "parent.name", BVProperty::STRING), "STRING root");
    // 6.5 at half scale means gridSteps reads 13 here.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "gridSteps", BVProperty::FLOAT, 0.0f, 0.5f),
              "FLOAT 6.5");
    // Paths that do not lead to a property.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "nope", BVProperty::STRING), "BOOLEAN false");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "nope.x", BVProperty::INTEGER), "BOOLEAN false");
    // The root has no parent, so the second parent step fails.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "parent.parent.name", BVProperty::STRING),
              "BOOLEAN false");
    // A RECTANGLE conversion is not produced, even for a rectangle property.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "frame", BVProperty::RECTANGLE), "BOOLEAN false");
}

TEST_F(BVControlOSC, EqualScaleEndsAndHugeNumbersStayFinite)
{
    const float nan = std::nanf("");
    fader->GetProperties().insert_or_assign("odd", BVProperty(nan));
    fader->GetProperties().insert_or_assign("huge", BVProperty(FLT_MAX));
    // Equal ends give the minimum without multiplying, so even NaN yields 3.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "odd", BVProperty::FLOAT, 3.0f, 3.0f), "FLOAT 3");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "odd", BVProperty::INTEGER, 3.0f, 3.0f), "INTEGER 3");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::VALUE, "x", BVProperty::FLOAT, -2.0f, -2.0f), "FLOAT -2");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::INDEX, "", BVProperty::INTEGER, 9.0f, 9.0f), "INTEGER 9");
    // Float to int saturates instead of overflowing.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "huge", BVProperty::INTEGER, 0.0f, 10.0f),
              "INTEGER 2147483647");
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "huge", BVProperty::INTEGER, 0.0f, -10.0f),
              "INTEGER -2147483648");
    // NaN in 0..1 becomes INTEGER 0.
    EXPECT_EQ(Evaluate(*fader, BVMessagePartial::PROPERTY, "odd", BVProperty::INTEGER, 0.0f, 1.0f), "INTEGER 0");
}

// --- building OSC messages

std::string Bytes(const z::OSCOutboundPacket& packet)
{
    // The stream's Data and Size give the encoded message as raw bytes.
    return std::string(packet.stream.Data(), packet.stream.Size());
}

TEST_F(BVControlOSC, BuildWritesTheExactBytes)
{
    BVOSCMessageDesc description;
    description.path = {Part(BVMessagePartial::CONSTANT, "/fader"), Part(BVMessagePartial::VALUE, "x")};
    // x in 0..127 gives 64, "on" gives true, the colour conversion is dropped, and "ab" becomes a
    // string.
    description.arguments = {Part(BVMessagePartial::VALUE, "x", BVProperty::INTEGER, 0.0f, 127.0f),
                             Part(BVMessagePartial::CONSTANT, "on", BVProperty::BOOLEAN),
                             Part(BVMessagePartial::VALUE, "x", BVProperty::COLOR),
                             Part(BVMessagePartial::CONSTANT, "ab", BVProperty::STRING)};
    z::OSCOutboundPacket packet(256);
    fader->BuildOSCMessage(description, packet);
    // No separator between parts; the colour argument is left out, the others keep their order.
    const std::string expected("/fader0.5\0\0\0,iTs\0\0\0\0\0\0\0\x40" "ab\0\0", 28);
    // 28 bytes in all: the address "/fader0.5" padded to 12, the type tags ",iTs" padded to 8, a
    // 4-byte integer, and "ab" padded to 4. T carries no data bytes.
    EXPECT_EQ(Bytes(packet), expected);
}

TEST_F(BVControlOSC, EmptyAddressesWriteNothing)
{
    z::OSCOutboundPacket packet(256);
    BVOSCMessageDesc first;
    first.path = {Part(BVMessagePartial::CONSTANT, "/old")};
    fader->BuildOSCMessage(first, packet);
    // Something is written first, so the next check shows a later build clearing it.
    ASSERT_GT(packet.stream.Size(), 0u);

    BVOSCMessageDesc none;
    none.arguments = {Part(BVMessagePartial::CONSTANT, "1", BVProperty::INTEGER)};
    // With no path parts the packet ends up empty, dropping the earlier "/old" message.
    fader->BuildOSCMessage(none, packet);
    EXPECT_EQ(packet.stream.Size(), 0u);

    Poco::AutoPtr<BVControl> label = MakeControl(BVControlType::LABEL);
    // An empty text value together with an empty constant gives an empty address.
    SetCurrent(*label, "text", std::string());
    BVOSCMessageDesc empty;
    empty.path = {Part(BVMessagePartial::CONSTANT, ""), Part(BVMessagePartial::VALUE, "text")};
    // Building first and then empty again leaves nothing behind.
    label->BuildOSCMessage(first, packet);
    label->BuildOSCMessage(empty, packet);
    EXPECT_EQ(packet.stream.Size(), 0u);
}

TEST_F(BVControlOSC, MessageLargerThanThePacketThrows)
{
    BVOSCMessageDesc description;
    // A 101-character address cannot fit in a 64-byte packet, and oscpack's exception is passed
    // on.
    description.path = {Part(BVMessagePartial::CONSTANT, "/" + std::string(100, 'a'))};
    z::OSCOutboundPacket packet(64);
    EXPECT_THROW(fader->BuildOSCMessage(description, packet), osc::OutOfBufferMemoryException);
}

TEST_F(BVControlOSC, WritePartialTextUsesTextForConstants)
{
    std::ostringstream text;
    // A constant in an address is text whatever its conversion says.
    fader->WritePartialText(Part(BVMessagePartial::CONSTANT, "/12abc", BVProperty::INTEGER), text);
    fader->WritePartialText(Part(BVMessagePartial::VALUE, "x", BVProperty::INTEGER, 0.0f, 127.0f), text);
    fader->WritePartialText(Part(BVMessagePartial::INDEX, "", BVProperty::FLOAT, 0.0f, 0.5f), text);
    fader->WritePartialText(Part(BVMessagePartial::VALUE, "x", BVProperty::COLOR), text);
    // "/12abc", then 63.5 rounded to 64, then index 2 × 0.5 = 1, then false for the unsupported
    // colour, with nothing between them.
    EXPECT_EQ(text.str(), "/12abc641false");
}

// The bytes go through liblo's oscdump: an independent decoder of what we build.
TEST_F(BVControlOSC, OscdumpDecodesBuiltMessages)
{
    Oscdump dump;
    // Bound to port 0, so the system picks the sending port.
    Poco::Net::DatagramSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
    const Poco::Net::SocketAddress target("127.0.0.1", static_cast<Poco::UInt16>(dump.port));
    z::OSCOutboundPacket packet(1024);
    // Sends whatever the packet holds at the time of the call.
    auto send = [&]() { socket.sendTo(packet.stream.Data(), static_cast<int>(packet.stream.Size()), target); };

    // oscdump prints once it listens; probe until the first message shows.
    BVOSCMessageDesc probe;
    probe.path = {Part(BVMessagePartial::CONSTANT, "/probe")};
    fader->BuildOSCMessage(probe, packet);
    bool ready = false;
    // Up to 100 sends with 50 ms waits, about 5 seconds in all.
    for (int i = 0; i < 100 && !ready; ++i)
    {
        send();
        ready = !dump.WaitForLine("/probe", 50).empty();
    }
    ASSERT_TRUE(ready);

    BVOSCMessageDesc description;
    // "/" + "root" + "/" + (1 + 2 × 1) gives the address /root/3.
    description.path = {Part(BVMessagePartial::CONSTANT, "/"), Part(BVMessagePartial::PROPERTY, "parent.name"),
                        Part(BVMessagePartial::CONSTANT, "/"), Part(BVMessagePartial::INDEX, "", BVProperty::INTEGER,
                                                                    1.0f, 2.0f)};
    // Nine parts give eight type tags: the rectangle is left out, the missing value is sent as the
    // string "false", and "12abc" is sent as integer 0.
    description.arguments = {Part(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 127.0f),
                             Part(BVMessagePartial::VALUE, "x", BVProperty::INTEGER, 0.0f, 127.0f),
                             Part(BVMessagePartial::CONSTANT, "12abc", BVProperty::INTEGER),
                             Part(BVMessagePartial::CONSTANT, "off", BVProperty::BOOLEAN),
                             Part(BVMessagePartial::PROPERTY, "frame", BVProperty::RECTANGLE),
                             Part(BVMessagePartial::PROPERTY, "name", BVProperty::STRING),
                             Part(BVMessagePartial::VALUE, "missing", BVProperty::STRING),
                             Part(BVMessagePartial::INDEX, "", BVProperty::BOOLEAN),
                             Part(BVMessagePartial::CONSTANT, "-1.5e-3", BVProperty::FLOAT)};
    fader->BuildOSCMessage(description, packet);
    send();
    // Waits up to 10 seconds for the decoded message.
    const std::string line = dump.WaitForLine("/root/3", 10000);
    ASSERT_FALSE(line.empty());
    // oscdump's line lists the address, the tag string and each decoded argument, in order.
    EXPECT_NE(line.find("/root/3 fiiFssTf 63.500000 64 0 #F \"f2\" \"false\" #T -0.001500"), std::string::npos)
        << line;
}

}
