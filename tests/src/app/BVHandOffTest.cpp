#include "BVHandOff.h"

#include "LogCapture.h"
#include "PythonRun.h"
#include "TemporaryDirectory.h"

#include <Poco/Logger.h>
#include <Poco/Net/SocketAddress.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A port nobody holds right now: the kernel's pick for a socket that is closed at once.
unsigned short FreePort()
{
    // Port 0 lets the kernel pick the port, and false leaves address reuse off. The socket closes
    // when the function returns.
    Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0), false);
    return probe.address().port();
}

void SendRaw(unsigned short port, const std::string& bytes)
{
    // An unbound IPv4 socket sends the whole string as one datagram; an empty string becomes a
    // zero-length datagram.
    Poco::Net::DatagramSocket socket(Poco::Net::SocketAddress::IPv4);
    socket.sendTo(bytes.data(), static_cast<int>(bytes.size()), Poco::Net::SocketAddress("127.0.0.1", port));
}

}

TEST(BVHandOff, PortOfTheApplicationNameIs44134)
{
    // The numbers agree with a port of 10035 plus the hash modulo 55500: 2012297599 mod 55500 =
    // 34099, and 34099 + 10035 = 44134. The range checked below likewise runs from 10035 to 65534.
    EXPECT_EQ(BVHandOff::Hash("Quorbel"), 2012297599u);
    EXPECT_EQ(BVHandOff::GetPort("Quorbel"), 44134);
    // Bytes above 127 count as negative, as the hash's signed characters do.
    EXPECT_EQ(BVHandOff::Hash("\xC3"), 5381u * 33u + static_cast<std::uint32_t>(-61));
    // The empty name, one character and high bytes must all land inside the range.
    for (const char* name : {"", "a", "Quorbel", "\xFF\xFF\xFF"})
    {
        SCOPED_TRACE(name);
        const unsigned short port = BVHandOff::GetPort(name);
        EXPECT_GE(port, 10035);
        EXPECT_LE(port, 65534);
    }
}

TEST(BVHandOff, HostileDatagramsAreDroppedAndLaterOnesStillArrive)
{
    TemporaryDirectory folder;
    const std::string good = folder.File("a.qrbl");
    WriteWholeFile(good, "x");
    const std::string upper = folder.File("B.QUORBEL");
    WriteWholeFile(upper, "x");
    // A 300-byte path is no problem.
    const std::string sub = folder.File(std::string(150, 'd'));
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    // The "/" and ".qrbl" take 1 and 5 bytes, so the file name is sized to make the whole path
    // exactly 300 bytes.
    const std::string longName = sub + "/" + std::string(300 - sub.size() - 1 - 5, 'n') + ".qrbl";
    WriteWholeFile(longName, "x");
    ASSERT_EQ(longName.size(), 300u);
    const std::string notes = folder.File("notes.txt");
    WriteWholeFile(notes, "x");
    const std::string fifo = folder.File("pipe.qrbl");
    // A FIFO and a directory, each with the document extension, must be rejected.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string dir = folder.File("x.qrbl");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);

    LogCapture log("bv.test.handoff");
    const unsigned short port = FreePort();
    BVHandOff handOff(port, Poco::Logger::get("bv.test.handoff"));
    ASSERT_TRUE(handOff.IsBound());

    // Only the absolute path of an existing regular file with a document extension is accepted, in
    // any case and even at 300 bytes. The empty string, a relative name, the 5000 slashes, a path
    // over kMaxPathBytes, a missing file and a .txt file are all dropped.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {good, true},
        {std::string(5000, '/'), false},
        {"a.qrbl", false},
        {dir, false},
        {fifo, false},
        {notes, false},
        {folder.File("missing.qrbl"), false},
        {upper, true},
        {longName, true},
        {"/" + std::string(BVHandOff::kMaxPathBytes + 10, 'a') + ".qrbl", false},
    };
    std::vector<std::string> expected;
    for (const auto& [bytes, accepted] : cases)
    {
        SendRaw(port, bytes);
        if (accepted)
            expected.push_back(bytes);
    }
    std::vector<std::string> received;
    // Loopback delivery is immediate, but give the kernel a few rounds.
    for (int round = 0; round < 50 && received.size() < expected.size(); ++round)
    {
        for (const std::string& path : handOff.Receive())
            received.push_back(path);
        if (received.size() < expected.size())
            usleep(10000);
    }
    // The accepted paths arrive in the order they were sent, and none twice.
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(handOff.Receive().empty());
    // Eight datagrams are rejected (11 cases minus 3 accepted), and each must leave at least one
    // log message.
    EXPECT_GE(log.Messages().size(), cases.size() - expected.size());
}

