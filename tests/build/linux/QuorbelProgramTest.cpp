#include "QuorbelProgramSupport.h"

#include "BVLocalMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "Picture.h"
#include "XServerProcess.h"

#include <Poco/DirectoryIterator.h>
#include <Poco/Net/DatagramSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/StringTokenizer.h>
#include <Poco/URI.h>

#include <msgpack.hpp>

#include <algorithm>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorbel::test;

namespace
{

const z::ColorRGBA kBlue(0.2f, 0.4f, 0.6f, 1.0f);
const z::ColorRGBA kRed(0.8f, 0.2f, 0.2f, 1.0f);

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Width and height from a PNG file's header.
std::pair<int, int> PNGSize(const std::string& path)
{
    const std::string bytes = ReadText(path);
    if (bytes.size() < 24)
        return {0, 0};
    const auto word = [&bytes](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

std::vector<std::string> ImagesIn(const std::string& folder)
{
    std::vector<std::string> found;
    if (!Poco::File(folder).exists())
        return found;
    for (Poco::DirectoryIterator it(folder), end; it != end; ++it)
        if (it.name().rfind("Quorbel ", 0) == 0 && it.name().size() > 4 &&
            it.name().compare(it.name().size() - 4, 4, ".png") == 0)
            found.push_back(it.path().toString());
    return found;
}

// The document's image as the editor compares it, empty when the file does not load as one.
std::string PackedImage(const std::string& path)
{
    if (!Poco::File(path).exists())
        return {};
    const std::vector<Poco::AutoPtr<BVDocument>> loaded = BVDocumentLoader::Instance()->LoadFromXMLFile(path);
    if (loaded.size() != 1u)
        return {};
    msgpack::sbuffer buffer;
    loaded.front()->PackImage(buffer, true, false);
    return std::string(buffer.data(), buffer.size());
}

// To the hand-off port in the test's network, where the program listens.
void SendDatagram(const PrivateNetwork& network, const std::string& bytes)
{
    network.Run([&] {
        Poco::Net::DatagramSocket socket(Poco::Net::SocketAddress::IPv4);
        socket.sendTo(bytes.data(), static_cast<int>(bytes.size()), Poco::Net::SocketAddress("127.0.0.1", 44134));
    });
}

}

TEST_F(QuorbelProgramTest, OpensHandsOffSwitchesModesSavesExportsAndQuits)
{
    const std::string a = WriteDocument(Documents() + "/a.qrbl", kRed);
    Poco::File(Home() + "/elsewhere").createDirectories();
    const std::string b = WriteDocument(Home() + "/elsewhere/b.qrbl", kBlue);

    auto first = Start({a});
    const std::string window = FindWindow("Quorbel - a");
    ASSERT_FALSE(window.empty()) << "the window never showed the document";

    // A second start from another folder with an option and a relative path hands the path over
    // and leaves.
    auto second = Start({"--general.ui.editor=false", "b.qrbl"}, Home() + "/elsewhere", false);
    EXPECT_EQ(second->Wait(30.0), 0);
    EXPECT_EQ(FindWindow("Quorbel - b"), window);
    EXPECT_TRUE(WaitFor([&] { return FocusedWindow() == window; }, 10.0));

    // Play mode: the document's colour fills the window.
    Key(window, "ctrl+e");
    EXPECT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'SHORT'"); }));
    EXPECT_TRUE(WaitFor([&] { return Pixel(window, 320, 300) == "#336699"; }, 20.0)) << Pixel(window, 320, 300);
    Key(window, "ctrl+e");
    EXPECT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'EDITOR'"); }));

    // Ctrl+S writes the document's own file without asking, and it reads back as it was.
    const std::string before = PackedImage(b);
    Poco::File(b).remove();
    Key(window, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return Poco::File(b).exists() && !PackedImage(b).empty(); }));
    EXPECT_FALSE(Poco::File(Home() + "/zenity.args").exists());
    EXPECT_EQ(PackedImage(b), before);

    // Save As asks zenity for the name.
    WriteText(Home() + "/zenity.answer", Documents() + "/new");
    Key(window, "shift+ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return Poco::File(Documents() + "/new.qrbl").exists(); }));
    EXPECT_NE(ReadText(Home() + "/zenity.args").find("--save"), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return !FindWindow("Quorbel - new", 1.0).empty(); }));

    // The image export writes a dated PNG at the document's size into the program's documents
    // folder.
    const std::string images = Documents() + "/Quorbel";
    Key(window, "alt+ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return ImagesIn(images).size() == 1u; }));
    if (ImagesIn(images).size() == 1u)
    {
        EXPECT_EQ(PNGSize(ImagesIn(images).front()), std::make_pair(640, 480));
    }

    Key(window, "ctrl+q");
    EXPECT_EQ(first->Wait(30.0), 0);
    const std::vector<std::string> config = Lines(ReadText(ConfigFile()));
    EXPECT_EQ(config.size(), 100u);
    std::vector<std::string> keys;
    for (const std::string& line : config)
        keys.push_back(line.substr(0, line.find(':')));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    const auto has = [&config](const std::string& line) {
        return std::find(config.begin(), config.end(), line) != config.end();
    };
    EXPECT_TRUE(has("general.ui.editor: true"));
    EXPECT_TRUE(has("general.usage: false"));
    EXPECT_TRUE(has("general.renderer: GL3"));
    EXPECT_TRUE(has("general.recent.0: " + Documents() + "/new.qrbl"));
}