TEST(BVHandOff, PortHeldByAnotherProgramLeavesTheInstanceWithoutHandOff)
{
    const unsigned short port = FreePort();
    // The holder binds the port without reuse, so BVHandOff cannot bind it.
    Poco::Net::DatagramSocket holder(Poco::Net::SocketAddress("127.0.0.1", port), false);
    LogCapture log("bv.test.handoff");
    BVHandOff handOff(port, Poco::Logger::get("bv.test.handoff"));
    EXPECT_FALSE(handOff.IsBound());
    EXPECT_TRUE(handOff.Receive().empty());
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_NE(log.Messages().front().getText().find("running without"), std::string::npos);
}

TEST(BVHandOff, SendGoesOnlyToThisUsersSocketAndMakesThePathAbsolute)
{
    TemporaryDirectory folder;
    WriteWholeFile(folder.File("doc.qrbl"), "x");
    const unsigned short port = FreePort();
    LogCapture log("bv.test.handoff");
    Poco::Logger& logger = Poco::Logger::get("bv.test.handoff");
    // Nobody listens: nothing is sent.
    EXPECT_FALSE(BVHandOff::Send("doc.qrbl", port, logger));

    BVHandOff handOff(port, logger);
    ASSERT_TRUE(handOff.IsBound());
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    // Send resolves "doc.qrbl" against the working directory, so the test moves into the folder.
    // It moves back before asserting, so a failure cannot leave the process in the temporary
    // folder.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    const bool sent = BVHandOff::Send("doc.qrbl", port, logger);
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_TRUE(sent);
    std::vector<std::string> received;
    for (int round = 0; round < 50 && received.empty(); ++round)
    {
        received = handOff.Receive();
        if (received.empty())
            usleep(10000);
    }
    ASSERT_EQ(received.size(), 1u);
    // The receiver gets the absolute path, not the relative name that was passed to Send.
    EXPECT_EQ(received.front(), folder.File("doc.qrbl"));
}

TEST(BVHandOff, OwnerIsReadFromTheSocketTable)
{
    TemporaryDirectory folder;
    const std::string table = folder.File("udp");
    // 127.0.0.1:44134 of uid 1000, 0.0.0.0:44135 of uid 1001, 10.0.0.1:44136 of uid 1000.
    WriteWholeFile(table,
                   "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
                   "  1: 0100007F:AC66 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 1 2 0\n"
                   "  2: 00000000:AC67 00000000:0000 07 00000000:00000000 00:00000000 00000000  1001        0 1 2 0\n"
                   "  3: 0100000A:AC68 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 1 2 0\n"
                   "  garbage line\n");
    // A port counts as owned only when both the port and the uid match, and the entry is bound to
    // loopback or to any address. 44136, bound to another address, does not count, and 44137 is
    // not in the table; the garbage line is skipped.
    const struct
    {
        unsigned short port;
        unsigned uid;
        bool owned;
    } cases[] = {{44134, 1000, true},  {44134, 1001, false}, {44135, 1001, true},
                 {44135, 1000, false}, {44136, 1000, false}, {44137, 1000, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.port << " " << c.uid);
        EXPECT_EQ(BVHandOff::IsPortOwnedBy(c.port, c.uid, table), c.owned);
    }
    // A table that cannot be read reports that the port is not owned.
    EXPECT_FALSE(BVHandOff::IsPortOwnedBy(44134, 1000, folder.File("absent")));
}