TEST_F(QuorbelProgramTest, HostileHandOffsAreDroppedAndValidOnesStillOpen)
{
    const std::string a = WriteDocument(Documents() + "/a.qrbl", kRed);
    auto program = Start({a});
    const std::string window = FindWindow("Quorbel - a");
    ASSERT_FALSE(window.empty());

    // An empty datagram first must not hold back the valid one behind it.
    SendDatagram(network, "");
    SendDatagram(network, WriteDocument(Documents() + "/c.qrbl", kBlue));
    EXPECT_EQ(FindWindow("Quorbel - c", 30.0), window);

    // A path of about 300 bytes opens whole.
    std::string folder = Documents();
    while (folder.size() < 280)
        folder += "/" + std::string(60, 'd');
    Poco::File(folder).createDirectories();
    const std::string longPath = WriteDocument(folder + "/long.qrbl", kBlue);
    ASSERT_GT(longPath.size(), 255u);
    SendDatagram(network, longPath);
    EXPECT_EQ(FindWindow("Quorbel - long", 30.0), window);

    Poco::File(Documents() + "/folder.qrbl").createDirectories();
    mkfifo((Documents() + "/fifo.qrbl").c_str(), 0600);
    WriteText(Documents() + "/notes.txt", "not a document");
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {std::string(5000, '/'), "Dropped a handed-over path of 5000 bytes"},
        {"a.qrbl", "not an existing document: 'a.qrbl'"},
        {Documents() + "/folder.qrbl", "not an existing document: '" + Documents() + "/folder.qrbl'"},
        {Documents() + "/fifo.qrbl", "not an existing document: '" + Documents() + "/fifo.qrbl'"},
        {Documents() + "/notes.txt", "not an existing document: '" + Documents() + "/notes.txt'"},
        {Documents() + "/missing.qrbl", "not an existing document: '" + Documents() + "/missing.qrbl'"},
        // A line break cannot start a forged line of the log.
        {"/x.qrbl\n[07:00:00.000][E][bv] forged log line",
         "not an existing document: '/x.qrbl\\n[07:00:00.000][E][bv] forged log line'"},
    };
    // Each refusal shows the open error, as a failed open does: the empty datagram's first.
    const auto errorDialogs = [this] { return LogCount("Error dialog: Error opening document."); };
    EXPECT_TRUE(WaitFor([&] { return errorDialogs() == 1u; }, 20.0));
    std::size_t refused = 1;
    for (const auto& [bytes, logged] : hostile)
    {
        SendDatagram(network, bytes);
        // An init-capture: clang 14 refuses to capture the binding itself.
        EXPECT_TRUE(WaitFor([&, &logged = logged] { return LogHas(logged); }, 20.0)) << logged;
        ++refused;
        EXPECT_TRUE(WaitFor([&] { return errorDialogs() == refused; }, 20.0)) << logged;
    }
    for (const std::string& line : Lines(Log()))
        EXPECT_NE(line.rfind("[07:00:00.000][E][bv] forged", 0), 0u) << line;
    // One Escape per alert: each shows in turn, and none lets a shortcut through while it stands.
    for (std::size_t i = 0; i < refused; ++i)
        Key(window, "Escape");
    EXPECT_EQ(FindWindow("Quorbel - long", 5.0), window);

    // Still running and answering.
    SendDatagram(network, a);
    EXPECT_EQ(FindWindow("Quorbel - a", 30.0), window);
    Key(window, "ctrl+q");
    EXPECT_EQ(program->Wait(30.0), 0);
}

TEST_F(QuorbelProgramTest, StartUpGoesOnPastBadOptionsAndShowsTheOpenErrorForBadDocuments)
{
    WriteText(Documents() + "/notes.txt", "not a document");
    WriteText(Documents() + "/empty.qrbl", "");
    WriteText(Documents() + "/truncated.qrbl",
              ReadText(WriteDocument(Documents() + "/whole.qrbl", kBlue)).substr(0, 40));
    Poco::File(Documents() + "/x.qrbl").createDirectories();
    // The unknown option drops what follows it, so it comes last.
    auto program = Start({Documents() + "/notes.txt", Documents() + "/empty.qrbl", Documents() + "/truncated.qrbl",
                          Documents() + "/x.qrbl", "--nope=1"});
    const std::string window = FindWindow("Quorbel - Untitled");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitFor([&] { return LogHas("Failed command line argument processing"); }, 10.0));
    EXPECT_TRUE(WaitFor([&] { return LogCount("Error dialog: Error opening document.") == 4u; }));
    // One Escape per alert: Ctrl+Q waits while any of them is shown.
    for (int i = 0; i < 4; ++i)
        Key(window, "Escape");
    Key(window, "ctrl+q");
    EXPECT_EQ(program->Wait(30.0), 0);
}

namespace
{

// A python3 helper on a free loopback port of the test's network, printing the port first;
// stopped with the object.
class PythonServer
{
public:
    PythonServer(const PrivateNetwork& network, const std::vector<std::string>& arguments)
    {
        Poco::Pipe out;
        network.Run([&] {
            handle = std::make_unique<Poco::ProcessHandle>(
                Poco::Process::launch("/usr/bin/python3", arguments, nullptr, &out, nullptr));
        });
        Poco::PipeInputStream stream(out);
        stream >> port;
    }
    ~PythonServer()
    {
        Poco::Process::kill(*handle);
        handle->wait();
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    std::unique_ptr<Poco::ProcessHandle> handle;
    int port = 0;
};

// Accepts connections and never answers.
const char* const kStallingServer =
    "import socket,time\n"
    "s=socket.socket();s.bind(('127.0.0.1',0));s.listen(8);print(s.getsockname()[1],flush=True)\n"
    "held=[]\n"
    "end=time.time()+120\n"
    "while time.time()<end:\n"
    "    s.settimeout(1)\n"
    "    try: held.append(s.accept())\n"
    "    except socket.timeout: pass\n";

}

TEST_F(QuorbelProgramTest, QuitDuringAStalledUpdateCheckEndsAtOnce)
{
    PythonServer stalling(network, {"-c", kStallingServer});
    auto program = StartWithEnvironment({"--general.update=true", "--general.update.interval=0", "--general.debug=true",
                                         "--general.update.url=" + stalling.URL()},
                                        {});
    const std::string window = FindWindow("Quorbel - Untitled");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitFor([&] { return LogHas("Checking for update"); }, 20.0));
    const auto quitAt = std::chrono::steady_clock::now();
    Key(window, "ctrl+q");
    EXPECT_EQ(program->Wait(30.0), 0);
    // Bounded by one request's limit, not by the server.
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, std::chrono::seconds(20));
}

TEST_F(QuorbelProgramTest, ADefaultStartAsksNoUpdateServer)
{
    // Checks are on and the last one is long past, but no update server is set.
    ProgramProcess program(network, Home(), Bin(), {}, Home());
    const std::string window = FindWindow("Quorbel - Untitled");
    ASSERT_FALSE(window.empty());
    Key(window, "ctrl+q");
    EXPECT_EQ(program.Wait(30.0), 0);
    EXPECT_FALSE(LogHas("Checking for update"));
    EXPECT_FALSE(LogHas("Error checking for update"));
    const std::vector<std::string> config = Lines(ReadText(ConfigFile()));
    EXPECT_NE(std::find(config.begin(), config.end(), "general.update: true"), config.end());
    // A check, even one that fails, records when it started.
    EXPECT_NE(std::find(config.begin(), config.end(), "general.update.last: 0"), config.end());
}

TEST_F(QuorbelProgramTest, UsageStatisticsGoOutOnlyWhenTurnedOnWithAStableDeviceID)
{
    const std::string requests = Home() + "/requests.txt";
    PythonServer server(network,
                        {std::string(QUORBEL_TEST_DATA_DIR) + "/bvusagestatistics/serve_stats.py", requests, "120"});
    const std::map<std::string, std::string> environment = {{"QUORBEL_STATS_URL", server.URL()}};

    // Off by default: nothing is sent and no identifier is made.
    {
        auto program = StartWithEnvironment({}, environment);
        const std::string window = FindWindow("Quorbel - Untitled");
        ASSERT_FALSE(window.empty());
        Key(window, "ctrl+q");
        EXPECT_EQ(program->Wait(30.0), 0);
        EXPECT_FALSE(Poco::File(requests).exists());
        EXPECT_FALSE(Poco::File(Home() + "/.Quorbel/device_id").exists());
    }
    for (int run = 0; run < 2; ++run)
    {
        auto program = StartWithEnvironment({"--general.usage=true"}, environment);
        const std::string window = FindWindow("Quorbel - Untitled");
        ASSERT_FALSE(window.empty());
        EXPECT_TRUE(WaitFor([&] { return ReadText(requests).find("begin_session=1") != std::string::npos; }, 20.0));
        Key(window, "ctrl+q");
        EXPECT_EQ(program->Wait(30.0), 0);
    }
    const std::string id = Poco::trim(ReadText(Home() + "/.Quorbel/device_id"));
    std::string received;
    Poco::URI::decode(ReadText(requests), received);
    // Two sessions, each begun and ended, all under the one identifier.
    std::size_t requestsWithID = 0;
    for (std::size_t at = received.find("device_id=" + id + "&"); at != std::string::npos;
         at = received.find("device_id=" + id + "&", at + 1))
        ++requestsWithID;
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(requestsWithID, static_cast<std::size_t>(std::count(received.begin(), received.end(), '\n'))) << received;
    EXPECT_GE(requestsWithID, 4u) << received;
    EXPECT_NE(received.find("\"_app_version\":\"1.2.8.194\""), std::string::npos);
    EXPECT_NE(received.find("end_session=1"), std::string::npos);
    EXPECT_EQ(Log().find("b7e3f19a0c5d2e84b6a1c90f3d7e25a8c4b0f6d1"), std::string::npos);
}

TEST_F(QuorbelProgramTest, ASoftwareRendererOnTheBoardsSystemGetsTheWarning)
{
    // The system description comes from lsb_release, else os-release: in a mount namespace of the
    // program's own, an lsb_release the system may have answers nothing and os-release is ours.
    WriteText(Home() + "/os-release",
              "PRETTY_NAME=\"Raspbian GNU/Linux 11 (bullseye)\"\nNAME=\"Raspbian GNU/Linux\"\n");
    if (RunTool("unshare", {"-m", "true"}).status != 0)
        GTEST_SKIP() << "no mount namespaces here";
    WriteScript("quorbel-raspbian", "exec unshare -m sh -c '{ [ ! -e /usr/bin/lsb_release ] || "
                                    "mount --bind /bin/false /usr/bin/lsb_release; } && "
                                    "mount --bind \"$HOME/os-release\" /etc/os-release && exec \"$0\" \"$@\"' \"" +
                                        ProgramPath() + "\" \"$@\"\n");
    ProgramProcess program(network, Home(), Bin(), {"--general.update=false"}, Home(), {}, Bin() + "/quorbel-raspbian");
    const std::string window = FindWindow("Quorbel - Untitled");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitFor([&] { return LogHas("Software rendered graphics driver: '") && LogHas("llvmpipe"); }, 20.0));
    Key(window, "Escape");
    Key(window, "ctrl+q");
    EXPECT_EQ(program.Wait(30.0), 0);
}

TEST_F(QuorbelProgramTest, NoUsableRendererShowsTheMessageAndEndsWithStatusOne)
{
    // An X server without GLX: every back end's probe fails for real.
    const XServerProcess server({"-extension", "GLX", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
    auto program = StartWithEnvironment({}, {{"DISPLAY", server.GetDisplay()}});
    const int status = program->Wait(60.0);
    EXPECT_EQ(status, 1);
    const std::string shown = ReadText(Home() + "/zenity.args");
    EXPECT_NE(shown.find("--info"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Failed to initialize renderer!"), std::string::npos) << shown;
    EXPECT_TRUE(LogHas("ERROR: RenderDevice::GetDefaultRenderDevice() failed!"));
}

TEST_F(QuorbelProgramTest, AnotherUsersInstanceRunsWithoutHandOffAndNeverReachesThisOne)
{
    if (getuid() != 0 || RunTool("setpriv", {"--version"}).status != 0)
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    // A checkout in root's private home (mode 700) cannot be run by anyone else.
    if (RunTool("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "test", "-x", ProgramPath()}).status !=
        0)
        GTEST_SKIP() << "the other user cannot run " << ProgramPath();
    const std::string a = WriteDocument(Documents() + "/a.qrbl", kRed);
    auto mine = Start({a});
    const std::string window = FindWindow("Quorbel - a");
    ASSERT_FALSE(window.empty());

    // The other user's home, reachable by that user.
    const std::string other = "/tmp/quorbel-other-" + std::to_string(getpid());
    Poco::File(other + "/Documents").createDirectories();
    const std::string c = WriteDocument(other + "/Documents/c.qrbl", kBlue);
    RunTool("chown", {"-R", "65534:65534", other});
    WriteScript("as-other", "exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=" + other + " \"$@\"\n");
    ProgramProcess theirs(network, Home(), Bin(), {ProgramPath(), "--general.update=false", c}, Home(),
                          {{"HOME", other}}, Bin() + "/as-other");
    EXPECT_FALSE(FindWindow("Quorbel - c").empty()) << "the other user's instance did not start";
    EXPECT_NE(ReadText(other + "/.Quorbel/app.log").find("running without"), std::string::npos);

    // Their second start finds no instance of theirs listening and leaves; mine never sees it.
    const std::string d = WriteDocument(other + "/Documents/d.qrbl", kBlue);
    RunTool("chown", {"65534:65534", d});
    ProgramProcess second(network, Home(), Bin(), {ProgramPath(), d}, Home(), {{"HOME", other}}, Bin() + "/as-other");
    EXPECT_EQ(second.Wait(30.0), 0);
    EXPECT_TRUE(FindWindow("Quorbel - d", 5.0).empty());
    EXPECT_EQ(FindWindow("Quorbel - a", 5.0), window);

    Key(window, "ctrl+q");
    EXPECT_EQ(mine->Wait(30.0), 0);
    const std::string theirWindow = FindWindow("Quorbel - c", 5.0);
    if (!theirWindow.empty())
        Key(theirWindow, "ctrl+q");
    EXPECT_EQ(theirs.Wait(30.0), 0);
    Poco::File(other).remove(true);
}

namespace
{
// Window points of the connections dialog at the program's first window size (1024 x 768).
namespace connections_dialog
{
const int kEditMenu[2] = {89, 12};
const int kConnectionsItem[2] = {112, 418};
const int kDialogTitle[2] = {420, 149};
const int kOSCTab[2] = {292, 210};
// Row 1 starts expanded, in UDP mode.
const int kRow1ReceivePort[2] = {512, 295};
// On the field's top edge, which lights up while it has the focus.
const int kRow1ReceivePortEdge[2] = {512, 284};
// In the information mark beside it, which only the OSC page has.
const int kRow1ReceivePortInfo[2] = {550, 293};
const int kDone[2] = {734, 606};
}
}

TEST_F(QuorbelProgramTest, AReceivePortTypedInTheConnectionsDialogLetsOSCMoveAFader)
{
    namespace at = connections_dialog;
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(640.0f, 480.0f);
    Poco::AutoPtr<BVControl> fader(new BVControl(BVControlType::FADER, z::Rectangle<float>(100, 100, 60, 240),
                                                 z::ColorRGBA(0.8f, 0.2f, 0.2f, 1.0f)));
    fader->SetName("fader1");
    Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc());
    osc->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/1/fader1", BVProperty::STRING));
    osc->arguments.push_back(BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 1.0f));
    osc->triggers["x"] = BVTriggerCondition::ANY;
    fader->GetOSCMessages().push_back(osc);
    document->root->AddChild(fader);
    const std::string path = Documents() + "/faders.qrbl";
    ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(std::vector<Poco::AutoPtr<BVDocument>>{document}, path, true));

    auto program = Start({path});
    const std::string window = FindWindow("Quorbel - faders");
    ASSERT_FALSE(window.empty()) << "the window never showed the document";
    // Destroyed before the program: a failing run keeps the window's picture while it shows.
    const auto windowShot = [&window] {
        const std::string folder = QUORBEL_TEST_ARTIFACTS_DIR;
        Poco::File(folder).createDirectories();
        RunTool("import", {"-window", window, folder + "/QuorbelProgramTest.AReceivePortTypedWindow.png"});
    };
    const std::shared_ptr<void> keepWindowShot(nullptr, [this, windowShot](void*) {
        if (HasFailure())
            windowShot();
    });
    ASSERT_TRUE(WaitForMenuBar(window));
    // How the OSC page and the focused field look where they are recognised, once seen: the
    // dialog keeps its tab and maybe the focus, so on the second opening they may show at once.
    std::string oscPage;
    std::string focusedField;
    const auto openOSCPage = [&] {
        ::testing::AssertionResult shown = ClickToOpen(window, at::kEditMenu, at::kConnectionsItem, "the Edit menu");
        if (shown)
            shown = ClickToOpen(window, at::kConnectionsItem, at::kDialogTitle, "the Connections dialog");
        if (shown)
            shown = ClickToOpen(window, at::kOSCTab, at::kRow1ReceivePortInfo, "the OSC page", &oscPage);
        if (shown)
            shown = ClickToOpen(window, at::kRow1ReceivePort, at::kRow1ReceivePortEdge, "the receive port's focus",
                                &focusedField);
        return shown;
    };
    // Probes in the program's network.
    const auto isBound = [this](int port) {
        bool bound = false;
        network.Run([&] {
            try
            {
                Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("0.0.0.0", static_cast<Poco::UInt16>(port)));
            }
            catch (const Poco::Exception&)
            {
                bound = true;
            }
        });
        return bound;
    };
    int port = 0;
    network.Run([&] {
        Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
        port = static_cast<int>(probe.address().port());
    });

    // Typed into row 1, applied by Done: the program listens there.
    ASSERT_TRUE(openOSCPage());
    RunTool("xdotool", {"type", "--delay", "50", std::to_string(port)});
    Click(window, at::kDone);
    ASSERT_TRUE(WaitFor([&] { return isBound(port); }, 20.0)) << "nothing listens on " << port;

    // In play mode a real peer moves the fader: its handle comes up to three quarters of its
    // height (the window shows the document at 1.6 times its size).
    Key(window, "ctrl+e");
    ASSERT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'SHORT'"); }));
    const int handle[2] = {208, 265};
    ASSERT_TRUE(WaitFor([&] { return Pixel(window, 208, 520) != "#000000"; }, 20.0));
    const std::string before = Pixel(window, handle[0], handle[1]);
    ToolResult sent;
    network.Run([&] { sent = RunTool("oscsend", {"127.0.0.1", std::to_string(port), "/1/fader1", "f", "0.75"}); });
    EXPECT_EQ(sent.status, 0) << sent.output;
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string now = Pixel(window, handle[0], handle[1]);
            return now != before && now.size() == 7 && std::stoi(now.substr(1, 2), nullptr, 16) > 0x99;
        },
        20.0))
        << before << " -> " << Pixel(window, handle[0], handle[1]);
    Key(window, "ctrl+e");
    ASSERT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'EDITOR'"); }));
    ASSERT_TRUE(WaitForMenuBar(window));

    // The same edit with another port, closed with Escape, changes nothing.
    const int other = port == 65535 ? port - 1 : port + 1;
    ASSERT_TRUE(openOSCPage());
    const std::string dialogTitle = Pixel(window, at::kDialogTitle);
    RunTool("xdotool", {"key", "--clearmodifiers", "ctrl+a"});
    RunTool("xdotool", {"type", "--delay", "50", std::to_string(other)});
    Key(window, "Escape");
    // Closed: the edit was either applied or dropped by now.
    ASSERT_TRUE(WaitFor([&] { return Pixel(window, at::kDialogTitle) != dialogTitle; }, 60.0))
        << "the dialog stayed open";
    EXPECT_TRUE(isBound(port));
    EXPECT_FALSE(isBound(other));

    Key(window, "ctrl+q");
    EXPECT_EQ(program->Wait(30.0), 0);
    const std::string settings = ReadText(Home() + "/.Quorbel/default.osc.connections");
    EXPECT_NE(settings.find("connection0.portIn: " + std::to_string(port) + "\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("connection0.enabled: true\n"), std::string::npos) << settings;
}

namespace
{

// Echo peer: prints its port, reads the program's port from stdin, waits until the program
// answers, then sends bursts of "/fader f" with a new value each and prints the sequence
// numbers of the echoes in the order they came back ("lost" when one burst stays unanswered).
const char* const kBurstPeer = R"(
import socket, struct, sys, time
rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
rx.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
rx.bind(('127.0.0.1', 0))
print(rx.getsockname()[1], flush=True)
to = ('127.0.0.1', int(sys.stdin.readline()))
tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
def message(value):
    return b'/fader\0\0,f\0\0' + struct.pack('>f', value)
def sequence(data):
    return round(struct.unpack('>f', data[-4:])[0] * (1 << 21)) - 1
end = time.time() + 60
rx.settimeout(0.2)
probe = 1
while True:
    tx.sendto(message(0.5 + probe / 1024), to)
    probe = probe % 100 + 1
    try:
        rx.recv(64)
        break
    except socket.timeout:
        if time.time() > end:
            print('never answered', flush=True)
            sys.exit(1)
time.sleep(0.5)
while True:
    try:
        rx.recv(64)
    except socket.timeout:
        break
bursts, size = int(sys.argv[1]), int(sys.argv[2])
got = []
rx.settimeout(30)
for b in range(bursts):
    for i in range(b * size, (b + 1) * size):
        tx.sendto(message((i + 1) / (1 << 21)), to)
    try:
        while len(got) < (b + 1) * size:
            got.append(sequence(rx.recv(64)))
    except socket.timeout:
        got.append('lost')
        break
print(' '.join(str(g) for g in got), flush=True)
)";

}

TEST_F(QuorbelProgramTest, BurstsOfOSCAreRelayedCompletelyAndInOrder)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(640.0f, 480.0f);
    Poco::AutoPtr<BVControl> fader(new BVControl(BVControlType::FADER, z::Rectangle<float>(100, 100, 60, 240),
                                                 z::ColorRGBA(0.8f, 0.2f, 0.2f, 1.0f)));
    Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc());
    osc->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/fader", BVProperty::STRING));
    osc->arguments.push_back(BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 1.0f));
    osc->triggers["x"] = BVTriggerCondition::ANY;
    // Sent back to the peer it came from.
    osc->feedback = true;
    fader->GetOSCMessages().push_back(osc);
    document->root->AddChild(fader);
    const std::string path = Documents() + "/relay.qrbl";
    ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(std::vector<Poco::AutoPtr<BVDocument>>{document}, path, true));

    int port = 0;
    network.Run([&] {
        Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
        port = static_cast<int>(probe.address().port());
    });
    constexpr int kBursts = 20;
    constexpr int kBurstSize = 100;
    Poco::Pipe in;
    Poco::Pipe out;
    std::unique_ptr<Poco::ProcessHandle> peer;
    network.Run([&] {
        peer = std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(
            "/usr/bin/python3", {"-I", "-c", kBurstPeer, std::to_string(kBursts), std::to_string(kBurstSize)}, &in,
            &out, nullptr));
    });
    const std::shared_ptr<void> stopPeer(nullptr, [&peer](void*) {
        Poco::Process::kill(*peer);
        peer->wait();
    });
    Poco::PipeInputStream fromPeer(out);
    Poco::PipeOutputStream toPeer(in);
    int peerPort = 0;
    fromPeer >> peerPort;
    ASSERT_GT(peerPort, 0);

    Poco::File(Home() + "/.Quorbel").createDirectories();
    WriteText(Home() + "/.Quorbel/default.osc.connections",
              "connection0.enabled: true\nconnection0.type: UDP\nconnection0.host: 127.0.0.1\n"
              "connection0.portIn: " +
                  std::to_string(port) + "\nconnection0.portOut: " + std::to_string(peerPort) + "\n");
    auto program = Start({"--general.ui.editor=false", path});
    toPeer << port << std::endl;

    std::string line;
    std::getline(fromPeer >> std::ws, line);
    std::vector<std::string> expected;
    for (int i = 0; i < kBursts * kBurstSize; ++i)
        expected.push_back(std::to_string(i));
    std::vector<std::string> got;
    std::istringstream words(line);
    for (std::string word; words >> word;)
        got.push_back(word);
    EXPECT_EQ(got, expected) << line.substr(0, 400);

    const std::string window = FindWindow("Quorbel - relay");
    ASSERT_FALSE(window.empty());
    Key(window, "ctrl+q");
    EXPECT_EQ(program->Wait(30.0), 0);
}

namespace
{

// Prints every difference between two saved documents, one line each: a moved frame as
// "frame <node ID> <x> <y>" (the shift), anything else as "other <where>".
const char* const kSavedDifferences = R"(
import sys, zlib, xml.etree.ElementTree as ET

def load(path):
    raw = open(path, 'rb').read()
    return ET.fromstring(zlib.decompress(raw) if raw[:1] == b'x' else raw)

def frame(node):
    for p in node.findall('properties/property'):
        if p.find('key').text == 'frame':
            return p
    return None

def compare(a, b, where):
    if a.tag != b.tag or (a.text or '').strip() != (b.text or '').strip() or a.attrib != b.attrib:
        print('other', where)
        return
    if a.tag == 'node':
        fa, fb = frame(a), frame(b)
        if fa is not None and fb is not None:
            shift = [float(fb.find('value/' + k).text) - float(fa.find('value/' + k).text) for k in 'xywh']
            if shift != [0.0, 0.0, 0.0, 0.0]:
                if shift[2:] == [0.0, 0.0]:
                    print('frame', a.get('ID'), '%g' % shift[0], '%g' % shift[1])
                else:
                    print('other', where + ' frame size')
            a.find('properties').remove(fa)
            b.find('properties').remove(fb)
        where = a.get('ID') or where
    ca, cb = list(a), list(b)
    if len(ca) != len(cb):
        keys = lambda e: [(k.text if k is not None else c.tag) for c in e for k in [c.find('key')]]
        print('other', where, 'children', keys(a), keys(b))
        return
    for x, y in zip(ca, cb):
        compare(x, y, where + '/' + x.tag)

compare(load(sys.argv[1]), load(sys.argv[2]), '')
)";

// The bounding box of the largest patch of the window's pixels near the colour, in window
// pixels (smaller patches, as in a navigator's overview, are left out); empty when none.
z::Rectangle<int> FindColor(const Picture& picture, const z::ColorRGBA& color)
{
    const auto near = [&](int x, int y) {
        const z::ColorRGBA c = picture.At(x, y);
        return std::abs(c.r - color.r) < 0.05f && std::abs(c.g - color.g) < 0.05f && std::abs(c.b - color.b) < 0.05f;
    };
    std::vector<char> seen(std::size_t(picture.width) * picture.height, 0);
    z::Rectangle<int> best;
    std::size_t bestCount = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            if (seen[std::size_t(y) * picture.width + x] || !near(x, y))
                continue;
            int left = x, top = y, right = x, bottom = y;
            std::size_t count = 0;
            std::vector<std::pair<int, int>> open = {{x, y}};
            seen[std::size_t(y) * picture.width + x] = 1;
            while (!open.empty())
            {
                const auto [px, py] = open.back();
                open.pop_back();
                ++count;
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}})
                {
                    if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height)
                        continue;
                    char& mark = seen[std::size_t(ny) * picture.width + nx];
                    if (!mark && near(nx, ny))
                    {
                        mark = 1;
                        open.emplace_back(nx, ny);
                    }
                }
            }
            if (count > bestCount)
            {
                bestCount = count;
                best = {left, top, right - left + 1, bottom - top + 1};
            }
        }
    return best;
}

}

TEST_F(QuorbelProgramTest, ADragInTheEditorIsSavedAsThatControlsFrameAlone)
{
    const z::ColorRGBA green(0.0f, 1.0f, 0.0f, 1.0f);
    const std::string path = Documents() + "/drag.qrbl";
    {
        Poco::AutoPtr<BVDocument> document(new BVDocument());
        document->SetSize(640.0f, 480.0f);
        document->SetColor(z::ColorRGBA(0.2f, 0.2f, 0.3f, 1.0f));
        // An empty name is not written and reads back as the type's name: a named root saves alike.
        document->root->SetName("surface");
        Poco::AutoPtr<BVControl> box(new BVControl(BVControlType::BOX, z::Rectangle<float>(100, 100, 80, 60), green,
                                                   "00000000-0000-0000-0000-0000000000b0"));
        Poco::AutoPtr<BVControl> fader(new BVControl(BVControlType::FADER, z::Rectangle<float>(300, 100, 40, 200),
                                                     z::ColorRGBA(0.8f, 0.3f, 0.1f, 1.0f),
                                                     "00000000-0000-0000-0000-0000000000f0"));
        Poco::AutoPtr<BVControl> button(new BVControl(BVControlType::BUTTON, z::Rectangle<float>(400, 300, 60, 60),
                                                      z::ColorRGBA(0.1f, 0.3f, 0.8f, 1.0f),
                                                      "00000000-0000-0000-0000-0000000000a0"));
        Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc);
        local->SetTarget(box.get());
        button->GetLocalMessages().push_back(local);
        document->root->AddChild(box);
        document->root->AddChild(fader);
        document->root->AddChild(button);
        ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(document, path, true));
    }
    const std::string original = Home() + "/drag.original.qrbl";
    Poco::File(path).copyTo(original);

    // Started in play mode; Ctrl+E brings the editor.
    auto program = Start({"--general.ui.editor=false", path});
    const std::string window = FindWindow("Quorbel - drag");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'SHORT'"); }));
    Key(window, "ctrl+e");
    ASSERT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'EDITOR'"); }));

    // The box as the canvas draws it, at the canvas's zoom; the last look stays on failure.
    Poco::File(QUORBEL_TEST_ARTIFACTS_DIR).createDirectories();
    const std::string shot = std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/QuorbelProgramTest.drag-window.png";
    const auto boxOnScreen = [&] {
        RunTool("import", {"-window", window, "png:" + shot});
        return FindColor(Picture::Load(shot), green);
    };
    // The editor's first frames may still be laying out the canvas: the box counts once two looks
    // in a row find it in the same place.
    z::Rectangle<int> box;
    ASSERT_TRUE(WaitFor(
        [&] {
            const z::Rectangle<int> seen = boxOnScreen();
            const bool settled = seen.w > 0 && seen == box;
            box = seen;
            return settled;
        },
        30.0));
    const double zoom = box.w / 80.0;
    ASSERT_NEAR(box.h / 60.0, zoom, 0.05);
    const int distance = static_cast<int>(std::lround(40.0 * zoom));
    const std::string x = std::to_string(box.x + box.w / 2);
    const std::string y = std::to_string(box.y + box.h / 2);

    // The press follows a hover at the same point; the release waits for the drawn move.
    ASSERT_EQ(RunTool("xdotool", {"mousemove", "--window", window, x, y}).status, 0);
    ASSERT_EQ(RunTool("xdotool", {"mousemove", "--window", window, std::to_string(box.x + box.w / 2 + 1), y}).status,
              0);
    ASSERT_EQ(RunTool("xdotool", {"mousemove", "--window", window, x, y}).status, 0);
    ASSERT_EQ(RunTool("xdotool", {"mousedown", "1"}).status, 0);
    // The press takes the pointer's position when the program reads it: the move waits until
    // the press has selected the box (its row in the document tree lights up).
    const z::ColorRGBA selectedRow(97 / 255.0f, 97 / 255.0f, 10 / 255.0f, 1.0f);
    EXPECT_TRUE(WaitFor(
        [&] {
            RunTool("import", {"-window", window, "png:" + shot});
            return FindColor(Picture::Load(shot), selectedRow).w > 100;
        },
        30.0));
    for (int step : {distance / 2, distance})
        ASSERT_EQ(
            RunTool("xdotool", {"mousemove", "--window", window, std::to_string(box.x + box.w / 2 + step), y}).status,
            0);
    EXPECT_TRUE(WaitFor([&] { return boxOnScreen().x == box.x + distance; }, 30.0)) << boxOnScreen().x;
    ASSERT_EQ(RunTool("xdotool", {"mouseup", "1"}).status, 0);

    const std::string before = ReadText(path);
    Key(window, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return ReadText(path) != before && !PackedImage(path).empty(); }));
    Key(window, "ctrl+q");
    EXPECT_EQ(program->Wait(30.0), 0);

    const ToolResult differences = RunTool("/usr/bin/python3", {"-I", "-c", kSavedDifferences, original, path});
    EXPECT_EQ(differences.status, 0) << differences.output;
    EXPECT_EQ(differences.output, "frame 00000000-0000-0000-0000-0000000000b0 40 0\n");
    if (HasFailure())
        Poco::File(path).copyTo(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/QuorbelProgramTest.drag-saved.qrbl");
    else
        Poco::File(shot).remove();
}
